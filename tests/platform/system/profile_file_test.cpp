// Profile files: reading with defaults and limits, writing that keeps the rest of the file,
// and failed writes (a full disk, entries that would break lines) that leave it untouched.
#include "platform/system/profile_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/file_replacement.h"
#include "tests/support/full_file_system.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ProfileFile, MissingFileSectionOrKeyGivesTheDefault) {
  ScopedTempCurrentDir dir;
  EXPECT_EQ(GetPrivateProfileString("PHOTO", "dir", "fallback", 80, "none.ini"), "fallback");
  WriteFile("a.ini", "[OTHER]\ndir=x\n[PHOTO]\nstyle=4\n");
  // The key exists, but only under another section, and must not be taken from there.
  EXPECT_EQ(GetPrivateProfileString("PHOTO", "dir", "d", 80, "a.ini"), "d");
  EXPECT_EQ(GetPrivateProfileString("MISSING", "style", "2", 10, "a.ini"), "2");
}

TEST(ProfileFile, NamesCompareWithoutCaseAndCrLfIsRead) {
  ScopedTempCurrentDir dir;
  // Covers a comment line, CR LF endings and blanks around the equals sign and after the value;
  // none of these may end up in the value read.
  WriteFile("a.ini", "; comment\r\n[photo]\r\nDIR=/pics/\r\nStyle = 3 \r\n");
  EXPECT_EQ(GetPrivateProfileString("PHOTO", "dir", "", 80, "a.ini"), "/pics/");
  EXPECT_EQ(GetPrivateProfileString("Photo", "STYLE", "", 10, "a.ini"), "3");
}

TEST(ProfileFile, ValuesAreCutToTheBufferSize) {
  ScopedTempCurrentDir dir;
  WriteFile("a.ini", "[PHOTO]\ndir=" + std::string(100, 'x') + "\n");
  // The size counts a terminating zero, as in the Windows call of this name, so 80 leaves 79
  // characters.
  EXPECT_EQ(GetPrivateProfileString("PHOTO", "dir", "", 80, "a.ini"), std::string(79, 'x'));
  // The default is cut by the same rule: a size of 10 keeps 9 of its 12 characters.
  EXPECT_EQ(GetPrivateProfileString("PHOTO", "nokey", "123456789012", 10, "a.ini"), "123456789");
}

TEST(ProfileFile, WritingCreatesTheFileAndSection) {
  ScopedTempCurrentDir dir;
  ASSERT_TRUE(WritePrivateProfileString("PHOTO", "dir", "/p/", "new.ini"));
  ASSERT_TRUE(WritePrivateProfileString("PHOTO", "style", "4", "new.ini"));
  ASSERT_TRUE(WritePrivateProfileString("PHOTO", "format", "1", "new.ini"));
  // The section is written once, and later keys follow in the order they were written.
  EXPECT_EQ(ReadFile("new.ini"), "[PHOTO]\r\ndir=/p/\r\nstyle=4\r\nformat=1\r\n");
}

TEST(ProfileFile, WritingKeepsOtherSectionsKeysAndComments) {
  ScopedTempCurrentDir dir;
  WriteFile("a.ini", "; kept\n[Photo]\nDir=/old/\nextra=1\n\n[Other]\nstyle=9\n");
  ASSERT_TRUE(WritePrivateProfileString("PHOTO", "dir", "/new/", "a.ini"));
  ASSERT_TRUE(WritePrivateProfileString("PHOTO", "style", "5", "a.ini"));
  // The whole file comes out with CR LF, though it was read with LF. The replaced key takes the
  // spelling of the call, dir for Dir, while the section keeps its own. The new style goes after
  // the last entry of its section, before the blank line, and the style of the other section stays
  // 9.
  EXPECT_EQ(ReadFile("a.ini"),
            "; kept\r\n[Photo]\r\ndir=/new/\r\nextra=1\r\nstyle=5\r\n\r\n[Other]\r\nstyle=9\r\n");
  EXPECT_EQ(GetPrivateProfileString("other", "style", "", 10, "a.ini"), "9");
}

TEST(ProfileFile, AFailedWriteReportsFalseAndLeavesNoFile) {
  ScopedTempCurrentDir dir;
  // Missing folders are not created; the write just reports false.
  EXPECT_FALSE(WritePrivateProfileString("PHOTO", "dir", "x", "no/such/dir/a.ini"));
}

// Already in the form the writer produces, and compared byte for byte after writes that must fail.
constexpr char kSettings[] = "[PHOTO]\r\ndir=/pics/\r\nstyle=4\r\nformat=2\r\n";

// Counts files and folders directly in dir, hidden ones too, so a leftover temporary shows up
// whatever its name. The empty braces stand for the end iterator.
std::size_t EntriesIn(const std::filesystem::path& dir) {
  return std::size_t(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(ProfileFile, EntriesThatWouldBreakTheFileAreRefused) {
  ScopedTempCurrentDir dir;
  WriteFile("a.ini", kSettings);
  // A line break would start a new line in the file, an equals sign would end the key early and a
  // bracket would end the section name. The value is a std::string with an explicit length of 5,
  // since a plain literal would stop at the zero byte.
  const struct {
    const char* section;
    const char* key;
    std::string value;
  } cases[] = {
      {"PHOTO", "dir", "/a/\r\n[EVIL]"},
      {"PHOTO", "dir", "/a/\nstyle=1"},
      {"PHOTO", "dir", std::string("/a/\0b", 5)},
      {"PHOTO", "di\nr", "x"},
      {"PHOTO", "dir=x", "y"},
      {"PH]OTO", "dir", "x"},
      {"PHO\rTO", "dir", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "a.ini")) << c.value;
    // Checked after each case, so a refused entry that still touched the file is caught at once.
    EXPECT_EQ(ReadFile("a.ini"), kSettings);
  }
}

// Each write, the sync, the close and the rename fail in turn: the old file stays byte for
// byte and no temporary file is left; once no step fails the new value is in.
TEST(ProfileFile, AFailureAtAnyStepLeavesTheOldFileExactly) {
  ScopedTempCurrentDir dir;
  WriteFile("solven.ini", kSettings);
  // Fails operation 1, then 2 and so on, until a write finishes before the chosen operation is
  // reached. That last round is the only one allowed to succeed, and it ends the loop.
  for (int failAt = 1;; ++failAt) {
    ScopedFileOperationFailure failure(failAt);
    const bool written = WritePrivateProfileString("PHOTO", "style", "5", "solven.ini");
    if (!failure.Fired()) {
      EXPECT_TRUE(written);
      EXPECT_EQ(GetPrivateProfileString("PHOTO", "style", "", 10, "solven.ini"), "5");
      // Proves that at least three rounds really failed; without it the test would pass even if no
      // failure was ever triggered.
      EXPECT_GE(failAt, 4);
      break;
    }
    EXPECT_FALSE(written) << "failing operation " << failAt;
    EXPECT_EQ(ReadFile("solven.ini"), kSettings) << "failing operation " << failAt;
    EXPECT_EQ(EntriesIn(dir.Path()), 1u) << "failing operation " << failAt;
  }
}

TEST(ProfileFile, WritingKeepsTheFilesPermissionsAndALinkStaysALink) {
  ScopedTempCurrentDir dir;
  WriteFile("real.ini", kSettings);
  ::chmod("real.ini", 0600);
  // Renaming a new file over solven.ini itself would turn the link into a plain file and leave
  // real.ini old, so the write has to reach the link's target.
  std::filesystem::create_symlink("real.ini", "solven.ini");
  ASSERT_TRUE(WritePrivateProfileString("PHOTO", "style", "1", "solven.ini"));
  EXPECT_TRUE(std::filesystem::is_symlink("solven.ini"));
  EXPECT_EQ(GetPrivateProfileString("PHOTO", "style", "", 10, "real.ini"), "1");
  struct stat status {};
  ASSERT_EQ(::stat("real.ini", &status), 0);
  // The mask drops the file type bits from st_mode. A replacement file has a mode of its own, so
  // the old 0600 must be carried over, or private settings could become readable to others.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(ProfileFile, AFullDiskNeverShortensTheFile) {
  ScopedTempCurrentDir dir;
  const FullFileSystem disk(dir.Path() / "disk");
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::string ini = (dir.Path() / "disk" / "solven.ini").string();
  WriteFile(ini, kSettings);
  // The old settings must be in place before the disk is filled, or there would be nothing to
  // protect.
  disk.Fill();
  // The value is much longer than /pics/, so the new file needs more room than the old one.
  EXPECT_FALSE(WritePrivateProfileString("PHOTO", "dir", std::string(70, 'd'), ini));
  EXPECT_EQ(ReadFile(ini), kSettings);
  // The two entries are the settings file and the one that fills the disk; a third would be a
  // leftover temporary.
  EXPECT_EQ(EntriesIn(dir.Path() / "disk"), 2u);
}

}  // namespace
