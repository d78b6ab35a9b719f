// The BMP reader on files: "BM" required, OS/2 refused, the copy through the transfer buffer at
// and around its size, RLE8 unchanged, short files refused, and the test-image corpus checked
// against Qt's own BMP reader.
#include "imaging/bmp_photo.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/bmp_layout.h"
#include "fixtures/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The length is passed explicitly, so zero bytes inside the bitmap do not end the string and a
// comparison covers the whole block.
std::string DibOf(const TPhoto& photo) {
  const auto dib = photo.Data().Dib();
  return {reinterpret_cast<const char*>(dib.data()), dib.size()};
}

// The file name is relative and the same for each call, so a test needs its ScopedTempCurrentDir
// in place before calling this.
int LoadBytes(TBmpPhoto& photo, const std::string& bytes) {
  WriteFile("photo.bmp", bytes);
  return photo.Load("photo.bmp");
}

// Multiplying by 0x010101 repeats i in the three colour bytes: 5 gives 0x050505. With n up to 256
// the value stays within those bytes.
std::vector<std::uint32_t> Grey(int n) {
  std::vector<std::uint32_t> colors;
  for (int i = 0; i < n; ++i) colors.push_back(std::uint32_t(i * 0x010101));
  return colors;
}

TEST(BmpPhoto, CopiesEverythingBehindTheFileHeaderAcrossChunkBoundaries) {
  ScopedTempCurrentDir dir;
  const BmpFixture base{.width = 50, .height = 10, .bitCount = 24};
  // Sizes count the whole file, whose first 14 bytes are not part of the block. The block is
  // therefore one byte short of the transfer buffer, exactly as large, one byte larger, and two
  // buffers plus 5 bytes.
  for (const std::size_t size : {kBmpTransferSize + 13, kBmpTransferSize + 14,
                                 kBmpTransferSize + 15, 2 * kBmpTransferSize + 19}) {
    const std::string file = base.File();
    // The subtraction is unsigned, so the base picture has to stay smaller than the smallest size
    // above. The added bytes lie behind the picture's rows and are still expected in the loaded
    // block.
    const std::string padded = file + PatternRows(size - file.size());
    TBmpPhoto photo;
    ASSERT_EQ(LoadBytes(photo, padded), 1) << size;
    EXPECT_EQ(photo.FileLength(), std::int32_t(size));
    EXPECT_EQ(DibOf(photo), padded.substr(14)) << size;
    EXPECT_EQ(std::string(photo.FileHeader().begin(), photo.FileHeader().end()),
              padded.substr(0, 14));
  }
}

TEST(BmpPhoto, RefusesFilesThatAreNoWindowsBitmap) {
  ScopedTempCurrentDir dir;
  TBmpPhoto gif;
  // At 106 bytes the content is longer than both bitmap headers (14 + 40), so the signature
  // decides here and not a lack of data.
  EXPECT_EQ(LoadBytes(gif, "GIF89a" + std::string(100, '\0')), 0);
  EXPECT_FALSE(gif.Data().HasDib());

  TBmpPhoto os2;
  // A 12-byte info header marks the OS/2 form. The colour table is complete, which leaves the
  // header size as the reason for the refusal.
  EXPECT_EQ(LoadBytes(os2, BmpFixture{.headerSize = 12, .bitCount = 8, .colors = Grey(256)}.File()),
            0);
  EXPECT_FALSE(os2.Data().HasDib());

  TBmpPhoto missing;
  EXPECT_EQ(missing.Load("no-such-file.bmp"), 0);
  EXPECT_EQ(missing.FileLength(), -1);
  // A directory exists under its name but has no bytes to read, so a check for existence alone
  // would not refuse it.
  fs::create_directory("folder.bmp");
  TBmpPhoto folder;
  EXPECT_EQ(folder.Load("folder.bmp"), 0);
}

TEST(BmpPhoto, RunLengthBitmapIsLoadedUnchanged) {
  ScopedTempCurrentDir dir;
  // The runs read: four pixels of index 1, end of line, four pixels of index 0, end of bitmap. The
  // explicit length 8 is needed because the string holds zero bytes.
  const BmpFixture rle{.width = 4,
                       .height = 2,
                       .compression = kBiRle8,
                       .clrUsed = 2,
                       .colors = Grey(2),
                       .rows = std::string("\x04\x01\x00\x00\x04\x00\x00\x01", 8)};
  TBmpPhoto photo;
  ASSERT_EQ(LoadBytes(photo, rle.File()), 1);
  EXPECT_EQ(DibOf(photo), rle.Block());
  EXPECT_EQ(photo.ColorCount(), 2);

  // A few bytes of runs may claim a picture far beyond memory: its decoded size counts.
  BmpFixture huge = rle;
  // At 8 bits a row pads to 32768 bytes, so the decoded picture would take 32768 * 32767 =
  // 1,073,709,056 bytes, against two bytes of run data in the file.
  huge.width = 32767;
  huge.height = 32767;
  huge.rows = std::string("\x00\x01", 2);
  TBmpPhoto tooLarge;
  EXPECT_EQ(LoadBytes(tooLarge, huge.File()), 0);
}

TEST(BmpPhoto, FileCutShortAnywhereIsRefused) {
  ScopedTempCurrentDir dir;
  const std::string file =
      BmpFixture{.width = 5, .height = 3, .bitCount = 8, .clrUsed = 6, .colors = Grey(6)}.File();
  // Lengths run from the empty file to one byte short of the full one, so the cut falls in turn
  // within the headers, the colour table and the rows.
  for (std::size_t length = 0; length < file.size(); ++length) {
    TBmpPhoto photo;
    EXPECT_EQ(LoadBytes(photo, file.substr(0, length)), 0) << length;
    EXPECT_FALSE(photo.Data().HasDib());
  }
}

TEST(BmpPhoto, SecondLoadTakesNewImageData) {
  ScopedTempCurrentDir dir;
  const BmpFixture first{.width = 2, .height = 2, .bitCount = 24};
  // Size, depth and colour table all differ from the first picture, so anything left over from the
  // first load would show in the block.
  const BmpFixture second{.width = 3, .height = 1, .bitCount = 8, .clrUsed = 1, .colors = {0xFF}};
  TBmpPhoto photo;
  ASSERT_EQ(LoadBytes(photo, first.File()), 1);
  ASSERT_EQ(LoadBytes(photo, second.File()), 1);
  EXPECT_EQ(DibOf(photo), second.Block());
  EXPECT_EQ(photo.RefCount(), 1);
}

// Every .bmp file of the test images, with its path relative to the folder.
std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(SOLVENNA_TESTDATA) / "bmp")) {
    std::string ext = entry.path().extension().string();
    // std::tolower is undefined for negative values, which a plain char can hold for bytes above
    // 127; hence the cast.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (entry.is_regular_file() && ext == ".bmp") files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

// Bytes that Qt cannot decode give a null image, which stays null through the conversion; callers
// check for that.
QImage RgbImage(const QByteArray& bytes) {
  return QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_ARGB32);
}

// Loaded bitmaps are in the drawing's layout and complete; those that had to be rewritten show
// what Qt shows for the original file.
TEST(BmpPhoto, CorpusLoadsIntoTheDrawingLayoutAndMatchesQt) {
  const fs::path good = fs::path(SOLVENNA_TESTDATA) / "bmp/bmpsuite/g";
  int loaded = 0, compared = 0;
  for (const fs::path& path : CorpusFiles()) {
    SCOPED_TRACE(path.string());
    TBmpPhoto photo;
    const int result = photo.Load(path.c_str());
    // Files of this folder have to load, apart from the OS/2 one. Elsewhere in the corpus a
    // refusal is accepted, provided it leaves no bitmap behind.
    if (path.parent_path() == good && path.filename() != "pal8os2.bmp") {
      EXPECT_EQ(result, 1);
    }
    if (result == 0) {
      EXPECT_FALSE(photo.Data().HasDib());
      continue;
    }
    ++loaded;
    const auto dib = photo.Data().Dib();
    // The row offset is passed as a file header would state it, counted from the start of the
    // file, so the file header's size is added to the offset within the block.
    const BmpMeasure m = MeasureBmp(dib, std::uint32_t(kBmpFileHeaderSize + PackedRowsOffset(dib)));
    ASSERT_EQ(m.status, BmpStatus::kOk);
    EXPECT_TRUE(IsNormalBmp(m.layout));

    const std::string original = ReadFile(path);
    // A block identical to the file behind its header was not rewritten and needs no pixel
    // comparison, so such files do not add to compared.
    if (std::string_view(reinterpret_cast<const char*>(dib.data()), dib.size()) ==
        std::string_view(original).substr(kBmpFileHeaderSize))
      continue;
    const QImage theirs = RgbImage(QByteArray(original.data(), qsizetype(original.size())));
    // The block starts at the info header, while Qt expects a complete file, so a file header is
    // built and put in front.
    const auto header = MakeBmpFileHeader(dib);
    QByteArray ours(reinterpret_cast<const char*>(header.data()), qsizetype(header.size()));
    ours.append(reinterpret_cast<const char*>(dib.data()), qsizetype(dib.size()));
    const QImage mine = RgbImage(ours);
    // Without a picture from Qt there is nothing to compare with. Once Qt reads the original,
    // though, it has to read the rewritten bitmap too.
    if (theirs.isNull()) continue;
    ASSERT_FALSE(mine.isNull());
    ASSERT_EQ(mine.size(), theirs.size());
    ++compared;
    // Counting first gives one failure per file instead of one per pixel. The mask drops the alpha
    // byte and compares colour alone.
    int differing = 0;
    for (int y = 0; y < mine.height(); ++y)
      for (int x = 0; x < mine.width(); ++x)
        differing += (mine.pixel(x, y) & 0xFFFFFF) != (theirs.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
  }
  // These lower bounds keep the test from passing when the corpus is missing or nearly every file
  // is refused or skipped.
  EXPECT_GT(loaded, 100);
  EXPECT_GT(compared, 30);
}

}  // namespace
