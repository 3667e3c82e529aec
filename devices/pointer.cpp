#include "devices/pointer.h"

#include <algorithm>

#include "devices/machine.h"

namespace dev {

void PointerTravel(int x, int y, int dx, int dy) {
  MouseState& ms = M().mouse;
  ms.travelX += dx;
  ms.travelY += dy;
  // Division truncates toward zero, so the remainder keeps the sign of the
  // travel and a turn back is counted from where the hand is.
  ms.mickeysX += ms.travelX / kPixelsPerMickey;
  ms.mickeysY += ms.travelY / kPixelsPerMickey;
  ms.travelX %= kPixelsPerMickey;
  ms.travelY %= kPixelsPerMickey;
  PointerJump(x, y);
}

void PointerJump(int x, int y) {
  MouseState& ms = M().mouse;
  ms.x = std::clamp(x, ms.xMin, ms.xMax);
  ms.y = std::clamp(y, ms.yMin, ms.yMax);
}

void PointerTracker::MovedTo(int x, int y) {
  if (known_)
    PointerTravel(x, y, x - lastX_, y - lastY_);
  else
    PointerJump(x, y);
  known_ = true;
  lastX_ = x;
  lastY_ = y;
}

}  // namespace dev
