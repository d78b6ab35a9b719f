/*
 * Keeps numbered properties in a map and routes each one set from outside: placement numbers move,
 * size or show the widget, others reach the derived class through PropertyChanged.
 */
#include "platform/controls/vbx_control.h"

VbxControl::VbxControl(QWidget* parent, int childId) : QWidget(parent), childId_(childId) {
  setGeometry(0, 0, 0, 0);
}

void VbxControl::SetProp(int property, long value, int index) {
  // The value must be stored first, because ApplyPlacement and the derived controls read it back
  // through GetProp.
  props_[property] = value;
  if (observer_) observer_(property, value);
  const PlacementProperties p = Placement();
  if (property == p.shown) {
    setVisible(value != 0);
  } else if (property == p.left || property == p.top || property == p.width ||
             property == p.height) {
    ApplyPlacement();
  } else {
    PropertyChanged(property, value);
  }
}

long VbxControl::GetProp(int property, int index) const {
  auto it = props_.find(property);
  return it == props_.end() ? 0 : it->second;
}

void VbxControl::ApplyPlacement() {
  const PlacementProperties p = Placement();
  // A stored 1500 twips becomes 100 pixels.
  auto pixels = [this](int property) { return int(GetProp(property) / kVbxTwipsPerPixel); };
  setGeometry(pixels(p.left), pixels(p.top), std::max(0, pixels(p.width)),
              std::max(0, pixels(p.height)));
}

void VbxControl::FireEvent(int eventIndex) {
  if (eventSink_) eventSink_(childId_, eventIndex);
}
