// The settings file: its keys read with defaults and "%d" conversion, written back in one
// replacement of the file, a key beyond the classic ones added only when on, a folder named
// without its trailing slash, and a failed write told.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>

#include "app/calendar_window.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/file_replacement.h"
#include "resources/commands.h"
#include "resources/resource_init.h"
#include "tests/app/shown_window.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(ScanDecimal, ConvertsLikePercentD) {
  // Leading blanks and a sign are accepted and reading stops at the first character that is no
  // digit, so "3x" gives 3. A lone "-" has no digits and counts as not found. A number too large
  // for an int is held at the largest one, 2147483647.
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
    // The value is compared only when a number was found; the zeros in the other rows say nothing
    // about what the variable holds then.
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
  EXPECT_EQ(s.style, LayoutStyle::ClockAndCalendar);
  EXPECT_EQ(s.format, PhotoFormat::Fit);
  EXPECT_FALSE(s.desktop.fullScreen);
  EXPECT_EQ(s.photo, kDefaultPhotoOptions);
}

TEST(Settings, NumbersAreConvertedAsPercentDAndKeptAsTheyAreOrIgnored) {
  ScopedTempCurrentDir dir;
  // Numbers outside the known styles are kept, so 9 stays 9 and -1 stays -1. Only the low 16 bits
  // count: 65540 is 65536 + 4 and gives 4. Text without a number leaves the default.
  struct Case {
    const char* value;
    int style;
  } cases[] = {{"abc", 2}, {" 3", 3}, {"3x", 3}, {"9", 9}, {"-1", -1}, {"65540", 4}};
  for (const auto& c : cases) {
    WriteFile("solven.ini", std::string("[PHOTO]\nstyle=") + c.value + "\nformat=" + c.value +
                                "\n");
    Settings s;
    ReadSettings("solven.ini", s);
    EXPECT_EQ(NumberOf(s.style), c.style) << c.value;
    // Style and format have different defaults, 2 and 1, so "abc" needs its own expectation here.
    // Making one side a std::string compares the characters and not the pointers.
    EXPECT_EQ(NumberOf(s.format), c.value == std::string("abc") ? 1 : c.style) << c.value;
  }
}

TEST(Settings, EveryKeyIsWrittenOnceInItsSection) {
  ScopedTempCurrentDir dir;
  Settings s;
  s.photoDirectory = "/p/";
  s.style = LayoutStyleNumbered(7);  // read from a file, written back as it was
  s.format = PhotoFormat::Original;
  // Week numbers are left out and so stay off, which is why the expected file has no weeknumbers
  // line.
  s.desktop = {true, true, true, 1};
  // These options, like the other values set above, differ from their defaults, so a key that was
  // not read back would show in the comparisons below.
  s.photo = {false, true, true, true};
  ASSERT_TRUE(WriteSettings("solven.ini", s));
  EXPECT_EQ(ReadFile("solven.ini"),
            "[PHOTO]\r\ndir=/p/\r\nstyle=7\r\nformat=2\r\nfullscreen=1\r\norder=shuffle\r\n"
            "subfolders=1\r\norientation=0\r\ncolour=full\r\nscaling=smooth\r\n"
            "proportions=keep\r\n[CALENDAR]\r\nweekstart=1\r\n");
  Settings read;
  ReadSettings("solven.ini", read);
  EXPECT_EQ(NumberOf(read.style), 7);
  EXPECT_EQ(read.format, s.format);
  EXPECT_EQ(read.desktop.weekStart, 1);
  EXPECT_TRUE(read.desktop.shuffle);
  EXPECT_EQ(read.photo, s.photo);
  EXPECT_EQ(ReadFolderSettings(dir.Text()).photo, s.photo);
  EXPECT_EQ(ReadFolderSettings(dir.Path().string()).desktop.weekStart, 1);
}

TEST(Settings, AFailedWriteLeavesTheWholeFileAsItWas) {
  ScopedTempCurrentDir dir;
  // The old file holds a comment line, a foreign section and no calendar section, to show what a
  // write keeps and where it puts keys that are new.
  const std::string old = "; mine\r\n[PHOTO]\r\ndir=/old/\r\nstyle=3\r\n[OTHER]\r\nkey=1\r\n";
  Settings s;
  s.photoDirectory = "/new/";
  s.desktop.weekStart = 1;
  // Every file operation on the way fails in turn; the file is never half written.
  int failAt = 1;
  // The failure object makes the operation numbered failAt fail. Once that number is beyond the
  // operations a write needs, nothing fires, the write succeeds and the loop ends with the new
  // file in place for the check below.
  for (;; ++failAt) {
    // The old text is put back before the failure is armed, so that this preparation is not what
    // fails.
    WriteFile("solven.ini", old);
    const ScopedFileOperationFailure failure(failAt);
    const bool written = WriteSettings("solven.ini", s);
    if (!failure.Fired()) {
      EXPECT_TRUE(written);
      break;
    }
    EXPECT_FALSE(written) << failAt;
    EXPECT_EQ(ReadFile("solven.ini"), old) << failAt;
  }
  // At least four operations must have failed in turn; otherwise the loop could end at once and
  // prove nothing.
  EXPECT_GT(failAt, 4);
  // Known keys change in their place, missing ones go to the end of their own section, ahead of
  // [OTHER], and a missing section goes to the end of the file. The style turns from 3 to 2
  // because these settings were never read from the file.
  EXPECT_EQ(ReadFile("solven.ini"),
            "; mine\r\n[PHOTO]\r\ndir=/new/\r\nstyle=2\r\nformat=1\r\nfullscreen=0\r\n"
            "order=sorted\r\nsubfolders=0\r\norientation=1\r\ncolour=palette\r\n"
            "scaling=fast\r\nproportions=stretch\r\n[OTHER]\r\nkey=1\r\n[CALENDAR]\r\n"
            "weekstart=1\r\n");
}

TEST(Settings, WeekNumbersAreReadAndKeptAndAddedOnlyWhenOn) {
  ScopedTempCurrentDir dir;
  // A weeknumbers key already in the file is always rewritten, even to 0 and even when its value
  // was no number. Without one, the key is added only when the setting is on. The weekstart key is
  // written in every case, after weeknumbers where only that was there before.
  struct Case {
    const char* file;
    bool read;
    bool written;      // the setting written back
    const char* kept;  // the calendar section afterwards
  } cases[] = {
      {"[CALENDAR]\nweekstart=1\n", false, false, "[CALENDAR]\r\nweekstart=1\r\n"},
      {"[CALENDAR]\nweeknumbers=1\n", true, true,
       "[CALENDAR]\r\nweeknumbers=1\r\nweekstart=0\r\n"},
      {"[CALENDAR]\nweeknumbers=1\n", true, false,
       "[CALENDAR]\r\nweeknumbers=0\r\nweekstart=0\r\n"},
      {"[CALENDAR]\nweeknumbers=x\n", false, false,
       "[CALENDAR]\r\nweeknumbers=0\r\nweekstart=0\r\n"},
      {"", false, true, "[CALENDAR]\r\nweekstart=0\r\nweeknumbers=1\r\n"},
  };
  for (const Case& c : cases) {
    // The photo section first, so that the calendar's ends the file.
    WriteFile("solven.ini", std::string("[PHOTO]\n") + c.file);
    Settings s;
    ReadSettings("solven.ini", s);
    EXPECT_EQ(s.desktop.weekNumbers, c.read) << c.file;
    s.desktop.weekNumbers = c.written;
    ASSERT_TRUE(WriteSettings("solven.ini", s));
    const std::string file = ReadFile("solven.ini");
    EXPECT_EQ(file.substr(file.find("[CALENDAR]")), c.kept) << c.file;
  }
}

TEST(Settings, ADirectoryLongerThanThePathBufferIsNotTakenRatherThanCut) {
  ScopedTempCurrentDir dir;
  // This path has 79 characters and is taken whole; the one below has 102 and is ignored, since a
  // cut path would name some other folder.
  const std::string fits = "/" + std::string(77, 'd') + "/";
  WriteFile("solven.ini", "[PHOTO]\ndir=" + fits + "\n");
  Settings s;
  ReadSettings("solven.ini", s);
  EXPECT_EQ(s.photoDirectory, fits);

  const std::string tooLong = "[PHOTO]\r\ndir=/" + std::string(100, 'd') + "/\r\n";
  WriteFile("solven.ini", tooLong);
  Settings t;
  ReadSettings("solven.ini", t);
  EXPECT_EQ(t.photoDirectory, "");
  // The setting is empty here, yet the write must leave the user's long dir line standing and not
  // replace it with an empty one.
  ASSERT_TRUE(WriteSettings("solven.ini", t));
  EXPECT_EQ(ReadFile("solven.ini").substr(0, tooLong.size()), tooLong);
}

TEST(PhotoFolderOf, AFolderNamedWithoutItsSlashIsThatFolder) {
  // An empty name stays empty: adding the slash would turn "no folder" into the root folder.
  EXPECT_EQ(PhotoFolderOf(""), "");
  EXPECT_EQ(PhotoFolderOf("/home/me/photos"), "/home/me/photos/");
  EXPECT_EQ(PhotoFolderOf("/home/me/photos/"), "/home/me/photos/");
  EXPECT_EQ(PhotoFolderOf("/"), "/");
}

class SettingsWindowTest : public ::testing::Test {
 protected:
  SettingsWindowTest() { InitResources(); }

  ScopedTempCurrentDir dir;
  MessageBoxRecorder messages;
  TextGadget gadget{12};
};

TEST_F(SettingsWindowTest, AFolderWithoutTrailingSlashShowsItsPhotosAndIsWrittenBackAsWritten) {
  fs::create_directory("photos");
  fs::copy_file(fs::path(SOLVENNA_TESTDATA) / "bmp/bmpsuite/g/rgb24.bmp", "photos/a.bmp");
  // The name has no trailing slash. The window has to add one to find the photo, as the path
  // checked below shows, but must not write it into the file.
  const std::string folder = dir.Text() + "photos";
  WriteFile("solven.ini", "[PHOTO]\r\ndir=" + folder + "\r\nstyle=4\r\n");
  auto window = ShownWindow(gadget);
  EXPECT_EQ(window->Photos().PhotoCount(), 1);
  EXPECT_EQ(window->Photos().PhotoPath(), folder + "/a.bmp");
  EXPECT_NE(window->Photos().CurrentPhoto(), nullptr);
  EXPECT_EQ(window->PhotoNotice(), "");
  // Asking whether the window can close is also what saves the settings, so the file is read only
  // after this call.
  ASSERT_TRUE(window->CanClose());
  const std::string written = "[PHOTO]\r\ndir=" + folder + "\r\nstyle=4\r\n";
  // Only the beginning is compared, because the save adds the keys that the file did not have
  // after these.
  EXPECT_EQ(ReadFile("solven.ini").substr(0, written.size()), written);
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(SettingsWindowTest, ASettingsFileThatCannotBeWrittenIsToldAndTheWindowStillCloses) {
  WriteFile("solven.ini", "[PHOTO]\r\nstyle=3\r\n");
  auto window = ShownWindow(gadget);
  window->OnCommand(cmd::kStyleCalendarSchedule);
  {
    // The first file operation of the save fails. The scope ends before the file is read again, so
    // the failure concerns the save alone.
    const ScopedFileOperationFailure failure(1);
    // A failed save is told but does not keep the window open.
    EXPECT_TRUE(window->CanClose());
  }
  // The file is unchanged to the byte; a save that went through would at least have added the
  // missing keys.
  EXPECT_EQ(ReadFile("solven.ini"), "[PHOTO]\r\nstyle=3\r\n");
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                  "Corvi Solvenna could not save its settings in " +
                                  window->SettingsPath() + "."}));
}

}  // namespace
