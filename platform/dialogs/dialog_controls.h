// The Qt controls that stand for the classes a dialog template names, and the factory that makes
// one for a template row.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QListWidget>

#include <memory>
#include <string>
#include <string_view>

#include "platform/dialogs/dialog_template.h"

// The lowest date of a date box, which it shows as "None".
inline const QDate kNoDate{1900, 1, 1};

// A check box. A plain one (not self-toggling) keeps its state when clicked: only the program
// sets it, as the click reaches the dialog as a command.
class CheckBox : public QCheckBox {
 public:
  CheckBox(QWidget* parent, bool toggledByClick);

 protected:
  void nextCheckState() override;

 private:
  bool toggledByClick_;
};

// A list box whose added strings take their place in alphabetical order without regard to case
// (CompareNames) when it is sorted. A string is kept as the bytes it was given, so a file name
// that is not UTF-8 comes back unchanged; only its shown text is decoded.
class ListBox : public QListWidget {
 public:
  ListBox(QWidget* parent, bool sorted);

  // The position the string was given.
  int AddString(std::string_view text);
  // The bytes given to AddString (or the shown text of an item added otherwise).
  std::string TextAt(int index) const;
  // The selected position, or -1.
  int Selected() const;

 private:
  bool sorted_;
};

// A drop-down list that reports when its list closes.
class ComboBox : public QComboBox {
  Q_OBJECT
 public:
  ComboBox(QWidget* parent, bool sorted);

  int AddString(std::string_view text);
  std::string TextAt(int index) const;

  void hidePopup() override;

 signals:
  void closedUp();

 private:
  bool sorted_;
};

// The position text takes among texts(0 .. count - 1), sorted by compare (less than, equal to or
// greater than 0), after the texts that compare equal: the manner of a sorted list box.
template <typename TextAt, typename Compare>
int SortedInsertPosition(const QString& text, int count, TextAt textAt, Compare compare) {
  int low = 0;
  int high = count;
  while (low < high) {
    const int mid = (low + high) / 2;
    if (compare(textAt(mid), text) <= 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

// The same, for texts compared code point by code point without regard to case.
template <typename TextAt>
int SortedInsertPosition(const QString& text, int count, TextAt textAt) {
  return SortedInsertPosition(text, count, textAt, [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive);
  });
}

// The widget for a template row, a child of parent, not yet placed.
std::unique_ptr<QWidget> CreateTemplateControl(const DialogControl& control, QWidget* parent);
