// Entry point of the game. Until the game loop exists it starts the
// framework, reports its version and the folders it would use, and, when a
// display is available, shows the title picture until the window is closed.
//
// Environment variables for automated runs: MW_DEMO_FRAMES=N stops after N
// frames; MW_DEMO_SCREENSHOT=path writes the last frame's back buffer to
// path as a binary PPM (P6).
#include "TitleDemo.h"

#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/CommandLine.h>
#include <Tessera/Nucleus/DirectoryFinder.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Nucleus/Version.h>

#include <cstdio>
#include <cstdlib>

namespace {

void Report(const char* what, const std::wstring& value) {
  std::printf("  %-28s %s\n", what, tsr::CharConv::WToU8(value).c_str());
}

class RunGame : public tsr::UnsafeFunction {
public:
  tsr::e_FunctionExitResult UnsafeRun() override {
    const tsr::DirectoryFinder& finder = tsr::FileSystem::Instance().GetDirectoryFinder();
    std::printf("Mirewood %s%s%s\n", tsr::GetFrameworkVersion(),
                tsr::RuntimeEnvironment::IsDebugMode() ? " (debug)" : "",
                tsr::RuntimeEnvironment::IsLowPerformance() ? " (low performance)" : "");
    Report("application:", finder.GetApplicationDirectory());
    Report("game data:", finder.GetApplicationDataDirectory());
    Report("user data:", finder.GetUserDataDirectory());
    Report("application data (default):", tsr::ApplicationDataStorage::Instance().GetRootDirectory());
    std::printf("The game itself is not built yet.\n");
    std::fflush(stdout);

    Mirewood::TitleDemoOptions options;
    if (const char* frames = std::getenv("MW_DEMO_FRAMES"))
      options.maxFrames = std::atol(frames);
    if (const char* shot = std::getenv("MW_DEMO_SCREENSHOT"))
      options.screenshotPath = shot;
    if (!Mirewood::RunTitleDemo(options))
      status = 1;
    return tsr::e_FunctionExitResult_Finished;
  }

  int status = 0;
};

} // namespace

int main(int argc, char** argv) {
  if (tsr::RuntimeEnvironment::CheckOtherInstance())
    return 0;
  tsr::CommandLineParser parser;
  tsr::CommandLineOption debug(parser, "debug", false);
  tsr::CommandLineOption lowPerformance(parser, "lowperformance", false);
  parser.ParseCommandLine(argc, argv);

  tsr::RuntimeEnvironment::Init(debug.IsSpecified(), lowPerformance.IsSpecified());
  int status = 0;
  try {
    RunGame run;
    tsr::RuntimeEnvironment::SafeRun(run);
    status = run.status;
  } catch (const tsr::Exception& e) {
    std::fprintf(stderr, "%s\n", tsr::CharConv::WToU8(e.GetText()).c_str());
    status = 1;
  }
  tsr::RuntimeEnvironment::Shutdown();
  return status;
}
