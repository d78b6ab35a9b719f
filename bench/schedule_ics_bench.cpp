// iCalendar, Find and repeating entries against plain peers in the same run:
// - importing a file of 10,000 events into an empty folder, against libical reading the whole
//   file at once and SQLite taking the rows in one transaction;
// - exporting 100,000 entries, against a direct SQLite query and libical writing one calendar;
// - Find over 100,000 entries in the loaded index, against SQLite's LIKE on the same table
//   (which folds ASCII only), and loading that index against reading the table once;
// - loading a day with 1,000 yearly repeating entries in the store, against the same store
//   whose 1,000 entries do not repeat; and the day's alarm rebuild on both, which is where the
//   repeating entries are read (at start-up and at each new day).
// Each reports ours, peer and ratio (ours / peer).
#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <sqlite3.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "bench/offscreen_main.h"
#include "bench/paired_timing.h"
#include "bench/store_bench_support.h"
#include "platform/dialogs/message_box.h"
#include "schedule/ics_export.h"
#include "schedule/schedule_folder.h"
#include "schedule/schedule_list_box.h"
#include "schedule/schedule_search.h"
#include "schedule/time_text.h"

namespace {

// Times pairs of callables doing matching work and reports counters that show how much each side
// handled. EntryNumber is the one source of test data: Fill writes its entries straight into the
// database files, while ImportFile turns them into calendar text. The export and both Find
// benchmarks share one folder through Large(), and the day and alarm benchmarks each build two
// DayFolders that differ only in their repeat rules. File names are relative, so a folder must be
// made current before it is filled or opened. CalendarDate lists year, day, month, so this
// constant is 15 June 2020.
constexpr CalendarDate kToday{2020, 15, 6};

// The i-th of n entries spread over ten years from 2015, at distinct minutes.
ScheduleEntry EntryNumber(int i, int n) {
  // The ten years hold 3653 days, so the offset i * 3652 / n stays inside them for i below n.
  // Entry 4000 of 10,000 gets offset 1460, which is 31 December 2018.
  const CalendarDate day = DateOfDayNumber(DayNumber({2015, 1, 1}) + std::int64_t(i) * 3652 / n);
  // 37 shares no factor with 1440, so a time comes back only after 1440 entries, far more than
  // fall on one day at the sizes used here; Date and Time together therefore stay unique. Entry
  // 4000 gives 148000, which is 1120 modulo 1440 and so 18:40. The minute needs no modulo 1440
  // because 60 divides 1440.
  ScheduleEntry entry{FormatDateText(day), FormatStoredTime((i * 37) % 1440 / 60, (i * 37) % 60),
                      (i % 50 == 0 ? "Dentist visit " : "Appointment number ") + std::to_string(i),
                      "Bring the papers.\nCall first.", i % 3 == 0 ? 1 : 0};
  return entry;
}

// Fills the folder's tables (made by a ScheduleFolder) directly, in one transaction.
void Fill(int entries, int yearlyEvery) {
  {
    // The inner block destroys the model and the folder once the tables exist, before the direct
    // connections below are opened.
    ScheduleModel model;
    Check(model.Open().Ok(), "creating the tables");
    ScheduleFolder maker(model);
    Check(maker.Open() == 0, "creating the tables");
  }
  SqliteDatabase schedule, repeat;
  Check(OpenWritableFile("schedule.db", false, schedule) == 0, "opening schedule.db");
  Check(OpenWritableFile("repeat.db", false, repeat) == 0, "opening repeat.db");
  // The values go in by position, so the binds below must keep the table's column order: date,
  // time, title, alarm, note. Both statements are declared after the connections and so are
  // destroyed before them.
  SqliteStatement insert = Prepare(schedule.get(), "INSERT INTO schedule VALUES (?, ?, ?, ?, ?)");
  SqliteStatement rule = Prepare(repeat.get(), "INSERT INTO repeat VALUES (?, ?, 'Yearly', NULL)");
  // One transaction for each file spares a commit for every row.
  ExecuteSql(schedule.get(), "BEGIN");
  ExecuteSql(repeat.get(), "BEGIN");
  for (int i = 0; i < entries; ++i) {
    const ScheduleEntry e = EntryNumber(i, entries);
    sqlite3_bind_text(insert.get(), 1, e.date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.get(), 2, e.time.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.get(), 3, e.title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert.get(), 4, e.alarm);
    sqlite3_bind_text(insert.get(), 5, e.note.c_str(), -1, SQLITE_TRANSIENT);
    Check(sqlite3_step(insert.get()) == SQLITE_DONE, "a fill insert");
    // A statement that has run to SQLITE_DONE is reset before new values can be bound to it.
    sqlite3_reset(insert.get());
    // Testing for 0 first also keeps the modulo from dividing by zero. The rule carries the same
    // date and time as the entry it belongs to.
    if (yearlyEvery > 0 && i % yearlyEvery == 0) {
      sqlite3_bind_text(rule.get(), 1, e.date.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(rule.get(), 2, e.time.c_str(), -1, SQLITE_TRANSIENT);
      Check(sqlite3_step(rule.get()) == SQLITE_DONE, "a rule insert");
      sqlite3_reset(rule.get());
    }
  }
  ExecuteSql(schedule.get(), "COMMIT");
  ExecuteSql(repeat.get(), "COMMIT");
}

// Builds the text once, with a fixed stamp and numbered identifiers, so each run and both sides
// read identical input. Every tenth event repeats weekly, which makes 1000 of 10,000.
std::string ImportFile(int events) {
  std::ostringstream out;
  IcsWriter writer(out, "20200615T120000Z");
  for (int i = 0; i < events; ++i) {
    IcsEvent event{EntryNumber(i, events), {}, "event-" + std::to_string(i) + "@bench"};
    if (i % 10 == 0) event.rule.kind = RepeatKind::kWeekly;
    writer.Write(event);
  }
  writer.Finish();
  return out.str();
}

void BM_Import10000Events(benchmark::State& state) {
  MessageBoxRecorder boxes;
  const std::string file = ImportFile(10000);
  const auto base = MakeCurrentBenchDirectory("solvenna-ics-import-bench");
  int round = 0;
  IcsImportCounts counts;
  TimePaired(
      state,
      [&] {
        // The callable leaves the process in its own subfolder, so both sides first return to the
        // base; the peer's relative file name depends on it.
        std::filesystem::current_path(base);
        // Only this side advances the round. The peer reads the same counter for its file name, so
        // its names stay distinct as long as the two callables take turns.
        const auto dir = base / ("ours-" + std::to_string(round++));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        TableEngine engine;
        ScheduleModel model(engine);
        Check(model.Open().Ok(), "opening the folder");
        ScheduleFolder folder(model);
        Check(folder.Open() == 0, "opening the folder");
        std::istringstream in(file);
        counts = folder.Import(in, kToday);
      },
      [&] {
        std::filesystem::current_path(base);
        const std::string name = "peer-" + std::to_string(round) + ".db";
        SqliteDatabase db;
        Check(OpenWritableFile(name, true, db) == 0, "the peer file");
        ExecuteSql(db.get(),
                   "CREATE TABLE schedule (Date TEXT, Time TEXT, Title TEXT, Alarm "
                   "INTEGER, Note TEXT, PRIMARY KEY (Date, Time))");
        SqliteStatement insert = Prepare(db.get(), "INSERT INTO schedule VALUES (?, ?, ?, ?, ?)");
        icalcomponent* calendar = icalparser_parse_string(file.c_str());
        ExecuteSql(db.get(), "BEGIN");
        // libical keeps the position of this walk inside the calendar itself, so the loop must not
        // start another walk over the same component.
        for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             e; e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
          const icaltimetype start = icalcomponent_get_dtstart(e);
          const std::string date = FormatDateText(
              {std::int16_t(start.year), std::uint8_t(start.day), std::uint8_t(start.month)});
          const std::string time = FormatStoredTime(start.hour, start.minute);
          sqlite3_bind_text(insert.get(), 1, date.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(insert.get(), 2, time.c_str(), -1, SQLITE_TRANSIENT);
          // The text belongs to the event; SQLITE_TRANSIENT makes SQLite take its own copy.
          sqlite3_bind_text(insert.get(), 3, icalcomponent_get_summary(e), -1, SQLITE_TRANSIENT);
          sqlite3_bind_int(insert.get(), 4, 0);
          sqlite3_bind_text(insert.get(), 5, icalcomponent_get_description(e), -1,
                            SQLITE_TRANSIENT);
          sqlite3_step(insert.get());
          sqlite3_reset(insert.get());
        }
        ExecuteSql(db.get(), "COMMIT");
        icalcomponent_free(calendar);
      });
  // The counts are overwritten in each round, so this reports the last import.
  state.counters["added"] = counts.added;
  // Steps out of the folder first, so that the process is not left in a directory that has been
  // deleted.
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(base);
}

// A folder of 100,000 entries, made once.
struct LargeFolder {
  std::filesystem::path directory;
  // Declared before the stores built on it, so it is destroyed after them.
  TableEngine engine;
  std::unique_ptr<ScheduleModel> model;
  std::unique_ptr<ScheduleFolder> folder;
  SqliteDatabase peer;
  // What the Find index is read from.
  std::unique_ptr<ScheduleTable> table;
  std::unique_ptr<RepeatBook> book;

  LargeFolder() {
    // Must come before Fill, which opens its files by relative name.
    directory = MakeCurrentBenchDirectory("solvenna-ics-large-bench");
    Fill(100000, 0);
    model = std::make_unique<ScheduleModel>(engine);
    Check(model->Open().Ok(), "opening the folder");
    folder = std::make_unique<ScheduleFolder>(*model);
    Check(folder->Open() == 0, "opening the folder");
    Check(OpenWritableFile((directory / "schedule.db").string(), false, peer) == 0, "the peer");
    table = std::make_unique<ScheduleTable>(engine);
    Check(table->OpenStore() == 0, "opening the table");
    book = std::make_unique<RepeatBook>(engine);
    Check(book->Open() == 0, "opening the rules");
  }

  // Closes the stores and the peer connection before their files are removed. The error_code
  // overloads keep a failed clean-up from throwing, which would end the program from within a
  // destructor.
  ~LargeFolder() {
    book.reset();
    if (table) table->CloseStore();
    table.reset();
    folder.reset();
    model.reset();
    peer.reset();
    std::error_code error;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
    std::filesystem::remove_all(directory, error);
  }
};

// Built on the first call, so a run that filters out the benchmarks using it never fills the large
// folder. Each caller fetches it before its timing starts.
LargeFolder& Large() {
  static LargeFolder large;
  return large;
}

void BM_Export100000Entries(benchmark::State& state) {
  MessageBoxRecorder boxes;
  LargeFolder& large = Large();
  std::size_t oursBytes = 0;
  TimePaired(
      state,
      [&] {
        std::ostringstream out;
        int written = 0;
        large.folder->Export(out, "20200615T120000Z", written);
        oursBytes = out.str().size();
      },
      [&] {
        SqliteStatement query =
            Prepare(large.peer.get(), "SELECT Date, Time, Title, Note FROM schedule");
        icalcomponent* calendar = icalcomponent_new_vcalendar();
        while (sqlite3_step(query.get()) == SQLITE_ROW) {
          icalcomponent* event = icalcomponent_new_vevent();
          const std::string date = ColumnText(query.get(), 0);
          const std::optional<CalendarDate> day = ReadDateText(date);
          // A date that cannot be read leaves the null time in place.
          icaltimetype start = icaltime_null_time();
          if (day) {
            start.year = day->year;
            start.month = day->month;
            start.day = day->day;
          }
          icalcomponent_add_property(event, icalproperty_new_dtstart(start));
          icalcomponent_add_property(event,
                                     icalproperty_new_summary(ColumnText(query.get(), 2).c_str()));
          icalcomponent_add_property(
              event, icalproperty_new_description(ColumnText(query.get(), 3).c_str()));
          // The calendar takes over the event, so freeing the calendar at the end frees all of
          // them.
          icalcomponent_add_component(calendar, event);
        }
        // The _r form returns a buffer that the caller owns and must free itself.
        char* text = icalcomponent_as_ical_string_r(calendar);
        icalmemory_free_buffer(text);
        icalcomponent_free(calendar);
      });
  state.counters["bytes"] = double(oursBytes);
}

void BM_Find100000Entries(benchmark::State& state) {
  MessageBoxRecorder boxes;
  LargeFolder& large = Large();
  ScheduleSearchIndex index;
  // The index is loaded and the query prepared once, outside the timing, so only the searches are
  // compared.
  index.Load(*large.table, *large.book, kToday);
  SqliteStatement query = Prepare(large.peer.get(),
                                  "SELECT Date, Time, Title FROM schedule WHERE Title LIKE ?1 OR "
                                  "Note LIKE ?1 ORDER BY Date, Time LIMIT 1000");
  std::size_t found = 0;
  // Titles 0, 50, 100 and so on up to 99,950 contain "Dentist", 2000 in all, so the limit of 1000
  // cuts the peer's result short. Our side is given the same limit.
  TimePairedMicroseconds(
      state, [&] { found = index.Find("DENTIST", 1000).size(); },
      [&] {
        // Rewinds the statement finished in the round before; without this the new bind would be
        // refused.
        sqlite3_reset(query.get());
        sqlite3_bind_text(query.get(), 1, "%DENTIST%", -1, SQLITE_STATIC);
        while (sqlite3_step(query.get()) == SQLITE_ROW) {
        }
      });
  state.counters["found"] = double(found);
}

void BM_LoadFindIndex100000Entries(benchmark::State& state) {
  MessageBoxRecorder boxes;
  LargeFolder& large = Large();
  TimePaired(
      state,
      [&] {
        // A fresh index in each round, so every load starts from nothing.
        ScheduleSearchIndex index;
        index.Load(large.engine, *large.book, kToday);
        benchmark::DoNotOptimize(index.Size());
      },
      [&] {
        SqliteStatement query =
            Prepare(large.peer.get(), "SELECT Date, Time, Title, Note, Alarm FROM schedule");
        std::size_t bytes = 0;
        while (sqlite3_step(query.get()) == SQLITE_ROW) bytes += ColumnText(query.get(), 2).size();
        benchmark::DoNotOptimize(bytes);
      });
}

// A list set up on a folder of 10,000 entries, every tenth of them repeating yearly or none.
struct DayFolder {
  std::filesystem::path directory;
  TableEngine engine;
  std::unique_ptr<ScheduleModel> model;
  std::unique_ptr<TScheduleListBox> list;

  explicit DayFolder(bool repeating) {
    // The two names differ because both folders exist at the same time within one benchmark, and
    // making a folder wipes any earlier one of that name.
    directory = MakeCurrentBenchDirectory(repeating ? "solvenna-day-repeats-bench"
                                                    : "solvenna-day-plain-bench");
    Fill(10000, repeating ? 10 : 0);
    model = std::make_unique<ScheduleModel>(engine);
    list = std::make_unique<TScheduleListBox>(nullptr, *model);
    list->SetupWindow();
  }

  ~DayFolder() {
    // The list was given a reference to the model, so it goes first.
    list.reset();
    model.reset();
    std::error_code error;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
    std::filesystem::remove_all(directory, error);
  }

  int Load() {
    // Clearing first makes the count that of a single load.
    list->ClearEntries();
    list->LoadDay();
    return list->GetEntryCount();
  }
};

void BM_LoadDayWith1000RepeatingEntries(benchmark::State& state) {
  MessageBoxRecorder boxes;
  DayFolder repeating(true);
  DayFolder plain(false);
  // The day of entry 4000, whose series falls on it each year.
  const CalendarDate day = *ReadDateText(EntryNumber(4000, 10000).date);
  // Both folders store entries 3998 to 4000 on this day, 31 December 2018. In the repeating one,
  // entries 2000 and 3000, first set on the same date in 2016 and 2017, also recur on it.
  repeating.list->SetDate(day);
  plain.list->SetDate(day);
  int shownOurs = 0, shownPeer = 0;
  TimePairedMicroseconds(
      state, [&] { shownOurs = repeating.Load(); }, [&] { shownPeer = plain.Load(); });
  state.counters["shown_with_repeats"] = shownOurs;
  state.counters["shown_without"] = shownPeer;
}

void BM_RebuildAlarmsWith1000RepeatingEntries(benchmark::State& state) {
  MessageBoxRecorder boxes;
  DayFolder repeating(true);
  DayFolder plain(false);
  // Both folders hold the same 10,000 entries, so the ratio shows what the rules add.
  TimePaired(
      state, [&] { repeating.model->RebuildAlarms(); }, [&] { plain.model->RebuildAlarms(); });
}

}  // namespace

// The fixed three iterations replace the library's own choice of how often to repeat these long
// runs. The microsecond unit below goes with the benchmarks that use TimePairedMicroseconds, so a
// change to one needs the other.
BENCHMARK(BM_Import10000Events)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Export100000Entries)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Find100000Entries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFindIndex100000Entries)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadDayWith1000RepeatingEntries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildAlarmsWith1000RepeatingEntries)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks<QApplication>(argc, argv);
}
