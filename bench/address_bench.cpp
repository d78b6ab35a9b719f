// The address store against direct SQLite queries on a copy of the same file, in the same run,
// on books of 1,000 and 100,000 records: the search by name for a name near the end of the book
// and for a text that matches nothing (ours: the store's walk from the first record, then
// showing the record; peer: one LIKE query), the "<<" and ">>" steps with the record shown, and
// one insert; and the list of everyone: opening it (ours: both tables read, keyed and sorted;
// peer: one SELECT of the same columns joined and sorted) and one typed letter of its filter
// (peer: a LIKE query over the same texts). Besides, ours against ours: a day's schedule list of
// 20 entries loaded with the day's birthdays of 100,000 contacts against the same list without
// them, and the birthday lines alone. Each benchmark times both, interleaved, and reports ours
// and peer times and their ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "addressbook/address_table.h"
#include "addressbook/contact_list.h"
#include "app/birthday_entries.h"
#include "platform/dialogs/message_box.h"
#include "platform/tables/table_engine_sqlite.h"
#include "schedule/schedule_list_box.h"
#include "schedule/schedule_model.h"
#include "bench/paired_timing.h"
#include "bench/store_bench_support.h"

namespace {


const char* const kSurnames[] = {
    "Adams",  "Baker",    "Carter", "Dalton",   "Evans", "Fischer", "Garcia", "Hughes", "Ito",
    "Jensen", "Kowalski", "Lopez",  "Mitchell", "Novak", "Olsen",   "Patel",  "Quinn",  "Rossi",
    "Smith",  "Tanaka",   "Ueda",   "Vargas",   "Weber", "Xu",      "Young",  "Zuniga"};
const char* const kGivenNames[] = {"Anna",  "Ben",   "Clara", "David", "Eva",
                                   "Frank", "Grace", "Henry", "Iris",  "Jack"};

// The nine columns of the row a statement stands on, as the dialog would show them.
AddressRecord RowRecord(sqlite3_stmt* statement) {
  AddressRecord record;
  for (int i = 0; i < kAddressFieldCount; ++i)
    record.texts[std::size_t(i)] = ColumnText(statement, i);
  return record;
}

// A book of the given size in its own directory: the store open on rolodex.db and a direct
// connection on peer.db, a copy made before either was opened.
struct Book {
  std::filesystem::path directory;
  std::unique_ptr<AddressStore> store;
  SqliteDatabase peer;
  std::string nearTheEnd;  // a lower-case part of a name 100 records before the end
  // Keys inserted so far on each side; each file gets its own fresh keys.
  int oursInserted = 0;
  int peerInserted = 0;

  explicit Book(int records) {
    directory = MakeCurrentBenchDirectory("solvenna-address-bench-" + std::to_string(records));
    {
      AddressStore maker;
      Check(maker.OpenAddressStore().Done() && maker.CloseAddressStore().Done(),
            "creating the table");
    }
    Fill(records);
    std::filesystem::copy_file("rolodex.db", "peer.db");
    std::filesystem::copy_file("rolomore.db", "peermore.db");
    store = std::make_unique<AddressStore>();
    Check(store->OpenAddressStore().Done(), "opening the store");
    Check(OpenWritableFile((directory / "peer.db").string(), false, peer) == 0, "opening the copy");
    Check(ExecuteSql(peer.get(), "ATTACH 'peermore.db' AS more") == 0, "attaching the copy");
    SqliteStatement query = Prepare(
        peer.get(), "SELECT lower(Name) FROM rolodex ORDER BY Name DESC LIMIT 1 OFFSET 100");
    Check(sqlite3_step(query.get()) == SQLITE_ROW, "finding a name near the end");
    nearTheEnd = ColumnText(query.get(), 0);
  }

  ~Book() {
    store->CloseAddressStore();
    peer.reset();
    std::error_code error;
    std::filesystem::remove_all(directory, error);
  }

  static void Fill(int records) {
    SqliteDatabase db;
    Check(OpenWritableFile("rolodex.db", false, db) == 0, "filling");
    SqliteStatement insert =
        Prepare(db.get(), "INSERT INTO rolodex VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    ExecuteSql(db.get(), "BEGIN");
    for (int i = 0; i < records; ++i) {
      const std::string name = std::string(kSurnames[i % 26]) + ", " + kGivenNames[(i / 26) % 10] +
                               " " + std::to_string(100000 + i);
      const std::string values[kAddressFieldCount] = {
          name,
          std::to_string(i % 900 + 1) + " Harbour Road\r\nPort Elling " + std::to_string(i % 97),
          "Company " + std::to_string(i % 500),
          "Manager",
          "555-" + std::to_string(1000000 + i),
          "556-" + std::to_string(1000000 + i),
          "",
          "person" + std::to_string(i) + "@example.org",
          "Met at the fair.\r\nCall in the mornings."};
      for (int f = 0; f < kAddressFieldCount; ++f) {
        if (values[f].empty()) {
          sqlite3_bind_null(insert.get(), f + 1);
        } else {
          sqlite3_bind_text(insert.get(), f + 1, values[f].c_str(), -1, SQLITE_TRANSIENT);
        }
      }
      Check(sqlite3_step(insert.get()) == SQLITE_DONE, "a fill insert");
      sqlite3_reset(insert.get());
    }
    ExecuteSql(db.get(), "COMMIT");
    // Every third contact has a mobile, every fifth a birthday, as books kept on phones do; the
    // birthdays fall on every day of the year, some without the year.
    SqliteDatabase moreDb;
    Check(OpenWritableFile("rolomore.db", false, moreDb) == 0, "filling the more table");
    SqliteStatement more =
        Prepare(moreDb.get(), "INSERT INTO rolomore (Name, Mobile, Birthday) VALUES (?, ?, ?)");
    ExecuteSql(moreDb.get(), "BEGIN");
    for (int i = 0; i < records; ++i) {
      if (i % 3 != 0 && i % 5 != 0) continue;
      const std::string name = std::string(kSurnames[i % 26]) + ", " + kGivenNames[(i / 26) % 10] +
                               " " + std::to_string(100000 + i);
      const std::string mobile = "0170-" + std::to_string(2000000 + i);
      sqlite3_bind_text(more.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
      if (i % 3 == 0) {
        sqlite3_bind_text(more.get(), 2, mobile.c_str(), -1, SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(more.get(), 2);
      }
      if (i % 5 == 0) {
        char birthday[16];
        const int month = i / 5 % 12 + 1, day = i / 60 % 28 + 1;
        if (i % 7 == 0) {
          std::snprintf(birthday, sizeof birthday, "--%02d-%02d", month, day);
        } else {
          std::snprintf(birthday, sizeof birthday, "%04d-%02d-%02d", 1940 + i % 60, month, day);
        }
        sqlite3_bind_text(more.get(), 3, birthday, -1, SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(more.get(), 3);
      }
      Check(sqlite3_step(more.get()) == SQLITE_DONE, "a fill insert of the more table");
      sqlite3_reset(more.get());
    }
    ExecuteSql(moreDb.get(), "COMMIT");
  }
};

// The open fixtures by size. They are closed at the end of main, while the table engine and
// the message box recorder still exist, not by the destructors run at exit.
std::map<int, std::unique_ptr<Book>>& Books() {
  static std::map<int, std::unique_ptr<Book>> books;
  return books;
}

Book& BookOf(int records) {
  auto& book = Books()[records];
  if (!book) book = std::make_unique<Book>(records);
  return *book;
}


// The dialog's first search step: the first record, the walk, the record shown.
void Search(benchmark::State& state, bool matching) {
  Book& book = BookOf(int(state.range(0)));
  const std::string text = matching ? book.nearTheEnd : "xqz";
  SqliteStatement query = Prepare(book.peer.get(),
                                  "SELECT * FROM rolodex WHERE Name LIKE '%' || ?1 || '%' "
                                  "ESCAPE '\\' ORDER BY Name LIMIT 1");
  AddressRecord ours, peer;
  AddressOutcome outcome = AddressOutcome::kFailed;
  bool peerFound = false;
  TimePairedMicroseconds(
      state,
      [&] {
        AddressStore& store = *book.store;
        Check(store.GoFirstAddress().Done(), "going to the first record");
        outcome = store.FindAddressByName(text, SearchStart::kFirstRecord).outcome;
        ours = store.FetchCurrentAddress().record.value_or(AddressRecord{});
      },
      [&] {
        sqlite3_bind_text(query.get(), 1, text.data(), int(text.size()), SQLITE_STATIC);
        peerFound = sqlite3_step(query.get()) == SQLITE_ROW;
        if (peerFound) peer = RowRecord(query.get());
        sqlite3_reset(query.get());
      });
  Check(matching ? (outcome == AddressOutcome::kFound && peerFound && ours == peer)
                 : (outcome == AddressOutcome::kNotFound && !peerFound),
        "the search results");
}

void BM_SearchNearTheEnd(benchmark::State& state) { Search(state, true); }
void BM_SearchMatchingNothing(benchmark::State& state) { Search(state, false); }

// ">>" from the first record or "<<" from the last, with the record shown; the benchmark's
// iterations stay below the book's size, so no step meets an end.
void Step(benchmark::State& state, bool forward) {
  Book& book = BookOf(int(state.range(0)));
  SqliteStatement query =
      Prepare(book.peer.get(), forward ? "SELECT * FROM rolodex WHERE Name > ?1 "
                                         "ORDER BY Name LIMIT 1"
                                       : "SELECT * FROM rolodex WHERE Name < ?1 "
                                         "ORDER BY Name DESC LIMIT 1");
  AddressStore& store = *book.store;
  Check(store.GoFirstAddress().Done(), "going to the first record");
  if (!forward) {
    Check(store.FindAddressByName("xqz", SearchStart::kFirstRecord).outcome ==
              AddressOutcome::kNotFound,
          "going to the last record");
  }
  AddressRecord ours, peer;
  ours = store.FetchCurrentAddress().record.value_or(AddressRecord{});
  peer = ours;
  TimePairedMicroseconds(
      state,
      [&] {
        Check((forward ? store.GoNextAddress() : store.GoPreviousAddress()).Done(), "our step");
        ours = store.FetchCurrentAddress().record.value_or(AddressRecord{});
      },
      [&] {
        const std::string name = peer[AddressField::kName];
        sqlite3_bind_text(query.get(), 1, name.data(), int(name.size()), SQLITE_STATIC);
        Check(sqlite3_step(query.get()) == SQLITE_ROW, "the peer's step");
        peer = RowRecord(query.get());
        sqlite3_reset(query.get());
      });
  Check(ours == peer, "the records stepped to");
}

void BM_StepForward(benchmark::State& state) { Step(state, true); }
void BM_StepBackward(benchmark::State& state) { Step(state, false); }

void BM_InsertAddress(benchmark::State& state) {
  Book& book = BookOf(int(state.range(0)));
  SqliteStatement insert = Prepare(book.peer.get(),
                                   "INSERT INTO rolodex (Name, \"Home Phone Number\", Email) "
                                   "VALUES (?1, ?2, ?3)");
  TimePairedMicroseconds(
      state,
      [&] {
        AddressRecord record;
        record[AddressField::kName] = "Inserted " + std::to_string(book.oursInserted++);
        record[AddressField::kHomePhone] = "555-0100";
        record[AddressField::kEmail] = "new@example.org";
        Check(book.store->InsertAddress(record).Done(), "our insert");
      },
      [&] {
        const std::string name = "Inserted " + std::to_string(book.peerInserted++);
        sqlite3_bind_text(insert.get(), 1, name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert.get(), 2, "555-0100", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert.get(), 3, "new@example.org", -1, SQLITE_STATIC);
        Check(sqlite3_step(insert.get()) == SQLITE_DONE, "the peer's insert");
        sqlite3_reset(insert.get());
      });
}

// The peer's rows: the columns our list reads, joined by Name and sorted as the list sorts by Name.
constexpr const char* kPeerListQuery =
    "SELECT r.*, m.Mobile, m.Birthday, m.\"Email 2\", m.\"Family Name\" FROM rolodex r "
    "LEFT JOIN more.rolomore m ON m.Name = r.Name ORDER BY r.Name COLLATE NOCASE";

void BM_ListOpens(benchmark::State& state) {
  Book& book = BookOf(int(state.range(0)));
  SqliteStatement query = Prepare(book.peer.get(), kPeerListQuery);
  std::size_t ours = 0, peer = 0;
  TimePaired(
      state,
      [&] {
        ContactList list;
        Check(list.Load(SharedTableEngine()).Done(), "loading the list");
        ours = list.Count();
      },
      [&] {
        std::vector<ContactRow> rows;
        while (sqlite3_step(query.get()) == SQLITE_ROW) {
          const bool mobile = sqlite3_column_type(query.get(), 9) != SQLITE_NULL;
          rows.push_back({ColumnText(query.get(), 0), ColumnText(query.get(), mobile ? 9 : 4),
                          ColumnText(query.get(), 7), ColumnText(query.get(), 2)});
        }
        sqlite3_reset(query.get());
        peer = rows.size();
      });
  // The book also holds the records the insert benchmark added.
  Check(ours == peer && ours >= std::size_t(state.range(0)), "the rows listed");
}

// One letter typed into the filter of a list showing everyone: the widest step, a pass over
// every contact. The peer asks the same of the table with LIKE over the same texts.
void BM_ListFilterLetter(benchmark::State& state) {
  Book& book = BookOf(int(state.range(0)));
  ContactList list;
  Check(list.Load(SharedTableEngine()).Done(), "loading the list");
  SqliteStatement query = Prepare(
      book.peer.get(),
      "SELECT r.Name FROM rolodex r LEFT JOIN more.rolomore m ON m.Name = r.Name WHERE "
      "(r.Name || r.Address || r.Company || r.Title || r.\"Home Phone Number\" || "
      "coalesce(r.\"Work Phone Number\", '') || coalesce(r.\"Fax Phone Number\", '') || "
      "r.Email || r.Notes || coalesce(m.Mobile, '') || coalesce(m.Birthday, '')) "
      "LIKE '%7%' ORDER BY r.Name COLLATE NOCASE");
  std::size_t ours = 0, peer = 0;
  TimePairedPrepared(
      state, [&] { list.SetFilter(""); },
      [&] {
        list.SetFilter("7");
        ours = list.Count();
      },
      [&] {
        std::size_t rows = 0;
        while (sqlite3_step(query.get()) == SQLITE_ROW) ++rows;
        sqlite3_reset(query.get());
        peer = rows;
      });
  Check(ours == peer && ours > 0, "the rows kept");
}

// The day's schedule list as the window loads it, 20 entries of the day with the day's birthdays
// after them (ours) and without (peer), both lists on one schedule in the book's folder.
void BM_DayListWithBirthdays(benchmark::State& state) {
  std::filesystem::current_path(BookOf(int(state.range(0))).directory);
  constexpr CalendarDate kDay{2026, 14, 4};  // April 14
  ScheduleModel model;
  Check(model.Open().Ok(), "opening the schedule");
  std::vector<ScheduleEntry> entries;
  model.EntriesOf(kDay, entries);
  for (int i = int(entries.size()); i < 20; ++i) {
    const int hour = 8 + i / 2;
    char time[24];
    std::snprintf(time, sizeof time, "%02d:%02d%s", hour, i % 2 * 30, hour >= 12 ? "PM" : "AM");
    Check(model.Add({"April 14, 2026", time, "Appointment " + std::to_string(i), "", 0}, {}).Ok(),
          "adding the day's entries");
  }
  TScheduleListBox plain(nullptr, model), withBirthdays(nullptr, model);
  ShowBirthdaysIn(withBirthdays);
  plain.SetDate(kDay);
  withBirthdays.SetDate(kDay);
  TimePairedMicroseconds(
      state, [&] { withBirthdays.LoadDay(); }, [&] { plain.LoadDay(); });
  Check(withBirthdays.GetEntryCount() == 20 && plain.GetEntryCount() == 20 &&
            !withBirthdays.ExtraLinesShown().empty() && plain.ExtraLinesShown().empty(),
        "the day's entries and birthdays");
  state.counters["birthdays"] = double(withBirthdays.ExtraLinesShown().size());
  // The birthday lines alone, without the list's items: the part the query costs.
  const auto start = std::chrono::steady_clock::now();
  constexpr int kQueries = 1000;
  for (int i = 0; i < kQueries; ++i) {
    benchmark::DoNotOptimize(BirthdayLinesOf(SharedTableEngine(), kDay));
  }
  state.counters["lines_us"] =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
      kQueries;
  model.Close();
}

// The same lists stepped day by day through a week, as the arrows of the month calendar step
// them: each day brings other birthday lines, which the list takes into the rows it has.
void BM_DayListWithBirthdaysStepping(benchmark::State& state) {
  std::filesystem::current_path(BookOf(int(state.range(0))).directory);
  ScheduleModel model;
  Check(model.Open().Ok(), "opening the schedule");
  constexpr int kDays = 7;
  for (int d = 0; d < kDays; ++d) {
    const std::string date = "April " + std::to_string(14 + d) + ", 2026";
    std::vector<ScheduleEntry> entries;
    model.EntriesOf({2026, std::uint8_t(14 + d), 4}, entries);
    for (int i = int(entries.size()); i < 20; ++i) {
      const int hour = 8 + i / 2;
      char time[24];
      std::snprintf(time, sizeof time, "%02d:%02d%s", hour, i % 2 * 30, hour >= 12 ? "PM" : "AM");
      Check(model.Add({date, time, "Appointment " + std::to_string(i), "", 0}, {}).Ok(),
            "adding the days' entries");
    }
  }
  TScheduleListBox plain(nullptr, model), withBirthdays(nullptr, model);
  ShowBirthdaysIn(withBirthdays);
  int oursDay = 0, peerDay = 0;
  const auto step = [](TScheduleListBox& list, int& day) {
    list.SetDate({2026, std::uint8_t(14 + day), 4});
    list.LoadDay();
    day = (day + 1) % kDays;
  };
  TimePairedMicroseconds(
      state, [&] { step(withBirthdays, oursDay); }, [&] { step(plain, peerDay); });
  Check(withBirthdays.GetEntryCount() == 20 && plain.GetEntryCount() == 20 &&
            !withBirthdays.ExtraLinesShown().empty() && plain.ExtraLinesShown().empty(),
        "the days' entries and birthdays");
  model.Close();
}

}  // namespace

BENCHMARK(BM_DayListWithBirthdays)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DayListWithBirthdaysStepping)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListOpens)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFilterLetter)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNearTheEnd)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchMatchingNothing)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepForward)->Arg(1000)->Arg(100000)->Iterations(900)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBackward)->Arg(1000)->Arg(100000)->Iterations(900)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertAddress)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  MessageBoxRecorder boxes;
  const auto start = std::filesystem::current_path();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Books().clear();
  std::filesystem::current_path(start);
  if (!boxes.Shown().empty()) {
    std::fprintf(stderr, "address_bench: the store showed \"%s\"\n", boxes.Shown()[0].text.c_str());
    return 1;
  }
  return 0;
}
