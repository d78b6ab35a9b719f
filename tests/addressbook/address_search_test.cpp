// The address store's searches, by name and in every field (the Mobile, the second e-mail and
// the birthday too): the steps a user makes with "Search Next", and the same answers, in the
// same order, as a walk over every record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressbook/address_table.h"
#include "addressbook/name_match.h"
#include "tests/addressbook/said_messages.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

// Runs searches on an open store in a temporary current directory. Results of the store pass
// through boxes, which hands back the outcome and collects the messages, so a test can also check
// that nothing was said.
class AddressSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(boxes(store.OpenAddressStore()), AddressOutcome::kDone); }

  void Add(const std::string& name, AddressField field, const std::string& text) {
    AddressRecord record;
    record[AddressField::kName] = name;
    // With kName as the field the text is ignored, which leaves a record with just a name.
    if (field != AddressField::kName) record[field] = text;
    ASSERT_EQ(boxes(store.InsertAddress(record)), AddressOutcome::kDone) << name;
  }
  void AddMore(const std::string& name, ContactMore more) {
    AddressRecord record;
    record[AddressField::kName] = name;
    record.more = std::move(more);
    ASSERT_EQ(boxes(store.InsertAddress(record)), AddressOutcome::kDone) << name;
  }

  std::string CurrentName() {
    AddressRecord record;
    return boxes.Fetch(store, record) == AddressOutcome::kDone ? record[AddressField::kName]
                                                               : "<none>";
  }

  using Find = AddressResult (AddressStore::*)(std::string_view, SearchStart);

  // The names a search shows: the first step, then "Search Next" until nothing further.
  Texts Steps(Find find, const std::string& text) {
    Texts names;
    // An empty table gives an empty list, without the closing entry that other runs end with.
    if (boxes(store.GoFirstAddress()) != AddressOutcome::kDone) return names;
    AddressOutcome outcome = boxes((store.*find)(text, SearchStart::kFirstRecord));
    while (outcome == AddressOutcome::kFound) {
      names.push_back(CurrentName());
      outcome = boxes((store.*find)(text, SearchStart::kAfterCurrent));
    }
    // The last entry tells how the search ended. With Young as the last record, a last match on
    // Carter gives "not found, at Young", because the search walked on to the end. A last match on
    // Young itself gives "no further record", as nothing is left to walk.
    names.push_back(outcome == AddressOutcome::kNotFound ? "not found, at " + CurrentName()
                                                        : "no further record");
    return names;
  }

  // The same worked out by walking every record and testing its fields.
  Texts WalkedSteps(bool anyField, const std::string& text) {
    Texts names;
    std::string last;
    for (AddressOutcome r = boxes(store.GoFirstAddress()); r == AddressOutcome::kDone;
         r = boxes(store.GoNextAddress())) {
      AddressRecord record;
      EXPECT_EQ(boxes.Fetch(store, record), AddressOutcome::kDone);
      // After the loop this holds the name of the last record. Names are the key of the table, so
      // comparing names is enough to tell whether the last match was that record.
      last = record[AddressField::kName];
      bool match = false;
      // Without anyField just texts[0] is tested, so the walk relies on the Name being the first
      // field.
      for (int f = 0; f < (anyField ? kAddressFieldCount : 1); ++f) {
        match = match || ContainsIgnoringCase(record.texts[std::size_t(f)], text);
      }
      for (const std::string* more :
           {&record.more.mobile, &record.more.email2, &record.more.birthday}) {
        match = match || (anyField && ContainsIgnoringCase(*more, text));
      }
      if (match) names.push_back(last);
    }
    // A last match on the last record leaves nothing further; otherwise the walk ends there.
    names.push_back(!names.empty() && names.back() == last ? "no further record"
                                                           : "not found, at " + last);
    return names;
  }

  ScopedTempCurrentDir dir;
  SaidMessages boxes;
  TableEngine engine;
  // Declared after the engine because it is built on it, and so destroyed before it.
  AddressStore store{engine};
};

TEST_F(AddressSearchTest, AnyFieldFindsPhonesCompaniesMailAndNotesStepByStep) {
  Add("Adams", AddressField::kNotes, "Met at the fair.\r\nAsk about 555-0199.");
  Add("Baker", AddressField::kCompany, "MÜLLER GmbH");
  Add("Carter", AddressField::kHomePhone, "555-0199");
  Add("Dalton", AddressField::kEmail, "dalton@example.org");
  Add("Evans", AddressField::kTitle, "Müller's aide");
  // Close to the searched number but no match, so the search for "555-0199" has to run past Carter
  // to the end.
  Add("Young", AddressField::kWorkPhone, "556-0100");

  EXPECT_EQ(Steps(&AddressStore::FindAddressInAnyField, "555-0199"),
            (Texts{"Adams", "Carter", "not found, at Young"}));
  EXPECT_EQ(Steps(&AddressStore::FindAddressInAnyField, "müller"),
            (Texts{"Baker", "Evans", "not found, at Young"}));
  EXPECT_EQ(Steps(&AddressStore::FindAddressInAnyField, "EXAMPLE.ORG"),
            (Texts{"Dalton", "not found, at Young"}));
  // The match is the last record, so the next step has nowhere to go and the ending differs from
  // the searches above.
  EXPECT_EQ(Steps(&AddressStore::FindAddressInAnyField, "0100"),
            (Texts{"Young", "no further record"}));
  EXPECT_EQ(Steps(&AddressStore::FindAddressByName, "555"), (Texts{"not found, at Young"}))
      << "the search by name looks at names only";
  EXPECT_EQ(boxes.Texts(), Texts{});
}

// Matches of the nine fields and of what a contact holds beyond them take turns in Name order.
TEST_F(AddressSearchTest, AnyFieldFindsMobilesSecondMailsAndBirthdaysInNameOrder) {
  // The braces fill the mobile first, then the birthday, then the second e-mail.
  AddMore("Abel", {"+34 600 111", "", "", ""});
  // Bruno matches in one of the nine fields, between Abel's mobile and Chloé's second e-mail.
  // Listing the two kinds of match one after the other would break the expected order.
  Add("Bruno", AddressField::kHomePhone, "600 111");
  AddMore("Chloé", {"", "", "chloe@600.example", ""});
  // "600" is found inside the year 1600, as a birthday is searched as plain text.
  AddMore("Dora", {"", "1600-05-01", "", ""});
  AddMore("Dora M", {"", "1986-03-14", "", ""});
  Add("Zed", AddressField::kNotes, "nothing");

  EXPECT_EQ(Steps(&AddressStore::FindAddressInAnyField, "600"),
            (Texts{"Abel", "Bruno", "Chloé", "Dora", "not found, at Zed"}));
  EXPECT_EQ(Steps(&AddressStore::FindAddressInAnyField, "03-14"),
            (Texts{"Dora M", "not found, at Zed"}));
  EXPECT_EQ(Steps(&AddressStore::FindAddressInAnyField, "CHLOE@"),
            (Texts{"Chloé", "not found, at Zed"}));
  EXPECT_EQ(Steps(&AddressStore::FindAddressByName, "600"), (Texts{"not found, at Zed"}));
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(AddressSearchTest, GivesTheAnswersOfAWalkInTheSameOrder) {
  const char* const names[] = {"Ådne Lie", "Émile Zola", "émilie", "Smith", "MITCHELL",
                               "Straße",   "STRASSE",    "ſmith", "Ωmega", "ωmega b"};
  for (int i = 0; i < 200; ++i) {
    AddressRecord record;
    // The number differs for each i, so the ten repeated names make 200 distinct keys and no
    // insert is refused as a duplicate.
    record[AddressField::kName] = std::string(names[i % 10]) + " " + std::to_string(1000 + i * 7);
    record[AddressField::kCompany] = i % 3 ? "Straßenbau" : "";
    // The divisors differ from field to field, so matches fall on changing mixes of fields.
    // "555-12", for one, fits just the records where i % 13 is 12.
    record[AddressField::kHomePhone] = "555-" + std::to_string(i % 13);
    record[AddressField::kNotes] = i % 5 ? "" : "Ωmega line\r\nsecond line mit";
    // Searching "1035" by name finds one record, i = 5 with 1000 + 35. In every field it finds the
    // 50 records with this mobile, i = 5 among them.
    if (i % 4 == 1) record.more.mobile = "+49 1035 " + std::to_string(i);
    if (i % 6 == 2) record.more.email2 = "mit" + std::to_string(i) + "@straße.example";
    // The day runs from 10 to 27, so it has two digits throughout.
    if (i % 7 == 3) record.more.birthday = "--11-" + std::to_string(10 + i % 18);
    ASSERT_EQ(boxes(store.InsertAddress(record)), AddressOutcome::kDone);
  }
  // The texts cover letters in other cases and scripts, a piece that ends inside a stored line
  // break ("line\r"), and one that matches nothing ("zzz").
  for (const std::string text : {"mit", "ÉMIL", "ωMEGA", "straß", "555-12", "line\r", "1035",
                                 "zzz", "11"}) {
    // The expected names are not written out: the walk decides each match with
    // ContainsIgnoringCase, so pairs such as ß and SS are judged by that function.
    EXPECT_EQ(Steps(&AddressStore::FindAddressByName, text), WalkedSteps(false, text)) << text;
    EXPECT_EQ(Steps(&AddressStore::FindAddressInAnyField, text), WalkedSteps(true, text)) << text;
  }
  EXPECT_EQ(boxes.Texts(), Texts{});
}

}  // namespace
