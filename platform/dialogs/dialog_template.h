// Dialog templates as data: the dialog's class, caption, place, font and style, and its controls
// (id, class, text, place and style), with positions and sizes in dialog units. The window and
// control styles carry the old desktop's bit values so a template reads as its resource did.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Window classes a template names.
namespace dlg_class {
inline constexpr const char* kGrayDialog = "BorDlg_Gray";  // light grey dialog
inline constexpr const char* kBorButton = "BorBtn";       // ids 1, 2, 998: OK, Cancel, Help
inline constexpr const char* kBorCheck = "BorCheck";      // check box
inline constexpr const char* kBorStatic = "BorStatic";    // label
inline constexpr const char* kBorShade = "BorShade";      // sunken frame or line
inline constexpr const char* kEdit = "Edit";
inline constexpr const char* kListBox = "ListBox";
inline constexpr const char* kComboBox = "ComboBox";
inline constexpr const char* kStatic = "Static";
inline constexpr const char* kButton = "Button";
// A date box with a drop-down month; its lowest date stands for "no date" and reads "None".
inline constexpr const char* kDateBox = "DateBox";
// A custom control hosted by the dialog; the builder gives it an empty placeholder widget.
inline constexpr const char* kCustomControl = "VBControl";
}  // namespace dlg_class

// Window styles.
namespace ws {
inline constexpr std::uint32_t kPopup = 0x80000000;
inline constexpr std::uint32_t kChild = 0x40000000;
inline constexpr std::uint32_t kVisible = 0x10000000;
inline constexpr std::uint32_t kDisabled = 0x08000000;
inline constexpr std::uint32_t kCaption = 0x00C00000;
inline constexpr std::uint32_t kBorder = 0x00800000;
inline constexpr std::uint32_t kDlgFrame = 0x00400000;
inline constexpr std::uint32_t kVScroll = 0x00200000;
inline constexpr std::uint32_t kHScroll = 0x00100000;
inline constexpr std::uint32_t kSysMenu = 0x00080000;
inline constexpr std::uint32_t kThickFrame = 0x00040000;
inline constexpr std::uint32_t kGroup = 0x00020000;
inline constexpr std::uint32_t kTabStop = 0x00010000;
}  // namespace ws

// Dialog styles.
namespace ds {
inline constexpr std::uint32_t kModalFrame = 0x0080;
}  // namespace ds

// Edit styles.
namespace es {
inline constexpr std::uint32_t kLeft = 0x0000;
inline constexpr std::uint32_t kMultiLine = 0x0004;
inline constexpr std::uint32_t kAutoVScroll = 0x0040;
inline constexpr std::uint32_t kAutoHScroll = 0x0080;
inline constexpr std::uint32_t kReadOnly = 0x0800;
inline constexpr std::uint32_t kWantReturn = 0x1000;
}  // namespace es

// Button styles (the low four bits are the kind).
namespace bs {
inline constexpr std::uint32_t kPushButton = 0x0;
inline constexpr std::uint32_t kDefPushButton = 0x1;
inline constexpr std::uint32_t kCheckBox = 0x2;
inline constexpr std::uint32_t kAutoCheckBox = 0x3;
inline constexpr std::uint32_t kGroupBox = 0x7;
inline constexpr std::uint32_t kKindMask = 0xF;
}  // namespace bs

// Static styles (the low four bits are the kind).
namespace ss {
inline constexpr std::uint32_t kLeft = 0x0;
inline constexpr std::uint32_t kCenter = 0x1;
inline constexpr std::uint32_t kRight = 0x2;
inline constexpr std::uint32_t kIcon = 0x3;  // the text names a bitmap resource
inline constexpr std::uint32_t kKindMask = 0xF;
}  // namespace ss

// List box styles.
namespace lbs {
inline constexpr std::uint32_t kNotify = 0x0001;
inline constexpr std::uint32_t kSort = 0x0002;
inline constexpr std::uint32_t kOwnerDrawVariable = 0x0020;
inline constexpr std::uint32_t kHasStrings = 0x0040;
inline constexpr std::uint32_t kNoIntegralHeight = 0x0100;
}  // namespace lbs

// Combo box styles.
namespace cbs {
inline constexpr std::uint32_t kDropDownList = 0x0003;
inline constexpr std::uint32_t kSort = 0x0100;
}  // namespace cbs

// Kinds of the shade control (the low four bits).
namespace shade {
inline constexpr std::uint32_t kFrame = 0x1;           // sunken box, with the text as its title
inline constexpr std::uint32_t kHorizontalLine = 0x2;  // sunken line across the control
inline constexpr std::uint32_t kVerticalLine = 0x3;    // sunken line down the control
inline constexpr std::uint32_t kKindMask = 0xF;
}  // namespace shade

// Control ids with a fixed meaning in every dialog.
namespace dlg_id {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kHelp = 998;
inline constexpr int kNone = -1;  // a control nothing refers to
}  // namespace dlg_id

// A rectangle in dialog units: a horizontal unit is a quarter of the dialog font's average
// character width, a vertical unit an eighth of its height.
struct DialogUnitRect {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  friend bool operator==(const DialogUnitRect&, const DialogUnitRect&) = default;
};

struct DialogControl {
  int id = dlg_id::kNone;
  std::string className;
  std::string text;
  DialogUnitRect place;
  std::uint32_t style = 0;  // window style bits with the class's own in the low word
};

struct DialogTemplate {
  int id = 0;
  std::string className;  // empty for a plain dialog
  std::string caption;
  DialogUnitRect place;   // relative to the owner's client area
  std::string fontFace;
  int fontPoints = 8;
  std::uint32_t style = 0;
  // In template order, which is also the tab order of the controls that are tab stops.
  std::vector<DialogControl> controls;
};
