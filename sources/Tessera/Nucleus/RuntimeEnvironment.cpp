/*
 * Brings the framework up and down around the platform's RuntimeEnvironmentImpl, which also does
 * the instance check, the folder claim and the guarded runs. Init stores the modes and seeds the
 * random generators before the platform layer and the singletons are set up. Shutdown stops the
 * crash monitor, deletes the framework's objects and closes the platform layer last.
 */
#include <Tessera/Nucleus/CrashMonitor.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Nucleus/RuntimeEnvironmentImpl.h>
#include <Tessera/Nucleus/SystemInfo.h>

#include <cstdlib>
#include <ctime>

namespace tsr {

bool RuntimeEnvironment::s_DebugMode = false;
bool RuntimeEnvironment::s_LowPerformance = false;

namespace {
// The deletion is an UnsafeFunction so that it can go through SafeRunSilent like other guarded
// code.
class ShutdownStep : public UnsafeFunction {
public:
  e_FunctionExitResult UnsafeRun() override {
    // Logged first, while the framework's objects still exist.
    LogStream(e_LogRecord_Info)
        << L"RuntimeEnvironment shutdown. All framework object will be destroyed now.";
    FrameworkSingletonFactory::DeleteAllObjects();
    return e_FunctionExitResult_None;
  }
};
} // namespace

bool RuntimeEnvironment::CheckOtherInstance() {
  return impl::RuntimeEnvironmentImpl::CheckOtherInstance();
}

bool RuntimeEnvironment::ClaimDataFolder(const std::wstring& folder) {
  return impl::RuntimeEnvironmentImpl::ClaimDataFolder(folder);
}

void RuntimeEnvironment::Init(bool debugMode, bool lowPerformance) {
  s_DebugMode = debugMode;
  s_LowPerformance = lowPerformance;
  // Debug runs keep the C library's default sequence, so they repeat.
  if (!debugMode)
    std::srand(static_cast<unsigned>(std::time(nullptr)));
  // The game's own generator is seeded at the same moment, fixed in debug runs.
  GameRandom::Seed(debugMode ? GameRandom::c_DebugSeed : static_cast<uint32_t>(std::time(nullptr)));
  impl::RuntimeEnvironmentImpl::Init();
  InitStaticVariables();
}

e_FunctionExitResult RuntimeEnvironment::SafeRun(UnsafeFunction& function) {
  return impl::RuntimeEnvironmentImpl::SafeRun(function, true);
}

void RuntimeEnvironment::Shutdown() {
  CrashMonitor::Instance().Stop();
  ShutdownStep step;
  // Must come before the platform layer's Shutdown, since that layer runs the step.
  impl::RuntimeEnvironmentImpl::SafeRunSilent(step, false);
  impl::RuntimeEnvironmentImpl::Shutdown();
}

void RuntimeEnvironment::InitStaticVariables() {
  // The order counts for whatever is set up on first use: system info, then files, then the log.
  SystemInfo::Instance();
  FileSystem::Instance();
  DebugLog::Instance();
}

void RuntimeEnvironment::DestroyStaticVariables() {
  // Deletes the objects only; the crash monitor and the platform layer are left alone, unlike in
  // Shutdown.
  ShutdownStep step;
  impl::RuntimeEnvironmentImpl::SafeRunSilent(step, false);
}

} // namespace tsr
