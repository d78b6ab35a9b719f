/*
 * Asks in a modal box whether a change is meant for one day or the whole series, and turns the
 * button clicked into a SeriesChoice.
 */
#include "schedule/series_question.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

SeriesChoice AskSeriesChoice(QWidget* owner, std::string_view question) {
  QMessageBox box(QMessageBox::Question, QString(), ToQString(question), QMessageBox::NoButton,
                  owner);
  box.setObjectName(QStringLiteral("SeriesQuestion"));
  QPushButton* thisDay = box.addButton(ToQString(kThisDayOnlyText), QMessageBox::AcceptRole);
  QPushButton* whole = box.addButton(ToQString(kWholeSeriesText), QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(thisDay);
  box.exec();
  // Both buttons have the accept role, so the button itself is compared; whatever else ended the
  // box falls through to kCancel.
  if (box.clickedButton() == thisDay) return SeriesChoice::kThisDayOnly;
  if (box.clickedButton() == whole) return SeriesChoice::kWholeSeries;
  return SeriesChoice::kCancel;
}
