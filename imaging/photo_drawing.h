// Test seam of the photo drawing: while a ScopedPaletteMemoryFailure exists, memory for a
// palette's description cannot be had, so the drawing's memory message can be provoked.
#pragma once

class ScopedPaletteMemoryFailure {
 public:
  ScopedPaletteMemoryFailure();
  ~ScopedPaletteMemoryFailure();
  ScopedPaletteMemoryFailure(const ScopedPaletteMemoryFailure&) = delete;
  ScopedPaletteMemoryFailure& operator=(const ScopedPaletteMemoryFailure&) = delete;

 private:
  bool previous_;
};
