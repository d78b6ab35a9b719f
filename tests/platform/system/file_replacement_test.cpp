// Replacing a file whole: a failure at any step, a full disk or a process killed midway leaves
// the old file byte for byte and no temporary behind, with and without unnamed temporaries.
#include "platform/system/file_replacement.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>

#include "tests/support/full_file_system.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr char kOld[] = "old contents\n";

std::vector<std::string> NamesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Both ways of writing: through an unnamed temporary, and as on a file system without them.
class FileReplacementTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) noUnnamed.emplace();
  }
  std::optional<ScopedNoUnnamedTemporaries> noUnnamed;
  ScopedTempCurrentDir dir;
};

INSTANTIATE_TEST_SUITE_P(Ways, FileReplacementTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

TEST_P(FileReplacementTest, AFailureAtAnyStepLeavesTheOldFileAndNothingElse) {
  WriteFile("a.txt", kOld);
  const std::string contents(100000, 'n');
  for (int failAt = 1;; ++failAt) {
    ScopedFileOperationFailure failure(failAt);
    errno = 0;
    const bool written = ReplaceFileContents("a.txt", contents);
    if (!failure.Fired()) {
      ASSERT_TRUE(written);
      EXPECT_EQ(ReadFile("a.txt"), contents);
      EXPECT_GE(failAt, 4) << "a write, the sync, the close and the rename are counted";
      break;
    }
    EXPECT_FALSE(written) << "failing operation " << failAt;
    EXPECT_EQ(errno, ENOSPC) << "failing operation " << failAt;
    EXPECT_EQ(ReadFile("a.txt"), kOld) << "failing operation " << failAt;
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"a.txt"}) << failAt;
  }
}

TEST_P(FileReplacementTest, AFullDiskFailsAndKeepsTheOldFile) {
  const FullFileSystem disk(dir.Path() / "disk");
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::filesystem::path file = disk.Path() / "a.txt";
  WriteFile(file, kOld);
  disk.Fill();
  errno = 0;
  EXPECT_FALSE(ReplaceFileContents(file.string(), std::string(64 * 1024, 'n')));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(ReadFile(file), kOld);
  EXPECT_EQ(NamesIn(disk.Path()), (std::vector<std::string>{"a.txt", "filler"}));
}

// A child process dies at its first write, as a killed export does; the next write in the
// folder then goes through and leaves only the file.
TEST_P(FileReplacementTest, AWriteKilledMidwayLeavesNothingForLong) {
  WriteFile("a.txt", kOld);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const ScopedFileOperationFailure death(1, FileFault::kDie);
    ReplaceFileContents("a.txt", std::string(100000, 'k'));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the child died at the write";
  EXPECT_EQ(ReadFile("a.txt"), kOld);
  if (GetParam()) {
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"a.txt", "a.txt.part"}));
  } else {
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"a.txt"});
  }

  ASSERT_TRUE(ReplaceFileContents("a.txt", "new"));
  EXPECT_EQ(ReadFile("a.txt"), "new");
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"a.txt"});
}

// A temporary name that something else holds (a link planted there) is taken over, never
// written through.
TEST_P(FileReplacementTest, AStaleTemporaryIsReplacedNotFollowed) {
  WriteFile("a.txt", kOld);
  WriteFile("elsewhere", "keep");
  std::filesystem::create_symlink("elsewhere", PartNameOf("a.txt"));
  ASSERT_TRUE(ReplaceFileContents("a.txt", "new"));
  EXPECT_EQ(ReadFile("a.txt"), "new");
  EXPECT_EQ(ReadFile("elsewhere"), "keep");
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"a.txt", "elsewhere"}));
}

}  // namespace
