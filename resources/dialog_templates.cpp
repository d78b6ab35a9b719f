/*
 * Describes eight dialogs as data: each Make function returns a template with its id, title,
 * place, font, window style and control rows. The public accessors build a template on first use
 * and hand out the same one afterwards, and FindDialogTemplate searches them by id. Dialog code
 * reaches the controls through the ids in the rows, so an id changed here has to change there too.
 * The order of the rows is the tab order, so they can't be sorted by position without changing how
 * Tab moves.
 */
#include "resources/dialog_templates.h"

namespace {

// The styles below build on one another. A control that Tab should pass by starts from
// kVisibleChild, one that Tab should stop at from kTabStop.
constexpr std::uint32_t kVisibleChild = ws::kChild | ws::kVisible;
constexpr std::uint32_t kTabStop = kVisibleChild | ws::kTabStop;
constexpr std::uint32_t kLabel = kVisibleChild | ss::kLeft;
constexpr std::uint32_t kLineEdit = kTabStop | ws::kBorder | es::kLeft;
// kWantReturn makes Enter start a new line in the box instead of pressing the dialog's default
// button.
constexpr std::uint32_t kNoteEdit = kLineEdit | es::kMultiLine | es::kWantReturn;
constexpr std::uint32_t kPushButton = kTabStop | bs::kPushButton;
constexpr std::uint32_t kDefaultButton = kTabStop | bs::kDefPushButton;
constexpr std::uint32_t kGroupShade = kVisibleChild | shade::kFrame;
constexpr std::uint32_t kVerticalShade = kVisibleChild | shade::kVerticalLine;
constexpr const char* kDialogFont = "MS Sans Serif";

// Packs one control into a single call. The numbers are left, top, width and height, not right and
// bottom; a dialog's own place is given the same way, so a row fits when y plus cy stays within
// the dialog's height.
DialogControl Row(int id, const char* className, const char* text, int x, int y, int cx, int cy,
                  std::uint32_t style) {
  return {id, className, text, {x, y, cx, cy}, style};
}

// Pairs each field with a label and sets the fields in two frames, with the notes and buttons
// below. The ids do not follow the layout (Name is 114, Title 116, Company 111), so a field has to
// be found by id, not by its place in the list. The eight mode buttons stand 50 apart but are 51
// wide, so that neighbours share an edge: 18 + 51 is 69, and the next starts at 68. In their
// second line Tab goes from the leftmost to the rightmost and then back towards the left.
DialogTemplate MakeAddressBook() {
  using namespace dlg_class;
  // Labels and frames share this id, so a lookup by it can't tell them apart; a control whose text
  // or state has to change needs an id of its own.
  constexpr int kNone = dlg_id::kNone;
  return {dlg::kAddressBook, kGrayDialog, "Address Book", {61, -63, 234, 232}, kDialogFont, 8,
          ws::kPopup | ws::kVisible | ws::kCaption | ws::kSysMenu | ds::kModalFrame,
          {
              Row(kNone, kBorShade, "", 7, 7, 217, 64, kGroupShade),
              Row(kNone, kBorShade, "", 7, 73, 217, 62, kGroupShade),
              Row(kNone, kBorStatic, "Name", 10, 11, 30, 8, kLabel),
              Row(114, kEdit, "", 42, 10, 102, 13, kLineEdit),
              Row(kNone, kBorStatic, "Title", 146, 11, 15, 8, kLabel),
              Row(116, kEdit, "", 162, 10, 59, 13, kLineEdit),
              Row(kNone, kBorStatic, "Company", 9, 26, 32, 8, kLabel),
              Row(111, kEdit, "", 42, 26, 102, 13, kLineEdit),
              Row(kNone, kBorStatic, "Address", 10, 42, 31, 8, kLabel),
              Row(115, kEdit, "", 42, 42, 179, 26, kNoteEdit),
              Row(kNone, kBorStatic, "Home Phone", 10, 77, 46, 8, kLabel),
              Row(119, kEdit, "", 58, 75, 163, 13, kLineEdit),
              Row(kNone, kBorStatic, "Work Phone", 10, 92, 46, 8, kLabel),
              Row(109, kEdit, "", 58, 90, 163, 13, kLineEdit),
              Row(kNone, kBorStatic, "Fax Phone", 10, 108, 46, 8, kLabel),
              Row(112, kEdit, "", 58, 105, 163, 13, kLineEdit),
              Row(kNone, kBorStatic, "Email Address", 10, 123, 46, 8, kLabel),
              Row(108, kEdit, "", 58, 120, 163, 13, kLineEdit),
              Row(kNone, kBorStatic, "Notes", 11, 139, 30, 8, kLabel),
              Row(121, kEdit, "", 11, 149, 214, 39, kNoteEdit),
              // The buttons in their tab order; their captions are set by mode.
              Row(104, kButton, "", 18, 192, 51, 12, kPushButton),
              Row(107, kButton, "", 68, 192, 51, 12, kPushButton),
              Row(105, kButton, "", 118, 192, 51, 12, kPushButton),
              Row(106, kButton, "", 168, 192, 51, 12, kPushButton),
              Row(110, kButton, "", 18, 203, 51, 12, kPushButton),
              Row(122, kButton, "", 168, 203, 51, 12, kPushButton),
              Row(117, kButton, "", 118, 203, 51, 12, kPushButton),
              Row(120, kButton, "", 68, 203, 51, 12, kPushButton),
              // Below the buttons: the search in every field, and vCard files in and out.
              Row(123, kBorCheck, "All fields", 18, 218, 48, 10, kTabStop | bs::kAutoCheckBox),
              Row(124, kButton, "&Import vCards...", 68, 216, 75, 12, kPushButton),
              Row(125, kButton, "&Export vCards...", 144, 216, 75, 12, kPushButton),
          }};
}

// The OK button is the only tab stop, centred in the width: 78 plus half of 50 is 103, half of
// 206. For the kIcon row the text names the icon to draw and is not shown as words. Label 102 is
// empty and starts at 104, just after the program name ends at 101; its text has to be set by id.
DialogTemplate MakeAbout() {
  using namespace dlg_class;
  constexpr int kNone = dlg_id::kNone;
  return {dlg::kAbout, kGrayDialog, "Corvi Solvenna", {27, 67, 206, 77}, kDialogFont, 8,
          ws::kPopup | ws::kVisible | ws::kCaption | ws::kSysMenu | ds::kModalFrame,
          {
              Row(kNone, kBorShade, "", 6, 4, 194, 50, kGroupShade),
              Row(kNone, kStatic, "icon-1", 9, 12, 18, 20, kVisibleChild | ss::kIcon),
              Row(kNone, kBorStatic, "Corvi Solvenna", 34, 12, 67, 9, kLabel),
              Row(kNone, kStatic, "Your photos with calendar and clock.", 33, 21, 165, 10, kLabel),
              Row(kNone, kStatic, "Schedule, addresses, printed pages.", 33, 31, 161, 8, kLabel),
              Row(kNone, kBorStatic, "Made by Corvi.", 33, 39, 68, 8, kLabel),
              Row(dlg_id::kOk, kButton, "OK", 78, 59, 50, 14, kPushButton),
              Row(102, kStatic, "", 104, 12, 37, 9, kLabel),
          }};
}

// Puts the drive box 104 and directory label 105 above list 102, the file list 103 beside them,
// and the buttons to the right of a vertical line at 202. Tab goes through OK, Cancel and Help and
// then to the drive box; the two lists have no tab stop. Label 105 and the lists start empty and
// are filled by id.
DialogTemplate MakePhotoDirectory() {
  using namespace dlg_class;
  constexpr int kNone = dlg_id::kNone;
  // kSort keeps the items in alphabetical order, so an item's index is its sorted place and not
  // the order in which it was added. kNotify reports clicks to the dialog.
  constexpr std::uint32_t kFileList =
      kVisibleChild | ws::kVScroll | ws::kBorder | lbs::kNotify | lbs::kSort;
  return {dlg::kPhotoDirectory, kGrayDialog, "Photo Directory", {14, 27, 249, 164}, kDialogFont, 8,
          ws::kPopup | ws::kVisible | ws::kCaption | ds::kModalFrame,
          {
              Row(kNone, kBorShade, "", 202, 0, 1, 162, kVerticalShade),
              Row(dlg_id::kOk, kBorButton, "", 209, 10, 37, 25, kDefaultButton),
              Row(dlg_id::kCancel, kBorButton, "", 209, 42, 37, 25, kPushButton),
              Row(dlg_id::kHelp, kBorButton, "", 210, 74, 37, 25, kPushButton),
              Row(102, kListBox, "", 6, 53, 98, 109, kFileList),
              Row(103, kListBox, "", 109, 23, 89, 139, kFileList),
              Row(kNone, kBorStatic, "Drv:", 8, 12, 57, 7, kLabel),
              Row(kNone, kBorStatic, "Dir:", 7, 40, 16, 8, kLabel),
              Row(kNone, kBorStatic, "File: *.bmp, *.gif, *.jpg", 108, 11, 75, 10, kLabel),
              Row(104, kComboBox, "", 6, 21, 69, 33,
                  kTabStop | ws::kVScroll | cbs::kDropDownList | cbs::kSort),
              Row(105, kStatic, "", 21, 40, 82, 9, kLabel),
          }};
}

// The time, event, note and alarm fields come first, then the buttons, then the rows at the foot,
// which run from 149 to 201 within a height of 203. A control added among the earlier rows would
// shift the tab order; at the end it is reached last. Combo boxes 106 and 110 have no kSort, so
// their items keep the order in which they are added. Label 108 spans the width below the repeat
// row and is empty until its text is set by id.
DialogTemplate MakeScheduleInput() {
  using namespace dlg_class;
  constexpr int kNone = dlg_id::kNone;
  // Grown by a row at the foot for how the entry repeats, and two for its day and reminder.
  return {dlg::kScheduleInput, kGrayDialog, "Schedule Input", {12, 37, 213, 203}, kDialogFont, 8,
          ws::kPopup | ws::kCaption | ws::kSysMenu | ds::kModalFrame,
          {
              // In the tab order 103, 102, 104, 105, 1, 2, 998.
              Row(101, kBorStatic, "", 3, 4, 100, 12, kLabel),
              Row(kNone, kBorStatic, "Time:", 3, 20, 21, 10, kLabel),
              Row(103, kEdit, "", 25, 19, 63, 12, kLineEdit),
              Row(kNone, kBorStatic, "Event:", 4, 34, 24, 10, kLabel),
              Row(102, kEdit, "", 3, 45, 154, 12, kLineEdit),
              Row(kNone, kBorStatic, "Note:", 2, 59, 22, 8, kLabel),
              Row(104, kEdit, "", 3, 69, 154, 75, kNoteEdit),
              Row(105, kBorCheck, "Alarm", 128, 21, 34, 10, kTabStop | bs::kAutoCheckBox),
              Row(dlg_id::kOk, kBorButton, "", 171, 7, 37, 25, kDefaultButton),
              Row(dlg_id::kCancel, kBorButton, "", 171, 42, 37, 25, kPushButton),
              Row(dlg_id::kHelp, kBorButton, "", 171, 77, 37, 25, kPushButton),
              Row(kNone, kBorShade, "", 165, 1, 2, 146, kVerticalShade),
              // After the rows above in the tab order: 106, 107.
              Row(kNone, kBorStatic, "Repeat:", 3, 151, 26, 10, kLabel),
              Row(106, kComboBox, "", 30, 149, 54, 12,
                  kTabStop | ws::kVScroll | cbs::kDropDownList),
              Row(kNone, kBorStatic, "Until:", 90, 151, 20, 10, kLabel),
              Row(107, kDateBox, "", 111, 149, 97, 12, kTabStop),
              Row(108, kBorStatic, "", 3, 163, 205, 10, kLabel),
              // After 106 and 107 in the tab order: 109, 110.
              Row(kNone, kBorStatic, "Day:", 3, 177, 26, 10, kLabel),
              Row(109, kDateBox, "", 30, 175, 97, 12, kTabStop),
              Row(kNone, kBorStatic, "Remind:", 3, 191, 26, 10, kLabel),
              Row(110, kComboBox, "", 30, 189, 97, 12,
                  kTabStop | ws::kVScroll | cbs::kDropDownList),
          }};
}

// A window without title bar or system menu. The Ok button has id 103 and not dlg_id::kOk, so a
// case for kOk does not match it; the snoozes are 104 and 105. Labels 102 and 106 are both empty
// and centred, the second directly under the first (28 + 10 is 38), and get their text by id. Ok
// stays near the middle, with the snoozes filling the space to its right up to 202 of 204.
DialogTemplate MakeAlarm() {
  using namespace dlg_class;
  return {dlg::kAlarm, kGrayDialog, "", {13, 15, 204, 66}, kDialogFont, 8,
          ws::kPopup | ws::kDlgFrame | ws::kThickFrame,
          {
              // The alarm control: hidden, and never touched by the program.
              Row(101, kCustomControl, "MHAL200.VBX;MhIAlarm", 93, 3, 18, 20, ws::kChild),
              Row(102, kStatic, "", 5, 28, 195, 10, kVisibleChild | ss::kCenter),
              Row(103, kButton, "Ok", 86, 49, 31, 14, kPushButton),
              // After Ok in the tab order: the two snoozes; the entry's note under the title.
              Row(104, kButton, "Snooze 5 min", 120, 49, 40, 14, kPushButton),
              Row(105, kButton, "Snooze 15 min", 162, 49, 40, 14, kPushButton),
              Row(106, kStatic, "", 5, 38, 195, 10, kVisibleChild | ss::kCenter),
          }};
}

// The controls PhotoSelectDlg works with: ids 102 to 107 have to match kStyleBoxes and 108
// kResolutionNoteId. The ids are not style codes: box 102, "Photo Only.", stands for code 5, and
// box 105 for code 4. A caption changed here has to go on describing the style that kStyleBoxes
// gives its id. The frame ends at 108, and the note takes 112 to 142 of the height of 145.
DialogTemplate MakePrintStyle() {
  using namespace dlg_class;
  constexpr int kNone = dlg_id::kNone;
  // Plain kCheckBox, not kAutoCheckBox: a click does not change the mark by itself.
  // PhotoSelectDlg::Command clears the group and sets the clicked box, so a second click on the
  // same box leaves it checked.
  constexpr std::uint32_t kStyleBox = kTabStop | bs::kCheckBox;
  // Given a title bar, and grown at the foot for the note on photos below print resolution.
  return {dlg::kPrintStyle, kGrayDialog, "Print Style", {25, 16, 250, 145}, kDialogFont, 8,
          ws::kPopup | ws::kVisible | ws::kCaption | ws::kSysMenu | ds::kModalFrame,
          {
              Row(kNone, kBorShade, "Solvenna Style", 5, 5, 194, 103, kGroupShade),
              Row(kNone, kBorShade, "", 203, 0, 4, 145, kVerticalShade),
              // In the tab order OK, Cancel, Help, then the boxes 102 to 107.
              Row(dlg_id::kOk, kBorButton, "", 209, 14, 37, 25, kDefaultButton),
              Row(dlg_id::kCancel, kBorButton, "", 209, 49, 37, 25, kPushButton),
              Row(dlg_id::kHelp, kBorButton, "", 209, 84, 37, 25, kPushButton),
              Row(102, kBorCheck, "Photo Only.", 11, 22, 100, 10, kStyleBox),
              Row(103, kBorCheck, "Photo with Month Calendar at the bottom half.", 11, 33, 165, 10,
                  kStyleBox),
              Row(104, kBorCheck, "Photo with Month Calendar at the bottom right corner.", 11, 44,
                  184, 10, kStyleBox),
              Row(105, kBorCheck, "Photo with Month Calendar and Schedule.", 11, 55, 155, 10,
                  kStyleBox),
              Row(106, kBorCheck, "Photo with Year Calendar.", 11, 66, 155, 10, kStyleBox),
              Row(107, kBorCheck, "Year Calendar Only", 11, 78, 155, 10, kStyleBox),
              Row(108, kBorStatic, "", 5, 112, 194, 30, kLabel),
          }};
}

// The controls PrintYearDlg works with, under the names in print_year_id. The month style box has
// no kSort, and must not get one: PrintYearDlg reads its index as a place in kMonthStyleItems,
// while sorting would put "Photo beside the Month Calendar." first, where index 0 means
// kMonthBelow. The photo check box is an auto one, so it has already changed when Command
// refreshes the note. In its caption the ampersand underlines the n and makes it the access key.
DialogTemplate MakePrintYear() {
  using namespace dlg_class;
  constexpr int kNone = dlg_id::kNone;
  return {dlg::kPrintYear, kGrayDialog, "Print Year", {25, 16, 280, 116}, kDialogFont, 8,
          ws::kPopup | ws::kVisible | ws::kCaption | ws::kSysMenu | ds::kModalFrame,
          {
              // Labels show their text as written: no mnemonics.
              Row(kNone, kBorStatic, "Year:", 8, 10, 50, 8, kLabel),
              Row(print_year_id::kYear, kEdit, "", 62, 8, 40, 12, kLineEdit),
              Row(kNone, kBorStatic, "Month style:", 8, 28, 50, 8, kLabel),
              Row(print_year_id::kMonthStyle, kComboBox, "", 62, 26, 210, 80,
                  kTabStop | ws::kVScroll | cbs::kDropDownList),
              Row(print_year_id::kPhotoPerMonth, kBorCheck,
                  "A &new photo from the folder each month", 8, 46, 204, 10,
                  kTabStop | bs::kAutoCheckBox),
              Row(dlg_id::kOk, kBorButton, "", 62, 62, 37, 25, kDefaultButton),
              Row(dlg_id::kCancel, kBorButton, "", 112, 62, 37, 25, kPushButton),
              Row(dlg_id::kHelp, kBorButton, "", 162, 62, 37, 25, kPushButton),
              Row(print_year_id::kResolutionNote, kBorStatic, "", 8, 92, 264, 20, kLabel),
          }};
}

// The Find button carries dlg_id::kOk and is the default, so Enter in the text box arrives as kOk
// and stands for a search, not for closing; Close is kCancel. kAutoHScroll lets the search text
// grow longer than its box. Label 103 at the foot is empty until its text is set by id.
DialogTemplate MakeFind() {
  using namespace dlg_class;
  constexpr int kNone = dlg_id::kNone;
  // No kSort: found items stay in the order they are added, so a row's index can stand for its
  // place in the results.
  constexpr std::uint32_t kFoundList =
      kTabStop | ws::kVScroll | ws::kBorder | lbs::kNotify;
  return {dlg::kFind, kGrayDialog, "Find", {20, 20, 240, 164}, kDialogFont, 8,
          ws::kPopup | ws::kCaption | ws::kSysMenu | ds::kModalFrame,
          {
              Row(kNone, kBorStatic, "Find:", 4, 6, 20, 10, kLabel),
              Row(101, kEdit, "", 26, 4, 160, 12, kLineEdit | es::kAutoHScroll),
              Row(dlg_id::kOk, kButton, "&Find", 192, 3, 44, 14, kDefaultButton),
              Row(102, kListBox, "", 4, 22, 232, 118, kFoundList),
              Row(103, kBorStatic, "", 4, 146, 180, 10, kLabel),
              Row(dlg_id::kCancel, kButton, "Close", 192, 144, 44, 14, kPushButton),
          }};
}

}  // namespace

const DialogTemplate& AddressBookTemplate() {
  // Built on the first call, which C++ makes safe between threads, and kept until the program
  // ends, so callers may hold on to the reference. The accessors below work the same way.
  static const DialogTemplate kTemplate = MakeAddressBook();
  return kTemplate;
}

const DialogTemplate& AboutTemplate() {
  static const DialogTemplate kTemplate = MakeAbout();
  return kTemplate;
}

const DialogTemplate& PhotoDirectoryTemplate() {
  static const DialogTemplate kTemplate = MakePhotoDirectory();
  return kTemplate;
}

const DialogTemplate& ScheduleInputTemplate() {
  static const DialogTemplate kTemplate = MakeScheduleInput();
  return kTemplate;
}

const DialogTemplate& AlarmTemplate() {
  static const DialogTemplate kTemplate = MakeAlarm();
  return kTemplate;
}

const DialogTemplate& PrintStyleTemplate() {
  static const DialogTemplate kTemplate = MakePrintStyle();
  return kTemplate;
}

const DialogTemplate& PrintYearTemplate() {
  static const DialogTemplate kTemplate = MakePrintYear();
  return kTemplate;
}

const DialogTemplate& FindTemplate() {
  static const DialogTemplate kTemplate = MakeFind();
  return kTemplate;
}

// Looks through the templates in order and returns the first with this id, or nullptr when none
// has it. The list in braces calls each accessor before the loop starts, so the first search
// builds all the templates, whichever id is asked for. A new dialog needs a place in this list
// besides its accessor, or it can't be found by id. The pointer is to a shared static template, so
// the caller does not delete it.
const DialogTemplate* FindDialogTemplate(int id) {
  for (const DialogTemplate* candidate :
       {&AddressBookTemplate(), &AboutTemplate(), &PhotoDirectoryTemplate(),
        &ScheduleInputTemplate(), &AlarmTemplate(), &PrintStyleTemplate(),
        &PrintYearTemplate(), &FindTemplate()}) {
    if (candidate->id == id) return candidate;
  }
  return nullptr;
}
