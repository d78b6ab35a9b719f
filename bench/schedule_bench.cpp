// The schedule store against direct SQLite queries on a copy of the same file, in the same run:
// loading a day of 20 entries as the schedule list does, the alarm rebuild of a day, one
// insert and one edit, and Find's index of every entry, on schedules of 1,000 to 100,000 entries over ten years. Each benchmark
// times both, interleaved, and reports ours_us, peer_us and ratio (ours / peer). Besides, ours
// against ours: a day of 1,000 repeating entries listed, and its alarms built, with 10,000 days
// left out of the series and 10,000 reminders in the tables against the same without them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "platform/tables/table_engine_sqlite.h"
#include "schedule/calendar_date.h"
#include "schedule/repeat_book.h"
#include "schedule/schedule_model.h"
#include "schedule/schedule_search.h"
#include "schedule/schedule_table.h"
#include "bench/paired_timing.h"
#include "bench/store_bench_support.h"

namespace {


constexpr int kDays = 3653;
constexpr int kEntriesOfTheDay = 20;
const CalendarDate kTheDay{2020, 15, 6};

std::string TimeText(int minuteOfDay) {
  const int hour = minuteOfDay / 60;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d%s", hour, minuteOfDay % 60, hour >= 12 ? "PM" : "AM");
  return text;
}

CalendarDate DayOf(int index) {
  // Days of 2015 to 2024, counted with a 31-day month grid folded onto real month lengths.
  static const int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int year = 2015;
  for (;;) {
    const int yearLength = (year % 4 == 0) ? 366 : 365;
    if (index < yearLength) break;
    index -= yearLength;
    ++year;
  }
  int month = 0;
  for (;;) {
    const int length = kLengths[month] + (month == 1 && year % 4 == 0 ? 1 : 0);
    if (index < length) break;
    index -= length;
    ++month;
  }
  return {std::int16_t(year), std::uint8_t(index + 1), std::uint8_t(month + 1)};
}

// A schedule of the given size in its own directory: the store open on schedule.db, and a
// direct connection on peer.db, a copy made before either was opened.
struct Schedule {
  std::filesystem::path directory;
  std::unique_ptr<ScheduleTable> store;
  SqliteDatabase peer;
  // Keys inserted so far on each side; each file gets its own fresh keys.
  int oursInserted = 0;
  int peerInserted = 0;

  explicit Schedule(int entries) {
    directory = MakeCurrentBenchDirectory("solvenna-schedule-bench-" + std::to_string(entries));
    {
      ScheduleTable maker;
      Check(maker.OpenStore() == 0 && maker.CloseStore() == 0, "creating the table");
    }
    Fill(entries);
    std::filesystem::copy_file("schedule.db", "peer.db");
    store = std::make_unique<ScheduleTable>();
    Check(store->OpenStore() == 0, "opening the store");
    Check(OpenWritableFile((directory / "peer.db").string(), false, peer) == 0, "opening the copy");
  }

  ~Schedule() {
    store->CloseStore();
    peer.reset();
    std::error_code error;
    std::filesystem::remove_all(directory, error);
  }

  // The day's 20 entries, the rest spread evenly over the other days; every third has an alarm.
  static void Fill(int entries) {
    SqliteDatabase db;
    Check(OpenWritableFile("schedule.db", false, db) == 0, "filling");
    SqliteStatement insert;
    Check(PrepareStatement(db.get(), "INSERT INTO schedule VALUES (?, ?, ?, ?, ?)", insert) == 0,
          "preparing the fill");
    ExecuteSql(db.get(), "BEGIN");
    const std::string theDay = FormatDateText(kTheDay);
    auto add = [&](const std::string& date, int minute, int n) {
      const std::string time = TimeText(minute);
      const std::string title = "Appointment number " + std::to_string(n);
      sqlite3_bind_text(insert.get(), 1, date.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert.get(), 2, time.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert.get(), 3, title.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert.get(), 4, n % 3 == 0);
      sqlite3_bind_text(insert.get(), 5, "Bring the papers.\r\nCall first.", -1, SQLITE_STATIC);
      Check(sqlite3_step(insert.get()) == SQLITE_DONE, "a fill insert");
      sqlite3_reset(insert.get());
    };
    for (int i = 0; i < kEntriesOfTheDay; ++i) add(theDay, 8 * 60 + 29 * i, i);
    const int rest = entries - kEntriesOfTheDay;
    for (int i = 0; i < rest; ++i) {
      const long long day = (long long)i * kDays / rest;
      const std::string date = FormatDateText(DayOf(int(day)));
      if (date == theDay) continue;
      add(date, (i * 37) % 1440, i);
    }
    ExecuteSql(db.get(), "COMMIT");
  }
};

// The open fixtures by size. They are closed at the end of main, while the table engine and
// the message box recorder still exist, not by the destructors run at exit.
std::map<int, std::unique_ptr<Schedule>>& Schedules() {
  static std::map<int, std::unique_ptr<Schedule>> schedules;
  return schedules;
}

Schedule& ScheduleOf(int entries) {
  auto& schedule = Schedules()[entries];
  if (!schedule) schedule = std::make_unique<Schedule>(entries);
  return *schedule;
}


void BM_LoadDay(benchmark::State& state) {
  Schedule& schedule = ScheduleOf(int(state.range(0)));
  const std::string day = FormatDateText(kTheDay);
  SqliteStatement query = Prepare(schedule.peer.get(),
                                  "SELECT Date, Time, Title, Note, Alarm FROM schedule "
                                  "WHERE Date = ?1 ORDER BY Time");
  std::vector<ScheduleEntry> ours, peer;
  TimePairedMicroseconds(
      state,
      [&] {
        ours.clear();
        for (bool next = false; schedule.store->FindDate(day, next) == 0; next = true) {
          ScheduleEntry entry;
          if (schedule.store->ReadCurrentEntry(entry) == 0) ours.push_back(std::move(entry));
        }
      },
      [&] {
        peer.clear();
        sqlite3_bind_text(query.get(), 1, day.data(), int(day.size()), SQLITE_STATIC);
        while (sqlite3_step(query.get()) == SQLITE_ROW) {
          peer.push_back({ColumnText(query.get(), 0), ColumnText(query.get(), 1),
                          ColumnText(query.get(), 2), ColumnText(query.get(), 3),
                          sqlite3_column_int(query.get(), 4)});
        }
        sqlite3_reset(query.get());
      });
  Check(ours.size() == kEntriesOfTheDay && ours == peer, "the day's entries");
}

void BM_AlarmRebuild(benchmark::State& state) {
  Schedule& schedule = ScheduleOf(int(state.range(0)));
  const std::string day = FormatDateText(kTheDay);
  SqliteStatement query = Prepare(
      schedule.peer.get(), "SELECT Time, Title FROM schedule WHERE Date = ?1 AND Alarm <> 0");
  std::vector<std::string> ours, peer;
  TimePairedMicroseconds(
      state,
      [&] {
        ours.clear();
        ScheduleTable& store = *schedule.store;
        for (bool next = false; store.FindDate(day, next) == 0; next = true) {
          std::int32_t alarm = 0;
          std::string time, title;
          if (store.GetField(ScheduleField::kAlarm, alarm) == 0 && alarm == 0) continue;
          if (store.GetField(ScheduleField::kTime, time) == 0 &&
              store.GetField(ScheduleField::kTitle, title) == 0) {
            ours.push_back(time + title);
          }
        }
      },
      [&] {
        peer.clear();
        sqlite3_bind_text(query.get(), 1, day.data(), int(day.size()), SQLITE_STATIC);
        while (sqlite3_step(query.get()) == SQLITE_ROW) {
          peer.push_back(ColumnText(query.get(), 0) + ColumnText(query.get(), 1));
        }
        sqlite3_reset(query.get());
      });
  Check(!ours.empty() && ours == peer, "the day's alarms");
}

void BM_InsertEntry(benchmark::State& state) {
  Schedule& schedule = ScheduleOf(int(state.range(0)));
  SqliteStatement insert =
      Prepare(schedule.peer.get(), "INSERT INTO schedule VALUES (?1, ?2, ?3, ?4, ?5)");
  TimePairedMicroseconds(
      state,
      [&] {
        const int n = schedule.oursInserted++;
        const ScheduleEntry entry{"Inserted " + std::to_string(n / 1000), TimeText(n % 1000),
                                  "New entry", "", 1};
        Check(schedule.store->InsertEntry(entry) == 0, "our insert");
      },
      [&] {
        const int n = schedule.peerInserted++;
        const std::string date = "Inserted " + std::to_string(n / 1000);
        const std::string time = TimeText(n % 1000);
        sqlite3_bind_text(insert.get(), 1, date.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert.get(), 2, time.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert.get(), 3, "New entry", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert.get(), 4, 1);
        sqlite3_bind_null(insert.get(), 5);
        Check(sqlite3_step(insert.get()) == SQLITE_DONE, "the peer's insert");
        sqlite3_reset(insert.get());
      });
}

// The edit of the schedule list: find the entry by its key, read it, overwrite it.
void BM_EditEntry(benchmark::State& state) {
  Schedule& schedule = ScheduleOf(int(state.range(0)));
  const std::string day = FormatDateText(kTheDay);
  const std::string time = TimeText(8 * 60 + 29 * 7);
  SqliteStatement select = Prepare(schedule.peer.get(),
                                   "SELECT Date, Time, Title, Note, Alarm FROM schedule "
                                   "WHERE Date = ?1 AND Time = ?2");
  SqliteStatement update = Prepare(schedule.peer.get(),
                                   "UPDATE schedule SET Title = ?3, Note = ?4, Alarm = ?5 "
                                   "WHERE Date = ?1 AND Time = ?2");
  int round = 0;
  TimePairedMicroseconds(
      state,
      [&] {
        ScheduleTable& store = *schedule.store;
        ScheduleEntry entry;
        Check(store.FindEntryByKey(day, time) == 0 && store.FetchCurrentEntry() == 0 &&
                  store.ReadCurrentEntry(entry) == 0,
              "finding our entry");
        entry.title = "Edited " + std::to_string(round);
        Check(store.UpdateCurrentEntry(entry) == 0, "our update");
      },
      [&] {
        sqlite3_bind_text(select.get(), 1, day.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(select.get(), 2, time.c_str(), -1, SQLITE_STATIC);
        Check(sqlite3_step(select.get()) == SQLITE_ROW, "finding the peer's entry");
        const std::string note = ColumnText(select.get(), 3);
        const int alarm = sqlite3_column_int(select.get(), 4);
        sqlite3_reset(select.get());
        const std::string title = "Edited " + std::to_string(round);
        sqlite3_bind_text(update.get(), 1, day.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(update.get(), 2, time.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(update.get(), 3, title.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(update.get(), 4, note.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(update.get(), 5, alarm);
        Check(sqlite3_step(update.get()) == SQLITE_DONE, "the peer's update");
        sqlite3_reset(update.get());
        ++round;
      });
}

// Find's index of every entry, read as the Find command reads it, against one SELECT of the
// same rows.
void BM_FindIndex(benchmark::State& state) {
  Schedule& schedule = ScheduleOf(int(state.range(0)));
  RepeatBook repeats;
  Check(repeats.Open() == 0, "opening the repeat rules");
  SqliteStatement query = Prepare(schedule.peer.get(),
                                  "SELECT Date, Time, Title, Note, Alarm FROM schedule "
                                  "ORDER BY Date, Time");
  ScheduleSearchIndex index;
  std::vector<ScheduleEntry> peer;
  TimePairedMicroseconds(
      state, [&] { index.Load(SharedTableEngine(), repeats, kTheDay); },
      [&] {
        peer.clear();
        while (sqlite3_step(query.get()) == SQLITE_ROW) {
          peer.push_back({ColumnText(query.get(), 0), ColumnText(query.get(), 1),
                          ColumnText(query.get(), 2), ColumnText(query.get(), 3),
                          sqlite3_column_int(query.get(), 4)});
        }
        sqlite3_reset(query.get());
      });
  Check(index.Size() == peer.size() && index.Size() > 0, "the index's entries");
}

// 1,000 daily series starting before the day, and 9,000 single entries on other days; with
// extras, 10 days left out of each series (none of them the day) and a reminder for every
// entry. The model is opened afresh on the filled tables, as at a start.
struct SeriesSchedule {
  static constexpr int kSeries = 1000;
  static constexpr int kSingles = 9000;
  static constexpr int kExceptionsPerSeries = 10;
  std::filesystem::path directory;
  std::unique_ptr<ScheduleModel> model;

  explicit SeriesSchedule(bool extras) {
    directory = MakeCurrentBenchDirectory(std::string("solvenna-series-bench-") +
                                          (extras ? "extras" : "plain"));
    {
      ScheduleModel filler;
      Check(filler.Open().Ok(), "opening the tables to fill");
      ScheduleTable& store = filler.Store();
      Check(store.BeginChanges() == 0 && filler.Repeats().BeginChanges() == 0 &&
                filler.Exceptions().BeginChanges() == 0 && filler.Reminders().BeginChanges() == 0,
            "beginning the fill");
      const CalendarDate start{2020, 1, 1};
      const RepeatRule daily{RepeatKind::kDaily, std::nullopt};
      for (int i = 0; i < kSeries; ++i) {
        const ScheduleEntry entry{FormatDateText(start), TimeText(i), "Series " + std::to_string(i),
                                  "Bring the papers.", i % 3 == 0};
        Check(store.InsertEntry(entry) == 0, "a series' entry");
        Check(filler.Repeats().Set(entry.date, entry.time, daily) == 0, "a series' rule");
        if (!extras) continue;
        for (int k = 0; k < kExceptionsPerSeries; ++k) {
          const CalendarDate left = DateOfDayNumber(DayNumber(start) + 1 + (i + 37 * k) % 150);
          Check(filler.Exceptions().Exclude({entry.date, entry.time}, left) == 0, "a day left out");
        }
        Check(filler.Reminders().Set({entry.date, entry.time}, 15) == 0, "a series' reminder");
      }
      for (int i = 0; i < kSingles; ++i) {
        const ScheduleEntry entry{FormatDateText(DayOf(i % kDays)), TimeText(i % 1440),
                                  "Single " + std::to_string(i), "", 1};
        if (entry.date == FormatDateText(kTheDay)) continue;
        if (store.InsertEntry(entry) != 0) continue;  // a minute taken already
        if (extras) Check(filler.Reminders().Set({entry.date, entry.time}, 60) == 0, "a reminder");
      }
      Check(store.EndChanges(true) == 0 && filler.Repeats().EndChanges(true) == 0 &&
                filler.Exceptions().EndChanges(true) == 0 &&
                filler.Reminders().EndChanges(true) == 0,
            "ending the fill");
      filler.Close();
    }
    model = std::make_unique<ScheduleModel>();
    Check(model->Open().Ok(), "opening the filled tables");
  }

  ~SeriesSchedule() {
    model->Close();
    model.reset();
    std::error_code error;
    std::filesystem::remove_all(directory, error);
  }
};

std::unique_ptr<SeriesSchedule>& SeriesSlot(bool extras) {
  static std::unique_ptr<SeriesSchedule> schedules[2];
  return schedules[extras ? 1 : 0];
}

SeriesSchedule& SeriesScheduleOf(bool extras) {
  auto& schedule = SeriesSlot(extras);
  if (!schedule) schedule = std::make_unique<SeriesSchedule>(extras);
  return *schedule;
}

void BM_DayOfSeriesWithExceptionsAndReminders(benchmark::State& state) {
  ScheduleModel& ours = *SeriesScheduleOf(true).model;
  ScheduleModel& plain = *SeriesScheduleOf(false).model;
  std::vector<ScheduleEntry> oursEntries, plainEntries;
  TimePairedMicroseconds(
      state, [&] { ours.EntriesOf(kTheDay, oursEntries); },
      [&] { plain.EntriesOf(kTheDay, plainEntries); });
  Check(oursEntries.size() == SeriesSchedule::kSeries && oursEntries == plainEntries,
        "the day's series");
}

void BM_AlarmsOfSeriesWithExceptionsAndReminders(benchmark::State& state) {
  ScheduleModel& ours = *SeriesScheduleOf(true).model;
  ScheduleModel& plain = *SeriesScheduleOf(false).model;
  // The alarms of the day from its start, whatever the day of the run.
  ScopedTestClock clock({kTheDay.year, kTheDay.month, kTheDay.day, 0, 0, 0});
  TimePairedMicroseconds(state, [&] { ours.RebuildAlarms(); }, [&] { plain.RebuildAlarms(); });
  Check(!ours.PendingAlarms().Empty() && !plain.PendingAlarms().Empty(), "the day's alarms");
}

}  // namespace

BENCHMARK(BM_LoadDay)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlarmRebuild)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertEntry)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditEntry)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindIndex)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayOfSeriesWithExceptionsAndReminders)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlarmsOfSeriesWithExceptionsAndReminders)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // A failure of the store would show a box; none may, and none is shown here.
  MessageBoxRecorder boxes;
  const auto start = std::filesystem::current_path();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Schedules().clear();
  SeriesSlot(true).reset();
  SeriesSlot(false).reset();
  std::filesystem::current_path(start);
  if (!boxes.Shown().empty()) {
    std::fprintf(stderr, "schedule_bench: the store showed \"%s\"\n",
                 boxes.Shown()[0].text.c_str());
    return 1;
  }
  return 0;
}
