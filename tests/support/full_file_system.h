// A small file system of its own (a tmpfs), mounted for a test and filled to its last block,
// so that writes fail as on a full disk. Mounting needs root; Mounted() tells whether it worked.
#pragma once

#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <string>

class FullFileSystem {
 public:
  explicit FullFileSystem(const std::filesystem::path& at) : path_(at) {
    std::filesystem::create_directory(path_);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=256k") == 0;
  }
  ~FullFileSystem() {
    if (mounted_) ::umount(path_.c_str());
  }
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  bool Mounted() const { return mounted_; }
  const std::filesystem::path& Path() const { return path_; }
  // Takes every free block with a filler file.
  void Fill() const {
    std::ofstream filler(path_ / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
  }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
};
