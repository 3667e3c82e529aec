// The rounding word: nearest with halves to even, the ends of int for what
// lies beyond, 0 for what is no number.
#include "devices/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// The rule as the library states it.
int Reference(double v) {
  if (!std::isfinite(v)) return 0;
  const double r = std::nearbyint(v);
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(r);
}

TEST(RoundEven, FollowsNearbyintEverywhere) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double v : {0.0,
                   -0.0,
                   0.5,
                   -0.5,
                   1.5,
                   -1.5,
                   2.5,
                   -2.5,
                   0.49999999999999994,
                   -0.49999999999999994,
                   1e-300,
                   -1e-300,
                   4503599627370495.5,
                   4503599627370496.0,
                   2147483646.5,
                   2147483646.6,
                   2147483647.0,
                   2147483647.4,
                   2147483647.5,
                   2147483648.0,
                   -2147483647.5,
                   -2147483648.0,
                   -2147483648.5,
                   -2147483649.0,
                   1e300,
                   -1e300,
                   inf,
                   -inf,
                   std::nan("")}) {
    EXPECT_EQ(num::RoundEven(v), Reference(v)) << v;
  }
  std::mt19937_64 random(11);
  for (int k = 0; k < 200000; ++k) {
    // Every magnitude from fractions to past int's range, halves included.
    const double scale = std::ldexp(1.0, static_cast<int>(random() % 40) - 4);
    double v = (static_cast<double>(random() % 2000001) - 1000000) / 1000000.0 * scale;
    if (k % 4 == 0) v = std::floor(v) + 0.5;
    ASSERT_EQ(num::RoundEven(v), Reference(v)) << v;
  }
}

}  // namespace
