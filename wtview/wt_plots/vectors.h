// The geometry of wind barbs and arrows, and which points of a vector grid
// a chart shows. Everything is in viewport pixels (y down); directions are
// radians, 0 = north, clockwise, the direction the flow comes from. On the
// non-square EGA pixels x lengths are divided by screenScale (0.729) so the
// figures keep their proportions.
#pragma once

#include <string>
#include <vector>

struct PixelSegment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Barb parts of a speed: pennants of 50 kn, full barbs of 10, a half barb
// of 5, after rounding (speed + 2.5) down.
struct BarbCount {
  int pennants = 0, full = 0, half = 0;
};
BarbCount CountBarbs(double speedKn);

// The lines of a wind barb at (x, y): the shaft from offset pixels out to
// len, pennants (triangles), full and half barbs of length b spaced sp
// apart, leaning 70 degrees to one side, the other side south of the
// equator.
std::vector<PixelSegment> WindBarbSegments(double x, double y, double direction, double speedKn,
                                           double len, double b, double sp, double latitude,
                                           double offset, double screenScale);

// The lines of an arrow of length len from (x, y): types 3, 4 and 12 point
// the opposite way (their heads keep the orientation of the direction).
std::vector<PixelSegment> ArrowSegments(double x, double y, double len, double direction, int type,
                                        double screenScale);
// Where the value of a type 12 arrow is written, relative to the arrow's
// screen position, by the quadrant of its direction.
void ArrowValueOffset(double direction, int& dx, int& dy);

enum class VectorThinning { None, Checkerboard, Dense };

// The drawn size of a vector grid's figures from the pixels one grid step
// takes (already scaled by screenScale and 0.8): shaft length 15 to 35, and
// thinning when the figures would crowd.
struct VectorLayout {
  double len = 15, barb = 7.5, spacing = 1.875;
  VectorThinning thinning = VectorThinning::None;
};
VectorLayout ChooseVectorLayout(double stepPx);

// Walks a grid row by row deciding which barbs are drawn: with thinning only
// odd rows, and in them every second (checkerboard, alternating between
// rows) or every fourth column (dense).
class BarbThinner {
 public:
  explicit BarbThinner(VectorThinning t);
  // Call once per point, rows j = 1.. in order and columns i = 1.. within.
  bool Shown(int i, int j);

 private:
  VectorThinning thinning_;
  int phase_ = 0, modulus_ = 1, lastRow_ = 0;
};
