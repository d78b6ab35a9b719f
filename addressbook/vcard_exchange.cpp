/*
 * Moves cards between vCard text and an open address store, leaving opening and closing to the
 * caller. Import runs between BeginAddressChanges and EndAddressChanges: the reader hands over one
 * card at a time, the mapping turns it into a record, and the store's answer decides which count
 * goes up. Export walks the store from its first record and appends a card for each record it
 * fetches.
 */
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
  if (AddressResult begun = store.BeginAddressChanges(); !begun.Done()) {
    return VCardImportResult{.failed = true, .messages = std::move(begun.messages)};
  }
  ReadVCards(bytes, [&](const VCard& card) {
    // The callback cannot stop the reader, so after a failure the remaining cards are passed over.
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
    const AddressResult added = store.AddAddressQuietly(mapped.record);
    if (added.Done()) {
      ++result.added;
      // Counted for added cards alone: a skipped card with two photos leaves leftOut unchanged.
      if (mapped.cut) ++result.cut;
      result.leftOut += mapped.leftOut;
    } else if (added.engineResult == table_result::kKeyExists) {
      ++result.skipped;
    } else if (added.engineResult == table_result::kTextTooLong) {
      ++result.refused;
    } else {
      result.messages.push_back(AddressErrorText(added.engineResult));
      result.failed = true;
    }
  });
  AddressResult ended = store.EndAddressChanges(!result.failed);
  result.messages.insert(result.messages.end(), ended.messages.begin(), ended.messages.end());
  if (!ended.Done()) result.failed = true;
  // Nothing was kept, so the counts gathered so far are dropped and start again at zero; the
  // messages stay.
  if (result.failed) return VCardImportResult{.failed = true, .messages = result.messages};
  return result;
}

std::string ImportSummary(const VCardImportResult& result) {
  if (result.failed) return "The address book could not take the cards; none was added.";
  // Tested after failed, whose counts are zero too. Cut cards need no place in the sum, being
  // among the added ones already.
  if (result.added + result.skipped + result.refused == 0) return "The file holds no vCards.";
  std::string text = std::to_string(result.added) + (result.added == 1 ? " card" : " cards") +
                     " added to the address book.";
  Count(text, result.skipped, "skipped: the name is in the book already.");
  Count(text, result.cut, "added with a text cut to fit its field.");
  Count(text, result.refused, "refused: unreadable, or without a name.");
  Count(text, result.leftOut, "left out: items the book has no field for (photos, further "
                              "numbers and addresses).");
  return text;
}

AddressResult ExportVCards(AddressStore& store, std::string& text, int& count) {
  count = 0;
  AddressResult step = store.GoFirstAddress();
  // An empty book is no failure: count stays 0 and text is left as it came.
  if (step.outcome == AddressOutcome::kEmpty) return {};
  if (!step.Done()) {
    return {AddressOutcome::kFailed, step.engineResult, {AddressErrorText(step.engineResult)},
            std::nullopt};
  }
  std::vector<std::string> messages;
  do {
    AddressResult fetched = store.FetchCurrentAddress();
    messages.insert(messages.end(), fetched.messages.begin(), fetched.messages.end());
    if (!fetched.record) return {AddressOutcome::kFailed, fetched.engineResult, messages, {}};
    text += VCardOfAddress(*fetched.record);
    ++count;
    step = store.GoNextAddress();
  } while (step.Done());
  messages.insert(messages.end(), step.messages.begin(), step.messages.end());
  // The loop stops on any step that is not done; reaching the end of the table is the one stop
  // that means every record was visited. After any other, text and count cover just the cards read
  // so far.
  const bool walked = step.engineResult == table_result::kEndOfTable;
  return {walked ? AddressOutcome::kDone : AddressOutcome::kFailed, step.engineResult, messages,
          std::nullopt};
}
