// A process-wide notice that the address book changed: after every committed change to its
// tables (a card added, changed or deleted, an import, what a contact holds beyond the nine
// fields) the address store runs the callbacks subscribed at that moment, on its own thread.
// Changes kept in one commit (an import) notice once; changes dropped notice nothing. Every
// writer through an address store notices, a sync run's own writes too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class AddressChangeSubscription {
 public:
  AddressChangeSubscription() = default;
  // Ends the subscription: its callback runs no more, also when a notice is under way.
  ~AddressChangeSubscription();
  AddressChangeSubscription(AddressChangeSubscription&& other) noexcept = default;
  AddressChangeSubscription& operator=(AddressChangeSubscription&& other) noexcept;
  AddressChangeSubscription(const AddressChangeSubscription&) = delete;
  AddressChangeSubscription& operator=(const AddressChangeSubscription&) = delete;

  struct Entry;

 private:
  friend AddressChangeSubscription SubscribeToAddressChanges(std::function<void()> callback);
  explicit AddressChangeSubscription(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
  void End();

  std::shared_ptr<Entry> entry_;
};

// The callback runs after each committed change until the handle is destroyed.
[[nodiscard]] AddressChangeSubscription SubscribeToAddressChanges(std::function<void()> callback);

// Runs the subscribed callbacks; called by the address store where it commits. A callback may
// subscribe or end subscriptions, its own too.
void NoticeAddressChange();

// How many changes were noticed so far in this program, on any thread: what was read from the
// book before is stale when it changed.
std::uint64_t AddressChangeCount();
