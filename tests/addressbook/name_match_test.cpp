// The search test of the address book: a substring anywhere in the name, case ignored.
#include "addressbook/name_match.h"

#include <gtest/gtest.h>

namespace {

TEST(NameMatch, ASubstringAnywhereWithoutRegardToCase) {
  struct Case {
    const char* text;
    const char* part;
    bool found;
  };
  const Case cases[] = {
      {"Smith", "mit", true},   {"MITCHELL", "mit", true},  {"Emily Smith", "SMITH", true},
      {"Smith", "smith", true}, {"Smith", "Smiths", false}, {"Schmidt", "mit", false},
      {"Smith", "", true},      {"", "a", false},           {"Ab", "b", true},
      {"Müller", "MÜL", true},  {"ÉCOLE", "éco", true},     {"Muller", "mül", false},
      {"a[b]*c", "[B]*", true}, {"100% sure", "% S", true},
      // ASCII parts in names beyond ASCII, and the two characters that fold to ASCII letters.
      {"Grünewald", "WALD", true}, {"Grünewald", "xqz", false}, {"Grünewald", "unew", false},
      {"ſmith", "SMITH", true},    {"\u212Aelvin", "kel", true}, {"Kelvin", "\u212Ael", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContainsIgnoringCase(c.text, c.part), c.found) << c.text << " / " << c.part;
  }
}

}  // namespace
