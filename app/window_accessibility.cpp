/*
 * Describes the main window to screen readers, including the photo, which has no widget of its
 * own. InstallWindowAccessibility registers WindowInterfaces, which Qt calls with an object to get
 * its interface and which picks the class by the object's type. WindowAccessible adds the photo as
 * one more child behind the real widgets. Dates, times and the photo's name are fetched at each
 * query, while the schedule list's rows get their spoken text when they are inserted.
 */
#include "app/window_accessibility.h"

#include <QAccessibleWidget>
#include <QPointer>

#include "app/calendar_window.h"
#include "app/layout.h"
#include "platform/system/system_clock.h"

namespace {

class CalendarAccessible : public QAccessibleWidget {
 public:
  explicit CalendarAccessible(MonthCalendarControl* calendar)
      : QAccessibleWidget(calendar, QAccessible::Client, QStringLiteral("Month calendar")) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) {
      // The cast holds because the constructor accepts nothing but a MonthCalendarControl.
      return QString::fromStdString(static_cast<MonthCalendarControl*>(widget())->SpokenDate());
    }
    return QAccessibleWidget::text(t);
  }
};

class ClockAccessible : public QAccessibleWidget {
 public:
  explicit ClockAccessible(QWidget* clock)
      : QAccessibleWidget(clock, QAccessible::Clock, QStringLiteral("Clock")) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) {
      // Reads the system clock at each query, so the spoken time does not depend on when the face
      // was last painted.
      const SystemDateTime now = CurrentDateTime();
      return QString::fromStdString(AnalogClockControl::SpokenTime(now.hour, now.minute));
    }
    return QAccessibleWidget::text(t);
  }
};

// The photo: no widget of its own, a part of the main window's area.
class PhotoAccessible : public QAccessibleInterface {
 public:
  explicit PhotoAccessible(CalendarWindow* window) : window_(window) {}
  bool isValid() const override { return window_ != nullptr; }
  // With no object behind it Qt cannot reach the photo through the factory, which is why
  // WindowAccessible creates and registers it itself.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return window_ ? window_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return window_ ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (!window_ || t != QAccessible::Name) return {};
    return QString::fromStdString(window_->PhotoName());
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!window_) return {};
    // PhotoRect works in window coordinates, while accessibility expects screen ones: the corner
    // is mapped and the size kept.
    const Rect r = PhotoRect(window_->Style(), window_->width(), window_->height());
    return QRect(window_->mapToGlobal(QPoint(r.left, r.top)), QSize(r.Width(), r.Height()));
  }
  QAccessible::Role role() const override { return QAccessible::Graphic; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = !window_ || !window_->isVisible();
    return state;
  }

 private:
  // Turns null when the window is destroyed. A client may still hold this interface then, so the
  // methods that use the window check it first.
  QPointer<CalendarWindow> window_;
};

// The main window, with the photo as its last child after its child widgets.
class WindowAccessible : public QAccessibleWidget {
 public:
  explicit WindowAccessible(CalendarWindow* window)
      : QAccessibleWidget(window, QAccessible::Client, QStringLiteral("Corvi Solvenna")),
        photo_(new PhotoAccessible(window)),
        photoId_(QAccessible::registerAccessibleInterface(photo_)) {}
  // Takes the photo out of Qt's register and deletes it, so photo_ needs no delete of its own.
  ~WindowAccessible() override { QAccessible::deleteAccessibleInterface(photoId_); }
  // Must agree with child and indexOfChild: with 5 child widgets the count is 6, child(5) is the
  // photo and the photo's index is 5.
  int childCount() const override { return QAccessibleWidget::childCount() + 1; }
  QAccessibleInterface* child(int index) const override {
    return index == QAccessibleWidget::childCount() ? photo_ : QAccessibleWidget::child(index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child == photo_ ? QAccessibleWidget::childCount() : QAccessibleWidget::indexOfChild(child);
  }

 private:
  // Must stay declared before photoId_, whose initializer registers it, as members are initialized
  // in order of declaration.
  PhotoAccessible* photo_;  // owned by Qt's register of interfaces
  QAccessible::Id photoId_;
};

QAccessibleInterface* WindowInterfaces(const QString&, QObject* object) {
  if (auto* window = qobject_cast<CalendarWindow*>(object)) return new WindowAccessible(window);
  if (auto* calendar = dynamic_cast<MonthCalendarControl*>(object)) {
    return new CalendarAccessible(calendar);
  }
  if (auto* clock = dynamic_cast<AnalogClockControl*>(object)) return new ClockAccessible(clock);
  // Null tells Qt that this factory does not handle the object, and it goes on looking elsewhere.
  return nullptr;
}

}  // namespace

void InstallWindowAccessibility() {
  // The static initializer runs once, so repeated calls do not install the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(WindowInterfaces);
    return true;
  }();
  (void)installed;
}

std::string EntryCountText(int count) {
  if (count == 0) return "no entries";
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

// Call this before the list is filled, as only rows inserted afterwards are named. Rows without a
// schedule entry keep their ordinary text. The list is also the connection's context, so the
// captured reference is not used after the list is gone.
void NameScheduleEntries(TScheduleListBox& list) {
  auto name = [&list](int first, int last) {
    for (int row = first; row <= last; ++row) {
      const ScheduleEntry* entry = list.GetEntry(row);
      QListWidgetItem* item = list.item(row);
      if (!entry || !item) continue;
      std::string line = ScheduleListLine(*entry);
      if (entry->alarm) line += ", with alarm";
      item->setData(Qt::AccessibleTextRole, QString::fromStdString(line));
    }
  };
  QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, &list,
                   [name](const QModelIndex&, int first, int last) { name(first, last); });
}
