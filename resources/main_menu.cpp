/*
 * Builds the menu tree once and hands the same list to every caller. Three small helpers each make
 * one kind of MenuEntry, so that the nested initializer can be read like the menu itself: a
 * command, a popup holding further entries, or a separator. The nesting of the calls is the
 * nesting of the menu, and the order of the entries is their order in the list.
 */
#include "resources/main_menu.h"

#include "resources/commands.h"

namespace {
// By the usual menu convention the & makes the letter after it the keyboard mnemonic, so "Print
// Pre&view..." answers to V.
MenuEntry Item(const char* text, int command) { return {text, command, {}, false}; }
// A popup carries 0 where a command has its number. The braces at the call have already copied the
// entries into items; moving it on avoids a second copy.
MenuEntry Popup(const char* text, std::vector<MenuEntry> items) {
  return {text, 0, std::move(items), false};
}
// Text, command and children are all blank here, so only the flag tells a separator apart.
MenuEntry Separator() { return {"", 0, {}, true}; }
}  // namespace

const std::vector<MenuEntry>& MainMenu() {
  // Built on the first call and kept until the program ends, so the reference returned stays
  // valid.
  static const std::vector<MenuEntry> menu{
      Popup("&File", {Item("&Print Calendar", cmd::kPrintCalendar),
                      Item("Print Pre&view...", cmd::kPrintPreview),
                      Item("Print &Year...", cmd::kPrintYear),
                      Item("P&rinter setup...", cmd::kPrinterSetup), Separator(),
                      Item("E&xit", cmd::kExit)}),
      Item("&Address", cmd::kAddress),
      Popup("&Style", {Item("Photo frame with clock and calendar", cmd::kStyleClockCalendar),
                       Item("Photo frame with calendar at bottom right", cmd::kStyleCalendarCorner),
                       Item("Photo frame with calendar and schedule", cmd::kStyleCalendarSchedule),
                       Item("Photo frame only", cmd::kStylePhotoOnly), Separator(),
                       Item("&Full screen", cmd::kFullScreen)}),
      Popup("&Format", {Item("Display photo in its original form", cmd::kFormatOriginal),
                        Item("Fit photo to the picture frame", cmd::kFormatFit), Separator(),
                        Item("Full colour photos", cmd::kFullColourPhotos),
                        Item("Smooth scaling", cmd::kSmoothScaling),
                        Item("Keep proportions", cmd::kKeepProportions)}),
      Item("&Dir", cmd::kDir),
      Popup("&Schedule", {Item("&Add Schedule", cmd::kAddSchedule),
                          Item("&Delete Schedule", cmd::kDeleteSchedule), Separator(),
                          Item("&Import iCalendar...", cmd::kImportIcs),
                          Item("&Export iCalendar...", cmd::kExportIcs),
                          Item("&Find...", cmd::kFind), Separator(),
                          // "&Address" is a command of its own, not a popup, so the list of
                          // everyone stands here, beside Find.
                          Item("Address &List...", cmd::kAddressList)}),
      Popup("&Slide Show", {Item("&None", cmd::kSlideNone), Item("5 Seconds", cmd::kSlide5),
                            Item("10 Seconds", cmd::kSlide10), Item("20 Seconds", cmd::kSlide20),
                            Item("40 Seconds", cmd::kSlide40), Item("1 Minute", cmd::kSlide60),
                            Separator(), Item("&Shuffle", cmd::kShuffle),
                            Item("Include &subfolders", cmd::kSubfolders)}),
      Popup("&Help", {Item("&Contents", cmd::kHelpContents),
                      Item("&About Corvi Solvenna", cmd::kAbout)}),
      Popup("S&ync", {Item("&Accounts...", cmd::kSyncAccounts),
                      Item("&Subscribe...", cmd::kSubscribe)}),
  };
  return menu;
}
