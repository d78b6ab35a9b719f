// The address book's "&Import vCards..." and "&Export vCards..." buttons: choosing the file,
// the work on the book of the current folder through a store of their own (so the dialog's
// current record stays), and the messages that tell the user what was done, which the dialog
// shows.
#pragma once

#include <string>
#include <vector>

#include "platform/tables/table_engine.h"

class QWidget;

// The file the user chose in a file dialog over owner, or empty when cancelled.
std::string ChooseVCardFile(QWidget* owner, bool forSaving);

struct VCardCommandResult {
  int added = 0;                      // cards added by an import
  std::vector<std::string> messages;  // for the user, in order; none when the file was not chosen
};

// Asks for a file and imports its cards.
VCardCommandResult RunVCardImport(QWidget* owner, TableEngine& engine);

// Asks for a file and writes every address into it as a vCard.
VCardCommandResult RunVCardExport(QWidget* owner, TableEngine& engine);
