// The main window's command table: for each command of the menu, the control bar and the keys,
// what it does and how it shows itself (enabled, checked).
#include "app/about_dialog.h"
#include "app/address_list_window.h"
#include "app/calendar_window.h"
#include "platform/system/help.h"
#include "resources/commands.h"

namespace {

using W = CalendarWindow;

struct StyleCommand {
  int command;
  LayoutStyle style;
};
// A style without a row here would have no command, and the whole group would show unchecked while
// it is current.
constexpr StyleCommand kStyleCommands[] = {
    {cmd::kStyleClockCalendar, LayoutStyle::ClockAndCalendar},
    {cmd::kStyleCalendarCorner, LayoutStyle::CalendarCorner},
    {cmd::kStyleCalendarSchedule, LayoutStyle::CalendarAndSchedule},
    {cmd::kStylePhotoOnly, LayoutStyle::PhotoOnly},
};

struct FormatCommand {
  int command;
  PhotoFormat format;
};
constexpr FormatCommand kFormatCommands[] = {
    {cmd::kFormatOriginal, PhotoFormat::Original},
    {cmd::kFormatFit, PhotoFormat::Fit},
};

struct SlideCommand {
  int command;
  // The largest row, 60000, fits 16 bits (limit 65535); a row of 70000 would not compile, because
  // braces refuse a constant that narrows.
  std::uint16_t interval;
};
constexpr SlideCommand kSlideCommands[] = {
    {cmd::kSlideNone, 0},   {cmd::kSlide5, 5000},   {cmd::kSlide10, 10000},
    {cmd::kSlide20, 20000}, {cmd::kSlide40, 40000}, {cmd::kSlide60, 60000},
};

// The Format popup's photo options, each turned on and off by its item.
struct OptionCommand {
  int command;
  // A pointer to member, so the command's action and its check mark work on the same flag, and a
  // new option needs only a row.
  bool PhotoOptions::*option;
};
constexpr OptionCommand kOptionCommands[] = {
    {cmd::kFullColourPhotos, &PhotoOptions::fullColour},
    {cmd::kSmoothScaling, &PhotoOptions::smoothScaling},
    {cmd::kKeepProportions, &PhotoOptions::keepProportions},
};

// For toggles and choices: the command stays enabled, and only its mark follows the argument.
CommandState Checked(bool on) { return {true, on, true}; }
// For commands that can be unavailable: the argument decides the enabling, and the command is not
// marked.
CommandState EnabledWhen(bool on) { return {on, false}; }

}  // namespace

// The table is built on the first call and shared by all windows until the process ends, so no row
// may capture a window: each action and state function gets its window as the argument w.
const std::vector<W::WindowCommand>& CalendarWindow::Commands() {
  static const std::vector<WindowCommand> commands = [] {
    const auto printable = [](const W& w) { return EnabledWhen(w.photos.PhotoListed()); };
    // A row is the id, the action and the state function; {} leaves the last empty, so it has to
    // be tested before a call. SetPhotoOrder takes both flags, so each of its two rows passes the
    // other flag on unchanged: with shuffle on and subfolders off, kSubfolders calls
    // SetPhotoOrder(true, true).
    std::vector<WindowCommand> table{
        {cmd::kPrintCalendar, [](W& w) { w.PrintCalendar(); }, printable},
        {cmd::kPrintPreview, [](W& w) { w.PreviewCalendar(); }, printable},
        {cmd::kPrintYear, [](W& w) { w.PrintYear(); }, printable},
        {cmd::kPrinterSetup, [](W& w) { w.printer->Setup(&w); },
         [](const W& w) { return EnabledWhen(w.printer != nullptr); }},
        {cmd::kExit, [](W& w) { emit w.CloseRequested(); }, {}},
        {cmd::kAddress, [](W& w) { w.OpenAddressBook(); }, {}},
        {cmd::kAddressList, [](W& w) { RunAddressList(&w); }, {}},
        {cmd::kDir, [](W& w) { w.ChangePhotoDirectory(); }, {}},
        {cmd::kAddSchedule, [](W& w) { w.AddSchedule(); }, {}},
        {cmd::kDeleteSchedule, [](W& w) { w.DeleteSchedule(); }, {}},
        {cmd::kImportIcs, [](W& w) { w.ImportIcs(); }, {}},
        {cmd::kExportIcs, [](W& w) { w.ExportIcs(); }, {}},
        {cmd::kFind, [](W& w) { w.FindInSchedule(); }, {}},
        {cmd::kSyncAccounts, [](W& w) { w.OpenSyncAccounts(); }, {}},
        {cmd::kSubscribe, [](W& w) { w.OpenSubscriptions(); }, {}},
        {cmd::kHelpContents, [](W& w) { ShowHelpTopic(&w, kHelpContents); }, {}},
        {cmd::kAbout, [](W& w) { AboutDlg(&w).Execute(); }, {}},
        {cmd::kNextPhoto, [](W& w) { w.NextPhoto(); }, {}},
        {cmd::kPreviousPhoto, [](W& w) { w.PreviousPhoto(); }, {}},
        {cmd::kCalendarToday, [](W& w) { w.ShowToday(); }, {}},
        {cmd::kFullScreen, [](W& w) { w.SetFullScreen(!w.settings.desktop.fullScreen); },
         [](const W& w) { return Checked(w.settings.desktop.fullScreen); }},
        {cmd::kLeaveFullScreen, [](W& w) { w.SetFullScreen(false); },
         [](const W& w) { return EnabledWhen(w.settings.desktop.fullScreen); }},
        {cmd::kShuffle,
         [](W& w) { w.SetPhotoOrder(!w.settings.desktop.shuffle, w.settings.desktop.subfolders); },
         [](const W& w) { return Checked(w.settings.desktop.shuffle); }},
        {cmd::kSubfolders,
         [](W& w) { w.SetPhotoOrder(w.settings.desktop.shuffle, !w.settings.desktop.subfolders); },
         [](const W& w) { return Checked(w.settings.desktop.subfolders); }},
    };
    // The lambdas outlive the loop, so each keeps its own copy of the style instead of referring
    // to c.
    for (const StyleCommand& c : kStyleCommands) {
      table.push_back({c.command, [style = c.style](W& w) { w.SetStyle(style); },
                       [style = c.style](const W& w) {
                         return Checked(w.settings.style == style);
                       }});
    }
    for (const FormatCommand& c : kFormatCommands) {
      table.push_back({c.command, [format = c.format](W& w) { w.SetFormat(format); },
                       [format = c.format](const W& w) {
                         return Checked(w.settings.format == format);
                       }});
    }
    for (const SlideCommand& c : kSlideCommands) {
      table.push_back({c.command, [interval = c.interval](W& w) { w.StartSlideShow(interval); },
                       [interval = c.interval](const W& w) {
                         // With slideInterval at 10000 only kSlide10 is checked; a value outside
                         // the table, say 7000, checks none.
                         return Checked(w.slideInterval == interval);
                       }});
    }
    for (const OptionCommand& c : kOptionCommands) {
      table.push_back({c.command, [option = c.option](W& w) { w.TogglePhotoOption(option); },
                       [option = c.option](const W& w) {
                         return Checked(w.photos.Options().*option);
                       }});
    }
    return table;
  }();
  return commands;
}

// Walks the table and returns the first row with the id, so a later duplicate would never be
// reached. An unknown id gives null, which callers must test for. The pointer stays valid because
// the table is static and const.
const W::WindowCommand* CalendarWindow::FindCommand(int command) {
  for (const WindowCommand& entry : Commands()) {
    if (entry.id == command) return &entry;
  }
  return nullptr;
}
