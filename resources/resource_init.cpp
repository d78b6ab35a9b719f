/*
 * Registers the embedded resources once, however often InitResources is called.
 */
#include "resources/resource_init.h"

#include <QtGlobal>

// Stands outside any namespace, as Q_INIT_RESOURCE requires.
static void InitEmbedded() { Q_INIT_RESOURCE(resources); }

void InitResources() {
  static const bool done = (InitEmbedded(), true);
  (void)done;
}
