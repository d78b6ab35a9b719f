// The Qt application drawing needs (fonts, image formats), made once per fuzzing process on
// the offscreen platform.
#pragma once

#include <QGuiApplication>

#include <cstdlib>

inline void EnsureOffscreenApplication() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static const bool platform = (setenv("QT_QPA_PLATFORM", "offscreen", 1), true);
  static QGuiApplication application(argc, argv);
  (void)platform;
}
