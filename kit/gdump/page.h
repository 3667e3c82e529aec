// The printed page: where the screen goes on the paper, and drawing it with
// cairo as a PDF or a PNG page.
//
// Sizes are in points (1/72 inch). The paper is A4, turned for landscape.
// The screen always fills a 4:3 monitor, so its picture is 4:3 whatever its
// pixel count (640x350 is stretched as the monitor shows it). At scale 1000
// the picture is 6.4 inches wide; each scale multiplies its own axis by
// scale / 1000. A picture larger than the paper inside the margins shrinks,
// both axes alike, until it fits. It sits at the top margin, centred across.
// Without page eject the page ends at the bottom margin below the picture,
// as the paper stops there when no form feed follows.
#pragma once

#include <string>

#include "kit/gdump/screen.h"
#include "kit/gdump/settings.h"

namespace gdump {

constexpr double kPaperWidth = 595.28;   // A4, 210 mm
constexpr double kPaperLength = 841.89;  // 297 mm
constexpr double kMargin = 36;           // half an inch
constexpr double kBaseWidth = 460.8;     // 6.4 inches
constexpr double kPngDpi = 100;          // 640 pixels across at scale 1000

struct PageLayout {
  double pageWidth = 0, pageHeight = 0;
  double imageLeft = 0, imageTop = 0, imageWidth = 0, imageHeight = 0;
  bool shrunk = false;  // the scales asked for more than the paper holds
};

PageLayout LayOutPage(const PrinterSettings& settings);

enum class PageFormat { kPdf, kPng };

// Writes the page to fd (which stays open). False, with a one-line reason,
// when cairo or the disk fails.
bool WritePage(const Screen& screen, const PageLayout& layout, PageFormat format, int fd,
               std::string& error);

}  // namespace gdump
