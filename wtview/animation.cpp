#include "wtview/animation.h"

#include <algorithm>
#include <cstdio>

#include "devices/clock.h"
#include "devices/graphics.h"
#include "devices/input.h"
#include "devices/services.h"
#include "devices/sound.h"
#include "mapbkrnd/images.h"
#include "ui/keys.h"
#include "ui/ptext.h"
#include "wtview/commands.h"
#include "wtview/weatherpanel.h"

namespace {

constexpr double kSlowest = 100000, kStartDelay = 50000;
constexpr int kSliderX = 555, kSliderLength = 70;
constexpr int kKnob = 14, kSliderFace = 8, kPanelInk = 14;
constexpr int kUnavailable = kChartButton.dark;

// The scale runs backwards, so right is faster: delay 100000 puts the knob at x 555, 50000 at 590
// and 0 at 625. Calling this with the slider's face colour and the old delay erases the knob.
void KnobAt(double delay, int colour) {
  const int k = kSliderX + static_cast<int>(((kSlowest - delay) * kSliderLength) / kSlowest);
  gfx::StateGuard guard;
  gfx::ResetViewport();
  gfx::FillBox(k - 1, 241, k + 1, 251, colour);
}

// The frame's legend: slot number and product name padded to 28
// characters, then the step ("**" without a file), at the left of the
// chart. A longer name is kept whole and pushes its step along.
void FrameLegend(const Viewer& v) {
  const WeatherSelection& sel = v.weather.selection;
  for (int s = 1; s <= sel.selectedCount; ++s) {
    std::string text = SlotLegendText(v, s);
    if (text.size() < 28) text.resize(28, ' ');
    const int colour = kSlotColours[static_cast<size_t>(s)];
    const int y = LegendLineY(v, s, TitleBandForm::kFrame);
    const int stepX =
        v.layout.chartLeft + std::max(7 * 29, 6 * (static_cast<int>(text.size()) + 1));
    DrawText(text, v.layout.chartLeft, y, colour, 3, 0, 6, 0);
    DrawText(SlotStepCaption(v, s), stepX, y, colour, 3, 0, 6, 0);
  }
}

// Renders one frame per available step after the starting one, ending with
// the starting step itself, or earlier on any mouse event.
void RenderFrames(Viewer& v) {
  WeatherState& w = v.weather;
  WeatherSelection& sel = w.selection;
  const int h0 = sel.currentHour;
  const std::string keptTime = sel.productTime;
  w.frames.frameCount = 0;
  for (;;) {
    SetChartWindow(v.map.chart, v.layout);
    int16_t buttons = 0, mx = 0, my = 0, events = 0;
    dev::MousePoll(buttons, mx, my, events);
    sel.currentHour = sel.currentHour % kForecastSteps + 1;
    if (w.scan.hourAvailable[static_cast<size_t>(sel.currentHour)]) {
      std::string frameTime;
      const std::string label =
          MatchSlotsToStep(sel.currentHour, w.scan, sel, dev::Now().year, frameTime);
      sel.productTime = frameTime.empty() ? keptTime : frameTime;
      RedrawChart(v, v.cmd.backgroundFile, false);
      if (!label.empty()) DrawValidTime(v, label, TitleBandForm::kFrame);
      FrameLegend(v);
      DrawAnimationPanel(false);
      const int n = ++w.frames.frameCount;
      w.frames.step[static_cast<size_t>(n)] = sel.currentHour;
      // Frames are made anew in each run before one is shown, so each is
      // written over the last run's where it stands.
      SaveScreenImage(v.config.kivarDirectory, FrameSuffix(n), v.layout.isVga,
                      ImageWrite::kRewrite);
    }
    if (sel.currentHour == h0 || events != 0 || w.frames.frameCount == kForecastSteps) break;
  }
  sel.productTime = keptTime;
  sel.framesStale = false;
}

void ShowFrame(const Viewer& v, int n) {
  LoadScreenImage(v.config.kivarDirectory, FrameSuffix(n), v.layout.isVga);
}

// The selection at the step of the frame shown: slots, valid time and the
// chart's time, as a step press would leave them.
void SettleOnStep(Viewer& v, int step) {
  WeatherSelection& sel = v.weather.selection;
  std::string frameTime;
  sel.commonValidTime = MatchSlotsToStep(step, v.weather.scan, sel, dev::Now().year, frameTime);
  // A step that yields no time leaves productTime as it was.
  if (!frameTime.empty()) sel.productTime = frameTime;
  sel.currentHour = step;
}

}  // namespace

std::string FrameSuffix(int n) {
  char buf[8];
  // The clamp holds the number to two digits, so the text always fits the buffer: frame 3 gives
  // "03F.".
  std::snprintf(buf, sizeof buf, "%02dF.", std::clamp(n, 0, 99));
  return buf;
}

int FrameIntervalMs(double delay) {
  // A delay of 50000 gives 40 + 500 = 540 ms, and the slowest gives 1040 ms. Values outside the
  // slider's range are clamped first.
  return 40 + static_cast<int>(std::clamp(delay, 0.0, kSlowest) / kSlowest * 1000);
}

// Leaves the mouse pointer hidden; the caller shows it again. The slider's face is repainted too,
// so the knob has to be drawn after this.
void DrawAnimationPanel(bool paused) {
  dev::MouseHide();
  {
    gfx::StateGuard guard;
    gfx::ResetViewport();
    gfx::FillBox(557, 220, 623, 232, kSliderFace);
    gfx::Box(557, 220, 623, 232, kPanelInk);
    gfx::Box(555, 218, 625, 234, kPanelInk);
    gfx::FillBox(550, 238, 630, 254, kPanelInk);
    gfx::FillBox(552, 240, 628, 252, kSliderFace);
  }
  DrawText("SPEED", 572, 230, kPanelInk, 2, 0, 7, 0);
  DrawText("-        +", 555, 250, kPanelInk, 2, 0, 7, 0);
  DrawButton("&PAUSE", 555, 270, 70, 12, kChartButton, 0, paused ? -1 : 0);
  // The step buttons are greyed while playing because clicks on them count just when paused; the
  // step keys work in both states.
  const int steps = paused ? 0 : kUnavailable;
  DrawButton("<<", 555, 290, 30, 12, kChartButton, steps);
  DrawButton(">>", 595, 290, 30, 12, kChartButton, steps);
  DrawButton("E&XIT", 555, 320, 70, 12, kChartButton);
}

void AnimateForecast(Viewer& v) {
  WeatherState& w = v.weather;
  if (w.selection.selectedCount == 0) return;
  const ScreenLayout& l = v.layout;
  dev::MouseHide();
  {
    gfx::StateGuard guard;
    gfx::ResetViewport();
    gfx::FillBox(10, l.screenBottom - 27, 638, l.screenBottom - 1, l.panelColour);
    gfx::FillBox(536, l.chartTop - 23, 638, l.screenBottom - 1, l.panelColour);
  }
  const int h0 = w.selection.currentHour;
  if (w.selection.framesStale) RenderFrames(v);
  const int frames = w.frames.frameCount;
  if (frames == 0) {
    // Nothing to play: the chart comes back as it was.
    w.selection.currentHour = h0;
    dev::Beep();
    v.cmd.redrawPending = true;
    return;
  }

  dev::MouseShow();
  int current = 0;
  bool paused = false;
  double delay = kStartDelay;
  auto show = [&](int n) {
    current = (n - 1 + frames) % frames + 1;
    dev::MouseHide();
    ShowFrame(v, current);
    DrawAnimationPanel(paused);
    KnobAt(delay, kKnob);
    dev::MouseShow();
  };
  for (;;) {
    if (!paused) show(current + 1);
    // The speed is time, not loop turns: a wait that new input cuts short.
    dev::WaitForInput(paused ? 1000 : FrameIntervalMs(delay));
    int code = KeyCode(dev::InKey());
    int16_t buttons = 0, mx = 0, my = 0, events = 0;
    dev::MousePoll(buttons, mx, my, events);
    if ((events & dev::kMouseLeftPressed) && mx > kSliderX) {
      if (240 < my && my < 255 && mx < 625 && !paused) {
        KnobAt(delay, kSliderFace);
        delay = (1 - (mx - kSliderX) / static_cast<double>(kSliderLength)) * kSlowest;
        delay = std::clamp(delay, 0.0, kSlowest);
        KnobAt(delay, kKnob);
      } else if (270 < my && my < 285) {
        code = kAltP;
      } else if (290 < my && my < 305 && paused) {
        code = mx > 595 ? kAltF : kAltB;
      } else if (320 < my && my < 335) {
        code = kAltX;
      }
    }
    if (code == kAltP) {
      paused = !paused;
      dev::MouseHide();
      DrawAnimationPanel(paused);
      KnobAt(delay, kKnob);
      dev::MouseShow();
    } else if (code == kAltB || code == kKeyLeft) {
      show(current - 1);
    } else if (code == kAltF || code == kKeyRight) {
      show(current + 1);
    } else if (code == kAltX || code == kKeyEsc || code == kKeyF10) {
      break;
    } else if (code == kKeyClose) {
      dev::PushKey(dev::CloseKey());  // the chart's command loop quits on it
      break;
    }
  }
  dev::MouseHide();
  SettleOnStep(v, w.frames.step[static_cast<size_t>(std::max(current, 1))]);
}
