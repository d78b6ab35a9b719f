/*
 * One flag for the whole process marks the clipboard as held.
 */
#include "platform/system/clipboard.h"

#include <QApplication>
#include <QClipboard>

namespace {
bool held = false;
}  // namespace

ClipboardSession::ClipboardSession() : open_(!held) {
  if (open_) held = true;
}

ClipboardSession::~ClipboardSession() {
  // A session that never opened must not release another's hold.
  if (open_) held = false;
}

bool ClipboardSession::Empty() {
  if (!open_) return false;
  QApplication::clipboard()->clear();
  return true;
}
