#include "devices/machine.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "devices/backend.h"
#include "devices/clock.h"
#include "devices/consolefont.h"
#include "devices/files.h"
#include "devices/video.h"

namespace dev {
namespace {

// The one process-wide object of the system.
std::unique_ptr<Machine> g_machine;

Adapter AdapterFromEnv() {
  const char* a = std::getenv("WT_ADAPTER");
  if (!a) return Adapter::Vga;
  std::string_view v(a);
  if (v == "ega" || v == "EGA") return Adapter::Ega;
  if (v == "none" || v == "NONE") return Adapter::None;
  return Adapter::Vga;
}

int64_t ClockStart() {
  if (DateTime t; ParseClock(std::getenv("WT_CLOCK"), t)) return CivilSeconds(t);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int64_t>(timegm(&local));
}

void FreshMachine(const std::string& program) {
  StopMachine();
  g_machine = std::make_unique<Machine>();
  g_machine->program = program;
  g_machine->adapter = AdapterFromEnv();
  g_machine->startEpochSeconds = ClockStart();
  SetScreenMode(0);
}

const std::string kNoProgram = "wavetrek";

}  // namespace

Machine::Machine() { fileHandles.fill(-1); }
Machine::~Machine() = default;

Machine& M() {
  if (!g_machine) {
    // A caller that forgot StartMachine (or a test that forgot ResetMachine)
    // must not get a machine nobody configured.
    std::fprintf(stderr, "wavetrek: the emulated machine was used before it was started\n");
    std::fflush(stderr);
    std::abort();
  }
  return *g_machine;
}

bool MachineStarted() { return g_machine != nullptr; }

void ResetMachine() {
  FreshMachine(kNoProgram);
  g_machine->backend = MakeHeadlessBackend("");
}

void ResetMachine(const std::string& script) {
  FreshMachine(kNoProgram);
  g_machine->backend = MakeScriptedBackend(script);
}

void StopMachine() {
  if (!g_machine) return;
  CloseAllFiles();
  // The backend ends while the machine it serves is still there (a headless
  // child writes back the rest of its script).
  g_machine->backend.reset();
  g_machine.reset();
}

const std::string& ProgramName() { return g_machine ? g_machine->program : kNoProgram; }

void StartMachine(const std::string& program) {
  FreshMachine(program);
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
  if (g_machine) CloseAllFiles();
  if (!message.empty()) std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), message.c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  if (g_machine) g_machine->backend.reset();
  std::exit(status);
}

}  // namespace dev
