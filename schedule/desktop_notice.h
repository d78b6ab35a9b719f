// The desktop notification of an alarm (org.freedesktop.Notifications on the session bus), so
// it is seen while the window is hidden. It is sent without waiting for an answer: without a
// session bus, or with no notification server on it, nothing else changes and nothing waits.
//
// Servers may read the summary and body as markup (links, images, even local files), so both
// are sent as plain text: "&", "<" and ">" escaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view kNoticeService = "org.freedesktop.Notifications";
inline constexpr std::string_view kNoticePath = "/org/freedesktop/Notifications";

// The characters of the note that go into the body at most; a longer note ends in "…".
inline constexpr std::size_t kNoticeBodyCharacters = 200;

// The text escaped for a notification server, which may take it as markup.
std::string NoticeText(std::string_view text);

// Sends a notice with this summary and the note (cut to kNoticeBodyCharacters) as its body,
// from the application "Solvenna"; false when there is no session bus to send it on.
bool SendDesktopNotice(std::string_view summary, std::string_view note = {});
