// Imports a vCard file into the address book of the current folder (rolodex.db), or exports
// every address of it as a vCard 4.0 file.
//
//   address-vcard import FILE.vcf
//   address-vcard export OUT.vcf
//
// The import says how many cards were added, skipped, cut and refused. Exit status: 0 done,
// 1 the file or the address book failed (the reason on standard error), 2 wrong usage.
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_table.h"
#include "addressbook/vcard_exchange.h"
#include "addressbook/vcard_files.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The store's messages are boxes in the program; here they are lines on standard error.
void PrintMessages(const std::vector<std::string>& messages) {
  for (const std::string& text : messages) {
    std::fprintf(stderr, "address-vcard: %s\n", text.c_str());
  }
}

int Import(AddressStore& store, const std::string& path) {
  std::string bytes;
  const std::string problem = ReadVCardFile(path, bytes);
  if (!problem.empty()) {
    std::fprintf(stderr, "address-vcard: %s\n", problem.c_str());
    return kFailed;
  }
  const VCardImportResult result = ImportVCards(store, bytes);
  PrintMessages(result.messages);
  std::printf("%s\n", ImportSummary(result).c_str());
  return result.failed ? kFailed : kDone;
}

int Export(AddressStore& store, const std::string& path) {
  std::string text;
  int count = 0;
  const AddressResult read = ExportVCards(store, text, count);
  PrintMessages(read.messages);
  if (!read.Done()) return kFailed;
  const std::string problem = WriteVCardFile(path, text);
  if (!problem.empty()) {
    std::fprintf(stderr, "address-vcard: %s\n", problem.c_str());
    return kFailed;
  }
  std::printf("%s\n", ExportSummary(count, path).c_str());
  return kDone;
}

int Run(std::string_view command, const std::string& path) {
  TableEngine& engine = SharedTableEngine();
  if (command == "export") {
    // An export from a folder without an address book would only make an empty one.
    bool exists = false;
    if (engine.Start("Solven", 0) != table_result::kOk ||
        engine.TableExists(kAddressTableName, exists) != table_result::kOk || !exists) {
      std::fprintf(stderr, "address-vcard: there is no address book in this folder\n");
      return kFailed;
    }
  }
  AddressStore store(engine);
  const AddressResult opened = store.OpenAddressStore();
  PrintMessages(opened.messages);
  if (!opened.Done()) return kFailed;
  const int status = command == "import" ? Import(store, path) : Export(store, path);
  const AddressResult closed = store.CloseAddressStore();
  PrintMessages(closed.messages);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const std::string_view command = argc == 3 ? argv[1] : "";
  if (command != "import" && command != "export") {
    std::fprintf(stderr, "usage: address-vcard import FILE.vcf\n"
                         "       address-vcard export OUT.vcf\n");
    return kUsage;
  }
  return Run(command, argv[2]);
}
