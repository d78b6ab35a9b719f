// Registers the embedded bitmaps and help topics; a static library's resources are not
// registered until something asks for them.
#pragma once

void InitResources();
