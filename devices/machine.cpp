#include "devices/machine.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "devices/backend.h"
#include "devices/clock.h"
#include "devices/files.h"
#include "devices/video.h"

namespace dev {
namespace {

Machine* g_machine = nullptr;
std::string g_program = "wavetrek";

Adapter AdapterFromEnv() {
  const char* a = std::getenv("WT_ADAPTER");
  if (!a) return Adapter::Vga;
  std::string_view v(a);
  if (v == "ega" || v == "EGA") return Adapter::Ega;
  if (v == "none" || v == "NONE") return Adapter::None;
  return Adapter::Vga;
}

int64_t ClockStart() {
  int64_t civil = 0;
  if (const char* c = std::getenv("WT_CLOCK"); c && ParseClock(c, civil)) return civil;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int64_t>(timegm(&local));
}

void FreshMachine() {
  delete g_machine;
  g_machine = new Machine();
  g_machine->adapter = AdapterFromEnv();
  g_machine->startEpochSeconds = ClockStart();
  SetScreenMode(0);
}

}  // namespace

Machine& M() {
  if (!g_machine) FreshMachine();
  return *g_machine;
}

void ResetMachine() {
  CloseAllFiles();
  FreshMachine();
  g_machine->backend = MakeHeadlessBackend("");
}

void ResetMachine(const std::string& script) {
  CloseAllFiles();
  FreshMachine();
  g_machine->backend = MakeScriptedBackend(script);
}

const std::string& ProgramName() { return g_program; }

void StartMachine(const std::string& program) {
  g_program = program;
  FreshMachine();
  const char* display = std::getenv("WT_DISPLAY");
  std::string want = display ? display : "";
  if (want.empty()) {
    bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    want = hasDisplay ? "sdl" : "headless";
  }
  if (want == "sdl") {
    std::string why;
    g_machine->backend = MakeSdlBackend(why);
    if (!g_machine->backend) {
      std::fprintf(stderr,
                   "%s: cannot open a window (%s); run it headless with WT_DISPLAY=headless "
                   "and a WT_SCRIPT\n",
                   program.c_str(), why.c_str());
      std::exit(1);
    }
  } else if (want == "headless") {
    const char* script = std::getenv("WT_SCRIPT");
    // Set for a child program: where it hands back the rest of the script,
    // also when it ends by returning from main.
    const char* left = std::getenv("WT_SCRIPT_LEFT");
    g_machine->backend = MakeHeadlessBackend(script ? script : "", left ? left : "");
    if (left && *left) std::atexit([] {
        if (g_machine) g_machine->backend.reset();
      });
  } else {
    std::fprintf(stderr, "%s: WT_DISPLAY must be sdl or headless, not \"%s\"\n", program.c_str(),
                 want.c_str());
    std::exit(1);
  }
}

void EndProgram(int status, const std::string& message) {
  if (g_machine && g_machine->mode != 0) SetScreenMode(0);
  CloseAllFiles();
  if (!message.empty()) std::fprintf(stderr, "%s: %s\n", g_program.c_str(), message.c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  if (g_machine) g_machine->backend.reset();
  std::exit(status);
}

}  // namespace dev
