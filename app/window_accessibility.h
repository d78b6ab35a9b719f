// What assistive technologies (screen readers) learn of the main window's own controls: the
// month calendar reads as its day in words with the number of that day's entries, the clock as
// its time, the photo as its file's name (or the notice shown in its place), and each schedule
// entry as its line.
#pragma once

#include <string>

class TScheduleListBox;

// Gives Qt's accessibility the interfaces of the main window, its photo, its month calendar and
// its clock; once per process, before they are first asked for.
void InstallWindowAccessibility();
// Names the list's entries by their lines as the list shows them ("02:30PM Dentist"), with
// ", with alarm" after an entry that has one.
void NameScheduleEntries(TScheduleListBox& list);
// "no entries", "1 entry", "2 entries".
std::string EntryCountText(int count);
