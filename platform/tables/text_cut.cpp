/*
 * Copies the leading characters, so the result does not depend on text's storage.
 */
#include "platform/tables/text_cut.h"

#include "platform/tables/text_width.h"

std::string CutText(std::string_view text, std::size_t maxCharacters) {
  return std::string(LeadingCharacters(text, maxCharacters));
}
