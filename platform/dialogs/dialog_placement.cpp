#include "platform/dialogs/dialog_placement.h"

#include <algorithm>

QPoint PlaceOnScreen(const QRect& window, const QRect& screen) {
  // Right and bottom first, so that the top-left corner wins when the window does not fit.
  const int x = std::max(std::min(window.left(), screen.left() + screen.width() - window.width()),
                         screen.left());
  const int y = std::max(std::min(window.top(), screen.top() + screen.height() - window.height()),
                         screen.top());
  return {x, y};
}
