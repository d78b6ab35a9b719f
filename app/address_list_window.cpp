/*
 * Shows the contacts as a table that can be filtered and sorted, and opens the address book at the
 * one chosen. Filter and order are applied by the contact list itself; the model only translates
 * its current rows for Qt and is reset after each change. A double click records the contact's
 * name and closes the dialog, and the function that ran it then opens the book under that name.
 */
#include "app/address_list_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "addressbook/address_dialog.h"
#include "platform/dialogs/message_box.h"

namespace {

QString Text(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

int ContactTableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: Qt asks with a valid parent for the children of a cell, and there are none.
  return parent.isValid() ? 0 : int(list_.Count());
}

int ContactTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 4;
}

QVariant ContactTableModel::data(const QModelIndex& index, int role) const {
  // The row is checked against the current count, since a filter can make the list shorter than
  // the index assumes.
  if (role != Qt::DisplayRole || !index.isValid() || std::size_t(index.row()) >= list_.Count()) {
    return {};
  }
  const ContactRow& row = list_.Row(std::size_t(index.row()));
  switch (index.column()) {
    case 0:
      return Text(row.name);
    case 1:
      return Text(row.phone);
    case 2:
      return Text(row.email);
    case 3:
      return Text(row.company);
    default:
      return {};
  }
}

QVariant ContactTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  // The order must match the columns in data, and the number of heads the 4 in columnCount and in
  // the check below.
  static const char* const kHeads[] = {"Name", "Mobile or Home Phone", "E-mail", "Company"};
  return section >= 0 && section < 4 ? QString::fromLatin1(kHeads[section]) : QVariant();
}

// A reset makes the view ask for the row count and the cells anew; it also drops the selection.
void ContactTableModel::Reload() {
  beginResetModel();
  endResetModel();
}

AddressListDlg::AddressListDlg(QWidget* parent, ContactList list)
    : QDialog(parent), list_(std::move(list)), model_(list_) {
  setWindowTitle(QStringLiteral("Address List"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("&Filter:"), this);
  filter_ = new QLineEdit(this);
  filter_->setClearButtonEnabled(true);
  label->setBuddy(filter_);
  order_ = new QComboBox(this);
  order_->addItems({QStringLiteral("Sorted by family name"), QStringLiteral("Sorted by name")});
  table_ = new QTableView(this);
  table_->setModel(&model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  // Rows of one height let the view lay out a hundred thousand of them without measuring each.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->horizontalHeader()->setStretchLastSection(true);
  for (QWidget* widget : {static_cast<QWidget*>(label), static_cast<QWidget*>(filter_),
                          static_cast<QWidget*>(order_), static_cast<QWidget*>(table_)}) {
    layout->addWidget(widget);
  }
  resize(640, 420);

  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The view passed to SetFilter points into these bytes, so they need a variable that lives
    // through the call.
    const QByteArray utf8 = text.toUtf8();
    list_.SetFilter(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    model_.Reload();
  });
  // Index 1 is the second entry added above, "Sorted by name". As the connection is made after the
  // entries are added, filling the box does not trigger it.
  connect(order_, &QComboBox::currentIndexChanged, this, [this](int index) {
    list_.SetOrder(index == 1 ? ContactOrder::kName : ContactOrder::kFamilyName);
    model_.Reload();
  });
  // The table shows the model directly, without a sorting proxy between them, so the view's row
  // number is also the list's.
  connect(table_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { OpenRow(index.row()); });
}

void AddressListDlg::OpenRow(int row) {
  // Row numbers count the rows left by the filter, in the order shown.
  if (row < 0 || std::size_t(row) >= list_.Count()) return;
  chosen_ = list_.Row(std::size_t(row)).name;
  accept();
}

void RunAddressList(QWidget* parent) {
  ContactList list;
  const AddressResult loaded = list.Load(SharedTableEngine());
  // Messages are shown even when loading succeeded; only a load that is not done ends here without
  // a list.
  for (const std::string& text : loaded.messages) MessageBox(parent, text, "", mb::kOk);
  if (!loaded.Done()) return;
  AddressListDlg dialog(parent, std::move(list));
  // The book opens once the list has closed, so that one window is modal at a time.
  if (dialog.exec() == QDialog::Accepted && !dialog.Chosen().empty()) {
    // Reached only after a double click on a contact whose name is not empty; closing the list any
    // other way opens nothing.
    RunAddressBook(parent, dialog.Chosen());
  }
}
