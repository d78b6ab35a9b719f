// The address book's "&Import vCards..." and "&Export vCards..." buttons: choosing the file,
// the work on the book of the current folder through a store of their own (so the dialog's
// current record stays), and the message that tells the user what was done.
#pragma once

#include <string>

#include "platform/tables/table_engine.h"

class QWidget;

// The file the user chose in a file dialog over owner, or empty when cancelled.
std::string ChooseVCardFile(QWidget* owner, bool forSaving);

// Asks for a file, imports its cards and shows the outcome; the number of cards added.
int RunVCardImport(QWidget* owner, TableEngine& engine);

// Asks for a file and writes every address into it as a vCard; shows the outcome.
void RunVCardExport(QWidget* owner, TableEngine& engine);
