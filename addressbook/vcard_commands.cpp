#include "addressbook/vcard_commands.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "addressbook/address_table.h"
#include "addressbook/vcard_exchange.h"
#include "addressbook/vcard_files.h"
#include "platform/dialogs/message_box.h"

namespace {

void Tell(QWidget* owner, const std::string& text) { MessageBox(owner, text, "", mb::kOk); }

}  // namespace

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
    dialog.setDefaultSuffix(QStringLiteral("vcf"));
    dialog.selectFile(QStringLiteral("addresses.vcf"));
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

int RunVCardImport(QWidget* owner, TableEngine& engine) {
  const std::string path = ChooseVCardFile(owner, false);
  if (path.empty()) return 0;
  std::string bytes;
  if (const std::string problem = ReadVCardFile(path, bytes); !problem.empty()) {
    Tell(owner, problem);
    return 0;
  }
  AddressStore store(owner, engine);
  if (store.OpenAddressStore() != 0) return 0;
  const VCardImportResult result = ImportVCards(store, bytes);
  store.CloseAddressStore();
  Tell(owner, ImportSummary(result));
  return result.added;
}

void RunVCardExport(QWidget* owner, TableEngine& engine) {
  const std::string path = ChooseVCardFile(owner, true);
  if (path.empty()) return;
  AddressStore store(owner, engine);
  if (store.OpenAddressStore() != 0) return;
  std::string text;
  int count = 0;
  const bool read = ExportVCards(store, text, count);
  store.CloseAddressStore();
  if (!read) return;
  const std::string problem = WriteVCardFile(path, text);
  Tell(owner, problem.empty() ? ExportSummary(count, path) : problem);
}
