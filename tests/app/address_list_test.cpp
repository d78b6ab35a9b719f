// The "Address List" window as the user meets it: from the Address popup, the rows of everyone
// sorted and narrowed as one types, and a double-click that opens the address book there.
#include "app/address_list_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "addressbook/address_dialog.h"
#include "resources/commands.h"
#include "resources/main_menu.h"
#include "tests/support/key_typing.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

// Stores three contacts in the shared table engine, then checks the list from the outside: its
// place in the menu, the text its table shows, and what a double-click leads to. The table tests
// read the dialog's model directly, without running the dialog. The double-click test runs the
// real modal windows, with a driver acting in them step by step.
AddressRecord Contact(const std::string& name, const std::string& mobile = "") {
  AddressRecord record;
  record[AddressField::kName] = name;
  record[AddressField::kCompany] = "Firm of " + name;
  record.more.mobile = mobile;
  return record;
}

class AddressListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddressStore store(SharedTableEngine());
    ASSERT_TRUE(store.OpenAddressStore().Done());
    // Entered in an order that is not by family name, where Bo Adams comes first. Only Ana has a
    // number, and the accented É serves the filter test.
    for (const AddressRecord& record :
         {Contact("Ana Lopez", "600"), Contact("Bo Adams"), Contact("Émile Zola")}) {
      ASSERT_TRUE(store.InsertAddress(record).Done());
    }
    ASSERT_TRUE(store.CloseAddressStore().Done());
  }

  // What the table shows, row by row, its cells joined by "|".
  static Texts Shown(const AddressListDlg& dialog) {
    // Reads the table's own model, so rows the filter hides are missing here too. An empty cell
    // still leaves its bar: Ana's missing third cell gives "Ana Lopez|600||Firm of Ana Lopez".
    const QAbstractItemModel* model = dialog.Table()->model();
    Texts rows;
    for (int r = 0; r < model->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
      rows.push_back(cells.join('|').toStdString());
    }
    return rows;
  }

  // As a member it is made before SetUp runs, so the tables opened there land in this folder, new
  // for each test.
  ScopedTempCurrentDir dir;
};

TEST_F(AddressListTest, IsTheLastItemOfTheSchedulePopupAfterASeparatorAndAddressStaysACommand) {
  const MenuEntry& address = MainMenu().at(1);
  EXPECT_EQ(address.text, "&Address");
  EXPECT_EQ(address.command, cmd::kAddress);
  EXPECT_TRUE(address.items.empty());
  const MenuEntry& schedule = MainMenu().at(5);
  ASSERT_EQ(schedule.text, "&Schedule");
  // With fewer than two items the unsigned subtraction below would wrap round to a huge index.
  ASSERT_GE(schedule.items.size(), 2u);
  EXPECT_TRUE(schedule.items[schedule.items.size() - 2].separator);
  EXPECT_EQ(schedule.items.back().text, "Address &List...");
  EXPECT_EQ(schedule.items.back().command, cmd::kAddressList);
}

TEST_F(AddressListTest, ListsEveryoneByFamilyNameAndNarrowsAsOneTypes) {
  ContactList list;
  ASSERT_TRUE(list.Load(SharedTableEngine()).Done());
  AddressListDlg dialog(nullptr, std::move(list));
  const QAbstractItemModel* model = dialog.Table()->model();
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Mobile or Home Phone");
  EXPECT_EQ(Shown(dialog), (Texts{"Bo Adams|||Firm of Bo Adams", "Ana Lopez|600||Firm of Ana Lopez",
                                  "Émile Zola|||Firm of Émile Zola"}));
  // Capitals without the accent still find Émile, so the filter ignores both case and accents.
  TypeText(dialog.FilterBox(), "EMI");
  EXPECT_EQ(Shown(dialog), Texts{"Émile Zola|||Firm of Émile Zola"});
  dialog.FilterBox()->clear();
  // This text is found in the company cells of all three contacts, so the full list returns and
  // the change of order can be seen while a filter is in force. The second order puts Ana before
  // Bo, where family names put Adams before Lopez.
  TypeText(dialog.FilterBox(), "firm o");
  dialog.OrderBox()->setCurrentIndex(1);
  EXPECT_EQ(Shown(dialog), (Texts{"Ana Lopez|600||Firm of Ana Lopez", "Bo Adams|||Firm of Bo Adams",
                                  "Émile Zola|||Firm of Émile Zola"}));
}

TEST_F(AddressListTest, ADoubleClickOpensTheAddressBookAtThatContact) {
  ModalDriver driver;
  std::string shownInTheBook;
  // The steps are queued before RunAddressList, because that call does not return until its
  // windows close.
  driver.Then([](QWidget* modal) {
    auto* list = dynamic_cast<AddressListDlg*>(modal);
    ASSERT_NE(list, nullptr);
    TypeText(list->FilterBox(), "lopez");
    QTableView* table = list->Table();
    ASSERT_EQ(table->model()->rowCount(), 1);
    // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to the
    // table itself.
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // A list left open would keep the modal run waiting for ever, so it is closed here once the
    // failure is noted.
    if (list->isVisible()) {
      ADD_FAILURE() << "the double-click left the list open";
      list->reject();
    }
  });
  driver.Then([&shownInTheBook](QWidget* modal) {
    auto* book = dynamic_cast<AddressDlg*>(modal);
    ASSERT_NE(book, nullptr);
    shownInTheBook = book->ControlText(address_box::kName);
    book->Command(dlg_id::kCancel);
  });
  QWidget parent;
  RunAddressList(&parent);
  // Shows that both steps ran; otherwise an empty name below could just mean that the book never
  // opened.
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(shownInTheBook, "Ana Lopez");
}

}  // namespace
