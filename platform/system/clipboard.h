// The clipboard in the open, empty, close manner: a session holds it open for one window, and
// only one session is open at a time.
#pragma once

class ClipboardSession {
 public:
  // Opens the clipboard; IsOpen tells whether that succeeded (it fails while another session
  // holds it).
  ClipboardSession();
  ~ClipboardSession();
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;

  bool IsOpen() const { return open_; }
  // Empties the clipboard; false when the session is not open.
  bool Empty();

 private:
  bool open_;
};
