// The list of everyone: its columns, the orders by family name and by Name, and the filter over
// every text of a contact without regard to case and accents, narrowed and widened as one types.
#include "addressbook/contact_list.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;
using enum AddressField;

// Takes the fields as pairs after the Name, so a test spells out just the texts it looks for.
AddressRecord Contact(const std::string& name, ContactMore more = {},
                      std::initializer_list<std::pair<AddressField, std::string>> fields = {}) {
  AddressRecord record;
  record[kName] = name;
  for (const auto& [field, text] : fields) record[field] = text;
  record.more = std::move(more);
  return record;
}

// Goes through Count and Row, so it gives the names that pass the filter, in the order now set.
Texts Names(const ContactList& list) {
  Texts names;
  for (std::size_t i = 0; i < list.Count(); ++i) names.push_back(list.Row(i).name);
  return names;
}

// The cards are added out of order, and the texts are spread over different fields for the filter
// to find. Two cards carry a family name of their own because the last word of the Name would
// mislead: "Acme Ltd" would be filed under "Ltd", after Adams.
ContactList Sample() {
  ContactList list;
  list.Add(Contact("Zoë Adams", {}, {{kEmail, "zoe@example.org"}, {kHomePhone, "111"}}));
  list.Add(Contact("Ana van der Berg", {.familyName = "van der Berg"}, {{kCompany, "Müller AG"}}));
  list.Add(Contact("Émile Zola", {.mobile = "0170"}, {{kHomePhone, "222"}}));
  list.Add(Contact("bob adams", {.birthday = "1984-04-01"}, {{kNotes, "met at the café\r\nlater"}}));
  list.Add(Contact("Acme Ltd", {.familyName = "Acme Ltd"}, {{kCompany, "Acme Ltd"}}));
  return list;
}

TEST(ContactList, SortsByFamilyNameOrByNameWithoutRegardToCaseOrAccents) {
  ContactList list = Sample();
  // A new list is in family name order without being told. Both Adams cards tie, and the Name
  // decides between them: "bob" comes before "Zoë", whatever the case.
  EXPECT_EQ(Names(list), (Texts{"Acme Ltd", "bob adams", "Zoë Adams", "Ana van der Berg",
                                "Émile Zola"}));
  list.SetOrder(ContactOrder::kName);
  // "Émile" sorts as "emile", between "bob" and "Zoë"; compared by bytes it would come after every
  // plain letter.
  EXPECT_EQ(Names(list), (Texts{"Acme Ltd", "Ana van der Berg", "bob adams", "Émile Zola",
                                "Zoë Adams"}));
  // The family name is the last word when the card gives none, and spaces around and between the
  // words do not count. A single word is its own family name.
  EXPECT_EQ(FamilyNameOf(Contact("  Jo  Smith  ")), "Smith");
  EXPECT_EQ(FamilyNameOf(Contact("Cher")), "Cher");
}

TEST(ContactList, ShowsTheMobileOrElseTheHomePhone) {
  ContactList list = Sample();
  list.SetOrder(ContactOrder::kName);
  list.SetFilter("zo");
  ASSERT_EQ(list.Count(), 2u);
  // This card has a home phone too, "222", and the mobile wins.
  EXPECT_EQ(list.Row(0).phone, "0170");
  EXPECT_EQ(list.Row(1).phone, "111");
  EXPECT_EQ(list.Row(1).email, "zoe@example.org");
}

TEST(ContactList, FiltersEveryTextWithoutRegardToCaseOrAccentsAsOneTypes) {
  ContactList list = Sample();
  struct Case {
    const char* typed;
    Texts shown;
  };
  const Case cases[] = {
      {"", {"Acme Ltd", "bob adams", "Zoë Adams", "Ana van der Berg", "Émile Zola"}},
      {"ADAMS", {"bob adams", "Zoë Adams"}},
      {"zoe", {"Zoë Adams"}},       // the name without its accent, and the e-mail
      {"ZOË", {"Zoë Adams"}},
      {"emile", {"Émile Zola"}},
      {"muller", {"Ana van der Berg"}},  // the company
      {"CAFE", {"bob adams"}},           // the notes
      {"1984-04", {"bob adams"}},        // the birthday
      {"0170", {"Émile Zola"}},          // the mobile
      {"222", {"Émile Zola"}},           // the home phone behind the mobile
      {"café\nlater", {}},               // texts are matched one at a time
      {"nobody", {}},
  };
  for (const Case& c : cases) {
    list.SetFilter(c.typed);
    EXPECT_EQ(Names(list), c.shown) << c.typed;
  }
  // Typing on narrows, deleting widens again, and the order holds throughout.
  for (const char* typed : {"a", "ad", "ada", "ad", "", "z", "zo"}) list.SetFilter(typed);
  // On the way "ada" hid Émile Zola, so he can be here only because the shorter texts brought him
  // back.
  EXPECT_EQ(Names(list), (Texts{"Zoë Adams", "Émile Zola"}));
  list.SetOrder(ContactOrder::kName);
  EXPECT_EQ(Names(list), (Texts{"Émile Zola", "Zoë Adams"}));
  // Going from "zo" back to "z" widens the list after the order was changed, and the rows must
  // still come by Name.
  list.SetFilter("z");
  EXPECT_EQ(Names(list), (Texts{"Émile Zola", "Zoë Adams"}));
}

TEST(ContactList, LoadsEveryContactOfTheBookWithWhatItHoldsBeyondTheNineFields) {
  ScopedTempCurrentDir dir;
  TableEngine engine;
  {
    // The store is closed by the end of this block, before the list loads the book through the
    // same engine.
    AddressStore store(engine);
    ASSERT_TRUE(store.OpenAddressStore().Done());
    for (const AddressRecord& record :
         {Contact("Ana Lopez", {.mobile = "600", .familyName = "Lopez"}), Contact("Bo Berg"),
          Contact("Cy Young", {.email2 = "cy@two.example"}, {{kHomePhone, "555"}})}) {
      ASSERT_TRUE(store.InsertAddress(record).Done());
    }
  }
  ContactList list;
  const AddressResult loaded = list.Load(engine);
  ASSERT_TRUE(loaded.Done());
  EXPECT_EQ(loaded.messages, Texts{});
  // No family name was given for Bo Berg and Cy Young, so theirs are taken from the Name: Berg,
  // Lopez, Young.
  EXPECT_EQ(Names(list), (Texts{"Bo Berg", "Ana Lopez", "Cy Young"}));
  EXPECT_EQ(list.Row(1).phone, "600");
  EXPECT_EQ(list.Row(2).phone, "555");
  // The text stands in the second e-mail, which is not one of the nine fields, so Load must have
  // read that as well.
  list.SetFilter("TWO.example");
  EXPECT_EQ(Names(list), Texts{"Cy Young"});
}

}  // namespace
