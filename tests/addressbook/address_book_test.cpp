// The address book model without a window: each step answers its outcome, the record it leaves
// current and the messages for the user, and shows none of them itself.
#include "addressbook/address_book.h"

#include <gtest/gtest.h>

#include "platform/dialogs/message_box.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;
using enum AddressOutcome;

AddressRecord Person(const std::string& name) {
  AddressRecord record;
  record[AddressField::kName] = name;
  return record;
}

std::string NameOf(const AddressResult& result) {
  return result.record ? (*result.record)[AddressField::kName] : "<none>";
}

TEST(AddressBookModel, AnswersWithTheRecordAndTheMessagesAndShowsNothing) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder shown;
  TableEngine engine;
  AddressBook book(engine);
  ASSERT_TRUE(book.Open().Done());
  EXPECT_EQ(book.First().outcome, kEmpty);
  EXPECT_EQ(book.Search("x", SearchScope::kName, SearchStart::kFirstRecord).outcome, kEmpty);

  // Nothing is current in an empty book, so a change is refused and the user is pointed to New.
  const AddressResult noCurrent = book.Change(Person("Smith"));
  EXPECT_EQ(noCurrent.outcome, kRefused);
  EXPECT_EQ(noCurrent.messages, Texts{"Click on New Button to add record"});
  ASSERT_TRUE(book.Add(Person("Smith")).Done());
  ASSERT_TRUE(book.Add(Person("Baker")).Done());
  const AddressResult twice = book.Add(Person("Smith"));
  EXPECT_EQ(twice.outcome, kRefused);
  EXPECT_EQ(twice.messages, Texts{"Duplicate records in the database"});
  EXPECT_EQ(book.Add(Person("")).messages, Texts{"Name Field Empty"});

  // Smith was added first, but the book goes by name, so Baker leads.
  const AddressResult first = book.First();
  EXPECT_EQ(NameOf(first), "Baker");
  // Stepping back from the first record answers kNoMove and leaves Baker current, as the next step
  // reaches Smith.
  EXPECT_EQ(book.Step(StepDirection::kPrevious).outcome, kNoMove);
  EXPECT_EQ(NameOf(book.Step(StepDirection::kNext)), "Smith");
  // The text is found inside Baker, with case ignored.
  const AddressResult found = book.Search("AKE", SearchScope::kName, SearchStart::kFirstRecord);
  EXPECT_EQ(found.outcome, kFound);
  EXPECT_EQ(NameOf(found), "Baker");
  // A failed search still moves: the last record becomes current, and that is the one the delete
  // below removes.
  const AddressResult none = book.Search("zz", SearchScope::kAnyField, SearchStart::kFirstRecord);
  EXPECT_EQ(none.outcome, kNotFound);
  EXPECT_EQ(NameOf(none), "Smith") << "the last record";

  // Smith is deleted here, not Baker; the answer carries the record left current.
  EXPECT_EQ(NameOf(book.DeleteCurrent()), "Baker") << "the one the book makes current";
  const AddressResult last = book.DeleteCurrent();
  EXPECT_TRUE(last.Done());
  EXPECT_EQ(NameOf(last), "<none>");

  EXPECT_TRUE(book.Close().Done());
  EXPECT_EQ(book.Close().messages, Texts{"Close Rolodex: Table was not open."});
  // The messages went into the results; none became a box.
  EXPECT_EQ(shown.Texts(), Texts{});
}

}  // namespace
