#include "app/run_lock.h"

#include <QFile>

#include "platform/dialogs/message_box.h"

RunLock LockRunFolder(const std::string& directory) {
  auto file = std::make_unique<QLockFile>(QFile::decodeName(QByteArray::fromStdString(directory)) +
                                          QString::fromLatin1(kRunLockFileName));
  // A live run holds the lock for as long as it runs, so its age says nothing; only a lock whose
  // process is gone is stale.
  file->setStaleLockTime(0);
  if (file->tryLock(0)) return {std::move(file), false};
  return {nullptr, file->error() == QLockFile::LockFailedError};
}

RunLock LockRunFolderOrSay(const std::string& directory) {
  RunLock lock = LockRunFolder(directory);
  if (lock.heldElsewhere) MessageBox(nullptr, kAlreadyRunsText, "", mb::kOk | mb::kIconStop);
  return lock;
}
