// vCard files into and out of the address book: cards in the shapes phones, mail programs and
// online address books write, several to a file with broken ones among them, names already in
// the book, texts too long for their fields, the round trip, and hostile files.
#include "addressbook/vcard_exchange.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/address_table.h"
#include "addressbook/vcard_files.h"
#include "addressbook/vcard_mapping.h"
#include "platform/tables/table_engine_sqlite.h"
#include "tests/addressbook/record_printing.h"
#include "tests/addressbook/said_messages.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

// Cards as their writers export them (tests/data/vcard, see SOURCES.md there): Android's 2.1
// with quoted-printable UTF-8, a soft line break, bare types and a folded base64 photo; an
// iPhone's 3.0 with TYPE lists, grouped properties, a two-line street and a folded note; an
// online address book's 4.0 with tel: URIs, quoted TYPE lists and a LABEL parameter holding a
// colon and caret escapes; a Windows mail program's 2.1 with LF lines, Windows-1252
// quoted-printable and raw 8-bit text without a CHARSET.
std::string Fixture(const char* name) {
  // The folder is built into the test program, so the files are found whatever the current
  // directory is when a test runs.
  return ReadFile(std::filesystem::path(SOLVENNA_TESTDATA) / "vcard" / name);
}
// These are read once while the program starts, before any test runs, and the tests share them
// unchanged.
const std::string kAndroid21 = Fixture("android-2.1-quoted-printable-photo.vcf");
const std::string kIphone30 = Fixture("iphone-3.0-type-lists-grouped.vcf");
const std::string kOnline40 = Fixture("online-4.0-tel-uris-label.vcf");
const std::string kOutlook21 = Fixture("outlook-2.1-windows-1252-lf.vcf");

// A Japanese name whose soft line break falls inside a character, and a card given by N alone.
const char kSoftBreakInCharacter[] =
    "BEGIN:VCARD\r\nVERSION:2.1\r\n"
    "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=E7=94=B0=E5=A4=AA=E9=83=\r\n"
    "=8E\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Anna;Maria;Dr.;PhD\r\nTEL:555 0100\r\nEND:VCARD\r\n";

// Fields that are not named stay empty, so comparing with such a record also proves that the
// import put nothing into the other fields.
AddressRecord Record(std::initializer_list<std::pair<AddressField, std::string>> fields,
                     ContactMore more = {}) {
  AddressRecord record;
  for (const auto& [field, text] : fields) record[field] = text;
  record.more = std::move(more);
  return record;
}

// Writes the mark FF FE and then each unit with its low byte first: "ü", U+00FC, becomes FC 00. A
// character beyond 16 bits is two units in a QString and so comes out as four bytes.
std::string Utf16LittleEndianWithMark(const std::string& utf8) {
  const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
  std::string bytes = "\xFF\xFE";
  for (const QChar c : text) {
    bytes += char(c.unicode() & 0xFF);
    bytes += char(c.unicode() >> 8);
  }
  return bytes;
}

// Gives each test an open, empty book in a folder of its own, and gathers in boxes what the store
// says, so a test can end by checking that nothing was said.
class VCardImportTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(boxes(store.OpenAddressStore()), AddressOutcome::kDone); }

  // Walks the store from the first record until a step no longer gives kDone; an empty book ends
  // the walk at once. The walk moves the current record, and the records come in the order of
  // their Names, not in the order they were added.
  std::vector<AddressRecord> Book() {
    std::vector<AddressRecord> records;
    for (AddressOutcome r = boxes(store.GoFirstAddress()); r == AddressOutcome::kDone;
         r = boxes(store.GoNextAddress())) {
      AddressRecord record;
      EXPECT_EQ(boxes.Fetch(store, record), AddressOutcome::kDone);
      records.push_back(record);
    }
    return records;
  }

  Texts Names() {
    Texts names;
    for (const AddressRecord& record : Book()) names.push_back(record[AddressField::kName]);
    return names;
  }

  // The order of these members matters. The folder is made first, so the engine and the store work
  // inside it, and it is removed last, after both have been destroyed.
  ScopedTempCurrentDir dir;
  SaidMessages boxes;
  TableEngine engine;
  AddressStore store{engine};
};

using enum AddressField;

TEST_F(VCardImportTest, CardsAsPhonesMailProgramsAndOnlineBooksWriteThem) {
  struct Case {
    const char* what;
    std::string file;
    AddressRecord record;
    int leftOut;
  };
  // Shared by two cases: the same card in UTF-8 and in UTF-16 must give the same record.
  const AddressRecord online = Record({{kName, "Renée O'Brien"},
                                       {kAddress, "Suite 5\r\n12 Main St\r\nSpringfield IL 62701\r\nUSA"},
                                       {kCompany, "Acme, Inc., Sales"},
                                       {kHomePhone, "+1-555-555-0142"},
                                       {kWorkPhone, "+1-555-555-0100 ext. 12"},
                                       {kFaxPhone, "+1-555-555-0199"},
                                       {kEmail, "renee@acme.example"}},
                                      {.mobile = "+1-555-555-0177",
                                       .email2 = "renee@home.example",
                                       .familyName = "O'Brien"});
  const std::vector<Case> cases = {
      {"android 2.1", kAndroid21,
       Record({{kName, "Jürgen Müller"},
               {kHomePhone, "+49 30 1111111"},
               {kFaxPhone, "+49 30 7654321"},
               {kEmail, "juergen@example.de"},
               {kNotes, "Erste Zeile\r\nZweite Zeile"}},
              {.mobile = "+49 170 1234567", .familyName = "Müller"}),
       2},  // the photo, the nickname
      {"iphone 3.0", kIphone30,
       Record({{kName, "Johnny Appleseed"},
               {kAddress, "1 Infinite Loop\r\nBuilding 2\r\nCupertino CA 95014\r\nUnited States"},
               {kCompany, "Apple Inc."},
               {kTitle, "Engineer"},
               {kWorkPhone, "(408) 555-0101"},
               {kEmail, "johnny@example.com"},
               {kNotes, "Met at WWDC, 2023.\r\nLikes apples"}},
              {.mobile = "(408) 555-0100", .birthday = "1980-04-01", .familyName = "Appleseed"}),
       1},  // the address's country code
      {"online 4.0", kOnline40,
       online,
       1},  // the web page
      {"outlook 2.1", kOutlook21,
       Record({{kName, "Fritz Größe"},
               {kAddress, "Hauptstraße 1\r\n2. Stock\r\nZürich 8001\r\nSchweiz"},
               {kCompany, "Büro AG"},
               {kWorkPhone, "+41 44 000 00 00"},
               {kEmail, "fritz@example.ch"}},
              {.familyName = "Größe"}),
       0},
      {"utf-16 with its mark", Utf16LittleEndianWithMark(kOnline40),
       online,
       1},
  };
  for (const Case& c : cases) {
    // A folder, engine and store for each case, so that a card never meets a name from the case
    // before. The two cards for Renée would otherwise collide, and the second would be skipped.
    ScopedTempCurrentDir fresh;
    TableEngine freshEngine;
    AddressStore freshStore(freshEngine);
    ASSERT_EQ(boxes(freshStore.OpenAddressStore()), AddressOutcome::kDone);
    const VCardImportResult result = ImportVCards(freshStore, c.file);
    EXPECT_EQ(result.added, 1) << c.what;
    // Counts what the card holds but the book has no place for. Such things are left out and the
    // card is still added.
    EXPECT_EQ(result.leftOut, c.leftOut) << c.what;
    EXPECT_EQ(result.refused + result.skipped + result.cut, 0) << c.what;
    ASSERT_EQ(boxes(freshStore.GoFirstAddress()), AddressOutcome::kDone) << c.what;
    AddressRecord stored;
    EXPECT_EQ(boxes.Fetch(freshStore, stored), AddressOutcome::kDone);
    // Compared with what the store gives back, so the check covers the writing and reading of the
    // record as well as the mapping of the card.
    EXPECT_EQ(stored, c.record) << c.what;
  }
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(VCardImportTest, SoftBreaksInsideACharacterAndNamesFromNReadRight) {
  // The last character of the name is E9 83 8E, and the line breaks between 83 and 8E. The lines
  // have to be joined before the bytes are decoded, or both halves would be invalid UTF-8.
  const VCardImportResult result = ImportVCards(store, kSoftBreakInCharacter);
  EXPECT_EQ(result.added, 2);
  const std::vector<AddressRecord> book = Book();
  ASSERT_EQ(book.size(), 2u);
  // This card came second in the file but sorts first. Its N holds family, given, additional,
  // prefix and suffix, and the Name puts them in spoken order. The family part is kept separately,
  // and a TEL without a type goes to the home phone.
  EXPECT_EQ(book[0], Record({{kName, "Dr. Anna Maria Smith PhD"}, {kHomePhone, "555 0100"}},
                            {.familyName = "Smith"}));
  // With FN alone there is no family part to keep, so the family name stays empty.
  EXPECT_EQ(book[1], Record({{kName, "山田太郎"}}));
}

// Some phones end their lines with CR CR LF; read as an empty line between, the second part
// of a folded line or of a quoted-printable soft break would stand alone and break the card.
TEST_F(VCardImportTest, CrCrLfLineEndsReadAsOneLineEnd) {
  // The first card has a folded line and the second a soft break, both across CR CR LF. Unfolding
  // removes the line end and one space, so "folded " and "line" become "folded line"; the soft
  // break joins "Björn " and "Berg".
  const VCardImportResult result = ImportVCards(
      store,
      "BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nFN:Ana Lopez\r\r\nNOTE:folded \r\r\n line\r\r\n"
      "END:VCARD\r\r\n"
      "BEGIN:VCARD\r\r\nVERSION:2.1\r\r\nFN;ENCODING=QUOTED-PRINTABLE:Bj=C3=B6rn =\r\r\nBerg\r\r\n"
      "TEL;WORK:555\r\r\nEND:VCARD\r\r\n");
  EXPECT_EQ(result.added, 2);
  EXPECT_EQ(result.refused, 0);
  EXPECT_EQ(Book(), (std::vector<AddressRecord>{
                        Record({{kName, "Ana Lopez"}, {kNotes, "folded line"}}),
                        Record({{kName, "Björn Berg"}, {kWorkPhone, "555"}})}));
}

// A firm's card often has neither N nor FN: the company is its name.
TEST_F(VCardImportTest, ACardWithOnlyACompanyTakesItAsItsName) {
  // The first card has no N or FN at all, and the second has both but empty; they must be treated
  // alike. The escaped comma belongs to the company's name, while the semicolon separates the
  // department, which is joined on with a comma.
  const VCardImportResult result = ImportVCards(
      store,
      "BEGIN:VCARD\nVERSION:4.0\nKIND:org\nORG:Acme\\, Inc.;Sales\nTEL;TYPE=work:555\nEND:VCARD\n"
      "BEGIN:VCARD\nVERSION:3.0\nN:;;;;\nFN:\nORG:Bolt Ltd\nEND:VCARD\n");
  EXPECT_EQ(result.added, 2);
  // The company becomes the family name as well, so a list by family name files the firm under its
  // whole name and not under its last word, "Sales".
  EXPECT_EQ(Book(), (std::vector<AddressRecord>{
                        Record({{kName, "Acme, Inc., Sales"},
                                {kCompany, "Acme, Inc., Sales"},
                                {kWorkPhone, "555"}},
                               {.familyName = "Acme, Inc., Sales"}),
                        Record({{kName, "Bolt Ltd"}, {kCompany, "Bolt Ltd"}},
                               {.familyName = "Bolt Ltd"})}));
}

TEST_F(VCardImportTest, BrokenCardsAmongGoodOnesAreRefusedAndTheRestAdded) {
  // Seven cards: one good, one with a line without a colon, one with a quote left open, one
  // without an end, one good, one whose FN is just a space, and one cut off by the end of the
  // file. The text between the cards belongs to none of them and is not counted.
  const std::string file =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Good One\r\nEND:VCARD\r\n"
      "text between the cards\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Broken Line\r\nthis line has no colon\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bad Quote\r\nTEL;TYPE=\"home:555\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:No End\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Two;Good;;;\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:555\r\nFN: \r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cut Off";
  const VCardImportResult result = ImportVCards(store, file);
  EXPECT_EQ(result.added, 2);
  // A BEGIN inside an open card gives up that card and starts a new one, so "No End" is refused
  // without taking "Good Two" along.
  EXPECT_EQ(result.refused, 5);
  EXPECT_EQ(Names(), (Texts{"Good One", "Good Two"}));
  // Just the counts that are not 0 get a line.
  EXPECT_EQ(ImportSummary(result),
            "2 cards added to the address book.\n5 refused: unreadable, or without a name.");
}

TEST_F(VCardImportTest, NamesInTheBookAlreadyAreSkippedNotOverwritten) {
  ASSERT_EQ(boxes(store.InsertAddress(Record({{kName, "Anna"}, {kHomePhone, "111"}}))), AddressOutcome::kDone);
  const VCardImportResult result = ImportVCards(
      store,
      "BEGIN:VCARD\nVERSION:4.0\nFN:Anna\nTEL:999\nEND:VCARD\n"
      "BEGIN:VCARD\nVERSION:4.0\nFN:Bert\nTEL:222\nEND:VCARD\n"
      "BEGIN:VCARD\nVERSION:4.0\nFN:Bert\nTEL:333\nEND:VCARD\n");
  EXPECT_EQ(result.added, 1);
  // Anna was in the book before. The second Bert is skipped because the first, from this same
  // file, is in the book by then, so the earlier card wins and his phone stays "222".
  EXPECT_EQ(result.skipped, 2);
  EXPECT_EQ(Book(), (std::vector<AddressRecord>{Record({{kName, "Anna"}, {kHomePhone, "111"}}),
                                                Record({{kName, "Bert"}, {kHomePhone, "222"}})}));
  EXPECT_EQ(ImportSummary(result), "1 card added to the address book.\n"
                                   "2 skipped: the name is in the book already.");
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(VCardImportTest, TextsLongerThanTheirFieldAreCutAtACharacter) {
  const std::string longName(90, 'n');
  // The escape becomes CR LF, which makes 253 + 2 + 2 = 257 characters where the notes hold 254.
  // Cutting at 254 would keep a lone CR, so the cut moves back to 253.
  const std::string longNote = std::string(253, 'x') + "\\nyz";  // the cut falls inside CR LF
  const VCardImportResult result = ImportVCards(
      store, "BEGIN:VCARD\nVERSION:4.0\nFN:" + longName + "\nTITLE:Chief Executive Officer\nNOTE:" +
                 longNote + "\nEND:VCARD\nBEGIN:VCARD\nVERSION:4.0\nFN:short\nEND:VCARD\n");
  EXPECT_EQ(result.added, 2);
  // The name, the title and the note of the first card are all cut, yet the count is 1: it counts
  // cards, not texts.
  EXPECT_EQ(result.cut, 1);
  std::string wide;
  // Forty pairs make 80 characters of two bytes each. A limit taken in bytes would cut the name in
  // half; as it is, only the company is too long.
  for (int i = 0; i < 40; ++i) wide += "Ωé";
  const VCardImportResult nonAscii = ImportVCards(
      store, "BEGIN:VCARD\nVERSION:4.0\nFN:" + wide + "\nORG:" + wide + "\nEND:VCARD\n");
  EXPECT_EQ(nonAscii.added, 1);
  EXPECT_EQ(nonAscii.cut, 1);
  const std::vector<AddressRecord> book = Book();
  ASSERT_EQ(book.size(), 3u);
  EXPECT_EQ(book[2][kName], wide) << "80 characters fit the Name, in 160 bytes";
  // 25 characters of two bytes each are the first 50 bytes.
  EXPECT_EQ(book[2][kCompany], wide.substr(0, 50)) << "25 characters";
  EXPECT_EQ(book[0][kName], std::string(80, 'n'));
  EXPECT_EQ(book[0][kTitle], "Chief Executive");
  EXPECT_EQ(book[0][kNotes], std::string(253, 'x'));

  // Counting characters, not bytes, and never splitting one.
  struct Cut {
    std::string text;
    // Counted in characters: "Zoë" is four bytes long and fits a limit of 3, and the emoji, four
    // bytes in UTF-8 and two units in UTF-16, counts as one.
    std::size_t limit;
    std::string kept;
  };
  for (const Cut& c : {Cut{"Zoë", 3, "Zoë"}, Cut{"Zoë!", 3, "Zoë"}, Cut{"山田太郎", 2, "山田"},
                       Cut{"ab\r\ncd", 3, "ab"}, Cut{"a🙂b", 2, "a🙂"}}) {
    std::string text = c.text;
    // The text is shortened in place, and the return value tells whether anything was taken off.
    // In "ab\r\ncd" a limit of 3 falls between CR and LF, so both go and "ab" is left.
    EXPECT_EQ(CutToCharacters(text, c.limit), c.text != c.kept) << c.text;
    EXPECT_EQ(text, c.kept) << c.text;
  }
}

TEST_F(VCardImportTest, ExportThenImportIntoAnEmptyFolderGivesTheSameRecords) {
  // Texts that put the writer to the test: the characters that separate parts in a vCard, a
  // backslash, an empty line, spaces at the start of a line, a note of the full 254 characters,
  // and long text of several bytes to a character that has to be folded.
  const std::vector<AddressRecord> records = {
      Record({{kName, "O'Brien; Renée, Dr."},
              {kAddress, "Suite 5\r\n\r\n12 Main St, Springfield"},
              {kCompany, "Back\\slash & Co"},
              {kTitle, "Boss: of all"},
              {kHomePhone, "+1 555 0100"},
              {kWorkPhone, "tel:555;ext=3"},
              {kFaxPhone, "555 0199"},
              {kEmail, "renee@example.org"},
              {kNotes, "First line\r\nSecond: a, b; c\r\n  indented"}}),
      Record({{kName, " leading space"}, {kNotes, std::string(254, 'x')}}),
      Record({{kName, "山田太郎"}, {kNotes, "日本語のメモ" + std::string(60, '.') + "終わり"}}),
      Record({{kName, "Zoë"}, {kCompany, "ÆØÅ Møller"}}),
  };
  for (const AddressRecord& record : records) ASSERT_EQ(boxes(store.InsertAddress(record)), AddressOutcome::kDone);
  // Read back before exporting, because the book sorts by Name; the records that return from the
  // other book are compared in that same order.
  const std::vector<AddressRecord> stored = Book();
  std::string text;
  int count = 0;
  ASSERT_TRUE(boxes(ExportVCards(store, text, count)) == AddressOutcome::kDone);
  EXPECT_EQ(count, 4);
  // Steps from one line end to the next, so end - at is the length of a line without its CR LF. It
  // is counted in bytes, as the vCard format does, not in characters.
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    EXPECT_LE(end - at, 75u) << "lines are folded at 75 bytes";
  }
  // A fold placed inside a character would put a line end between its bytes and make the text
  // invalid here.
  EXPECT_TRUE(QByteArray::fromStdString(text).isValidUtf8());

  // The tables are opened by name in the current directory, so the second book needs a folder of
  // its own to start empty.
  ScopedTempCurrentDir empty;
  TableEngine otherEngine;
  AddressStore other(otherEngine);
  ASSERT_EQ(boxes(other.OpenAddressStore()), AddressOutcome::kDone);
  const VCardImportResult result = ImportVCards(other, text);
  EXPECT_EQ(result.added, 4);
  // Nothing may be left out either: what the export writes, the import has to understand
  // completely.
  EXPECT_EQ(result.cut + result.refused + result.skipped + result.leftOut, 0);
  std::vector<AddressRecord> back;
  // Book() reads the fixture's store, so the walk is written out here for the other one.
  for (AddressOutcome r = boxes(other.GoFirstAddress()); r == AddressOutcome::kDone;
       r = boxes(other.GoNextAddress())) {
    AddressRecord record;
    boxes.Fetch(other, record);
    back.push_back(record);
  }
  EXPECT_EQ(back, stored);
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(VCardImportTest, AnEmptyBookExportsNoCards) {
  std::string text;
  // Starts at -1 so that the 0 afterwards must have been set by the export.
  int count = -1;
  EXPECT_TRUE(boxes(ExportVCards(store, text, count)) == AddressOutcome::kDone);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(text, "");
}

// Every cut of a real file, and bytes no writer makes: the import never crashes, and the records
// in the book stay as they were.
TEST_F(VCardImportTest, HostileFilesNeverCrashOrLoseWhatIsStored) {
  const AddressRecord kept = Record({{kName, "Kept"}, {kNotes, "stays"}});
  ASSERT_EQ(boxes(store.InsertAddress(kept)), AddressOutcome::kDone);
  const std::string real = kAndroid21 + kIphone30 + kOnline40 + kOutlook21;
  std::vector<std::string> files;
  // The cuts lie seven bytes apart, so they fall at changing places: within property names,
  // escapes, encoded characters and the photo.
  for (std::size_t length = 0; length <= real.size(); length += 7) files.push_back(real.substr(0, length));
  // The length is given because the text holds zero bytes, and a string made from the bare literal
  // would end at the first one.
  files.push_back(std::string("BEGIN:VCARD\r\nFN:\0\0\x01\x7F\xFF\xFE\r\nEND:VCARD\r\n", 32));
  files.push_back("BEGIN:VCARD\r\nFN;CHARSET=no-such-charset:\xC3\r\nNOTE;ENCODING=QUOTED-PRINTABLE:=\r\n"
                  "END:VCARD\r\n");
  files.push_back("BEGIN:VCARD\r\nFN;\"\"\"\";;;=;=,,;TYPE=\"a\"b:x\r\nADR:;;;;;;;;;;;;\r\nEND:VCARD\r\n");
  // A byte order mark with nothing after it, and then a mark followed by half of a 16-bit unit.
  files.push_back("\xFE\xFF");
  files.push_back("\xFF\xFE\x42");
  files.push_back(std::string(5000, '='));
  files.push_back("BEGIN:VCARD\r\nNOTE;QUOTED-PRINTABLE:" + std::string(3000, '=') + "\r\nEND:VCARD");
  // A head that never ends, and a line of 200,000 parts: read in one pass, not one per part.
  std::string parts = "BEGIN:VCARD\r\nX;P=\"QUOTED-PRINTABLE";
  for (int i = 0; i < 200000; ++i) parts += " =\r\n";
  files.push_back(parts + "END:VCARD\r\n");
  // The files go into the same book one after another, so most of the later cuts meet names that
  // are already stored and have to leave those records alone.
  for (const std::string& file : files) {
    const VCardImportResult result = ImportVCards(store, file);
    // failed is for a store that cannot take the cards. Unreadable text is no such failure,
    // however bad it is.
    ASSERT_FALSE(result.failed);
    AddressRecord first;
    ASSERT_EQ(boxes(store.GoFirstAddress()), AddressOutcome::kDone);
    ASSERT_EQ(boxes.Fetch(store, first), AddressOutcome::kDone);
    for (const AddressRecord& record : Book()) {
      // A name from damaged bytes may come out odd, but what is stored has to be valid UTF-8.
      EXPECT_TRUE(QByteArray::fromStdString(record[kName]).isValidUtf8());
      if (record[kName] == "Kept") {
        EXPECT_EQ(record, kept);
      }
    }
  }
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(VCardImportTest, AStoreThatFailsAddsNothingAndSaysSo) {
  ASSERT_EQ(boxes(store.InsertAddress(Record({{kName, "Kept"}}))), AddressOutcome::kDone);
  // A second connection to the same file plays another program that holds the book.
  SqliteDatabase other;
  ASSERT_EQ(OpenSqliteFile("rolodex.db", SQLITE_OPEN_READWRITE, other), table_result::kOk);
  // The open transaction keeps the lock until its connection closes, so the import below cannot
  // write.
  ASSERT_EQ(ExecuteSql(other.get(), "BEGIN EXCLUSIVE"), table_result::kOk);
  const VCardImportResult result =
      ImportVCards(store, "BEGIN:VCARD\nVERSION:4.0\nFN:New\nEND:VCARD\n");
  EXPECT_TRUE(result.failed);
  EXPECT_EQ(result.added, 0);
  // The store's message is handed on in the result, and the summary then says that none was added
  // instead of giving counts.
  EXPECT_EQ(result.messages, Texts{"Address Database Error : 18"});
  EXPECT_EQ(ImportSummary(result), "The address book could not take the cards; none was added.");
  // Closing the connection ends its transaction and frees the file, which the walk through the
  // names needs.
  other.reset();
  EXPECT_EQ(Names(), Texts{"Kept"});
}

}  // namespace

namespace {

TEST(VCardFiles, AreReadWholeAndWrittenInPlaceOfTheOldOrTheProblemIsSaid) {
  ScopedTempCurrentDir dir;
  const std::string path = (dir.Path() / "cards.vcf").string();
  // An older file is there first, so the write must replace what it held and not add to it.
  WriteFile(path, "old");
  // Both functions return the problem as text, and an empty text means that it worked.
  EXPECT_EQ(WriteVCardFile(path, "BEGIN:VCARD\r\n"), "");
  std::string bytes;
  EXPECT_EQ(ReadVCardFile(path, bytes), "");
  EXPECT_EQ(bytes, "BEGIN:VCARD\r\n");

  // The folder does not exist, so the file can be neither opened for reading nor created.
  const std::string missing = (dir.Path() / "no-such-folder" / "cards.vcf").string();
  EXPECT_EQ(ReadVCardFile(missing, bytes), "The file could not be read: " + missing);
  // Writing also gives the system's reason in brackets; reading names just the file.
  EXPECT_EQ(WriteVCardFile(missing, "x"),
            "The file could not be written: " + missing + " (No such file or directory).");
  EXPECT_EQ(ExportSummary(1, "a.vcf"), "1 card written to a.vcf.");
}

}  // namespace
