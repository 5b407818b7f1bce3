#pragma once

#include <string>

namespace tsr {

// Result of one run of an unsafe function; the game may return any value.
enum e_FunctionExitResult : int {
  e_FunctionExitResult_None = 0,
  e_FunctionExitResult_Finished = 1, // the game loop finished normally
  e_FunctionExitResult_Error = 2,
};

class UnsafeFunction {
public:
  virtual e_FunctionExitResult UnsafeRun() = 0;

protected:
  ~UnsafeFunction() = default;
};

// Process-level start-up and shutdown of the framework.
class RuntimeEnvironment {
public:
  // Whether another running instance of the game holds the data folder this
  // run claimed; false until the game claims one.
  static bool CheckOtherInstance();
  // Holds the game's data folder for this process until it ends (a second
  // claim of the same folder keeps it; a claim of another lets the first go).
  // False when another running instance holds it: nothing of this run may go
  // into that folder then.
  static bool ClaimDataFolder(const std::wstring& folder);
  // Stores the flags, seeds rand() from the time unless in debug mode, and
  // creates the oldest services: system information, file system, debug log.
  static void Init(bool debugMode, bool lowPerformance);
  static bool IsDebugMode() { return s_DebugMode; }
  static bool IsLowPerformance() { return s_LowPerformance; }
  // Exceptions pass through.
  static e_FunctionExitResult SafeRun(UnsafeFunction& function);
  // Stops the crash monitor, then destroys every framework service.
  static void Shutdown();
  static void InitStaticVariables();
  static void DestroyStaticVariables();
  static void BreakOnMemoryAlloc(bool /*enable*/) {}

private:
  static bool s_DebugMode;
  static bool s_LowPerformance;
};

} // namespace tsr
