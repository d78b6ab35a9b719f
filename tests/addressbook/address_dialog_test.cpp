// The "Address Book" dialog on its template, driven like a user under the offscreen platform:
// layout, the four modes and their buttons, saving, refusals, the search, Enter, Escape, Help
// and a store that cannot open.
#include "addressbook/address_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

#include "addressbook/address_dialog_template.h"
#include "platform/dialogs/dialog_edit.h"
#include "platform/system/help.h"
#include "platform/dialogs/message_box.h"
#include "resources/dialog_templates.h"
#include "resources/resource_init.h"
#include "tests/support/key_typing.h"
#include "tests/support/held_write.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;
using namespace address_button;
using namespace address_box;

void Type(QWidget* target, const QString& text) { TypeText(target, text); }

// Sends the key press alone, with no release; sendEvent returns after the widget has handled it,
// so a test can look at the result at once.
void Press(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

AddressRecord Person(const std::string& name, const std::string& phone = "") {
  AddressRecord record;
  record[AddressField::kName] = name;
  record[AddressField::kWorkPhone] = phone;
  return record;
}

// dir is declared first, so the current folder is a temporary one before the engine exists and
// until it is gone. boxes takes the place of the message boxes: tests read the texts from it and
// queue the answers.
class AddressDlgTest : public ::testing::Test {
 protected:
  // Puts records into the book before the dialog opens.
  void Fill(std::initializer_list<AddressRecord> records) {
    AddressBook book(engine);
    // An ASSERT in a helper leaves only the helper; the test goes on. It also needs a void
    // function, which is why Book below uses EXPECT.
    ASSERT_TRUE(book.Open().Done());
    for (const AddressRecord& record : records) ASSERT_TRUE(book.Add(record).Done());
    ASSERT_TRUE(book.Close().Done());
  }

  // The names in the book, in order.
  Texts Book() {
    AddressBook book(engine);
    EXPECT_TRUE(book.Open().Done());
    Texts names;
    // Ends at the first answer that is not Done: an empty book gives no names, and the step past
    // the last record stops the loop.
    for (AddressResult r = book.First(); r.Done(); r = book.Step(StepDirection::kNext)) {
      names.push_back(r.record.value_or(AddressRecord{})[AddressField::kName]);
    }
    book.Close();
    return names;
  }

  // Setup readies the dialog without a modal loop, so clicks and keys can be given straight from
  // the test.
  std::unique_ptr<AddressDlg> Open() {
    auto dialog = std::make_unique<AddressDlg>(nullptr, engine);
    dialog->Setup();
    return dialog;
  }

  static void Click(AddressDlg& dialog, int id) { dialog.ControlAs<QPushButton>(id)->click(); }
  static QWidget* Box(AddressDlg& dialog, int id) { return dialog.Edit(id)->Widget(); }
  static std::string Caption(AddressDlg& dialog, int id) { return dialog.ControlText(id); }

  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TableEngine engine;
};

TEST_F(AddressDlgTest, IsBuiltFromTemplateOneWithItsLayoutAndTabOrder) {
  auto dialog = Open();
  EXPECT_EQ(dialog->TemplateId(), dlg::kAddressBook);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Address Book"));
  struct Place {
    int id, x, y, cx, cy;
  };
  // Each row is id, x, y, width and height in dialog units. They are turned into pixels with the
  // dialog's own base units, so the expected places follow the font in use.
  const Place places[] = {{114, 42, 10, 102, 13},  {116, 162, 10, 59, 13},  {111, 42, 26, 102, 13},
                          {115, 42, 42, 179, 26},  {119, 58, 75, 163, 13},  {109, 58, 90, 163, 13},
                          {112, 58, 105, 163, 13}, {108, 58, 120, 163, 13}, {121, 11, 149, 214, 39},
                          {104, 18, 192, 51, 12},  {107, 68, 192, 51, 12},  {105, 118, 192, 51, 12},
                          {106, 168, 192, 51, 12}, {110, 18, 203, 51, 12},  {120, 68, 203, 51, 12},
                          {117, 118, 203, 51, 12}, {122, 168, 203, 51, 12}};
  for (const Place& p : places) {
    const Rect want = DialogUnitsToPixels({p.x, p.y, p.cx, p.cy}, dialog->BaseUnits());
    EXPECT_EQ(dialog->Control(p.id)->geometry(),
              QRect(want.left, want.top, want.Width(), want.Height()))
        << p.id;
  }
  // The address and notes boxes take several lines, the name box a single one; what Enter does in
  // a box depends on that difference.
  EXPECT_NE(dynamic_cast<TextEdit*>(dialog->Control(kAddress)), nullptr);
  EXPECT_NE(dynamic_cast<TextEdit*>(dialog->Control(kNotes)), nullptr);
  EXPECT_NE(dynamic_cast<LineEdit*>(dialog->Control(kName)), nullptr);

  // In the lower button row Tab goes from 110 at the left end to 122 at the right end, then back
  // leftward over 117 to 120.
  const std::vector<int> order = {114, 116, 111, 115, 119, 109, 112, 108, 121,
                                  104, 107, 105, 106, 110, 122, 117, 120};
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    // The focus chain also holds widgets that Tab skips, such as labels; they are passed over
    // before comparing.
    QWidget* next = dialog->Control(order[i])->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    EXPECT_EQ(next, dialog->Control(order[i + 1])) << "after " << order[i];
  }
  for (const int id : {104, 107, 105, 106, 110, 122, 117, 120}) {
    // Enter in a box would click a default button; in this dialog it has to follow the mode
    // instead.
    EXPECT_FALSE(dialog->ControlAs<QPushButton>(id)->isDefault()) << id;
  }
}

TEST_F(AddressDlgTest, FirstUseOpensOnEmptyBoxesAndUpdateAsksForNew) {
  auto dialog = Open();
  EXPECT_FALSE(dialog->Ended());
  EXPECT_EQ(dialog->Mode(), AddressMode::kBrowse);
  EXPECT_EQ(Caption(*dialog, kPrevious), "<<");
  EXPECT_EQ(Caption(*dialog, kSearch), "Search");
  EXPECT_TRUE(dialog->Edit(kName)->IsReadOnly());
  // With no record to step to, both buttons leave the boxes empty.
  Click(*dialog, kPrevious);
  Click(*dialog, kNext);
  EXPECT_EQ(dialog->ControlText(kName), "");

  // Update may be entered with no record; the refusal comes only at Ok.
  Click(*dialog, kUpdateOk);
  EXPECT_EQ(dialog->Mode(), AddressMode::kUpdate);
  EXPECT_EQ(Caption(*dialog, kUpdateOk), "Ok");
  EXPECT_EQ(Caption(*dialog, kClose), "Cancel");
  EXPECT_FALSE(dialog->Control(kNewOk)->isEnabled());
  EXPECT_EQ(Caption(*dialog, kNewOk), "New") << "a disabled button keeps its caption";
  Type(Box(*dialog, kName), "Smith");
  Click(*dialog, kUpdateOk);
  EXPECT_EQ(boxes.Texts(), Texts{"Click on New Button to add record"});
  // The refusal ends Update and drops the typed name.
  EXPECT_EQ(dialog->Mode(), AddressMode::kBrowse);
  EXPECT_EQ(dialog->ControlText(kName), "");
  EXPECT_EQ(Book(), Texts{});
}

TEST_F(AddressDlgTest, NewSavesTheTypedRecordWithItsLineBreaks) {
  Fill({Person("Baker")});
  auto dialog = Open();
  EXPECT_EQ(dialog->ControlText(kName), "Baker");
  Click(*dialog, kNewOk);
  EXPECT_EQ(dialog->Mode(), AddressMode::kNew);
  EXPECT_EQ(dialog->ControlText(kName), "");
  EXPECT_FALSE(dialog->Edit(kName)->IsReadOnly());
  Type(Box(*dialog, kName), "Smith");
  // Typed and shown with a plain line feed, stored with CR LF: the checks below find "\n" in the
  // box and "\r\n" in the record.
  Type(Box(*dialog, kAddress), "1 Main St\nSpringfield");
  Type(Box(*dialog, kWorkPhone), "555");
  Click(*dialog, kNewOk);

  EXPECT_EQ(boxes.Texts(), Texts{});
  EXPECT_EQ(dialog->Mode(), AddressMode::kBrowse);
  EXPECT_EQ(dialog->ControlText(kName), "Smith") << "the new record is shown";
  EXPECT_EQ(dialog->ControlText(kAddress), "1 Main St\nSpringfield");
  EXPECT_TRUE(dialog->Edit(kAddress)->IsReadOnly());
  EXPECT_EQ(Book(), (Texts{"Baker", "Smith"}));
  // Reads the record through a second book while the dialog is still open, so the check does not
  // rely on what the boxes show.
  AddressBook book(engine);
  ASSERT_TRUE(book.Open().Done());
  const AddressResult found = book.Search("Smith", SearchScope::kName, SearchStart::kFirstRecord);
  ASSERT_EQ(found.outcome, AddressOutcome::kFound);
  const AddressRecord saved = found.record.value_or(AddressRecord{});
  EXPECT_EQ(saved[AddressField::kAddress], "1 Main St\r\nSpringfield");
  EXPECT_EQ(saved[AddressField::kWorkPhone], "555");
}

TEST_F(AddressDlgTest, FieldsTakeTheirWidthInCharactersOfAnyScript) {
  auto dialog = Open();
  Click(*dialog, kNewOk);
  Type(Box(*dialog, kName), QStringLiteral("Ольга Петрова"));
  // In UTF-8 these 16 characters are 31 bytes, so a limit counted in bytes would cut the text at
  // 25.
  Type(Box(*dialog, kCompany), QStringLiteral("Северсталь Групп"));  // 16 of Company's 25
  Click(*dialog, kNewOk);
  EXPECT_EQ(boxes.Texts(), Texts{});
  EXPECT_EQ(Book(), Texts{"Ольга Петрова"});
  EXPECT_EQ(dialog->ControlText(kCompany), "Северсталь Групп");
}

TEST_F(AddressDlgTest, EachBoxTakesNoMoreThanItsFieldSoATypedRecordIsNeverRefused) {
  // Narrow letters: each box's width would show more than its field holds.
  const QString narrow = QStringLiteral("il.").repeated(40);
  // typed is longer than the field and stored is the part that must survive: for the title the
  // first 15 of 120 letters. For the address, 60 letters, 2 for the line break and 38 more letters
  // make 100.
  struct Case {
    int box;
    AddressField field;
    QString typed;
    std::string stored;
  } cases[] = {
      {kTitle, AddressField::kTitle, narrow, narrow.left(15).toStdString()},
      {kCompany, AddressField::kCompany, narrow, narrow.left(25).toStdString()},
      {kEmail, AddressField::kEmail, narrow, narrow.left(35).toStdString()},
      {kHomePhone, AddressField::kHomePhone, narrow, narrow.left(35).toStdString()},
      // Each line break is kept as CR LF and counts two of Address's 100.
      {kAddress, AddressField::kAddress, narrow.left(60) + "\n" + narrow,
       (narrow.left(60) + "\r\n" + narrow.left(38)).toStdString()},
  };
  auto dialog = Open();
  Click(*dialog, kNewOk);
  // A card without a name is refused, so the name is needed for the long fields to be stored at
  // all.
  Type(Box(*dialog, kName), QStringLiteral("Ann Smith"));
  for (const Case& c : cases) Type(Box(*dialog, c.box), c.typed);
  Click(*dialog, kNewOk);
  EXPECT_EQ(boxes.Texts(), Texts{});

  AddressBook book(engine);
  ASSERT_TRUE(book.Open().Done());
  const AddressResult first = book.First();
  ASSERT_TRUE(first.Done() && first.record);
  const AddressRecord saved = *first.record;
  EXPECT_EQ(saved[AddressField::kName], "Ann Smith");
  for (const Case& c : cases) EXPECT_EQ(saved[c.field], c.stored) << c.box;
}

TEST_F(AddressDlgTest, ARecordTypedWhileTheBookIsBusyStaysInTheBoxesForAnotherOk) {
  Fill({Person("Baker", "1")});
  auto dialog = Open();
  // Holds the book's file as a second writer would, so the save below fails until other is reset.
  auto other = std::make_unique<HeldWriteTransaction>("rolodex.db");
  Click(*dialog, kNewOk);
  Type(Box(*dialog, kName), QStringLiteral("Smith"));
  Type(Box(*dialog, kWorkPhone), QStringLiteral("555"));
  Click(*dialog, kNewOk);
  EXPECT_EQ(boxes.Texts(), Texts{"Address Database Error : 18"});
  EXPECT_EQ(dialog->Mode(), AddressMode::kNew);
  EXPECT_EQ(dialog->ControlText(kName), "Smith");
  EXPECT_EQ(dialog->ControlText(kWorkPhone), "555");
  EXPECT_FALSE(dialog->Edit(kName)->IsReadOnly());
  // The lock is gone and nothing is typed again: the same Ok now saves what stayed in the boxes.
  other.reset();
  Click(*dialog, kNewOk);
  EXPECT_EQ(dialog->Mode(), AddressMode::kBrowse);
  EXPECT_EQ(Book(), (Texts{"Baker", "Smith"}));

  // The same for a change: it stays typed in Update.
  other = std::make_unique<HeldWriteTransaction>("rolodex.db");
  Click(*dialog, kUpdateOk);
  // Typing adds to the end of the box: 555 becomes 5556.
  Type(Box(*dialog, kWorkPhone), QStringLiteral("6"));
  Click(*dialog, kUpdateOk);
  EXPECT_EQ(dialog->Mode(), AddressMode::kUpdate);
  EXPECT_EQ(dialog->ControlText(kWorkPhone), "5556");
  other.reset();
  Click(*dialog, kUpdateOk);
  EXPECT_EQ(dialog->Mode(), AddressMode::kBrowse);
  EXPECT_EQ(dialog->ControlText(kWorkPhone), "5556");
  // One message for each Ok that failed, none for the two that worked.
  EXPECT_EQ(boxes.Texts(), (Texts{"Address Database Error : 18", "Address Database Error : 18"}));
}

// Unlike a busy book or a name already taken, a missing name ends New and drops what was typed.
TEST_F(AddressDlgTest, NewWithOnlyAPhoneNumberIsRefusedAndTheNumberIsGone) {
  Fill({Person("Baker")});
  auto dialog = Open();
  Click(*dialog, kNewOk);
  Type(Box(*dialog, kHomePhone), "555-1234");
  Click(*dialog, kNewOk);
  EXPECT_EQ(boxes.Texts(), Texts{"Name Field Empty"});
  EXPECT_EQ(dialog->Mode(), AddressMode::kBrowse);
  EXPECT_EQ(dialog->ControlText(kName), "Baker");
  EXPECT_EQ(dialog->ControlText(kHomePhone), "");
  EXPECT_EQ(Book(), Texts{"Baker"});
}

TEST_F(AddressDlgTest, NewWithNothingTypedStoresNothing) {
  auto dialog = Open();
  Click(*dialog, kNewOk);
  // The first click entered New, this one is its Ok; with all boxes empty it goes back without the
  // message about the name.
  Click(*dialog, kNewOk);
  EXPECT_EQ(dialog->Mode(), AddressMode::kBrowse);
  EXPECT_EQ(boxes.Texts(), Texts{});
  EXPECT_EQ(Book(), Texts{});
}

// The typed card is not thrown away: it stays in New mode, so a changed Name can be saved.
TEST_F(AddressDlgTest, ANameAlreadyInTheBookIsRefusedAndTheTypedCardStaysForAnotherTry) {
  Fill({Person("Smith", "1")});
  auto dialog = Open();
  Click(*dialog, kNewOk);
  Type(Box(*dialog, kName), "Smith");
  Type(Box(*dialog, kWorkPhone), "2");
  Click(*dialog, kNewOk);
  EXPECT_EQ(boxes.Texts(), Texts{"Duplicate records in the database"});
  EXPECT_EQ(dialog->Mode(), AddressMode::kNew);
  EXPECT_EQ(Caption(*dialog, kNewOk), "Ok");
  EXPECT_FALSE(dialog->Edit(kName)->IsReadOnly());
  EXPECT_EQ(dialog->ControlText(kName), "Smith");
  EXPECT_EQ(dialog->ControlText(kWorkPhone), "2");
  EXPECT_EQ(Book(), Texts{"Smith"});

  // Added to the Smith still in the box, which makes a name that is not in the book yet.
  Type(Box(*dialog, kName), " Jr");
  Click(*dialog, kNewOk);
  EXPECT_EQ(dialog->Mode(), AddressMode::kBrowse);
  EXPECT_EQ(Book(), (Texts{"Smith", "Smith Jr"}));
  EXPECT_EQ(dialog->ControlText(kName), "Smith Jr");
  EXPECT_EQ(dialog->ControlText(kWorkPhone), "2");
}

TEST_F(AddressDlgTest, UpdateSavesChangesAndCancelDropsThem) {
  Fill({Person("Baker", "1"), Person("Smith", "2")});
  auto dialog = Open();
  Click(*dialog, kUpdateOk);
  EXPECT_EQ(dialog->ControlText(kName), "Baker") << "the boxes keep the record";
  // The box then holds 19; Cancel brings the stored 1 back.
  Type(Box(*dialog, kWorkPhone), "9");
  Click(*dialog, kClose);
  EXPECT_EQ(dialog->Mode(), AddressMode::kBrowse);
  EXPECT_EQ(dialog->ControlText(kWorkPhone), "1");

  Click(*dialog, kUpdateOk);
  Type(Box(*dialog, kWorkPhone), "9");
  Click(*dialog, kUpdateOk);
  EXPECT_EQ(dialog->ControlText(kWorkPhone), "19");
  // Going to the next record and back loads the card again, so the 19 must come from the book and
  // not from the box.
  Click(*dialog, kNext);
  EXPECT_EQ(dialog->ControlText(kName), "Smith");
  Click(*dialog, kPrevious);
  EXPECT_EQ(dialog->ControlText(kWorkPhone), "19");
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(AddressDlgTest, EnterGivesTheCommandOfTheModeExceptInTheMultiLineBoxes) {
  Fill({Person("Baker")});
  auto dialog = Open();
  // Browse has no command for Enter: it neither changes the mode nor closes the dialog.
  Press(Box(*dialog, kName), Qt::Key_Return);
  EXPECT_EQ(dialog->Mode(), AddressMode::kBrowse);
  EXPECT_FALSE(dialog->Ended());

  Click(*dialog, kNewOk);
  Type(Box(*dialog, kNotes), "one\ntwo");
  EXPECT_EQ(dialog->Mode(), AddressMode::kNew) << "Enter in the Notes box is a line break";
  EXPECT_EQ(dialog->ControlText(kNotes), "one\ntwo");
  Type(Box(*dialog, kName), "Smith");
  // Enter in a single-line box acts as the mode's own button, here the Ok of New.
  Press(Box(*dialog, kName), Qt::Key_Return);
  EXPECT_EQ(dialog->Mode(), AddressMode::kBrowse);
  EXPECT_EQ(Book(), (Texts{"Baker", "Smith"}));

  Click(*dialog, kUpdateOk);
  Type(Box(*dialog, kTitle), "Dr");
  Press(Box(*dialog, kTitle), Qt::Key_Return);
  EXPECT_EQ(dialog->Mode(), AddressMode::kBrowse);
  EXPECT_EQ(dialog->ControlText(kTitle), "Dr");

  Click(*dialog, kSearch);
  Type(Box(*dialog, kName), "bak");
  Press(Box(*dialog, kName), Qt::Key_Return);
  EXPECT_EQ(dialog->ControlText(kName), "Baker");
  EXPECT_EQ(Caption(*dialog, kSearch), "Search Next");
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(AddressDlgTest, SearchingMitFindsMitchellThenSmithThenStaysOnTheLast) {
  // Added out of order; the book sorts them as Baker, MITCHELL, Smith, Young. The searched text
  // may stand anywhere in the name and in either case: at the start of MITCHELL and inside Smith.
  Fill({Person("Smith"), Person("Baker"), Person("MITCHELL"), Person("Young")});
  auto dialog = Open();
  Click(*dialog, kSearch);
  EXPECT_EQ(dialog->Mode(), AddressMode::kSearch);
  EXPECT_EQ(dialog->ControlText(kName), "");
  EXPECT_EQ(Caption(*dialog, kSearch), "Start Search");
  EXPECT_EQ(Caption(*dialog, kClose), "End Search");
  Type(Box(*dialog, kName), "mit");
  Click(*dialog, kSearch);
  EXPECT_EQ(dialog->ControlText(kName), "MITCHELL");
  EXPECT_EQ(Caption(*dialog, kSearch), "Search Next");
  EXPECT_TRUE(dialog->Edit(kName)->IsReadOnly());
  Click(*dialog, kSearch);
  EXPECT_EQ(dialog->ControlText(kName), "Smith");
  Click(*dialog, kSearch);
  EXPECT_EQ(dialog->ControlText(kName), "Young") << "no match: the last record";
  // Searching on from the last record stays there.
  Click(*dialog, kSearch);
  EXPECT_EQ(dialog->ControlText(kName), "Young");
  EXPECT_EQ(boxes.Texts(), Texts{});

  // End Search also sets the phase back, so the next search starts anew and not as Search Next.
  Click(*dialog, kClose);
  EXPECT_EQ(dialog->Mode(), AddressMode::kBrowse);
  EXPECT_EQ(dialog->Phase(), SearchPhase::kFirstSearch);
  EXPECT_EQ(Caption(*dialog, kSearch), "Search");
}

// The last record is shown as before, and the line under the boxes says that it is no match.
TEST_F(AddressDlgTest, ASearchThatMatchesNothingShowsTheLastRecordAndSaysSoWithoutAMessage) {
  Fill({Person("Baker"), Person("Smith")});
  auto dialog = Open();
  Click(*dialog, kSearch);
  Type(Box(*dialog, kName), "zzz");
  Click(*dialog, kSearch);
  EXPECT_EQ(dialog->ControlText(kName), "Smith");
  EXPECT_EQ(dialog->ControlText(address_more_box::kSearchNote),
            "Not found: \"zzz\". The last record is shown.");
  const QWidget* note = dialog->Control(address_more_box::kSearchNote);
  // isHidden tells whether the label itself was hidden, also when the dialog is not on the screen;
  // isVisible would be false then.
  EXPECT_FALSE(note->isHidden());
  EXPECT_LE(note->geometry().bottom(), dialog->height()) << "inside the dialog";
  // The second try goes on from the last record, so the note speaks of no further match instead of
  // not found.
  Click(*dialog, kSearch);
  EXPECT_EQ(dialog->ControlText(kName), "Smith");
  EXPECT_EQ(dialog->ControlText(address_more_box::kSearchNote), "No further match for \"zzz\".");
  EXPECT_EQ(boxes.Texts(), Texts{});

  // The note goes away with the search it speaks of.
  Click(*dialog, kClose);
  EXPECT_EQ(dialog->ControlText(address_more_box::kSearchNote), "");
  Click(*dialog, kSearch);
  Type(Box(*dialog, kName), "bak");
  Click(*dialog, kSearch);
  EXPECT_EQ(dialog->ControlText(kName), "Baker");
  EXPECT_EQ(dialog->ControlText(address_more_box::kSearchNote), "") << "a match says nothing";
}

// Mobile, Birthday and the second E-mail come after the specified controls and are kept with
// the card; a birthday that is no date is refused with the card kept as typed.
TEST_F(AddressDlgTest, MobileBirthdayAndSecondEmailAreTypedSavedAndShown) {
  using namespace address_more_box;
  auto dialog = Open();
  // The three extra boxes follow the export control in the tab order.
  std::vector<int> order = {address_extra::kExportVCards, kMobile, kBirthday, kEmail2};
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    QWidget* next = dialog->Control(order[i])->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    EXPECT_EQ(next, dialog->Control(order[i + 1])) << "after " << order[i];
  }
  Click(*dialog, kNewOk);
  Type(Box(*dialog, kName), "Ana Lopez");
  Type(Box(*dialog, kMobile), "+34 600");
  // 30 February does not exist, so the right pattern of digits alone is not enough.
  Type(Box(*dialog, kBirthday), "1986-02-30");
  Type(Box(*dialog, kEmail2), "ana@home.example");
  Click(*dialog, kNewOk);
  EXPECT_EQ(boxes.Texts(),
            Texts{"Write the birthday as 1984-04-01, or as 04-01 without the year."});
  EXPECT_EQ(dialog->Mode(), AddressMode::kNew);
  EXPECT_EQ(dialog->ControlText(kMobile), "+34 600");
  EXPECT_EQ(Book(), Texts{});

  // The refused text is still in the box and typing would add to it, so it is emptied first.
  dialog->Edit(kBirthday)->SetText("");
  Type(Box(*dialog, kBirthday), "03-14");
  Click(*dialog, kNewOk);
  EXPECT_EQ(dialog->Mode(), AddressMode::kBrowse);
  EXPECT_TRUE(dialog->Edit(kMobile)->IsReadOnly());
  // A date without a year is shown with two dashes in the year's place.
  EXPECT_EQ(dialog->ControlText(kBirthday), "--03-14");
  // A new dialog must read the card from the book, so the values below are the stored ones.
  dialog.reset();

  dialog = Open();
  EXPECT_EQ(dialog->ControlText(kName), "Ana Lopez");
  EXPECT_EQ(dialog->ControlText(kMobile), "+34 600");
  EXPECT_EQ(dialog->ControlText(kBirthday), "--03-14");
  EXPECT_EQ(dialog->ControlText(kEmail2), "ana@home.example");
  Click(*dialog, kUpdateOk);
  dialog->Edit(kBirthday)->SetText("");
  Type(Box(*dialog, kBirthday), "1986-03-14");
  Click(*dialog, kUpdateOk);
  EXPECT_EQ(dialog->ControlText(kBirthday), "1986-03-14");
  EXPECT_EQ(dialog->ControlText(kMobile), "+34 600");
  EXPECT_EQ(boxes.Texts().size(), 1u);
}

TEST_F(AddressDlgTest, ASearchWithoutTextAsksForANameAndStaysEditable) {
  Fill({Person("Baker")});
  auto dialog = Open();
  Click(*dialog, kSearch);
  // The first click opens the search, the second starts it with nothing typed.
  Click(*dialog, kSearch);
  EXPECT_EQ(boxes.Texts(), Texts{"Please Enter the Name for Search"});
  EXPECT_EQ(dialog->Mode(), AddressMode::kSearch);
  EXPECT_EQ(dialog->Phase(), SearchPhase::kFirstSearch);
  EXPECT_FALSE(dialog->Edit(kName)->IsReadOnly());
}

TEST_F(AddressDlgTest, ASearchInAnEmptyBookEmptiesTheBoxesSilently) {
  auto dialog = Open();
  Click(*dialog, kSearch);
  Type(Box(*dialog, kName), "smith");
  Click(*dialog, kSearch);
  EXPECT_EQ(dialog->ControlText(kName), "");
  // The box turns read-only as after a search that ran, but with nothing found the phase and the
  // caption stay at the start.
  EXPECT_TRUE(dialog->Edit(kName)->IsReadOnly());
  EXPECT_EQ(dialog->Phase(), SearchPhase::kFirstSearch);
  EXPECT_EQ(Caption(*dialog, kSearch), "Start Search");
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(AddressDlgTest, DeleteAsksForTheNameFirstAndNoKeepsTheContact) {
  Fill({Person("Baker"), Person("Smith")});
  auto dialog = Open();
  // Answers are queued before the click, since the question is asked while the click is handled.
  boxes.QueueAnswer(kIdNo);
  Click(*dialog, kDelete);
  EXPECT_EQ(boxes.Texts(), Texts{"Delete Baker?"});
  EXPECT_EQ(boxes.Shown().at(0).flags, mb::kYesNo);
  EXPECT_EQ(dialog->ControlText(kName), "Baker");
  EXPECT_EQ(Book(), (Texts{"Baker", "Smith"}));

  // Drops the first question, so the list at the end holds the two that were answered Yes.
  boxes.Clear();
  boxes.QueueAnswer(kIdYes);
  Click(*dialog, kDelete);
  // The record after the deleted one becomes current.
  EXPECT_EQ(dialog->ControlText(kName), "Smith");
  boxes.QueueAnswer(kIdYes);
  Click(*dialog, kDelete);
  EXPECT_EQ(dialog->ControlText(kName), "") << "the last record deleted leaves the boxes empty";
  EXPECT_EQ(Book(), Texts{});
  EXPECT_EQ(boxes.Texts(), (Texts{"Delete Baker?", "Delete Smith?"}));
}

TEST_F(AddressDlgTest, EscapeEndsTheDialogWithoutSavingInAnyMode) {
  // Each value is the button that enters a mode; browse mode is left through Close after the loop.
  // The book is checked once at the end for all four dialogs, so a name saved by one of them would
  // show.
  for (const int mode : {kNewOk, kUpdateOk, kSearch}) {
    auto dialog = Open();
    Click(*dialog, mode);
    Type(Box(*dialog, kName), "Typed");
    Press(Box(*dialog, kName), Qt::Key_Escape);
    EXPECT_TRUE(dialog->Ended()) << mode;
  }
  auto dialog = Open();
  Click(*dialog, kClose);
  EXPECT_TRUE(dialog->Ended());
  EXPECT_EQ(Book(), Texts{});
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(AddressDlgTest, HelpOpensTopicSevenInEveryMode) {
  InitResources();
  auto dialog = Open();
  // Entering New first shows that Help works while a card is being typed and leaves the mode
  // alone.
  Click(*dialog, kNewOk);
  EXPECT_TRUE(dialog->Control(kHelp)->isEnabled());
  Click(*dialog, kHelp);
  auto* help = qobject_cast<QTextBrowser*>(HelpWindow());
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->source(), QUrl(HelpTopicUrl(kHelpTopic)));
  EXPECT_EQ(dialog->Mode(), AddressMode::kNew);
  help->close();
}

TEST_F(AddressDlgTest, AStoreThatCannotOpenEndsTheDialogAfterItsMessages) {
  // These 2048 letters do not start with an SQLite file header, so the table cannot be opened.
  WriteFile("rolodex.db", std::string(2048, 'r'));
  {
    auto dialog = Open();
    EXPECT_TRUE(dialog->Ended());
    EXPECT_EQ(boxes.Texts(), (Texts{"Address Database Error : 15", "Address Database Error : 15",
                                    "Rolodex Database Failed"}));
    // Cleared so that only what the end of the dialog reports remains to be checked.
    boxes.Clear();
  }
  // Destroying the dialog closes the book, which was never open, and that gives this one message.
  EXPECT_EQ(boxes.Texts(), Texts{"Close Rolodex: Table was not open."});
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST(RunAddressBook, RunsModallyUntilEscape) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  bool seen = false;
  // RunAddressBook blocks in its modal loop, so the work is queued before the call; the zero timer
  // fires once that loop runs.
  QTimer::singleShot(0, [&seen] {
    auto* dialog = dynamic_cast<AddressDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    seen = true;
    dialog->Command(dlg_id::kCancel);
  });
  RunAddressBook(nullptr);
  EXPECT_TRUE(seen);
  // No engine is passed in here, and the book is still made in the current folder.
  EXPECT_TRUE(std::filesystem::exists("rolodex.db"));
  EXPECT_EQ(boxes.Texts(), Texts{});
}

}  // namespace
