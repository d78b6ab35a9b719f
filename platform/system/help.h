// The program's help book: HTML topics shown in a help window at a topic's context number.
#pragma once

#include <QString>

class QWidget;

inline constexpr int kHelpContents = 2;

// Opens (or raises) the help window owned by owner at the topic of contextNumber.
void ShowHelpTopic(QWidget* owner, int contextNumber);

// The address of a context number's topic; the contents for an unknown number.
QString HelpTopicUrl(int contextNumber);

// The help window while it is open, else null.
QWidget* HelpWindow();
