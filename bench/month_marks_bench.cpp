// The marks of a month's days with entries, as the month calendar asks for them at every month
// change, against one direct SQLite query for the month's days that hold records, on schedules
// of 10,000 and 100,000 entries over ten years with 200 repeating entries. The peer sees only
// the days' own records (no series), so it is the floor. Reports ours_ms, peer_ms and ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "bench/paired_timing.h"
#include "bench/quiet_store_main.h"
#include "bench/store_bench_support.h"
#include "schedule/calendar_date.h"
#include "schedule/month_marks.h"
#include "schedule/repeat_rule.h"
#include "schedule/schedule_model.h"

namespace {

constexpr int kSeries = 200;
constexpr int kYear = 2020;
constexpr int kMonth = 6;

CalendarDate DayOf(int index) {
  // Days from January 1, 2015 on.
  CalendarDate day{2015, 1, 1};
  while (index-- > 0) {
    if (day.day < DaysInMonth(day.year, day.month)) {
      ++day.day;
    } else if (day.month < 12) {
      day = {day.year, 1, std::uint8_t(day.month + 1)};
    } else {
      day = {std::int16_t(day.year + 1), 1, 1};
    }
  }
  return day;
}

struct Schedule {
  std::filesystem::path directory;
  ScheduleModel model;
  SqliteDatabase peer;

  explicit Schedule(int entries) {
    directory = MakeCurrentBenchDirectory("solvenna-month-marks-bench-" + std::to_string(entries));
    Check(model.Open().Ok(), "opening the model");
    // Own records, spread over ten years but for one day in three.
    {
      SqliteDatabase db;
      Check(OpenWritableFile("schedule.db", false, db) == 0, "filling");
      SqliteStatement insert;
      Check(PrepareStatement(db.get(), "INSERT INTO schedule VALUES (?, ?, ?, ?, ?)", insert) == 0,
            "preparing the fill");
      ExecuteSql(db.get(), "BEGIN");
      for (int i = 0; i < entries; ++i) {
        const int dayIndex = int((long long)i * 3652 / entries);
        if (dayIndex % 3 == 0) continue;
        const std::string date = FormatDateText(DayOf(dayIndex));
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d%s", i % 24, (i * 7) % 60,
                      i % 24 >= 12 ? "PM" : "AM");
        const std::string title = "Appointment " + std::to_string(i);
        sqlite3_bind_text(insert.get(), 1, date.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 2, time, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 3, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert.get(), 4, 0);
        sqlite3_bind_text(insert.get(), 5, "", -1, SQLITE_STATIC);
        sqlite3_step(insert.get());  // a rare duplicate key is left out
        sqlite3_reset(insert.get());
      }
      ExecuteSql(db.get(), "COMMIT");
    }
    // Weekly and monthly series of the years before, most of them ended.
    for (int i = 0; i < kSeries; ++i) {
      const CalendarDate start = DayOf(i * 9);
      const RepeatKind kind = i % 2 == 0 ? RepeatKind::kWeekly : RepeatKind::kMonthly;
      const std::optional<CalendarDate> until =
          i % 4 == 0 ? std::nullopt : std::optional<CalendarDate>(DayOf(i * 9 + 400));
      Check(model.Add({FormatDateText(start), "23:59PM", "Series", "", 0}, {kind, until}).Ok(),
            "adding a series");
    }
    Check(model.RebuildAlarms().Ok(), "reading the series");
    Check(OpenWritableFile((directory / "schedule.db").string(), false, peer) == 0, "the peer");
  }

  ~Schedule() {
    model.Close();
    peer.reset();
    std::error_code error;
    std::filesystem::remove_all(directory, error);
  }
};

std::map<int, std::unique_ptr<Schedule>>& Schedules() {
  static std::map<int, std::unique_ptr<Schedule>> schedules;
  return schedules;
}

Schedule& ScheduleOf(int entries) {
  auto& schedule = Schedules()[entries];
  if (!schedule) schedule = std::make_unique<Schedule>(entries);
  return *schedule;
}

void BM_MonthMarks(benchmark::State& state) {
  Schedule& schedule = ScheduleOf(int(state.range(0)));
  std::string dates = "SELECT DISTINCT Date FROM schedule WHERE Date IN (";
  const int length = DaysInMonth(kYear, kMonth);
  for (int day = 1; day <= length; ++day) dates += day == 1 ? "?" : ", ?";
  dates += ")";
  SqliteStatement query = Prepare(schedule.peer.get(), dates.c_str());
  std::vector<std::string> texts;
  for (int day = 1; day <= length; ++day) {
    texts.push_back(FormatDateText({std::int16_t(kYear), std::uint8_t(day), std::uint8_t(kMonth)}));
  }
  std::size_t ours = 0, peer = 0;
  TimePaired(
      state, [&] { ours = DaysWithEntries(schedule.model, kYear, kMonth).size(); },
      [&] {
        std::set<std::string> days;
        for (std::size_t i = 0; i < texts.size(); ++i) {
          sqlite3_bind_text(query.get(), int(i + 1), texts[i].c_str(), -1, SQLITE_STATIC);
        }
        while (sqlite3_step(query.get()) == SQLITE_ROW) days.insert(ColumnText(query.get(), 0));
        sqlite3_reset(query.get());
        peer = days.size();
      });
  if (ours < peer) FailBenchmark(state, "fewer days marked than hold records");
  state.counters["days"] = double(ours);
}

}  // namespace

BENCHMARK(BM_MonthMarks)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  const int status = RunQuietStoreBenchmarks(argc, argv, "month_marks_bench");
  Schedules().clear();
  return status;
}
