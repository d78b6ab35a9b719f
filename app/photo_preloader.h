// Decodes the photos the user is likely to step to next on a worker thread, so that a step
// costs only the paint. At most kMaxHeld photos are held or being decoded; a held photo is
// handed out only while its file is unchanged on disk (same size and modification time as when
// its decoding began), and everything is dropped when the folder changes. Nothing is decoded
// ahead while the system runs short of memory.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "imaging/photo.h"

// What tells one version of a file from another.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The file's stamp, or nothing when it does not exist or cannot be examined.
std::optional<FileStamp> StampOf(const std::string& path);

// Whether the system has less than kLowMemoryBytes available (as /proc/meminfo tells).
inline constexpr std::uint64_t kLowMemoryBytes = std::uint64_t(512) << 20;
bool SystemMemoryRunsShort();

struct PreloadRequest {
  std::string path;  // absolute, so that a change of the current directory cannot redirect it
  int kind = 0;      // PhotoKind
  PhotoReadOptions read;
  friend bool operator==(const PreloadRequest&, const PreloadRequest&) = default;
};

class PhotoPreloader {
 public:
  static constexpr std::size_t kMaxHeld = 2;

  // memoryShort is asked before each decoding ahead; while it answers true, held photos are
  // dropped and nothing new is decoded.
  explicit PhotoPreloader(std::function<bool()> memoryShort = SystemMemoryRunsShort);
  ~PhotoPreloader();
  PhotoPreloader(const PhotoPreloader&) = delete;
  PhotoPreloader& operator=(const PhotoPreloader&) = delete;

  // The photos wanted next, most wanted first (only the first kMaxHeld count): held photos not
  // among them are dropped, the others decoded in the background.
  void Want(std::vector<PreloadRequest> wanted);
  // Drops everything held, wanted or being decoded: the folder changed.
  void Clear();
  // The photo decoded for request, leaving the preloader, when it is held (or being decoded:
  // then this waits for it) and its file is unchanged since; null otherwise.
  std::unique_ptr<TPhoto> Take(const PreloadRequest& request);
  // Holds a photo that was on show, read from a file with stamp, so that stepping back to it
  // needs no decoding. Held photos read with other options go first, and the oldest when
  // kMaxHeld would be passed.
  void Keep(const PreloadRequest& request, const FileStamp& stamp, std::unique_ptr<TPhoto> photo);

  // Photos held or being decoded, the requests decoded so far and the photos handed out by Take
  // (for tests and benchmarks).
  std::size_t HeldCount() const;
  std::uint64_t DecodedCount() const;
  std::uint64_t TakenCount() const;
  // Returns once nothing wanted is left to decode.
  void WaitUntilIdle() const;
  // Whether the photo of request is decoded and held, so that Take hands it out at once.
  bool Holds(const PreloadRequest& request) const;
  // Whether Take(request) would not wait: the request is not being decoded, and is held or no
  // longer wanted (its decoding failed, or it was dropped).
  bool Settled(const PreloadRequest& request) const;
  // Called on the worker thread each time a decoding ends (or wanted photos are dropped for
  // want of memory), so that the owner can take the photo on its own thread; it must not call
  // back into the preloader there.
  void SetOnDecoded(std::function<void()> decoded);

 private:
  struct Held {
    PreloadRequest request;
    FileStamp stamp;
    std::unique_ptr<TPhoto> photo;
  };

  void Run();
  // Calls onDecoded_ with the lock released for the call.
  void NotifyDecoded(std::unique_lock<std::mutex>& lock);
  bool IsWanted(const PreloadRequest& request) const;
  bool IsHeld(const PreloadRequest& request) const;

  std::function<bool()> memoryShort_;
  std::function<void()> onDecoded_;  // set under mutex_, called without it
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  mutable std::condition_variable done_;
  std::vector<PreloadRequest> wanted_;
  std::vector<Held> held_;
  std::optional<PreloadRequest> busy_;
  std::uint64_t generation_ = 0;
  std::uint64_t decoded_ = 0;
  std::uint64_t taken_ = 0;
  bool stop_ = false;
  std::thread worker_;  // last: it starts once everything it uses exists
};
