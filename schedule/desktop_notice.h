// The desktop notification of an alarm (org.freedesktop.Notifications on the session bus), so
// it is seen while the window is hidden. It is sent without waiting for an answer: without a
// session bus, or with no notification server on it, nothing else changes and nothing waits.
#pragma once

#include <string_view>

inline constexpr std::string_view kNoticeService = "org.freedesktop.Notifications";
inline constexpr std::string_view kNoticePath = "/org/freedesktop/Notifications";

// Sends a notice with this summary, from the application "Solvenna"; false when there is no
// session bus to send it on.
bool SendDesktopNotice(std::string_view summary);
