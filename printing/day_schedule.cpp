#include "printing/day_schedule.h"

std::string ScheduleLineText(std::string_view time, std::string_view title) {
  std::string line;
  line.reserve(time.size() + 1 + title.size());
  line.append(time).append(" ").append(title);
  if (line.size() <= kScheduleLineMax) return line;
  std::size_t cut = kScheduleLineMax;
  // Back up over continuation bytes (10xxxxxx) so the cut falls before a whole character.
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  line.resize(cut);
  return line;
}
