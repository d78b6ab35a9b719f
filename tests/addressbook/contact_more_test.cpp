// What a contact holds beyond the nine fields: kept in "rolomore" under the Name while "rolodex"
// keeps its nine fields, following a renamed contact, gone with a deleted one; and the
// birthday texts of the book and of vCards.
#include <gtest/gtest.h>

#include <filesystem>

#include "addressbook/address_table.h"
#include "addressbook/birthday.h"
#include "tests/addressbook/record_printing.h"
#include "tests/addressbook/said_messages.h"
#include "tests/support/sqlite_rows.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

// The home phone is the same for each contact, so that one of the nine fields besides the Name is
// filled and the records differ in what more holds.
AddressRecord Contact(const std::string& name, ContactMore more) {
  AddressRecord record;
  record[AddressField::kName] = name;
  record[AddressField::kHomePhone] = "555";
  record.more = std::move(more);
  return record;
}

// Reads the file past the store. An empty text shows up as NULL, and the columns stand in the
// order in which the tests list the members of ContactMore.
Texts MoreRows() {
  return QueryRows("rolomore.db",
                   "SELECT Name, Mobile, Birthday, \"Email 2\", \"Family Name\" FROM rolomore");
}

TEST(ContactMore, FollowsItsContactThroughAddUpdateRenameAndDelete) {
  ScopedTempCurrentDir dir;
  TableEngine engine;
  AddressStore store(engine);
  SaidMessages said;
  ASSERT_EQ(said(store.OpenAddressStore()), AddressOutcome::kDone);
  // The nine columns are counted right after opening: what a contact holds beyond them must not
  // widen "rolodex".
  EXPECT_EQ(QueryRows("rolodex.db", "SELECT count(*) FROM pragma_table_info('rolodex')"),
            Texts{"9"});

  ASSERT_TRUE(said(store.InsertAddress(Contact(
                  "Ana Lopez", {"600", "1986-03-14", "a@b.c", "Lopez"}))) == AddressOutcome::kDone);
  ASSERT_TRUE(said(store.InsertAddress(Contact("Bo", {}))) == AddressOutcome::kDone);
  EXPECT_EQ(MoreRows(), Texts{"Ana Lopez|600|1986-03-14|a@b.c|Lopez"}) << "no row for nothing more";
  // Ana Lopez comes first by Name, and she stays current for the updates and the delete that
  // follow.
  ASSERT_EQ(said(store.GoFirstAddress()), AddressOutcome::kDone);
  AddressRecord shown;
  ASSERT_EQ(said.Fetch(store, shown), AddressOutcome::kDone);
  EXPECT_EQ(shown, Contact("Ana Lopez", {"600", "1986-03-14", "a@b.c", "Lopez"}));

  // The dialog gives no family name: the imported one stays while the Name does.
  ASSERT_EQ(said(store.UpdateCurrentAddress(Contact("Ana Lopez", {"601", "", "a@b.c", ""}))),
            AddressOutcome::kDone);
  // The empty birthday clears the stored one, while the equally empty family name leaves "Lopez"
  // alone. The family name is the exception, because the Name has not changed.
  EXPECT_EQ(MoreRows(), Texts{"Ana Lopez|601|NULL|a@b.c|Lopez"});
  ASSERT_EQ(said(store.UpdateCurrentAddress(Contact("Ana Ruiz", {"601", "", "", ""}))),
            AddressOutcome::kDone);
  // "Lopez" belonged to the old Name. Kept on, it would file Ana Ruiz under the wrong family.
  EXPECT_EQ(MoreRows(), Texts{"Ana Ruiz|601|NULL|NULL|NULL"}) << "a new Name drops the old family";
  ASSERT_EQ(said.Fetch(store, shown), AddressOutcome::kDone);
  EXPECT_EQ(shown.more.mobile, "601");

  ASSERT_EQ(said(store.DeleteCurrentAddress()), AddressOutcome::kDone);
  EXPECT_EQ(MoreRows(), Texts{});
  EXPECT_EQ(QueryRows("rolodex.db", "SELECT Name FROM rolodex"), Texts{"Bo"});
  EXPECT_EQ(said.Texts(), Texts{});
}

TEST(ContactMore, AnImportThatCannotBeKeptLeavesNeitherTable) {
  ScopedTempCurrentDir dir;
  TableEngine engine;
  AddressStore store(engine);
  ASSERT_TRUE(store.OpenAddressStore().Done());
  // What is added from here to EndAddressChanges is kept or dropped as a whole.
  ASSERT_TRUE(store.BeginAddressChanges().Done());
  ASSERT_TRUE(store.AddAddressQuietly(Contact("Ana", {"600", "", "", ""})).Done());
  // A mobile of 36 characters does not fit its column. The card for "Ana" before it was accepted,
  // so there is something to take back.
  const AddressResult refused =
      store.AddAddressQuietly(Contact("Wide", {std::string(36, '1'), "", "", ""}));
  EXPECT_EQ(refused.engineResult, table_result::kTextTooLong);
  // Passing false drops the changes, and with them the good card too, from both tables.
  ASSERT_TRUE(store.EndAddressChanges(false).Done());
  EXPECT_EQ(QueryRows("rolodex.db", "SELECT count(*) FROM rolodex"), Texts{"0"});
  EXPECT_EQ(MoreRows(), Texts{});
}

TEST(Birthdays, AreReadFromTheBookAndFromVCardsAndFallOnTheirDay) {
  // The two readings are kept apart because they accept different shapes: the book takes "04-01"
  // but not "19840401", and a vCard the other way round. Neither takes a day that its month does
  // not have.
  struct Case {
    const char* text;
    std::optional<Birthday> book;   // as typed or stored
    std::optional<Birthday> vcard;  // as a BDAY value
  };
  const Birthday april{1984, 4, 1};
  // A year of 0 means that the year is not known.
  const Birthday aprilNoYear{0, 4, 1};
  const Case cases[] = {
      {"1984-04-01", april, april},
      {" 1984-04-01 ", april, april},
      {"--04-01", aprilNoYear, aprilNoYear},
      {"04-01", aprilNoYear, std::nullopt},
      {"19840401", std::nullopt, april},
      {"--0401", std::nullopt, aprilNoYear},
      {"1984-04-01T00:00:00Z", std::nullopt, april},
      {"2000-02-29", Birthday{2000, 2, 29}, Birthday{2000, 2, 29}},
      {"--02-29", Birthday{0, 2, 29}, Birthday{0, 2, 29}},
      {"1999-02-29", std::nullopt, std::nullopt},
      {"1984-04-31", std::nullopt, std::nullopt},
      {"1984-13-01", std::nullopt, std::nullopt},
      {"1984-00-10", std::nullopt, std::nullopt},
      {"April 1", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"1984-04-01x", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseBirthday(c.text), c.book) << c.text;
    EXPECT_EQ(BirthdayOfVCard(c.text), c.vcard) << c.text;
  }
  // The second argument is a year that stands for "no year" in the card, so 1604 is read as 0
  // while the month and day are kept.
  EXPECT_EQ(BirthdayOfVCard("1604-08-09", 1604), (Birthday{0, 8, 9}));
  // The book's form has hyphens between the parts and the vCard's has none. In both, two hyphens
  // take the place of an unknown year.
  EXPECT_EQ(StoredBirthday(april), "1984-04-01");
  EXPECT_EQ(StoredBirthday(aprilNoYear), "--04-01");
  EXPECT_EQ(VCardBirthday(april), "19840401");
  EXPECT_EQ(VCardBirthday(aprilNoYear), "--0401");

  EXPECT_TRUE(IsBirthdayOn(april, 2024, 4, 1));
  EXPECT_FALSE(IsBirthdayOn(april, 1983, 4, 1)) << "not before the year of birth";
  EXPECT_TRUE(IsBirthdayOn(aprilNoYear, 1900, 4, 1));
  EXPECT_FALSE(IsBirthdayOn(april, 2024, 4, 2));
  const Birthday leap{2000, 2, 29};
  // 2023 has no February 29, so the birthday falls on the 28th. 2024 has one, so there the 28th
  // does not count.
  EXPECT_TRUE(IsBirthdayOn(leap, 2023, 2, 28));
  EXPECT_FALSE(IsBirthdayOn(leap, 2024, 2, 28));
  EXPECT_TRUE(IsBirthdayOn(leap, 2024, 2, 29));
  // The age is the one reached in that year, 2024 - 1984 = 40, whatever the day. Without a year of
  // birth there is no age rather than 0.
  EXPECT_EQ(AgeIn(april, 2024), 40);
  EXPECT_EQ(AgeIn(aprilNoYear, 2024), std::nullopt);
}

}  // namespace

namespace {

TEST(Birthdays, OfADayAreReadFromTheBookWithTheAgeWhenTheYearIsKnown) {
  ScopedTempCurrentDir dir;
  TableEngine engine;
  using Lines = std::vector<std::string>;
  // The folder is empty at this point: asking for birthdays before there is a book gives no lines.
  EXPECT_EQ(BirthdayLinesOn(engine, 2026, 3, 14), Lines{});
  EXPECT_FALSE(std::filesystem::exists("rolomore.db")) << "reading makes no table";
  {
    AddressStore store(engine);
    ASSERT_TRUE(store.OpenAddressStore().Done());
    for (const AddressRecord& record :
         {Contact("Ana Lopez", {.birthday = "1986-03-14"}), Contact("Bo", {.birthday = "--03-14"}),
          Contact("Cy", {.mobile = "1"}), Contact("Leap", {.birthday = "2000-02-29"})}) {
      ASSERT_TRUE(store.InsertAddress(record).Done());
    }
  }
  // 2026 - 1986 = 40 goes in brackets after Ana. Bo's year is unknown, so his line has no age, and
  // Cy, who has no birthday, gives no line.
  EXPECT_EQ(BirthdayLinesOn(engine, 2026, 3, 14), (Lines{"Birthday: Ana Lopez (40)", "Birthday: Bo"}));
  EXPECT_EQ(BirthdayLinesOn(engine, 2026, 3, 15), Lines{});
  // Born on February 29, 2000, and 2027 is not a leap year, so the line comes on the 28th with
  // 2027 - 2000 = 27.
  EXPECT_EQ(BirthdayLinesOn(engine, 2027, 2, 28), Lines{"Birthday: Leap (27)"});
  EXPECT_EQ(BirthdayLinesOn(engine, 2028, 2, 28), Lines{}) << "a leap year has its own day";
  // Ana was born in 1986 and is left out for 1985. Bo has no year to compare with, so he is listed
  // in any year.
  EXPECT_EQ(BirthdayLinesOn(engine, 1985, 3, 14), Lines{"Birthday: Bo"})
      << "none before the year of birth";
  // A reminder's line, made from a name and an age, reads the same.
  EXPECT_EQ(BirthdayLine({"Ana Lopez", 40}), "Birthday: Ana Lopez (40)");
  EXPECT_EQ(BirthdayLine({"Bo", std::nullopt}), "Birthday: Bo");
}

}  // namespace
