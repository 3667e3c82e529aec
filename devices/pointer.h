// The host's pointer as the mouse driver sees it: the backends report where
// the pointer is and how far it travelled; only travel counts as motion.
//
// Mickey ratio: one mickey for every kPixelsPerMickey pixels of pointer
// travel on the emulated screen, across and down alike (8 mickeys per 40
// pixels). The ship list steps one row per 3 mickeys, so the bar follows
// the hand about row by row. Pixels short of a whole mickey are kept for
// the next travel, so slow movement counts too.
#pragma once

namespace dev {

constexpr int kPixelsPerMickey = 5;

// The pointer travelled by (dx, dy) screen pixels and now stands at (x, y)
// (clamped to the driver's range).
void PointerTravel(int x, int y, int dx, int dy);
// The pointer is at (x, y) without having travelled there (it came into
// the window): the position changes, the motion counters do not.
void PointerJump(int x, int y);

// A window's pointer events turned into travel and jumps. The first
// position after the pointer enters the window (or the first ever) is a
// jump; each later one is travel from the one before it, whatever the
// program did with MouseSetPosition meanwhile.
class PointerTracker {
 public:
  void Entered() { known_ = false; }
  void MovedTo(int x, int y);

 private:
  bool known_ = false;
  int lastX_ = 0, lastY_ = 0;
};

}  // namespace dev
