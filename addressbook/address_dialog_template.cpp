/*
 * Builds a taller copy of the address book's dialog, with further controls in a strip below its
 * old bottom edge. WithMore copies the resource, raises its height and appends the new rows; the
 * result is built at the first call and shared by later ones.
 */
#include "addressbook/address_dialog_template.h"

#include "resources/dialog_templates.h"

namespace {

constexpr std::uint32_t kVisibleChild = ws::kChild | ws::kVisible;
constexpr std::uint32_t kLabel = kVisibleChild | ss::kLeft;
constexpr std::uint32_t kLineEdit = kVisibleChild | ws::kTabStop | ws::kBorder | es::kLeft;
// Must hold every row of WithMore, counted from the old bottom edge: the lowest label starts at 64
// and is 8 high, so it ends at 72. The reminder list's height of 64 includes its dropped-down
// part.
constexpr int kAddedHeight = 78;

DialogControl Row(int id, const char* className, const char* text, int x, int y, int cx, int cy,
                  std::uint32_t style) {
  return {id, className, text, {x, y, cx, cy}, style};
}

DialogTemplate WithMore() {
  using namespace dlg_class;
  using namespace address_more_box;
  DialogTemplate dialog = AddressBookTemplate();
  // Read before the height grows, since each new row is placed relative to it.
  const int top = dialog.place.cy;
  dialog.place.cy += kAddedHeight;
  for (DialogControl control : {
           Row(dlg_id::kNone, kBorShade, "", 7, top, 217, 47, kVisibleChild | shade::kFrame),
           Row(dlg_id::kNone, kBorStatic, "Mobile", 10, top + 4, 46, 8, kLabel),
           Row(kMobile, kEdit, "", 58, top + 2, 163, 13, kLineEdit),
           Row(dlg_id::kNone, kBorStatic, "Birthday", 10, top + 19, 46, 8, kLabel),
           Row(kBirthday, kEdit, "", 58, top + 17, 60, 13, kLineEdit),
           Row(dlg_id::kNone, kBorStatic, "(1984-04-01, or 04-01)", 122, top + 19, 99, 8, kLabel),
           Row(dlg_id::kNone, kBorStatic, "E-mail 2", 10, top + 34, 46, 8, kLabel),
           Row(kEmail2, kEdit, "", 58, top + 32, 163, 13, kLineEdit),
           Row(kSearchNote, kBorStatic, "", 10, top + 50, 211, 8, kLabel),
           Row(dlg_id::kNone, kBorStatic, "Birthday reminder", 10, top + 64, 70, 8, kLabel),
           Row(kBirthdayReminder, kComboBox, "", 82, top + 62, 100, 64,
               kVisibleChild | ws::kTabStop | ws::kVScroll | cbs::kDropDownList),
       }) {
    // Appended in list order, which gives the tab order Mobile, Birthday, E-mail 2, reminder.
    dialog.controls.push_back(std::move(control));
  }
  return dialog;
}

}  // namespace

const DialogTemplate& AddressBookWithMoreTemplate() {
  static const DialogTemplate kTemplate = WithMore();
  return kTemplate;
}
