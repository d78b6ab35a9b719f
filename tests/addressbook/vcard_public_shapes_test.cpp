// Cards in the shapes phones and mail programs export (tests/data/vcard): each keeps its mobile
// number, birthday and both e-mails, and the book's own export reads back unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/address_table.h"
#include "addressbook/vcard_exchange.h"
#include "tests/addressbook/record_printing.h"
#include "tests/addressbook/said_messages.h"
#include "tests/support/temp_dir.h"

namespace {

using enum AddressField;

// Imports a card file into a store in a fresh folder, compares the records with a hand-written
// book, then exports that book and imports the text into a second, empty store, which must hold
// the same records. Shapes pairs the file names with the expected books, Record builds their
// entries, and Book walks a store to list what it really holds. Only the exported text passes from
// the first store to the second. A separate test feeds in one small card as text, to look at the
// exported lines themselves.
AddressRecord Record(std::initializer_list<std::pair<AddressField, std::string>> fields,
                     ContactMore more) {
  AddressRecord record;
  for (const auto& [field, text] : fields) record[field] = text;
  record.more = std::move(more);
  return record;
}

// The records come in the store's own walking order, so an expected book must be written in that
// order too. The walk moves the store's current record and ends at the first step that is not
// Done; an empty store gives an empty list.
std::vector<AddressRecord> Book(AddressStore& store) {
  std::vector<AddressRecord> records;
  for (AddressResult step = store.GoFirstAddress(); step.Done(); step = store.GoNextAddress()) {
    // A failed fetch adds a blank record instead of stopping, so the list keeps its length and the
    // comparison shows which entry is wrong.
    records.push_back(store.FetchCurrentAddress().record.value_or(AddressRecord{}));
  }
  return records;
}

// One test case: a file name inside the vcard test data folder and the records its import must
// give, in walking order.
struct Shape {
  const char* file;
  std::vector<AddressRecord> book;
};

const std::vector<Shape>& Shapes() {
  // Built once, on the first call, so the returned reference stays valid. The last braces of a
  // record give mobile number, birthday and second e-mail, then a text that is the last word of a
  // person's name but the whole name of the company-only card. A birthday without a year is
  // written with two dashes, as in --08-09, and an empty text means the card had none.
  static const std::vector<Shape> shapes = {
      {"iphone-3.0-cr-cr-lf-mobile-birthday.vcf",
       {Record({{kName, "Ana Lopez"},
                {kAddress, "Calle Mayor 5\r\nMadrid 28013\r\nSpain"},
                {kCompany, "Lopez & Hijos"},
                {kHomePhone, "+34 91 555 0101"},
                {kEmail, "ana@lopez.example"},
                {kNotes, "Prefers calls after six, not before. Met her at the book fair."}},
               {"+34 600 111 222", "1986-03-14", "ana.lopez@mail.example", "Lopez"}),
        // Apple writes a birthday without its year in the year 1604, and says so.
        Record({{kName, "Pablo Ruiz"}}, {"+34 611 222 333", "--08-09", "", "Ruiz"}),
        Record({{kName, "Panaderia Sol"},
                {kCompany, "Panaderia Sol"},
                {kWorkPhone, "+34 91 555 0199"}},
               {"", "", "", "Panaderia Sol"})}},
      {"android-2.1-cell-two-emails.vcf",
       {Record({{kName, "Chidi Okafor"},
                {kCompany, "Lagos Logistics"},
                {kWorkPhone, "+234 1 555 0100"},
                {kEmail, "chidi@home.example"}},
               {"+234 803 555 0199", "1979-11-02", "c.okafor@work.example", "Okafor"})}},
      {"google-3.0-birthday-without-year.vcf",
       {Record({{kName, "Mei Tanaka"},
                {kCompany, "Studio Tanaka"},
                {kEmail, "mei.tanaka@gmail.example"}},
               {"090-5555-0123", "--07-21", "mei@studio.example", "Tanaka"})}},
      {"outlook-2.1-cell-voice-bday-basic.vcf",
       {Record({{kName, "Petra Novak"},
                {kAddress, "Vodickova 12\r\nPraha 11000\r\nCzech Republic"},
                {kCompany, "Novak Consulting"},
                {kTitle, "Partner"},
                {kWorkPhone, "+420 2 5555 0100"},
                {kEmail, "petra@novak.example"}},
               {"+420 777 555 010", "1970-01-05", "petra.novak@mail.example", "Novak"})}},
      {"thunderbird-4.0-value-text-date.vcf",
       {Record({{kName, "Lars Eriksson"},
                {kHomePhone, "+46 8 555 01 00"},
                {kEmail, "lars@eriksson.example"},
                {kNotes, "Sails in summer"}},
               {"+46 70 555 01 23", "1992-06-30", "lars.e@mail.example", "Eriksson"})}},
  };
  return shapes;
}

TEST(VCardPublicShapes, ImportWithMobileBirthdayAndBothEmailsAndReadBackTheirExport) {
  for (const Shape& shape : Shapes()) {
    SaidMessages said;
    std::string exported;
    {
      // The objects are destroyed in reverse order, so store and engine end before their folder
      // does. The block closes before the second folder is made, so the second import cannot find
      // the first book's tables.
      ScopedTempCurrentDir dir;
      TableEngine engine;
      AddressStore store(engine);
      ASSERT_EQ(said(store.OpenAddressStore()), AddressOutcome::kDone);
      const VCardImportResult imported = ImportVCards(
          store, ReadFile(std::filesystem::path(SOLVENNA_TESTDATA) / "vcard" / shape.file));
      EXPECT_EQ(imported.added, int(shape.book.size())) << shape.file;
      EXPECT_EQ(imported.refused + imported.skipped + imported.cut, 0) << shape.file;
      EXPECT_EQ(Book(store), shape.book) << shape.file;
      int count = 0;
      // Without an export there is nothing to read back, so a failure here ends the whole test,
      // including the shapes still to come.
      ASSERT_EQ(said(ExportVCards(store, exported, count)), AddressOutcome::kDone);
      EXPECT_EQ(count, int(shape.book.size()));
    }
    ScopedTempCurrentDir empty;
    TableEngine engine;
    AddressStore store(engine);
    ASSERT_EQ(said(store.OpenAddressStore()), AddressOutcome::kDone);
    const VCardImportResult again = ImportVCards(store, exported);
    // Here leftOut must be zero as well: the book's own export may hold nothing that its import
    // leaves out. The first import sets no such limit for the files of other programs.
    EXPECT_EQ(again.leftOut + again.refused + again.cut, 0) << shape.file;
    EXPECT_EQ(Book(store), shape.book) << shape.file << " read back from\n" << exported;
    // The same collector served both passes, so this one check covers messages from either store.
    EXPECT_EQ(said.Texts(), std::vector<std::string>{});
  }
}

// A phone's only number is its mobile: it is neither filed nor written out as a home number.
TEST(VCardPublicShapes, AMobileAloneIsWrittenAsCellNotHome) {
  ScopedTempCurrentDir dir;
  TableEngine engine;
  AddressStore store(engine);
  ASSERT_TRUE(store.OpenAddressStore().Done());
  ASSERT_EQ(ImportVCards(store,
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Mo Bile\r\nTEL;TYPE=CELL:0170 1\r\n"
                         "END:VCARD\r\n")
                .added,
            1);
  const std::vector<AddressRecord> book = Book(store);
  // Guards the indexing below, which would read past the end of an empty list.
  ASSERT_EQ(book.size(), 1u);
  EXPECT_EQ(book[0][kHomePhone], "");
  EXPECT_EQ(book[0].more.mobile, "0170 1");
  std::string text;
  int count = 0;
  ASSERT_TRUE(ExportVCards(store, text, count).Done());
  // The line breaks on both sides make this match a whole line, so a longer number or extra
  // parameters would fail.
  EXPECT_NE(text.find("\r\nTEL;VALUE=text;TYPE=cell:0170 1\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("TYPE=home"), std::string::npos) << text;
}

}  // namespace
