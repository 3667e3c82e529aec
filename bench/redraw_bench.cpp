// One full RedrawChart from the saved image: ten ships with DR points and
// daily positions and twenty storms, and one ship with the CPA list.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/westatlantic.h"

namespace {

const std::filesystem::path& Drive() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() / "wt-bench-redraw";
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    bench::WriteWestAtlanticShips(d, 10);
    std::ofstream daily(d / "DAILY.DAT", std::ios::binary);
    for (int s = 0; s < 10; ++s)
      daily << "SHIP " << s << ",12151200, " << 25 + s * 2 << " -60  80  15 \r\n";
    for (int s = 0; s < 20; ++s) {
      std::ofstream out(d / ("STORM" + std::to_string(100 + s) + ".STM"), std::ios::binary);
      out << "STORM" << s << "\r\n";
      for (int f = 0; f < 20; ++f)
        out << " " << 15 + f * 0.8 << " ," << -70 + s * 2 + f * 1.5 << " , 100 ,12" << 10 + f / 4
            << (f % 4 < 2 ? "0" : "1") << (f % 2 ? 2 : 0) << "\r\n";
    }
    return d;
  }();
  return dir;
}

void Redraw(benchmark::State& state, int ships) {
  std::filesystem::current_path(Drive());
  Viewer v;
  bench::StartWestAtlanticViewer(v, ships);
  v.cmd.displayToggle[kToggleDrPoints] = true;
  v.cmd.displayToggle[kToggleStorms] = true;  // and the CPA list for one ship
  v.cmd.displayToggle[kToggleDaily] = true;
  for (auto _ : state) RedrawChart(v, ".res", false);
  state.counters["storms"] = static_cast<double>(v.storms.size());
  for (const Viewer::WrittenImage& f : v.imagesWritten) std::filesystem::remove(f.name);
}

void BM_RedrawTenShipsTwentyStorms(benchmark::State& state) { Redraw(state, 10); }
BENCHMARK(BM_RedrawTenShipsTwentyStorms)->Unit(benchmark::kMillisecond);

void BM_RedrawOneShipWithCpaList(benchmark::State& state) { Redraw(state, 1); }
BENCHMARK(BM_RedrawOneShipWithCpaList)->Unit(benchmark::kMillisecond);

}  // namespace
