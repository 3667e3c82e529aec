// The storms' danger areas: what they add to a full RedrawChart of ten ships
// and twenty storms of twenty fixes (the areas kept between redraws, and
// made anew every time), and the core alone: the twenty areas (rings and
// outline), and the entry test of the ten ships' walks against each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/westatlantic.h"
#include "danger/danger.h"

namespace {

constexpr int kShips = 10, kStorms = 20, kFixes = 20;

// Ships and storms over the same stretch of the western Atlantic, the
// storms' forecasts running from two days before the clock's day to two
// after, so that many tracks meet many areas.
const std::filesystem::path& Drive() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() / "wt-bench-danger";
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    bench::WriteWestAtlanticShips(d, kShips);
    for (int s = 0; s < kStorms; ++s) {
      std::ofstream out(d / ("STORM" + std::to_string(100 + s) + ".STM"), std::ios::binary);
      out << "STORM" << s << "\r\n";
      for (int f = 0; f < kFixes; ++f) {
        char line[96];
        // Six-hourly from 10 December 00Z.
        std::snprintf(line, sizeof line, " %g ,%g , %d ,12%02d%02d\r\n", 15 + f * 0.8,
                      -70 + s * 2 + f * 1.5, 60 + (f * 7) % 80, 10 + f / 4, (f % 4) * 6);
        out << line;
      }
    }
    return d;
  }();
  return dir;
}

// A viewer on the drive with every ship charted, storms on, the clock at
// 12 December 10:00 (reference time 12/12).
void Start(Viewer& v) {
  std::filesystem::current_path(Drive());
  setenv("WT_CLOCK", "2026-12-12T10:00:00", 1);
  bench::StartWestAtlanticViewer(v, kShips);
  unsetenv("WT_CLOCK");
  v.cmd.displayToggle[kToggleStorms] = true;
}

void Finish(benchmark::State& state, Viewer& v) {
  state.counters["storms"] = static_cast<double>(v.storms.size());
  for (const Viewer::WrittenImage& f : v.imagesWritten) std::filesystem::remove(f.name);
}

void BM_RedrawDangerOff(benchmark::State& state) {
  Viewer v;
  Start(v);
  for (auto _ : state) RedrawChart(v, ".res", false);
  Finish(state, v);
}
BENCHMARK(BM_RedrawDangerOff)->Unit(benchmark::kMillisecond);

// The areas made on the first redraw and kept: the redraws of one chart.
void BM_RedrawDangerOn(benchmark::State& state) {
  Viewer v;
  Start(v);
  v.cmd.displayToggle[kToggleDanger] = true;
  for (auto _ : state) RedrawChart(v, ".res", false);
  Finish(state, v);
}
BENCHMARK(BM_RedrawDangerOn)->Unit(benchmark::kMillisecond);

// The areas made anew on every redraw: a new valid time each time.
void BM_RedrawDangerOnNewAreas(benchmark::State& state) {
  Viewer v;
  Start(v);
  v.cmd.displayToggle[kToggleDanger] = true;
  for (auto _ : state) {
    v.danger.areas.clear();
    RedrawChart(v, ".res", false);
  }
  Finish(state, v);
}
BENCHMARK(BM_RedrawDangerOnNewAreas)->Unit(benchmark::kMillisecond);

// The core alone, nothing drawn: the twenty areas (rings and outline).
void BM_DangerAreas(benchmark::State& state) {
  Viewer v;
  Start(v);
  RedrawChart(v, ".res", false);  // the storm table
  std::vector<std::vector<DangerFix>> storms;
  for (const StormEntry& storm : v.storms)
    storms.push_back(DangerFixesOf(storm.track, "121212", v.config.monthDays));
  const DangerAllowances allowances;
  size_t rings = 0;
  for (auto _ : state)
    for (const auto& fixes : storms) rings += DangerAreaOf(fixes, allowances).rings.size();
  state.counters["rings"] = static_cast<double>(rings) / static_cast<double>(state.iterations());
  Finish(state, v);
}
BENCHMARK(BM_DangerAreas)->Unit(benchmark::kMillisecond);

// The entry test of the ten ships' walks (as the chart makes them) against
// the twenty storms.
void BM_DangerEntries(benchmark::State& state) {
  Viewer v;
  Start(v);
  v.cmd.displayToggle[kToggleDanger] = true;
  RedrawChart(v, ".res", false);  // the storm table and the walks
  std::vector<std::vector<DangerFix>> storms;
  for (const StormEntry& storm : v.storms)
    storms.push_back(DangerFixesOf(storm.track, "121212", v.config.monthDays));
  const DangerAllowances allowances;
  size_t inside = 0;
  for (auto _ : state)
    for (const DangerWalkCache& walk : v.danger.walks)
      for (const auto& fixes : storms)
        inside += FindDangerEntry(fixes, walk.hourly, walk.startHour, allowances).hoursInside;
  state.counters["hoursInside"] =
      static_cast<double>(inside) / static_cast<double>(state.iterations());
  Finish(state, v);
}
BENCHMARK(BM_DangerEntries)->Unit(benchmark::kMillisecond);

}  // namespace
