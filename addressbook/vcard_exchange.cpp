#include "addressbook/vcard_exchange.h"

#include "addressbook/vcard_mapping.h"
#include "addressbook/vcard_reader.h"

namespace {

void Count(std::string& text, int count, const char* what) {
  if (count == 0) return;
  text += "\n" + std::to_string(count) + " " + what;
}

}  // namespace

VCardImportResult ImportVCards(AddressStore& store, std::string_view bytes) {
  VCardImportResult result;
  if (store.BeginAddressChanges() != table_result::kOk) {
    result.failed = true;
    return result;
  }
  ReadVCards(bytes, [&](const VCard& card) {
    if (result.failed) return;
    if (card.broken) {
      ++result.refused;
      return;
    }
    const MappedCard mapped = AddressOfCard(card);
    if (!mapped.hasName) {
      ++result.refused;
      return;
    }
    const TableResult added = store.AddAddressQuietly(mapped.record);
    if (added == table_result::kOk) {
      ++result.added;
      if (mapped.cut) ++result.cut;
      result.leftOut += mapped.leftOut;
    } else if (added == table_result::kKeyExists) {
      ++result.skipped;
    } else if (added == table_result::kTextTooLong) {
      ++result.refused;
    } else {
      store.ReportAddressError(added);
      result.failed = true;
    }
  });
  if (store.EndAddressChanges(!result.failed) != table_result::kOk) result.failed = true;
  if (result.failed) return VCardImportResult{.failed = true};
  return result;
}

std::string ImportSummary(const VCardImportResult& result) {
  if (result.failed) return "The address book could not take the cards; none was added.";
  if (result.added + result.skipped + result.refused == 0) return "The file holds no vCards.";
  std::string text = std::to_string(result.added) + (result.added == 1 ? " card" : " cards") +
                     " added to the address book.";
  Count(text, result.skipped, "skipped: the name is in the book already.");
  Count(text, result.cut, "added with a text cut to fit its field.");
  Count(text, result.refused, "refused: unreadable, or without a name.");
  Count(text, result.leftOut, "left out: items the book has no field for (photos, birthdays, "
                              "further numbers).");
  return text;
}

bool ExportVCards(AddressStore& store, std::string& text, int& count) {
  count = 0;
  TableResult result = store.GoFirstAddress();
  if (result == table_result::kNoRecord) return true;
  if (store.ReportAddressError(result)) return false;
  do {
    AddressRecord record;
    const FetchOutcome fetched = store.FetchCurrentAddress(record);
    if (fetched == FetchOutcome::kFailed || fetched == FetchOutcome::kEmpty) return false;
    text += VCardOfAddress(record);
    ++count;
    result = store.GoNextAddress();
  } while (result == table_result::kOk);
  return result == table_result::kEndOfTable;
}
