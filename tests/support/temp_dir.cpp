/*
 * Gives a test a folder of its own by moving the whole process into it and back, and reads and
 * writes whole files byte for byte.
 */
#include "tests/support/temp_dir.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

ScopedTempCurrentDir::ScopedTempCurrentDir() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "solvenna-test-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern, which then holds the real name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  // Symbolic links are resolved, so path_ agrees with what current_path() reports afterwards.
  path_ = std::filesystem::canonical(pattern);
  std::filesystem::current_path(path_);
}

ScopedTempCurrentDir::~ScopedTempCurrentDir() {
  std::error_code ec;
  // The process steps out before the directory it stands in is removed.
  std::filesystem::current_path(previous_, ec);
  // Tests may leave read-only files behind; make everything removable first.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
