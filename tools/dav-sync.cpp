// Syncs the schedule and the address book of the current folder once with the account of its
// solven.ini ([SYNC] server, user, calendar, addressbook) and prints what it did, both ways.
//
//   dav-sync [--password-file FILE]
//
// The password is the first line of FILE, or else is asked for on the terminal without being
// shown (or read as the first line of standard input). It is never written anywhere.
// Exit status: 0 everything was synced, 1 not everything (the report says why), 2 wrong usage
// or no account.
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "addressbook/address_book.h"
#include "app/settings.h"
#include "platform/dialogs/message_box.h"
#include "schedule/schedule_model.h"
#include "sync/sync_engine.h"

namespace {

constexpr int kDone = 0;
constexpr int kNotAll = 1;
constexpr int kUsage = 2;

void TrimLineEnd(std::string& line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
}

bool ReadPasswordFile(const std::string& path, std::string& password) {
  std::ifstream in(path);
  if (!in || !std::getline(in, password)) return false;
  TrimLineEnd(password);
  return true;
}

// From the terminal with echo off, or the first line of a pipe.
bool AskPassword(std::string& password) {
  const bool terminal = isatty(STDIN_FILENO);
  termios saved{};
  if (terminal) {
    std::fprintf(stderr, "Password: ");
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  const bool read = bool(std::getline(std::cin, password));
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fprintf(stderr, "\n");
  }
  TrimLineEnd(password);
  return read;
}

void PrintMessages(const MessageBoxRecorder& boxes) {
  for (const std::string& text : boxes.Texts()) std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::string passwordFile;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--password-file" && i + 1 < argc) {
      passwordFile = argv[++i];
    } else {
      std::fprintf(stderr, "usage: dav-sync [--password-file FILE]\n");
      return kUsage;
    }
  }

  const SyncSettings account = ReadFolderSettings("").sync;
  if (account.server.empty() || (account.calendar.empty() && account.addressbook.empty())) {
    std::fprintf(stderr, "%s names no account: [SYNC] server and calendar or addressbook.\n",
                 kSettingsFileName);
    return kUsage;
  }
  std::string password;
  const bool havePassword =
      passwordFile.empty() ? AskPassword(password) : ReadPasswordFile(passwordFile, password);
  if (!havePassword) {
    std::fprintf(stderr, "No password could be read%s.\n",
                 passwordFile.empty() ? "" : (" from " + passwordFile).c_str());
    return kUsage;
  }

  MessageBoxRecorder boxes;
  ScheduleModel schedule;
  AddressBook book;
  if (!schedule.Open().Ok() || !book.Open().Done()) {
    PrintMessages(boxes);
    std::fprintf(stderr, "The schedule or the address book of this folder cannot be opened.\n");
    return kNotAll;
  }
  SyncEngine engine(schedule, book.Store());
  int status = kNotAll;
  QObject::connect(&engine, &SyncEngine::finished, &app, [&](const SyncResult& result) {
    std::printf("%s", SyncReportText(result).c_str());
    status = result.Ok() ? kDone : kNotAll;
    app.quit();
  });
  const SyncAccount sync{.server = QUrl(QString::fromStdString(account.server)),
                         .user = QString::fromStdString(account.user),
                         .calendar = QUrl(QString::fromStdString(account.calendar)),
                         .addressbook = QUrl(QString::fromStdString(account.addressbook))};
  // Run by hand: the server's changes are listed whatever its last-modified says.
  engine.Sync(sync, QString::fromStdString(password), ServerListing::kAlways);
  password.assign(password.size(), '\0');
  if (engine.Busy()) app.exec();
  PrintMessages(boxes);
  return status;
}
