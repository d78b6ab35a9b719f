// The program's dialog templates: every one builds, its controls lie inside the dialog and have
// distinct ids, and the tab orders the dialogs state are those of their templates.
#include <gtest/gtest.h>

#include <set>

#include "platform/dialogs/dialog_builder.h"
#include "resources/dialog_templates.h"

namespace {

std::vector<int> TabStops(const DialogTemplate& t) {
  std::vector<int> ids;
  for (const DialogControl& c : t.controls) {
    if (c.style & ws::kTabStop) ids.push_back(c.id);
  }
  return ids;
}

TEST(DialogTemplates, EveryTemplateBuildsWithItsControlsInsideAndDistinctIds) {
  for (int id : {dlg::kAddressBook, dlg::kAbout, dlg::kPhotoDirectory, dlg::kScheduleInput,
                 dlg::kAlarm, dlg::kPrintStyle}) {
    const DialogTemplate* t = FindDialogTemplate(id);
    ASSERT_NE(t, nullptr) << id;
    EXPECT_EQ(t->id, id);
    EXPECT_EQ(t->className, dlg_class::kGrayDialog) << id;
    EXPECT_EQ(t->fontFace, "MS Sans Serif") << id;
    EXPECT_EQ(t->fontPoints, 8) << id;
    std::set<int> seen;
    for (const DialogControl& c : t->controls) {
      EXPECT_GE(c.place.x, 0) << id << "/" << c.id;
      EXPECT_GE(c.place.y, 0) << id << "/" << c.id;
      EXPECT_LE(c.place.x + c.place.cx, t->place.cx) << id << "/" << c.id;
      EXPECT_LE(c.place.y + c.place.cy, t->place.cy) << id << "/" << c.id;
      if (c.id != dlg_id::kNone) {
        EXPECT_TRUE(seen.insert(c.id).second) << id << "/" << c.id;
      }
    }
    TemplateDialog dialog(nullptr, *t);
    for (int control : seen) EXPECT_NE(dialog.Control(control), nullptr) << id << "/" << control;
  }
  EXPECT_EQ(FindDialogTemplate(3), nullptr);
}

TEST(DialogTemplates, TabOrdersAreThoseTheDialogsState) {
  // The repeat row comes after the controls the dialog always had.
  EXPECT_EQ(TabStops(ScheduleInputTemplate()),
            (std::vector<int>{103, 102, 104, 105, 1, 2, 998, 106, 107, 109, 110}));
  EXPECT_EQ(TabStops(PrintStyleTemplate()),
            (std::vector<int>{1, 2, 998, 102, 103, 104, 105, 106, 107}));
  EXPECT_EQ(TabStops(AddressBookTemplate()),
            (std::vector<int>{114, 116, 111, 115, 119, 109, 112, 108, 121, 104, 107, 105, 106,
                              110, 122, 117, 120, 123, 124, 125}));
}

TEST(DialogTemplates, CaptionsAndFrames) {
  EXPECT_EQ(AddressBookTemplate().caption, "Address Book");
  EXPECT_EQ(AboutTemplate().caption, "Corvi Solvenna");
  EXPECT_EQ(PhotoDirectoryTemplate().caption, "Photo Directory");
  EXPECT_EQ(ScheduleInputTemplate().caption, "Schedule Input");
  // The photo directory dialog has no system menu; the alarm dialog has no title bar, and only
  // the alarm notice has a sizing border. The print style dialog has a title bar of its own.
  EXPECT_FALSE(PhotoDirectoryTemplate().style & ws::kSysMenu);
  EXPECT_NE(AlarmTemplate().style & ws::kCaption, ws::kCaption);
  EXPECT_EQ(PrintStyleTemplate().caption, "Print Style");
  EXPECT_EQ(PrintStyleTemplate().style & ws::kCaption, ws::kCaption);
  EXPECT_TRUE(AlarmTemplate().style & ws::kThickFrame);
  EXPECT_FALSE(PrintStyleTemplate().style & ws::kThickFrame);
}

}  // namespace
