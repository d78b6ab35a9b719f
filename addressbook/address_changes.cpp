/*
 * Keeps a process-wide list of callbacks and a count of changes. Subscribing puts a shared entry
 * in the list, and ending the handle marks that entry and takes it out. A notice raises the count,
 * copies the list under the mutex, then runs the callbacks with the mutex released.
 */
#include "addressbook/address_changes.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

struct AddressChangeSubscription::Entry {
  std::function<void()> callback;
  bool ended = false;  // guarded by the list's mutex
};

namespace {

struct Subscribers {
  std::mutex mutex;
  std::vector<std::shared_ptr<AddressChangeSubscription::Entry>> entries;
};

std::atomic<std::uint64_t> changeCount{0};

Subscribers& TheSubscribers() {
  static Subscribers subscribers;
  return subscribers;
}

}  // namespace

AddressChangeSubscription::~AddressChangeSubscription() { End(); }

AddressChangeSubscription& AddressChangeSubscription::operator=(
    AddressChangeSubscription&& other) noexcept {
  if (this != &other) {
    End();
    entry_ = std::move(other.entry_);
  }
  return *this;
}

void AddressChangeSubscription::End() {
  if (!entry_) return;
  Subscribers& subscribers = TheSubscribers();
  const std::lock_guard lock(subscribers.mutex);
  // A notice already walking its copy of the list still holds this entry, and sees the mark when
  // it gets there; erasing alone would not reach that copy.
  entry_->ended = true;
  std::erase(subscribers.entries, entry_);
  entry_.reset();
}

AddressChangeSubscription SubscribeToAddressChanges(std::function<void()> callback) {
  auto entry = std::make_shared<AddressChangeSubscription::Entry>();
  entry->callback = std::move(callback);
  Subscribers& subscribers = TheSubscribers();
  const std::lock_guard lock(subscribers.mutex);
  subscribers.entries.push_back(entry);
  return AddressChangeSubscription(std::move(entry));
}

std::uint64_t AddressChangeCount() { return changeCount.load(); }

void NoticeAddressChange() {
  // Raised before the callbacks run, so one that asks AddressChangeCount finds this change
  // counted.
  ++changeCount;
  Subscribers& subscribers = TheSubscribers();
  // A copy, so that callbacks may subscribe and end subscriptions while it is walked.
  std::vector<std::shared_ptr<AddressChangeSubscription::Entry>> entries;
  {
    const std::lock_guard lock(subscribers.mutex);
    entries = subscribers.entries;
  }
  for (const auto& entry : entries) {
    bool ended = false;
    {
      // Held only for the look at the mark: a callback that subscribes or ends a subscription
      // locks this same mutex.
      const std::lock_guard lock(subscribers.mutex);
      ended = entry->ended;
    }
    if (!ended) entry->callback();
  }
}
