// Text widths in characters: counting and cutting UTF-8 texts, well-formed or not.
#include "platform/tables/text_width.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextWidth, CountsCharactersAndCutsBetweenThem) {
  struct Case {
    const char* label;
    std::string text;
    std::size_t width;
    std::size_t cutAt;       // a cut to three characters...
    std::string firstThree;  // ...gives this
  } cases[] = {
      {"ascii", "Acme Ltd", 8, 3, "Acm"},
      {"two-byte", "Северсталь", 10, 3, "Сев"},
      {"mixed", "é-ü", 3, 3, "é-ü"},
      {"four-byte", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81xy", 4, 3, "\xF0\x9F\x98\x80\xF0\x9F\x98\x81x"},
      {"empty", "", 0, 3, ""},
      // Bytes that start no well-formed character count one each, so a cut never swallows
      // the character after them.
      {"stray continuation", "\x80\x80Я", 3, 3, "\x80\x80Я"},
      {"cut-off lead", "a\xE2\x82", 3, 3, "a\xE2\x82"},
      {"lead without continuation", "\xC3(\xD0\xAF", 3, 3, "\xC3(\xD0\xAF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(TextWidth(c.text), c.width);
    EXPECT_EQ(std::string(LeadingCharacters(c.text, c.cutAt)), c.firstThree);
  }
  EXPECT_EQ(LeadingCharacters("Северсталь", 0), "");
  EXPECT_EQ(LeadingCharacters("Северсталь", 99), "Северсталь");
}

}  // namespace
