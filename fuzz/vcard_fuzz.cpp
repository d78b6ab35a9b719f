// Reads any bytes as a vCard file and maps each card to an address record. Every record must
// be one the table takes (valid UTF-8, each text within its field, line breaks only as CR LF in
// the two multi-line fields, no control characters but the tab), and writing it as a card and
// reading that back must give the same record, with nothing cut or left out.
#include <QByteArrayView>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "addressbook/vcard_mapping.h"
#include "addressbook/vcard_reader.h"
#include "platform/tables/text_width.h"

namespace {

void CheckStorable(const AddressRecord& record) {
  for (int number = 1; number <= kAddressFieldCount; ++number) {
    const AddressField field = AddressField(number);
    const std::string& text = record[field];
    if (!QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8()) std::abort();
    if (TextWidth(text) > AddressFieldLimit(field)) std::abort();
    const bool multiLine = field == AddressField::kAddress || field == AddressField::kNotes;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      const bool pairedBreak = multiLine && ((c == '\r' && i + 1 < text.size() &&
                                              text[i + 1] == '\n') ||
                                             (c == '\n' && i > 0 && text[i - 1] == '\r'));
      if ((c < 0x20 && c != '\t' && !pairedBreak) || c == 0x7F) std::abort();
    }
  }
}

void CheckRoundTrip(const AddressRecord& record) {
  int cards = 0;
  ReadVCards(VCardOfAddress(record), [&](const VCard& card) {
    ++cards;
    const MappedCard back = AddressOfCard(card);
    if (card.broken || !back.hasName || back.cut || back.leftOut != 0) std::abort();
    if (!(back.record == record)) std::abort();
  });
  if (cards != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadVCards(bytes, [](const VCard& card) {
    if (card.broken) return;
    const MappedCard mapped = AddressOfCard(card);
    CheckStorable(mapped.record);
    if (mapped.hasName) CheckRoundTrip(mapped.record);
  });
  return 0;
}
