// Custom controls addressed the old way: properties set and read by number (positions in
// twips, 15 per pixel), events reported by index to the parent's handler.
#pragma once

#include <QWidget>

#include <functional>
#include <map>

inline constexpr int kVbxTwipsPerPixel = 15;

class VbxControl : public QWidget {
 public:
  using EventSink = std::function<void(int childId, int eventIndex)>;
  using PropertyObserver = std::function<void(int property, long value)>;

  VbxControl(QWidget* parent, int childId);

  int ChildId() const { return childId_; }
  // Sets a property; index is the array index, -1 for a property that is not an array.
  void SetProp(int property, long value, int index = -1);
  long GetProp(int property, int index = -1) const;

  void SetEventSink(EventSink sink) { eventSink_ = std::move(sink); }
  // Told of every property set, in order (for tests and diagnostics).
  void SetPropertyObserver(PropertyObserver observer) { observer_ = std::move(observer); }

 protected:
  // The numbers under which this control takes its left, top, width, height and shown state.
  struct PlacementProperties {
    int left, top, width, height, shown;
  };
  virtual PlacementProperties Placement() const = 0;
  // A property other than the placement ones was set.
  virtual void PropertyChanged(int property, long value) {}
  // Stores a property the control changed by itself, without telling PropertyChanged.
  void StoreProp(int property, long value) { props_[property] = value; }
  void FireEvent(int eventIndex);

 private:
  void ApplyPlacement();

  int childId_;
  std::map<int, long> props_;
  EventSink eventSink_;
  PropertyObserver observer_;
};
