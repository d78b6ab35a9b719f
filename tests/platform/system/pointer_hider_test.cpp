// The pointer of a full-screen window hides after a quiet while and shows on any movement.
#include "platform/system/pointer_hider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

constexpr int kDelay = 30;

TEST(PointerHider, HidesAfterTheDelayShowsOnMovementAndStaysWhileDisabled) {
  QWidget window;
  QWidget child(&window);
  window.resize(200, 100);
  child.setGeometry(0, 0, 100, 100);
  window.show();
  PointerHider hider(&window, kDelay);

  QTest::qWait(3 * kDelay);
  EXPECT_FALSE(hider.PointerHidden());

  hider.SetEnabled(true);
  EXPECT_FALSE(hider.PointerHidden());
  EXPECT_TRUE(QTest::qWaitFor([&] { return hider.PointerHidden(); }, 20 * kDelay));
  EXPECT_EQ(child.cursor().shape(), Qt::BlankCursor);

  // A move over the child, which does not track the mouse, still counts.
  QTest::mouseMove(window.windowHandle(), QPoint(50, 50));
  EXPECT_FALSE(hider.PointerHidden());
  EXPECT_NE(child.cursor().shape(), Qt::BlankCursor);
  EXPECT_TRUE(QTest::qWaitFor([&] { return hider.PointerHidden(); }, 20 * kDelay));

  hider.SetEnabled(false);
  EXPECT_FALSE(hider.PointerHidden());
  EXPECT_NE(window.cursor().shape(), Qt::BlankCursor);
  QTest::qWait(3 * kDelay);
  EXPECT_FALSE(hider.PointerHidden());
}

}  // namespace
