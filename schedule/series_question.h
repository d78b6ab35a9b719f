// The question asked before one day of a repeating entry is changed or deleted: that day only,
// every day of the series, or neither.
#pragma once

#include <string_view>

class QWidget;

enum class SeriesChoice { kThisDayOnly, kWholeSeries, kCancel };

inline constexpr std::string_view kThisDayOnlyText = "This day only";
inline constexpr std::string_view kWholeSeriesText = "The whole series";
inline constexpr std::string_view kChangeSeriesQuestion =
    "This entry repeats. Change this day only, or the whole series?";
inline constexpr std::string_view kDeleteSeriesQuestion =
    "This entry repeats. Delete this day only, or the whole series?";
inline constexpr std::string_view kDeleteWholeSeriesConfirmation =
    "Delete every day of this series?";

// A modal box owned by owner with the buttons "This day only", "The whole series" and Cancel
// (also Esc and closing the box).
SeriesChoice AskSeriesChoice(QWidget* owner, std::string_view question);
