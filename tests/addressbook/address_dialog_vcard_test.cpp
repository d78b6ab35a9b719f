// The address book dialog's additions, driven like a user: the "All fields" search with its
// "Search Next" steps, and the import and export buttons with their file dialogs and messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>

#include "addressbook/address_dialog.h"
#include "platform/dialogs/dialog_edit.h"
#include "platform/dialogs/message_box.h"
#include "tests/support/full_file_system.h"
#include "tests/support/key_typing.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;
using namespace address_button;
using namespace address_extra;

// The text goes in after the name, so a call with kName as the field would replace the name by the
// text.
AddressRecord Person(const std::string& name, AddressField field, const std::string& text) {
  AddressRecord record;
  record[AddressField::kName] = name;
  record[field] = text;
  return record;
}

// Builds a step that picks path in the file dialog and accepts it. The path is captured by value
// because the step runs later, when the dialog is up. QFileDialog::accept is protected, so it is
// invoked by name as a slot.
ModalDriver::Step ChooseFile(std::string path) {
  return [path](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QString::fromStdString(path));
    QMetaObject::invokeMethod(dialog, "accept");
  };
}

// Each test gets a book of four people in a temporary current directory and a dialog set up on it.
// The names are already in Name order, so the dialog opens on Adams, and a search without a match
// ends on Young.
class AddressDlgVCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The records go in through a book of its own, closed again before the dialog starts on the
    // same engine. A failed ASSERT here ends SetUp with the dialog still null, and gtest then does
    // not run the test body.
    AddressBook book(engine);
    ASSERT_TRUE(book.Open().Done());
    for (const AddressRecord& record :
         {Person("Adams", AddressField::kNotes, "call 555-0199"),
          Person("Baker", AddressField::kCompany, "MÜLLER GmbH"),
          Person("Carter", AddressField::kHomePhone, "555-0199"),
          Person("Young", AddressField::kEmail, "young@example.org")}) {
      ASSERT_TRUE(book.Add(record).Done());
    }
    ASSERT_TRUE(book.Close().Done());
    dialog = std::make_unique<AddressDlg>(nullptr, engine);
    dialog->Setup();
  }

  void Click(int id) { dialog->ControlAs<QAbstractButton>(id)->click(); }
  std::string Shown() { return dialog->ControlText(address_box::kName); }

  // Starts a search for text and gives the names shown by it and two "Search Next".
  Texts Search(const std::string& text) {
    // The first click only enters the search mode, where the name box takes the search text. The
    // three clicks in the loop are the start and two further steps on the same button. kClose then
    // ends the search, so the next call begins in browse mode again.
    Click(kSearch);
    TypeText(dialog->Edit(address_box::kName)->Widget(), QString::fromStdString(text));
    Texts shown;
    for (int step = 0; step < 3; ++step) {
      Click(kSearch);
      shown.push_back(Shown());
    }
    Click(kClose);
    return shown;
  }

  // Members are destroyed in reverse order: the dialog goes before the engine it works on, and the
  // directory outlives both.
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TableEngine engine;
  std::unique_ptr<AddressDlg> dialog;
};

TEST_F(AddressDlgVCardTest, TheAdditionsSitBelowTheButtonsAndFollowThemInTabOrder) {
  QWidget* search = dialog->Control(kSearch);
  for (const int id : {kAllFields, kImportVCards, kExportVCards}) {
    QWidget* control = dialog->Control(id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_GE(control->y(), search->geometry().bottom()) << id;
    EXPECT_LE(control->geometry().bottom(), dialog->height()) << id;
    // The caption is not clipped.
    auto* button = qobject_cast<QAbstractButton*>(control);
    // The ampersand marks the shortcut key and is not drawn as a character, so it must not count
    // towards the width.
    const QString text = button->text().remove(QLatin1Char('&'));
    // Pixels allowed beside the caption: 20 for a check box, which also draws its box, and 8 for a
    // push button.
    const int indicator = qobject_cast<QCheckBox*>(control) ? 20 : 8;
    EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(text) + indicator, control->width())
        << text.toStdString();
  }
  EXPECT_EQ(dialog->ControlText(kAllFields), "All fields");
  EXPECT_EQ(dialog->ControlText(kImportVCards), "&Import vCards...");
  EXPECT_EQ(dialog->ControlText(kExportVCards), "&Export vCards...");
  // Starts behind the Search button and skips widgets that Tab does not stop at. After each hit it
  // moves on by one, so another tab stop between the three controls would fail the comparison.
  QWidget* next = search->nextInFocusChain();
  for (const int id : {kAllFields, kImportVCards, kExportVCards}) {
    while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    EXPECT_EQ(next, dialog->Control(id));
    next = next->nextInFocusChain();
  }
  // Enter in a QDialog presses the default button, which must not be the import.
  EXPECT_FALSE(dialog->ControlAs<QPushButton>(kImportVCards)->isDefault());
}

TEST_F(AddressDlgVCardTest, AllFieldsFindsTheTextAnywhereStepByStep) {
  EXPECT_EQ(Search("555-0199"), (Texts{"Young", "Young", "Young"}))
      << "without the box ticked, only names are searched";
  // Ticked once for the searches that follow; ending a search leaves the tick in place.
  dialog->SetChecked(kAllFields, true);
  // Adams matches in the notes and Carter in the home phone. The third step finds nothing more and
  // ends on Young, the last record.
  EXPECT_EQ(Search("555-0199"), (Texts{"Adams", "Carter", "Young"}));
  EXPECT_EQ(Search("müller"), (Texts{"Baker", "Young", "Young"}));
  EXPECT_EQ(Search("EXAMPLE"), (Texts{"Young", "Young", "Young"}));
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(AddressDlgVCardTest, ImportAddsTheCardsTellsTheCountsAndShowsTheBook) {
  const std::string path = (dir.Path() / "phone.vcf").string();
  // One card for each count in the message: Aaron is new, Baker is in the book already, and the
  // third has an FN line without a colon or a name.
  WriteFile(path,
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Aaron\r\nTEL;TYPE=WORK:777\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Baker\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN\r\nEND:VCARD\r\n");
  // Moves off the first record, so that the jump to Aaron after the import can be seen.
  Click(kNext);
  ASSERT_EQ(Shown(), "Baker");
  ModalDriver driver;
  // The step is queued before the click, because the click runs the modal file dialog and needs it
  // answered to come back.
  driver.Then(ChooseFile(path));
  Click(kImportVCards);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(boxes.Texts(), Texts{"1 card added to the address book.\n"
                                 "1 skipped: the name is in the book already.\n"
                                 "1 refused: unreadable, or without a name."});
  // The import ends on the first record in Name order, not on Baker, and Next then reaches the
  // older Adams.
  EXPECT_EQ(Shown(), "Aaron");
  EXPECT_EQ(dialog->ControlText(address_box::kWorkPhone), "777");
  Click(kNext);
  EXPECT_EQ(Shown(), "Adams");
}

TEST_F(AddressDlgVCardTest, ExportWritesEveryAddressAndCancelDoesNothing) {
  const std::string path = (dir.Path() / "out.vcf").string();
  ModalDriver driver;
  // Two file dialogs come up in turn: the first is cancelled, the second gets a path.
  driver.Then([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  driver.Then(ChooseFile(path));
  Click(kExportVCards);
  EXPECT_EQ(boxes.Texts(), Texts{});
  Click(kExportVCards);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(boxes.Texts(), Texts{"4 cards written to " + path + "."});
  const std::string text = ReadFile(path);
  // The 39 characters are 13 for the BEGIN line, 13 for VERSION and 10 for FN, line breaks
  // included, plus the first 3 of the line for Adams's notes.
  EXPECT_EQ(text.substr(0, 39), "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Adams\r\nNOT");
  EXPECT_NE(text.find("ORG:MÜLLER GmbH\r\n"), std::string::npos);
  EXPECT_EQ(Shown(), "Adams") << "the shown record stays";
}

// The old file stays byte for byte and the user hears why nothing was written.
TEST_F(AddressDlgVCardTest, ExportOnAFullDiskSaysSoAndKeepsTheOldFile) {
  const FullFileSystem disk(dir.Path() / "disk");
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::string path = (disk.Path() / "old.vcf").string();
  const std::string old = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Kept\r\nEND:VCARD\r\n";
  // The old file has to be written before the disk is filled, as there is no room for it
  // afterwards.
  WriteFile(path, old);
  disk.Fill();
  // The file dialog asks whether to replace the old file, from inside its accept: a driver of
  // its own answers that.
  std::unique_ptr<ModalDriver> replace;
  ModalDriver driver;
  driver.Then([&](QWidget* modal) {
    // Made only now, with the file dialog already open, so the next modal window it meets is the
    // question about replacing. It must exist before ChooseFile runs, since accept does not return
    // until that question is answered.
    replace = std::make_unique<ModalDriver>();
    replace->Then([](QWidget* box) {
      ASSERT_NE(qobject_cast<QMessageBox*>(box), nullptr);
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
    });
    ChooseFile(path)(modal);
  });
  Click(kExportVCards);
  EXPECT_TRUE(driver.Done());
  // The pointer is still null if the file dialog never came up, hence the test before Done.
  EXPECT_TRUE(replace && replace->Done());
  EXPECT_EQ(boxes.Texts(),
            Texts{"The file could not be written: " + path + " (No space left on device)."});
  EXPECT_EQ(ReadFile(path), old);
}

TEST_F(AddressDlgVCardTest, TheFileButtonsWorkInBrowseOnly) {
  for (const int id : {kImportVCards, kExportVCards}) {
    EXPECT_TRUE(dialog->Control(id)->isEnabled());
  }
  Click(kNewOk);
  for (const int id : {kImportVCards, kExportVCards}) {
    EXPECT_FALSE(dialog->Control(id)->isEnabled());
    // Sends the command directly, past the disabled button. No driver waits here, and the mode
    // must still be kNew afterwards.
    dialog->Command(id);
  }
  EXPECT_EQ(dialog->Mode(), AddressMode::kNew);
  Click(kClose);
  EXPECT_TRUE(dialog->Control(kImportVCards)->isEnabled());
}

}  // namespace
