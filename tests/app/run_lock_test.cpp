// One run per folder: a second run is refused with a message, a dead run's lock is taken over,
// a folder whose name is not UTF-8 is locked all the same, and a run without a lock says so.
#include "app/run_lock.h"

#include <gtest/gtest.h>

#include <QLockFile>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dialogs/message_box.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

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
  EXPECT_EQ(messages.Texts(), Texts{"Corvi Solvenna already runs in this folder."});

  // Another folder is another run's business.
  std::filesystem::create_directory("other");
  EXPECT_NE(LockRunFolder(dir.Text() + "other/").file, nullptr);

  first.file.reset();
  EXPECT_NE(LockRunFolder(dir.Text()).file, nullptr);
}

// The folder's name is bytes that are no UTF-8 text: the lock is made inside it all the same,
// and keeps a second run (another process, as a second start is) out.
TEST(RunLock, AFolderWhoseNameIsNotUtf8IsLockedToo) {
  ScopedTempCurrentDir dir;
  const std::string folder = dir.Text() + "caf\xe9-\xff/";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const RunLock first = LockRunFolder(folder);
  ASSERT_NE(first.file, nullptr) << first.problem;
  EXPECT_TRUE(std::filesystem::exists(folder + kRunLockFileName));

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const RunLock second = LockRunFolder(folder);
    _exit(second.heldElsewhere && !second.file ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second run was refused";
}

TEST(RunLock, TheLockOfARunThatDiedIsTakenOver) {
  ScopedTempCurrentDir dir;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Dies holding the lock, as a crashed run does (here of the kind earlier versions made).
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

// A live run of an earlier version, which locked with QLockFile, keeps this one out too.
TEST(RunLock, ALockOfAnEarlierVersionStillHolds) {
  ScopedTempCurrentDir dir;
  QLockFile earlier(QString::fromStdString(dir.Text()) + kRunLockFileName);
  ASSERT_TRUE(earlier.tryLock(0));
  EXPECT_TRUE(LockRunFolder(dir.Text()).heldElsewhere);
}

TEST(RunLock, AFolderWithoutRoomForALockIsNoRefusalButIsSaid) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder messages;
  const RunLock lock = LockRunFolderOrSay(dir.Text() + "missing/");
  EXPECT_EQ(lock.file, nullptr);
  EXPECT_FALSE(lock.heldElsewhere);
  EXPECT_EQ(messages.Texts(),
            Texts{"Corvi Solvenna could not make its lock file solvenna.lock in this folder (No "
                  "such file or directory). It runs on, but a second copy started in this "
                  "folder would not be kept out."});
}

}  // namespace
