// The photo order: folders with their subfolders, shuffled passes, and the Slide Show items
// that switch them as the running window does.
#include "app/photo_order.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/calendar_window.h"
#include "platform/dialogs/message_box.h"
#include "resources/commands.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPhoto = fs::path(SOLVENNA_TESTDATA) / "bmp/bmpsuite/g/rgb24.bmp";

void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path().empty() ? "." : path.parent_path());
  WriteFile(path, "x");
}

TEST(PhotoTree, ListsSubfoldersInPathOrderWithoutHiddenOnesLinkedFoldersOrLongPaths) {
  ScopedTempCurrentDir dir;
  for (const char* name : {"a.jpg", "B.gif", ".hidden.jpg", "notes.txt", "sub/c.bmp",
                           "sub/.secret/d.jpg", ".trip/e.jpg", "sub/deeper/F.JPG",
                           "sub/a-rather-long-photo-name.jpg"}) {
    Touch(name);
  }
  fs::create_directory_symlink(dir.Path(), "loop");
  fs::create_symlink(dir.Path() / "a.jpg", "linked.jpg");

  const std::vector<std::string> all{"a.jpg", "B.gif", "linked.jpg",
                                     "sub/a-rather-long-photo-name.jpg", "sub/c.bmp",
                                     "sub/deeper/F.JPG"};
  EXPECT_EQ(ListPhotoTree("", 79), all);
  EXPECT_EQ(ListPhotoTree(dir.Text(), 79), all);
  // Paths that would not fit the path buffer are left out, and so are folders that do not fit.
  EXPECT_EQ(ListPhotoTree("", 16),
            (std::vector<std::string>{"a.jpg", "B.gif", "linked.jpg", "sub/c.bmp",
                                      "sub/deeper/F.JPG"}));
  EXPECT_EQ(ListPhotoTree("", 15), (std::vector<std::string>{"a.jpg", "B.gif", "linked.jpg",
                                                             "sub/c.bmp"}));
  EXPECT_TRUE(ListPhotoTree("no-such-folder/", 79).empty());
}

TEST(PhotoTree, LongestNameLeavesRoomForTheFolder) {
  EXPECT_EQ(LongestPhotoName(""), 79u);
  EXPECT_EQ(LongestPhotoName("/photos/"), 71u);
  EXPECT_EQ(LongestPhotoName(std::string(100, 'x')), 0u);
}

TEST(ShufflePass, EveryNameOncePerPassAndTheLastShownNeverFirst) {
  const std::vector<std::string> names{"a", "b", "c", "d", "e"};
  std::set<std::vector<std::string>> orders;
  for (unsigned seed = 0; seed < 40; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::string> pass = names;
    ShufflePass(pass, random, "c");
    EXPECT_NE(pass.front(), "c") << seed;
    orders.insert(pass);
    std::sort(pass.begin(), pass.end());
    EXPECT_EQ(pass, names) << seed;
  }
  EXPECT_GT(orders.size(), 20u);

  // The name shown last may be passed as the list's own last element, as stepping does.
  for (unsigned seed = 0; seed < 40; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::string> pass = names;
    ShufflePass(pass, random, pass.back());
    EXPECT_NE(pass.front(), "e") << seed;
  }

  std::mt19937 random(1);
  std::vector<std::string> one{"only"};
  ShufflePass(one, random, "only");
  EXPECT_EQ(one, std::vector<std::string>{"only"});
}

class PhotoOrderWindowTest : public ::testing::Test {
 protected:
  PhotoOrderWindowTest() {
    for (int i = 0; i < 10; ++i) fs::copy_file(kPhoto, "p" + std::to_string(i) + ".bmp");
    fs::create_directories("trip/.cache");
    fs::copy_file(kPhoto, "trip/t.bmp");
    fs::copy_file(kPhoto, "trip/.cache/hidden.bmp");
  }
  CalendarWindow& Window() {
    if (!window) {
      window = std::make_unique<CalendarWindow>(nullptr, &gadget);
      window->SetUp();
      window->resize(640, 400);
      // The first photo is read in the background.
      EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Photos().PhotoPending(); }));
    }
    return *window;
  }
  std::string Shown() { return Window().Photos().PhotoPath(); }
  // The photos of one pass: the one on show and the following ones up to the wrap.
  std::vector<std::string> Pass() {
    std::vector<std::string> pass{Shown()};
    for (int i = 1; i < Window().Photos().PhotoCount(); ++i) {
      Window().OnCommand(cmd::kNextPhoto);
      pass.push_back(Shown());
    }
    return pass;
  }
  static std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  }

  ScopedTempCurrentDir dir;
  MessageBoxRecorder messages;
  TextGadget gadget{12};
  std::unique_ptr<CalendarWindow> window;
};

TEST_F(PhotoOrderWindowTest, ShuffleShowsEveryPhotoOncePerPassInANewOrderEachTime) {
  Window().OnCommand(cmd::kShuffle);
  EXPECT_TRUE(Window().QueryCommandState(cmd::kShuffle).checked);
  EXPECT_EQ(Shown(), "p0.bmp");  // the photo on show begins the first shuffled pass
  const std::vector<std::string> first = Pass();
  Window().OnCommand(cmd::kNextPhoto);
  EXPECT_NE(Shown(), first.back());
  const std::vector<std::string> second = Pass();
  EXPECT_EQ(Sorted(first), Sorted(second));
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 10u);
  EXPECT_NE(first, second);

  // Back in name order the photo on show stays, and Next goes on from it by name.
  const std::string shown = Shown();
  Window().OnCommand(cmd::kShuffle);
  EXPECT_EQ(Shown(), shown);
  const int index = Window().Photos().PhotoIndex();
  EXPECT_EQ(Window().Photos().FileList()[std::size_t(index)], shown);
  EXPECT_TRUE(std::is_sorted(Window().Photos().FileList().begin(),
                             Window().Photos().FileList().end()));
}

TEST_F(PhotoOrderWindowTest, SubfoldersAddTheirPhotosButNotHiddenOnes) {
  EXPECT_EQ(Window().Photos().PhotoCount(), 10);
  Window().OnCommand(cmd::kNextPhoto);
  Window().OnCommand(cmd::kSubfolders);
  EXPECT_TRUE(Window().QueryCommandState(cmd::kSubfolders).checked);
  EXPECT_EQ(Window().Photos().PhotoCount(), 11);
  EXPECT_EQ(Shown(), "p1.bmp");
  EXPECT_EQ(Window().Photos().FileList().back(), "trip/t.bmp");
  Window().OnCommand(cmd::kPreviousPhoto);
  Window().OnCommand(cmd::kPreviousPhoto);
  EXPECT_EQ(Shown(), "trip/t.bmp");
  EXPECT_NE(Window().Photos().CurrentPhoto(), nullptr);
  EXPECT_EQ(Window().StatusText(), "trip/t.bmp, 11 of 11");

  // Without subfolders the photo of one is gone: the list starts again at its first.
  Window().OnCommand(cmd::kSubfolders);
  EXPECT_EQ(Window().Photos().PhotoCount(), 10);
  EXPECT_EQ(Shown(), "p0.bmp");
}

TEST_F(PhotoOrderWindowTest, OrderAndSubfoldersAreRememberedAtExit) {
  Window().OnCommand(cmd::kShuffle);
  Window().OnCommand(cmd::kSubfolders);
  ASSERT_TRUE(Window().CanClose());
  const std::string ini = ReadFile("solven.ini");
  EXPECT_NE(ini.find("order=shuffle\r\n"), std::string::npos);
  EXPECT_NE(ini.find("subfolders=1\r\n"), std::string::npos);

  window.reset();
  EXPECT_EQ(Window().Photos().PhotoCount(), 11);
  EXPECT_TRUE(Window().Photos().Order().shuffle);
  EXPECT_TRUE(Window().QueryCommandState(cmd::kShuffle).checked);
  EXPECT_NE(Window().Photos().CurrentPhoto(), nullptr);
}

}  // namespace
