// The program's help book: HTML topics shown in a help window at a topic's context number.
#pragma once

class QWidget;

inline constexpr int kHelpContents = 2;

// Opens (or raises) the help window owned by owner at the topic of contextNumber.
void ShowHelpTopic(QWidget* owner, int contextNumber);
