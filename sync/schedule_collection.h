// The schedule as a synced calendar: its records keyed by date and time, server events stored
// through the iCalendar import mapping and the schedule model, records written as events by the
// iCalendar writer.
#pragma once

#include "sync/local_collection.h"

class ScheduleModel;

// The key of a schedule record: its date and time texts.
std::string ScheduleKey(const std::string& date, const std::string& time);

// The event of serverText with its SUMMARY, DESCRIPTION, RRULE and alarms replaced by those of
// the first event of ours; everything else of the server's (end, place, guests, other
// properties) stays as the server had it. Moved (the record went to another day or time): its
// start too, as ours, keeping the server's length (a DTEND becomes the DURATION it made) and
// a whole-day event whole-day; ours' time zone is added where the server's text lacks it, and
// a SEQUENCE counts up.
std::string MergeEventText(const std::string& serverText, const std::string& ours,
                           bool moved = false);

class ScheduleCollection : public LocalCollection {
 public:
  explicit ScheduleCollection(ScheduleModel& model) : model_(model) {}

  bool List(std::map<std::string, LocalRecord>& records) override;
  std::string Stamp() override;
  StoredResource Store(const std::string& text, const TakenTest& taken) override;
  bool Remove(const std::vector<std::string>& keys) override;
  std::optional<std::string> Resource(const std::string& key, const std::string& serverText,
                                      bool moved) override;
  std::string NewUid(const std::string& key) override;
  bool BeginBatch() override;
  bool EndBatch(bool keep) override;
  const char* ContentType() const override { return "text/calendar; charset=utf-8"; }
  const char* Extension() const override { return ".ics"; }
  bool IsCalendar() const override { return true; }

 private:
  ScheduleModel& model_;
};
