// The one place the system date and time of day are read. Tests set the clock.
#pragma once

#include <optional>

struct SystemDateTime {
  int year = 0;
  int month = 0;   // 1 = January
  int day = 0;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;
  int second = 0;
  friend bool operator==(const SystemDateTime&, const SystemDateTime&) = default;
};

SystemDateTime CurrentDateTime();

// While set, CurrentDateTime answers this instant.
void SetClockForTesting(std::optional<SystemDateTime> now);

// RAII form for tests: sets the clock and clears it on destruction.
class ScopedTestClock {
 public:
  explicit ScopedTestClock(const SystemDateTime& now) { SetClockForTesting(now); }
  ~ScopedTestClock() { SetClockForTesting(std::nullopt); }
  void Set(const SystemDateTime& now) { SetClockForTesting(now); }
  ScopedTestClock(const ScopedTestClock&) = delete;
  ScopedTestClock& operator=(const ScopedTestClock&) = delete;
};
