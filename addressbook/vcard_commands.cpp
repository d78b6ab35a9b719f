/*
 * Carries the import and export commands from the file dialog to the list of messages. Import
 * reads the file whole before it opens the store, so an unreadable file ends the command without
 * touching the book. Export opens the store first, collects the text, closes the store and then
 * writes the file. Once opened, the store is closed whether or not the work succeeded, and
 * messages from closing follow those of the work.
 */
#include "addressbook/vcard_commands.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "addressbook/address_table.h"
#include "addressbook/vcard_exchange.h"
#include "addressbook/vcard_files.h"

std::string ChooseVCardFile(QWidget* owner, bool forSaving) {
  QFileDialog dialog(owner, forSaving ? QStringLiteral("Export vCards")
                                      : QStringLiteral("Import vCards"),
                     QDir::currentPath(),
                     QStringLiteral("vCard files (*.vcf *.vcard);;All files (*)"));
  // The same dialog on every desktop, and one that tests can answer.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (forSaving) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix, such as "friends", comes back as "friends.vcf".
    dialog.setDefaultSuffix(QStringLiteral("vcf"));
    dialog.selectFile(QStringLiteral("addresses.vcf"));
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

VCardCommandResult RunVCardImport(QWidget* owner, TableEngine& engine) {
  const std::string path = ChooseVCardFile(owner, false);
  if (path.empty()) return {};
  std::string bytes;
  if (std::string problem = ReadVCardFile(path, bytes); !problem.empty()) {
    return {0, {std::move(problem)}};
  }
  AddressStore store(engine);
  AddressResult opened = store.OpenAddressStore();
  if (!opened.Done()) return {0, std::move(opened.messages)};
  VCardImportResult result = ImportVCards(store, bytes);
  std::vector<std::string> messages = std::move(result.messages);
  const AddressResult closed = store.CloseAddressStore();
  messages.insert(messages.end(), closed.messages.begin(), closed.messages.end());
  // Built after result.messages was moved from, which does no harm: ImportSummary reads the counts
  // and the failed flag, not the messages.
  messages.push_back(ImportSummary(result));
  return {result.added, std::move(messages)};
}

VCardCommandResult RunVCardExport(QWidget* owner, TableEngine& engine) {
  const std::string path = ChooseVCardFile(owner, true);
  if (path.empty()) return {};
  AddressStore store(engine);
  AddressResult opened = store.OpenAddressStore();
  if (!opened.Done()) return {0, std::move(opened.messages)};
  std::string text;
  int count = 0;
  AddressResult read = ExportVCards(store, text, count);
  const AddressResult closed = store.CloseAddressStore();
  std::vector<std::string> messages = std::move(read.messages);
  messages.insert(messages.end(), closed.messages.begin(), closed.messages.end());
  // A failed read may have left some cards in text; returning before WriteVCardFile keeps the
  // chosen file as it was.
  if (!read.Done()) return {0, std::move(messages)};
  const std::string problem = WriteVCardFile(path, text);
  messages.push_back(problem.empty() ? ExportSummary(count, path) : problem);
  return {0, std::move(messages)};
}
