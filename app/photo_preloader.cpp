/*
 * Decodes wanted photos on one worker thread and hands them to the caller's thread. Want replaces
 * the list of requests and wakes Run, which marks the first one not yet held as busy_, decodes it
 * with the lock released and moves it into held_. Take moves a photo out, and Keep puts one in
 * that was on show. mutex_ guards the lists, busy_ and the counters; wake_ signals the worker,
 * done_ those waiting for a decoding to end.
 */
#include "app/photo_preloader.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "imaging/photo_factory.h"

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  // Seconds and nanoseconds join in one number: 5 s and 20 ns give 5,000,000,020.
  return FileStamp{std::uint64_t(status.st_size),
                   std::int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

bool SystemMemoryRunsShort() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  std::string unit;
  // Each round reads a name, a number and a unit: "MemAvailable: 400000 kB" gives 409,600,000
  // bytes, below the limit of 536,870,912, so true.
  while (meminfo >> key >> kib >> unit) {
    if (key == "MemAvailable:") return kib * 1024 < kLowMemoryBytes;
  }
  return false;  // a system that does not tell is taken to have enough
}

PhotoPreloader::PhotoPreloader(std::function<bool()> memoryShort)
    : memoryShort_(std::move(memoryShort)), worker_([this] { Run(); }) {}

PhotoPreloader::~PhotoPreloader() {
  {
    // Set under the lock, so the worker cannot check stop_ and then miss the wake-up; join waits
    // out a decoding under way.
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

bool PhotoPreloader::IsWanted(const PreloadRequest& request) const {
  return std::find(wanted_.begin(), wanted_.end(), request) != wanted_.end();
}

bool PhotoPreloader::IsHeld(const PreloadRequest& request) const {
  return std::any_of(held_.begin(), held_.end(),
                     [&](const Held& held) { return held.request == request; });
}

void PhotoPreloader::Want(std::vector<PreloadRequest> wanted) {
  if (wanted.size() > kMaxHeld) wanted.resize(kMaxHeld);
  {
    const std::lock_guard lock(mutex_);
    wanted_ = std::move(wanted);
    std::erase_if(held_, [&](const Held& held) { return !IsWanted(held.request); });
  }
  wake_.notify_all();
}

void PhotoPreloader::Clear() {
  const std::lock_guard lock(mutex_);
  // A running decoding is not interrupted; Run sees the changed number afterwards and drops its
  // result.
  ++generation_;
  wanted_.clear();
  held_.clear();
}

std::unique_ptr<TPhoto> PhotoPreloader::Take(const PreloadRequest& request) {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return busy_ != request; });
  const auto it = std::find_if(held_.begin(), held_.end(),
                               [&](const Held& held) { return held.request == request; });
  if (it == held_.end()) return nullptr;
  Held held = std::move(*it);
  held_.erase(it);
  // Without this the worker would find the request wanted but not held and decode it again.
  std::erase(wanted_, request);
  // Changed or deleted since its decoding began: the caller reads the file as it is now.
  if (StampOf(request.path) != held.stamp) return nullptr;
  ++taken_;
  return std::move(held.photo);
}

void PhotoPreloader::Keep(const PreloadRequest& request, const FileStamp& stamp,
                          std::unique_ptr<TPhoto> photo) {
  if (memoryShort_()) return;
  const std::lock_guard lock(mutex_);
  std::erase_if(held_, [&](const Held& held) {
    return held.request.read != request.read || held.request == request;
  });
  while (!held_.empty() && held_.size() + (busy_ ? 1 : 0) >= kMaxHeld) held_.erase(held_.begin());
  // A decoding under way takes one of the two places, so with one photo held (1 + 1 >= 2) the loop
  // has emptied held_ and this photo fits.
  if (held_.size() + (busy_ ? 1 : 0) < kMaxHeld) held_.push_back({request, stamp, std::move(photo)});
}

std::size_t PhotoPreloader::HeldCount() const {
  const std::lock_guard lock(mutex_);
  return held_.size() + (busy_ ? 1 : 0);
}

std::uint64_t PhotoPreloader::TakenCount() const {
  const std::lock_guard lock(mutex_);
  return taken_;
}

std::uint64_t PhotoPreloader::DecodedCount() const {
  const std::lock_guard lock(mutex_);
  return decoded_;
}

void PhotoPreloader::WaitUntilIdle() const {
  std::unique_lock lock(mutex_);
  // busy_ is empty between two decodings too, so the wanted list is checked as well; failed
  // requests have left it and cannot block.
  done_.wait(lock, [&] {
    return !busy_ && std::all_of(wanted_.begin(), wanted_.end(),
                                 [&](const PreloadRequest& r) { return IsHeld(r); });
  });
}

bool PhotoPreloader::Holds(const PreloadRequest& request) const {
  const std::lock_guard lock(mutex_);
  return busy_ != request && IsHeld(request);
}

bool PhotoPreloader::Settled(const PreloadRequest& request) const {
  const std::lock_guard lock(mutex_);
  return busy_ != request && (IsHeld(request) || !IsWanted(request));
}

void PhotoPreloader::SetOnDecoded(std::function<void()> decoded) {
  const std::lock_guard lock(mutex_);
  onDecoded_ = std::move(decoded);
}

void PhotoPreloader::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    const auto next = std::find_if(wanted_.begin(), wanted_.end(),
                                   [&](const PreloadRequest& r) { return !IsHeld(r); });
    if (stop_) return;
    if (next == wanted_.end()) {
      wake_.wait(lock);
      continue;
    }
    // A copy, since Want or Clear may change wanted_ while the lock is released below.
    const PreloadRequest request = *next;
    if (memoryShort_()) {
      // With the list empty the worker sleeps until the next Want, and Settled turns true for what
      // was dropped.
      wanted_.clear();
      held_.clear();
      done_.notify_all();
      NotifyDecoded(lock);
      continue;
    }
    const std::uint64_t generation = generation_;
    busy_ = request;
    lock.unlock();

    // Stamped before loading, so a write during the decoding shows as a different stamp in Take.
    const std::optional<FileStamp> stamp = StampOf(request.path);
    std::unique_ptr<TPhoto> photo = CreatePhoto(request.kind);
    if (photo && stamp) {
      photo->SetOptions(OptionsReadingAs(request.read));
      if (photo->Load(request.path.c_str()) == 0) photo.reset();
    }

    lock.lock();
    busy_.reset();
    ++decoded_;
    // A photo that failed is not kept: taking it then reads the file again and fails in turn.
    // One decoded before the folder changed is dropped, and decoded again if wanted again.
    if (!photo)
      std::erase(wanted_, request);
    else if (generation == generation_ && IsWanted(request))
      held_.push_back({request, *stamp, std::move(photo)});
    done_.notify_all();
    NotifyDecoded(lock);
  }
}

void PhotoPreloader::NotifyDecoded(std::unique_lock<std::mutex>& lock) {
  // Copied under the lock, as SetOnDecoded may replace the member during the call.
  const std::function<void()> decoded = onDecoded_;
  if (!decoded) return;
  lock.unlock();
  decoded();
  lock.lock();
}
