// The one platform seam of the emulated PC: where the screen is shown and
// where input, time and sound come from. Two backends exist: an SDL window
// and a headless one driven by a script (virtual time, snapshots as files).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace dev {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool Headless() const = 0;
  // Shows the screen when due and takes host input that is waiting.
  virtual void Pump() = 0;
  // A wait loop found nothing: wait up to ms for input (or, headless,
  // deliver the next scripted event or let virtual time pass).
  virtual void Idle(int ms) = 0;
  // Time passes; input keeps arriving but no scripted event is delivered.
  virtual void Sleep(int ms) = 0;
  virtual int64_t ElapsedMs() const = 0;
  virtual void Sound(int frequencyHz, int durationMs) = 0;
  virtual bool HasPointer() const = 0;

  // A child program with a screen of its own runs on the rest of a
  // headless parent's script; the parent takes back what the child left
  // (shell.cpp). Nothing to hand over on a window.
  virtual std::string RemainingScript() const { return {}; }
  virtual void ReplaceRemainingScript(const std::string& /*scriptText*/) {}
};

// Headless backend reading the script at scriptPath (empty: no script).
// A line it does not understand ends the program with a message naming it.
// With a leftPath, the script lines it has not delivered are written there
// when the backend ends (a child handing the rest back to its parent).
std::unique_ptr<Backend> MakeHeadlessBackend(const std::string& scriptPath,
                                             const std::string& leftPath = {});
// Headless backend with the script given as text (tests).
std::unique_ptr<Backend> MakeScriptedBackend(const std::string& scriptText);
// SDL window; nullptr when no display can be opened (message in `why`).
std::unique_ptr<Backend> MakeSdlBackend(std::string& why);

// The mouse driver's press handler, for the backends: a press of button bit
// (1 left, 2 right, 4 middle) at the pointer is latched for MousePoll, the
// most recent one only. Without a driver (MouseInit found none) the press is
// dropped, as nothing would ever read it.
void LatchPress(int buttonBit);

// DOS key of a scripted key name ("ENTER", "ALT+Q", "F10"); empty if unknown.
std::string KeyFromName(const std::string& name);

// Appends one line to the WT_EVENTS log, when set.
void LogEvent(const std::string& line);

}  // namespace dev
