// Modal message boxes with fixed texts. Tests install a MessageBoxRecorder, which takes the
// answer from a queue instead of showing anything.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace mb {
inline constexpr unsigned kOk = 0x0000;
inline constexpr unsigned kOkCancel = 0x0001;
inline constexpr unsigned kYesNo = 0x0004;
inline constexpr unsigned kIconStop = 0x0010;
inline constexpr unsigned kIconQuestion = 0x0020;
inline constexpr unsigned kIconExclamation = 0x0030;
inline constexpr unsigned kIconInformation = 0x0040;
}  // namespace mb

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Shows a modal box owned by owner (may be null) and returns the button chosen.
int MessageBox(QWidget* owner, std::string_view text, std::string_view caption, unsigned flags);

// The window that is active now, as the owner of a box that has no window of its own.
QWidget* ActiveWindow();

struct ShownMessage {
  std::string text;
  std::string caption;
  unsigned flags = 0;
  QWidget* owner = nullptr;
};

// While one exists, boxes are recorded, not shown. Answers are taken from the front of the
// queue; an empty queue answers OK (or Yes for a Yes/No box).
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  void QueueAnswer(int answer) { answers_.push_back(answer); }
  const std::vector<ShownMessage>& Shown() const { return shown_; }
  std::vector<std::string> Texts() const;
  void Clear() { shown_.clear(); }

  int Record(ShownMessage message);

 private:
  std::vector<ShownMessage> shown_;
  std::deque<int> answers_;
  MessageBoxRecorder* previous_;
};
