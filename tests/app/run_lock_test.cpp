// One run per folder: a second run is refused with a message, a dead run's lock is taken over.
#include "app/run_lock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dialogs/message_box.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(RunLock, ASecondRunInTheFolderIsToldAndRefusedUntilTheFirstEnds) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder messages;
  RunLock first = LockRunFolderOrSay(dir.Text());
  ASSERT_NE(first.file, nullptr);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / kRunLockFileName));
  EXPECT_TRUE(messages.Texts().empty());

  const RunLock second = LockRunFolderOrSay(dir.Text());
  EXPECT_TRUE(second.heldElsewhere);
  EXPECT_EQ(second.file, nullptr);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Corvi Solvenna already runs in this folder."});

  // Another folder is another run's business.
  std::filesystem::create_directory("other");
  EXPECT_NE(LockRunFolder(dir.Text() + "other/").file, nullptr);

  first.file.reset();
  EXPECT_NE(LockRunFolder(dir.Text()).file, nullptr);
}

TEST(RunLock, TheLockOfARunThatDiedIsTakenOver) {
  ScopedTempCurrentDir dir;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Dies holding the lock, as a crashed run does.
    QLockFile lock(QString::fromStdString(dir.Text()) + kRunLockFileName);
    _exit(lock.tryLock(0) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(std::filesystem::exists(dir.Path() / kRunLockFileName));

  const RunLock lock = LockRunFolder(dir.Text());
  EXPECT_NE(lock.file, nullptr);
  EXPECT_FALSE(lock.heldElsewhere);
}

TEST(RunLock, AFolderWithoutRoomForALockIsNoRefusal) {
  ScopedTempCurrentDir dir;
  const RunLock lock = LockRunFolder(dir.Text() + "missing/");
  EXPECT_EQ(lock.file, nullptr);
  EXPECT_FALSE(lock.heldElsewhere);
}

}  // namespace
