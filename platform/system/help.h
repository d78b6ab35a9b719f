// The program's help book: HTML topics shown in a help window at a topic's context number.
#pragma once

#include <QString>

class QWidget;

inline constexpr int kHelpContents = 2;
// The topics of the print dialogs, numbered as the commands that open them.
inline constexpr int kHelpPrintStyle = 24335;
inline constexpr int kHelpPrintYear = 3002;

// Opens (or raises) the help window owned by owner at the topic of contextNumber. The window
// has Back, Forward and Contents buttons, and Escape closes it.
void ShowHelpTopic(QWidget* owner, int contextNumber);

// The address of a context number's topic; the contents for an unknown number.
QString HelpTopicUrl(int contextNumber);

// The help window while it is open, else null. It is the topic's text browser.
QWidget* HelpWindow();
