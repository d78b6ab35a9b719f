// The settings file: reading with defaults and "%d" conversion, writing back what was read.
#include "app/settings.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(ScanDecimal, ConvertsLikePercentD) {
  struct Case {
    const char* text;
    bool found;
    int value;
  } cases[] = {{"3", true, 3},    {" 3", true, 3},   {"3x", true, 3},  {"-2", true, -2},
               {"+4", true, 4},   {"abc", false, 0}, {"", false, 0},   {"-", false, 0},
               {"\t 12 ", true, 12}, {"99999999999", true, 2147483647}};
  for (const auto& c : cases) {
    int value = 0;
    EXPECT_EQ(ScanDecimal(c.text, value), c.found) << c.text;
    if (c.found) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(Settings, MissingFileKeepsTheDefaults) {
  ScopedTempCurrentDir dir;
  Settings s;
  ReadSettings(dir.Text() + kSettingsFileName, s);
  EXPECT_EQ(s.photoDirectory, "");
  EXPECT_EQ(s.style, 2);
  EXPECT_EQ(s.format, 1);
}

TEST(Settings, StyleTextsAreConvertedAsNumbersOrIgnored) {
  ScopedTempCurrentDir dir;
  struct Case {
    const char* value;
    int style;
  } cases[] = {{"abc", 2}, {" 3", 3}, {"3x", 3}, {"9", 9}, {"-1", -1}};
  for (const auto& c : cases) {
    WriteFile("solven.ini", std::string("[PHOTO]\nstyle=") + c.value + "\n");
    Settings s;
    ReadSettings("solven.ini", s);
    EXPECT_EQ(s.style, c.style) << c.value;
  }
}

TEST(Settings, ADirectoryWithoutTrailingSlashIsKeptAndWrittenBackUnchanged) {
  ScopedTempCurrentDir dir;
  WriteFile("solven.ini", "[PHOTO]\ndir=/home/photos\nstyle=4\nformat=2\n");
  Settings s;
  ReadSettings("solven.ini", s);
  EXPECT_EQ(s.photoDirectory, "/home/photos");
  EXPECT_EQ(s.style, 4);
  EXPECT_EQ(s.format, 2);
  WriteSettings("solven.ini", s);
  EXPECT_EQ(ReadFile("solven.ini"), "[PHOTO]\r\ndir=/home/photos\r\nstyle=4\r\nformat=2\r\n");
}

TEST(Settings, ADirectoryLongerThanThePathBufferIsNotTakenRatherThanCut) {
  ScopedTempCurrentDir dir;
  const std::string fits = "/" + std::string(77, 'd') + "/";
  WriteFile("solven.ini", "[PHOTO]\ndir=" + fits + "\n");
  Settings s;
  ReadSettings("solven.ini", s);
  EXPECT_EQ(s.photoDirectory, fits);

  WriteFile("solven.ini", "[PHOTO]\ndir=/" + std::string(100, 'd') + "/\n");
  Settings t;
  ReadSettings("solven.ini", t);
  EXPECT_EQ(t.photoDirectory, "");
}

}  // namespace
