/*
 * Registers the embedded resources before asking for the bitmap block.
 */
#include "schedule/alarm_mark.h"

#include "platform/drawing/bitmap_resource.h"
#include "resources/resource_init.h"

std::vector<std::uint8_t> LoadAlarmMark() {
  InitResources();
  return LoadBitmapResourceBlock("alarm-mark-3");
}
