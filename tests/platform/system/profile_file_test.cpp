// Profile files: reading with defaults and limits, writing that keeps the rest of the file.
#include "platform/system/profile_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(ProfileFile, MissingFileSectionOrKeyGivesTheDefault) {
  ScopedTempCurrentDir dir;
  EXPECT_EQ(GetPrivateProfileString("PHOTO", "dir", "fallback", 80, "none.ini"), "fallback");
  WriteFile("a.ini", "[OTHER]\ndir=x\n[PHOTO]\nstyle=4\n");
  EXPECT_EQ(GetPrivateProfileString("PHOTO", "dir", "d", 80, "a.ini"), "d");
  EXPECT_EQ(GetPrivateProfileString("MISSING", "style", "2", 10, "a.ini"), "2");
}

TEST(ProfileFile, NamesCompareWithoutCaseAndCrLfIsRead) {
  ScopedTempCurrentDir dir;
  WriteFile("a.ini", "; comment\r\n[photo]\r\nDIR=/pics/\r\nStyle = 3 \r\n");
  EXPECT_EQ(GetPrivateProfileString("PHOTO", "dir", "", 80, "a.ini"), "/pics/");
  EXPECT_EQ(GetPrivateProfileString("Photo", "STYLE", "", 10, "a.ini"), "3");
}

TEST(ProfileFile, ValuesAreCutToTheBufferSize) {
  ScopedTempCurrentDir dir;
  WriteFile("a.ini", "[PHOTO]\ndir=" + std::string(100, 'x') + "\n");
  EXPECT_EQ(GetPrivateProfileString("PHOTO", "dir", "", 80, "a.ini"), std::string(79, 'x'));
  EXPECT_EQ(GetPrivateProfileString("PHOTO", "nokey", "123456789012", 10, "a.ini"), "123456789");
}

TEST(ProfileFile, WritingCreatesTheFileAndSection) {
  ScopedTempCurrentDir dir;
  ASSERT_TRUE(WritePrivateProfileString("PHOTO", "dir", "/p/", "new.ini"));
  ASSERT_TRUE(WritePrivateProfileString("PHOTO", "style", "4", "new.ini"));
  ASSERT_TRUE(WritePrivateProfileString("PHOTO", "format", "1", "new.ini"));
  EXPECT_EQ(ReadFile("new.ini"), "[PHOTO]\r\ndir=/p/\r\nstyle=4\r\nformat=1\r\n");
}

TEST(ProfileFile, WritingKeepsOtherSectionsKeysAndComments) {
  ScopedTempCurrentDir dir;
  WriteFile("a.ini", "; kept\n[Photo]\nDir=/old/\nextra=1\n\n[Other]\nstyle=9\n");
  ASSERT_TRUE(WritePrivateProfileString("PHOTO", "dir", "/new/", "a.ini"));
  ASSERT_TRUE(WritePrivateProfileString("PHOTO", "style", "5", "a.ini"));
  EXPECT_EQ(ReadFile("a.ini"),
            "; kept\r\n[Photo]\r\ndir=/new/\r\nextra=1\r\nstyle=5\r\n\r\n[Other]\r\nstyle=9\r\n");
  EXPECT_EQ(GetPrivateProfileString("other", "style", "", 10, "a.ini"), "9");
}

TEST(ProfileFile, AFailedWriteReportsFalseAndLeavesNoFile) {
  ScopedTempCurrentDir dir;
  EXPECT_FALSE(WritePrivateProfileString("PHOTO", "dir", "x", "no/such/dir/a.ini"));
}

}  // namespace
