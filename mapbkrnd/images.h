// MAPBKRND's screen images: the pixels under a temporary figure, whole
// screens as four plane files, and the plane copies between the screen and
// a buffer.
//
// A pixel of the screen is one attribute 0-15; bit b of it is bit plane b.
// A plane buffer holds one plane row after row from the top, 80 bytes per
// row of 640 pixels, most significant bit = leftmost pixel. The files of a
// screen image are prefix + "red" / "blue" / "green" / "bright" + suffix
// (planes 2, 0, 1, 3), each the raw plane buffer without a header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "devices/graphics.h"
#include "mapbkrnd/chart.h"
#include "mapbkrnd/layout.h"

// Plane layouts: 640x350 and 640x480.
constexpr int kEgaPlaneLayout = 0;
constexpr int kVgaPlaneLayout = 3;
constexpr std::size_t kPlaneBytesPerRow = 80;
constexpr std::size_t kEgaPlaneBytes = 28000;
constexpr std::size_t kVgaPlaneBytes = 38400;

// Bytes of one plane in a layout; 0 for an unknown layout.
std::size_t PlaneBytes(int layout);

// Copies bit plane 0-3 of the active page into the buffer (the layout's
// size or the buffer's, whichever is smaller; rows the screen lacks read 0),
// and back, changing only that bit of each pixel. Neither touches anything
// outside the buffer or the screen.
void PlaneToBuffer(std::span<uint8_t> buffer, int plane, int layout);
void BufferToPlane(std::span<const uint8_t> buffer, int plane, int layout);

// Writes the screen as its four plane files (VGA or EGA size), each new
// beside its name and renamed into place (a link of that name is replaced,
// not followed), and returns the names of the files it wrote, so the caller
// can delete just those. A file that cannot be written is left out.
// kRewrite writes over files that stand as plain files of the right size
// (dev::RewriteFile): for images always made anew before they are read,
// the animation's frames.
enum class ImageWrite { kReplace, kRewrite };
std::vector<std::string> SaveScreenImage(const std::string& prefix, const std::string& suffix,
                                         bool isVga, ImageWrite how = ImageWrite::kReplace);
// The screen as its four plane files hold it (red, blue, green, bright,
// the order the files are written in), and those planes written as
// SaveScreenImage writes them: for a program that keeps the image in
// memory too.
std::array<std::string, 4> ScreenPlanes(bool isVga);
std::vector<std::string> WritePlaneFiles(const std::string& prefix, const std::string& suffix,
                                         const std::array<std::string, 4>& planes,
                                         ImageWrite how = ImageWrite::kReplace);
// Puts such planes back onto the screen, as LoadScreenImage does the files.
// False (and nothing drawn) for planes of another size.
bool RestoreScreenPlanes(const std::array<std::string, 4>& planes, bool isVga);
// Reads the four plane files back onto the screen. A file that is missing
// or short leaves the bytes it lacks 0 in that plane; a file of the other
// adapter's size gives the rows both sizes share. Returns how many files
// were read in full.
int LoadScreenImage(const std::string& prefix, const std::string& suffix, bool isVga);

// What StashScreen and SaveRestoreRect do. On EGA the operation's number is
// also the video page copied from: a save copies page 0 to page `page`, a
// restore page 1 back.
enum class ImageOp { kSave = 0, kRestore = 1, kRelease = 2 };

// EGA: copies video page op to video page `page`. VGA: a save writes the
// screen image with an empty prefix (returning the names written), a
// restore loads it.
std::vector<std::string> StashScreen(ImageOp op, int page, const std::string& suffix, bool isVga);

// The pixels under a temporary figure; one per program, owned by the caller.
struct SavedRect {
  gfx::Image image;
  int x = 0, y = 0;  // screen pixel of its top-left corner
  bool held = false;
};

// Rectangle in chart window minutes. EGA: copies video page op to video
// page `page`, nothing else. VGA: a save keeps the rectangle (with the chart
// viewport and window set), a restore puts it back where it came from, a
// release lets it go; afterwards the chart state is set again (chart.h) unless the
// chart's westMin or eastMin is 0.
void SaveRestoreRect(SavedRect& saved, const ChartState& chart, const ScreenLayout& layout,
                     float north, float south, float west, float east, ImageOp op, int page,
                     bool isVga);
