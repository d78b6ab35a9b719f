// A fresh temporary directory made current for the lifetime of the guard; the previous current
// directory is restored and the directory removed afterwards.
#pragma once

#include <filesystem>
#include <string>

class ScopedTempCurrentDir {
 public:
  ScopedTempCurrentDir();
  ~ScopedTempCurrentDir();
  ScopedTempCurrentDir(const ScopedTempCurrentDir&) = delete;
  ScopedTempCurrentDir& operator=(const ScopedTempCurrentDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The directory as text, ending in "/".
  std::string Text() const { return path_.string() + "/"; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Writes bytes to a file, creating or replacing it.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
