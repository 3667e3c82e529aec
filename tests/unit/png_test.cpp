// The snapshot encoder that works from the screen's attributes writes the
// very bytes the picture encoder writes of the same pixels: random screens,
// palettes with repeated colours, odd widths, colours that appear late.
#include "devices/png.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AttributePng, WritesTheSameBytesAsThePictureEncoder) {
  TempDir dir;
  std::mt19937 random(7);
  struct Case {
    int width, height;
    int colours;    // attributes in use
    bool repeated;  // two attributes share one colour
    bool blocks;    // flat areas as on a chart, else noise
  };
  for (const Case& c : {Case{640, 480, 16, false, true}, Case{640, 350, 16, true, true},
                        Case{640, 480, 3, false, false}, Case{33, 7, 16, true, false},
                        Case{1, 1, 1, false, false}, Case{639, 2, 16, false, false},
                        // Just over and at the image data libpng writes with a narrowed window.
                        Case{200, 163, 16, false, false}, Case{256, 127, 16, false, true}}) {
    uint32_t lut[16];
    for (int i = 0; i < 16; ++i) lut[i] = random() & 0xFFFFFF;
    if (c.repeated) lut[9] = lut[1];
    std::vector<uint8_t> attrs(static_cast<size_t>(c.width) * c.height);
    for (size_t k = 0; k < attrs.size(); ++k)
      attrs[k] = static_cast<uint8_t>(
          (c.blocks ? (k / static_cast<size_t>(c.width) / 37 + k % c.width / 53) : random()) %
          c.colours);
    // A colour that first shows in the last row.
    if (c.colours == 3) attrs.back() = 15;
    dev::RgbImage image{c.width, c.height, {}};
    for (uint8_t a : attrs) image.pixels.push_back(lut[a & 15]);
    ASSERT_TRUE(dev::WritePng("picture.png", image));
    ASSERT_TRUE(dev::WriteAttributePng("attributes.png", c.width, c.height, attrs.data(), lut));
    EXPECT_EQ(Bytes("picture.png"), Bytes("attributes.png")) << c.width << "x" << c.height;
  }
}

}  // namespace
