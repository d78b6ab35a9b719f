// The buttons of the address book per mode, and the texts between its boxes and the table.
#include "addressbook/address_modes.h"

#include <gtest/gtest.h>

#include "addressbook/address_box_text.h"

namespace {

// "id caption" for an enabled button, "id -" for a disabled one; "=" for a kept caption.
std::string Describe(AddressMode mode) {
  std::string text;
  for (const ButtonState& b : ButtonsOf(mode)) {
    // A disabled button 104 without a caption of its own gives "104 -=|", an enabled 106 with "Ok"
    // gives "106 Ok|".
    text += std::to_string(b.id) + (b.enabled ? " " : " -") + (b.caption ? b.caption : "=") + "|";
  }
  return text;
}

// Browse names a caption for every button, which undoes the "Ok", "Cancel" and "End Search" of the
// other modes. Buttons 122 and 117 stay enabled in all four, so there is a way out of each.
TEST(AddressModes, EachModeSetsTheButtonsOfItsColumn) {
  EXPECT_EQ(Describe(AddressMode::kBrowse),
            "104 <<|107 >>|105 Delete|106 New|110 Update|122 Help|117 Close|120 Search|");
  EXPECT_EQ(Describe(AddressMode::kNew),
            "104 -=|107 -=|105 -=|106 Ok|110 -=|122 =|117 Cancel|120 -=|");
  EXPECT_EQ(Describe(AddressMode::kUpdate),
            "104 -=|107 -=|105 -=|106 -=|110 Ok|122 =|117 Cancel|120 -=|");
  EXPECT_EQ(Describe(AddressMode::kSearch),
            "104 -=|107 -=|105 -=|106 -=|110 -=|122 =|117 End Search|120 Start Search|");
}

TEST(AddressBoxText, LineBreaksAreCrLfInTheTableAndPlainInTheBoxes) {
  EXPECT_EQ(StoredTextOfBox("1 Main St\nSpringfield", true), "1 Main St\r\nSpringfield");
  EXPECT_EQ(StoredTextOfBox("first\nsecond", false), "first");
  // A break that is CR LF already is not doubled, and on the way back a lone CR counts as a break
  // too.
  EXPECT_EQ(StoredTextOfBox("a\r\nb", true), "a\r\nb");
  EXPECT_EQ(BoxTextOfStored("1 Main St\r\nSpringfield", true), "1 Main St\nSpringfield");
  EXPECT_EQ(BoxTextOfStored("a\rb\r\n", true), "a\nb\n");
  EXPECT_EQ(BoxTextOfStored("a\r\nb", false), "a");
}

TEST(AddressBoxText, TextsAreCutTo254CharactersNeverInsideABreak) {
  EXPECT_EQ(StoredTextOfBox(std::string(300, 'x'), false), std::string(254, 'x'));
  // The stored break takes two characters: 253 + 2 is 255, one too many, so the whole break goes
  // and the y with it.
  EXPECT_EQ(StoredTextOfBox(std::string(253, 'x') + "\n" + "y", true), std::string(253, 'x'));
  // The limit counts characters, not bytes: 253 and one two-byte é make 254 characters in 255
  // bytes.
  EXPECT_EQ(StoredTextOfBox(std::string(253, 'x') + "\xC3\xA9\xC3\xA9", false),
            std::string(253, 'x') + "\xC3\xA9");
}

}  // namespace
