/*
 * Joins the current folder's path, the caller's commit count and a line for each table, in the
 * order given, into one text to compare with an earlier one.
 */
#include "sync/table_stamp.h"

#include <filesystem>

#include "platform/tables/table_file_stamp.h"

std::string TablesStamp(const std::vector<std::string_view>& tables, std::uint64_t changesHere) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) return {};
  std::string stamp = folder.string() + "\n" + std::to_string(changesHere) + "\n";
  for (std::string_view table : tables) {
    stamp += std::string(table) + ":" + StampText(StampOfTableFiles(table)) + "\n";
  }
  return stamp;
}
