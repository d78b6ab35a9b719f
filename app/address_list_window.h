// The "Address List" window: every contact in a table of Name, Mobile or Home Phone, E-mail and
// Company, sorted by family name or by Name, narrowed as the user types into its filter box; a
// double-click on a contact opens the address book at it.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>

#include <string>

#include "addressbook/contact_list.h"

class QComboBox;
class QLineEdit;
class QTableView;

// The rows the list keeps, for a view.
class ContactTableModel : public QAbstractTableModel {
 public:
  explicit ContactTableModel(ContactList& list) : list_(list) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The list's rows changed: the view reads them again.
  void Reload();

 private:
  ContactList& list_;
};

class AddressListDlg : public QDialog {
 public:
  AddressListDlg(QWidget* parent, ContactList list);

  QLineEdit* FilterBox() const { return filter_; }
  QComboBox* OrderBox() const { return order_; }
  QTableView* Table() const { return table_; }
  // The contact on that row of the table chosen, as a double-click does: the window closes.
  void OpenRow(int row);
  // The Name of the contact chosen, empty when none was.
  const std::string& Chosen() const { return chosen_; }

 private:
  ContactList list_;
  ContactTableModel model_;
  std::string chosen_;
  QLineEdit* filter_ = nullptr;
  QComboBox* order_ = nullptr;
  QTableView* table_ = nullptr;
};

// Reads the book of the current folder and shows the list modally over parent; a contact
// double-clicked opens in the address book. A book that cannot be read says why instead.
void RunAddressList(QWidget* parent);
