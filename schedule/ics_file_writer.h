// Writing a file that takes the place of another only once it is whole. The new bytes go to an
// unnamed temporary file in the same folder (O_TMPFILE), which is given a name only at the end,
// after it was written and synced, and then renamed over the old file: a failed or killed write
// leaves the old file as it was and nothing beside it. Where the file system has no unnamed
// files, the temporary is "NAME.part", and a stale one from a killed run is written over.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

class ReplacingFile {
 public:
  explicit ReplacingFile(std::string path);
  // Without Commit, the new bytes are dropped.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Whether the temporary file could be made; the stream fails when not.
  bool IsOpen() const { return fd_ >= 0; }
  bool Unnamed() const { return unnamed_; }
  std::ostream& Stream() { return stream_; }

  // Puts the written bytes in place of the file: true when every write, the sync and the rename
  // succeeded; false, the old file untouched and the temporary gone, otherwise.
  bool Commit();

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(int& fd);
    // Writes what is buffered: false when a write failed.
    bool Flush();

   protected:
    int_type overflow(int_type c) override;
    int sync() override { return Flush() ? 0 : -1; }

   private:
    int& fd_;
    std::vector<char> bytes_;
  };

  void Drop();

  std::string path_;
  std::string part_;
  int fd_ = -1;
  bool unnamed_ = false;
  Buffer buffer_{fd_};
  std::ostream stream_{&buffer_};
};
