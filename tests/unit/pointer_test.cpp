// The window's pointer events as the mouse driver sees them: travel is
// motion (a mickey per 5 pixels), a pointer coming into the window is not,
// nor is the program's own MouseSetPosition.
#include "devices/pointer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/backend.h"
#include "devices/input.h"
#include "devices/machine.h"
#include "devices/services.h"
#include "ui/tagwind.h"

namespace {

struct Motion {
  int dx = 0, dy = 0;
};

Motion ReadMotion() {
  int16_t dx = -1, dy = -1;
  dev::MouseMotion(dx, dy);
  return {dx, dy};
}

void ExpectAt(int x, int y) {
  int16_t px = -1, py = -1;
  dev::MouseGetPosition(px, py);
  EXPECT_EQ(px, x);
  EXPECT_EQ(py, y);
}

class Pointer : public ::testing::Test {
 protected:
  void SetUp() override {
    dev::ResetMachine();
    ASSERT_EQ(dev::MouseInit(), 1);
  }
  dev::PointerTracker tracker;
};

TEST_F(Pointer, EnteringTheWindowIsAJumpNotMotion) {
  tracker.MovedTo(600, 390);  // the first position ever: the pointer came in
  EXPECT_EQ(ReadMotion().dy, 0);
  ExpectAt(600, 390);
  tracker.MovedTo(600, 405);  // then 15 pixels down
  EXPECT_EQ(ReadMotion().dy, 3);
  tracker.Entered();  // out and back in elsewhere
  tracker.MovedTo(10, 10);
  const Motion m = ReadMotion();
  EXPECT_EQ(m.dx, 0);
  EXPECT_EQ(m.dy, 0);
  ExpectAt(10, 10);
}

TEST_F(Pointer, TheProgramsOwnPositionIsNotMotion) {
  tracker.MovedTo(200, 200);
  dev::MouseSetPosition(95, 455);
  ReadMotion();
  tracker.MovedTo(200, 210);  // the hand moved 10 pixels, not 245 up
  const Motion m = ReadMotion();
  EXPECT_EQ(m.dx, 0);
  EXPECT_EQ(m.dy, 2);
  ExpectAt(200, 210);
}

TEST_F(Pointer, SlowTravelAddsUpAndTurningBackCountsFromTheHand) {
  tracker.MovedTo(0, 100);
  for (int y = 102; y <= 114; y += 2) tracker.MovedTo(0, y);  // 2 pixels at a time
  EXPECT_EQ(ReadMotion().dy, 2) << "14 pixels";
  tracker.MovedTo(0, 106);  // 8 back: the 4 left over and 4 more
  EXPECT_EQ(ReadMotion().dy, 0);
  tracker.MovedTo(0, 100);
  EXPECT_EQ(ReadMotion().dy, -2) << "back where it began: as many mickeys up as down";
}

TEST_F(Pointer, TravelGoesOnAtTheEdgeOfTheRange) {
  dev::MouseSetRange(100, 0, 100, 0);
  tracker.MovedTo(50, 90);
  tracker.MovedTo(50, 140);  // the hand goes on; the pointer stops at the edge
  EXPECT_EQ(ReadMotion().dy, 10);
  ExpectAt(50, 100);
}

// A backend that plays one step per wait, as a window delivers its events.
class StepBackend : public dev::Backend {
 public:
  explicit StepBackend(std::deque<std::function<void()>> steps) : steps_(std::move(steps)) {}
  bool Headless() const override { return true; }
  void Pump() override {}
  void Idle(int ms) override {
    elapsed_ += ms;
    if (!steps_.empty()) {
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step();
    }
  }
  void Sleep(int ms) override { elapsed_ += ms; }
  int64_t ElapsedMs() const override { return elapsed_; }
  void Sound(int, int) override {}
  bool HasPointer() const override { return true; }

 private:
  std::deque<std::function<void()>> steps_;
  int64_t elapsed_ = 0;
};

// The ship list's single-pick run over three items; the steps play while
// it waits.
int PickWith(std::deque<std::function<void()>> steps) {
  dev::ResetMachine();
  dev::M().backend = std::make_unique<StepBackend>(std::move(steps));
  std::vector<std::string> items = {"  ONE  ", "  TWO  ", "  EXIT "};
  std::vector<int16_t> tags(3, 0);
  int rows = 3, result = 0, shadow = 0;
  TagWindow("  PICK ", rows, 3, result, items, tags, 7, 1, 15, 4, "0", shadow, 1);
  return result;
}

TEST(PointerInTheList, EntryWithoutMotionLeavesTheBarWhereItWas) {
  dev::PointerTracker tracker;
  auto enter = [&] { tracker.MovedTo(600, 390); };
  auto pressEnter = [] { dev::PushKey("\r"); };
  EXPECT_EQ(PickWith({enter, pressEnter}), 1) << "the entry alone moves nothing";
  dev::PointerTracker again;
  auto in = [&] { again.MovedTo(300, 100); };
  auto down = [&] { again.MovedTo(300, 120); };
  EXPECT_EQ(PickWith({in, down, pressEnter}), 2) << "a real move down steps one row";
}

}  // namespace
