// Directory listings: patterns, ordinary files only, directory entries, case-blind order.
#include "platform/system/directory_listing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(DirectoryListing, PatternsMatchWithoutCase) {
  EXPECT_TRUE(MatchesPattern("b.GIF", "*.gif"));
  EXPECT_TRUE(MatchesPattern("photos1.bmp", "photos*.bmp"));
  EXPECT_FALSE(MatchesPattern("photo.jpeg", "*.jpg"));
  // The pattern has to cover the whole name; .bmp in the middle is not enough.
  EXPECT_FALSE(MatchesPattern("a.bmp.txt", "*.bmp"));
  EXPECT_TRUE(MatchesPattern("x.jpg", "?.JPG"));
}

TEST(DirectoryListing, OnlyOrdinaryFilesAreListed) {
  ScopedTempCurrentDir dir;
  // Hidden names are left out even when the pattern fits, as .hidden.bmp shows.
  for (const char* name : {"A.jpg", "b.GIF", "d.bmp", ".hidden.bmp", "locked.bmp", "other.txt"}) {
    WriteFile(name, "x");
  }
  fs::permissions("locked.bmp", fs::perms::owner_write, fs::perm_options::remove);
  fs::create_directory("folder.bmp");
  // A link to an ordinary file is listed under its own name, while the folder is not, in spite of
  // its ending.
  fs::create_symlink("d.bmp", "link.bmp");
  auto bmp = ListOrdinaryFiles("*.bmp");
  SortWithoutCase(bmp);
  // A missing write permission is no file attribute here: read-only files are ordinary.
  EXPECT_EQ(bmp, (std::vector<std::string>{"d.bmp", "link.bmp", "locked.bmp"}));
  // The pattern carries a folder, but the names come back without it.
  EXPECT_EQ(ListOrdinaryFiles(dir.Text() + "*.gif"), (std::vector<std::string>{"b.GIF"}));
}

TEST(DirectoryListing, APrefixWithoutSlashMatchesNamesInItsParent) {
  ScopedTempCurrentDir dir;
  fs::create_directory("photos");
  WriteFile("photos/in.bmp", "x");
  WriteFile("photosA.bmp", "x");
  // Only the part after the last slash is a pattern, so the folder photos is not entered and
  // in.bmp stays out.
  EXPECT_EQ(ListOrdinaryFiles(dir.Text() + "photos*.bmp"), (std::vector<std::string>{"photosA.bmp"}));
}

TEST(DirectoryListing, DirectoriesAreBracketedWithParentFirst) {
  ScopedTempCurrentDir dir;
  fs::create_directory("beta");
  fs::create_directory("Alpha");
  fs::create_directory(".cache");
  WriteFile("file", "x");
  // Neither the plain file nor the hidden folder appears, and case does not affect the order.
  EXPECT_EQ(ListDirectoryEntries("."), (std::vector<std::string>{"[..]", "[Alpha]", "[beta]"}));
  // The root has no parent entry, so its list must not begin with one.
  EXPECT_EQ(ListDirectoryEntries("/").front().substr(0, 3) == "[..", false);
}

TEST(DirectoryListing, SortIsAlphabeticalByWholeCharactersWithoutCase) {
  // The literals are split after \xAF because the c of code would otherwise be read as another hex
  // digit.
  std::vector<std::string> names{"z.jpg", "\xC3\x9Cn\xC3\xAF" "code.jpg", "d.bmp", "f.jpg",
                                 "\xC3\xA9t\xC3\xA9.jpg", "b.GIF", "E.jpg", "A.jpg",
                                 "\xC3\xBCn\xC3\xAF" "code.jpg", "a.jpg"};
  // Comparing bytes would put the accented names after z, as their first byte is 0xC3; here they
  // sort beside e and u.
  SortWithoutCase(names);
  // Names that differ only in case keep the order they came in.
  EXPECT_EQ(names, (std::vector<std::string>{"A.jpg", "a.jpg", "b.GIF", "d.bmp", "E.jpg",
                                             "\xC3\xA9t\xC3\xA9.jpg", "f.jpg",
                                             "\xC3\x9Cn\xC3\xAF" "code.jpg",
                                             "\xC3\xBCn\xC3\xAF" "code.jpg", "z.jpg"}));
}

}  // namespace
