#include "ui/frames.h"

#include <algorithm>

#include "devices/numeric.h"

namespace {

constexpr FrameChars kStyles[5] = {{' ', ' ', ' ', ' ', ' ', ' '},
                                   {218, 191, 192, 217, 196, 179},
                                   {201, 187, 200, 188, 205, 186},
                                   {214, 183, 211, 189, 196, 186},
                                   {213, 184, 212, 190, 205, 179}};

}  // namespace

const FrameChars& FrameStyle(int style) { return kStyles[(style >= 0 && style <= 4) ? style : 0]; }

FrameLines MakeFrameLines(int style, int width, const std::string& title) {
  FrameLines lines;
  const int len = width + 2;
  if (len < 2) return lines;
  const FrameChars& f = FrameStyle(style);
  lines.top.assign(1, static_cast<char>(f.topLeft));
  lines.top += std::string(len - 2, static_cast<char>(f.horizontal));
  lines.top += static_cast<char>(f.topRight);
  if (!title.empty() && static_cast<int>(title.size()) <= len - 5) {
    int at = num::RoundEven(len / 2.0 - (title.size() + 1) / 2.0);
    std::string t = "[" + title + "]";
    for (size_t i = 0; i < t.size(); ++i)
      if (at + static_cast<int>(i) - 1 >= 0 && at + static_cast<int>(i) - 1 < len)
        lines.top[at + i - 1] = t[i];
  }
  lines.side.assign(1, static_cast<char>(f.vertical));
  lines.side += std::string(len - 2, ' ');
  lines.side += static_cast<char>(f.vertical);
  lines.bottom.assign(1, static_cast<char>(f.bottomLeft));
  lines.bottom += std::string(len - 2, static_cast<char>(f.horizontal));
  lines.bottom += static_cast<char>(f.bottomRight);
  return lines;
}

std::vector<CellRect> OpeningSteps(int top, int left, int bottom, int right) {
  std::vector<CellRect> steps;
  CellRect r{top + (bottom - top) / 2, left + (right - left) / 2, 0, 0};
  r.bottom = r.top;
  r.right = r.left;
  do {
    r.left = std::max(r.left - 3, left);
    r.right = std::min(r.right + 3, right);
    r.top = std::max(r.top - 1, top);
    r.bottom = std::min(r.bottom + 1, bottom);
    steps.push_back(r);
  } while (!(r.left == left && r.right == right && r.top == top && r.bottom == bottom) &&
           steps.size() < 1000);
  return steps;
}
