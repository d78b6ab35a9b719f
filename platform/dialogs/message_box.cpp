#include "platform/dialogs/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace {
MessageBoxRecorder* activeRecorder = nullptr;

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
}  // namespace

MessageBoxRecorder::MessageBoxRecorder() : previous_(activeRecorder) { activeRecorder = this; }

MessageBoxRecorder::~MessageBoxRecorder() { activeRecorder = previous_; }

std::vector<std::string> MessageBoxRecorder::Texts() const {
  std::vector<std::string> texts;
  for (const auto& m : shown_) texts.push_back(m.text);
  return texts;
}

int MessageBoxRecorder::Record(ShownMessage message) {
  const unsigned buttons = message.flags & 0x0F;
  shown_.push_back(std::move(message));
  if (!answers_.empty()) {
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  return buttons == mb::kYesNo ? kIdYes : kIdOk;
}

QWidget* ActiveWindow() { return QApplication::activeWindow(); }

int MessageBox(QWidget* owner, std::string_view text, std::string_view caption, unsigned flags) {
  if (activeRecorder) {
    return activeRecorder->Record({std::string(text), std::string(caption), flags, owner});
  }
  QMessageBox box(owner);
  // "\r\n" line breaks of the fixed texts are plain new lines on this desktop.
  box.setText(ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // A box without a caption of its own shows none; for an empty title Qt would hand the window
  // system the program's name instead, so the title is one blank.
  box.setWindowTitle(caption.empty() ? QStringLiteral(" ") : ToQString(caption));
  switch (flags & 0xF0) {
    case mb::kIconStop: box.setIcon(QMessageBox::Critical); break;
    case mb::kIconQuestion: box.setIcon(QMessageBox::Question); break;
    case mb::kIconExclamation: box.setIcon(QMessageBox::Warning); break;
    case mb::kIconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (flags & 0x0F) {
    case mb::kOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case mb::kYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    default:
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Cancel: return kIdCancel;
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    default: return kIdOk;
  }
}
