// Entry point of the game: runs the title's game in the engine.
//
// Environment variables for automated runs: MW_DEMO_FRAMES=N stops after N
// frames on a fixed 1/60 s clock; MW_DEMO_SCREENSHOT=path writes the last
// frame's back buffer to path as a binary PPM (P6).
#include "MWGame.h"

#include <Tessera/Game/GameEngine.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/CommandLine.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Nucleus/Version.h>

#include <cstdio>

namespace {

// The version "major.minor.build" of this build.
void ParseVersion(int& major, int& minor, int& build) {
  major = minor = build = 0;
  if (std::sscanf(tsr::GetFrameworkVersion(), "%d.%d.%d", &major, &minor, &build) != 3)
    std::fprintf(stderr, "Unreadable version \"%s\"\n", tsr::GetFrameworkVersion());
}

} // namespace

int main(int argc, char** argv) {
  if (tsr::RuntimeEnvironment::CheckOtherInstance())
    return 0;
  tsr::CommandLineParser parser;
  tsr::CommandLineOption debug(parser, "debug", false);
  tsr::CommandLineOption lowPerformance(parser, "lowperformance", false);
  parser.ParseCommandLine(argc, argv);

  tsr::RuntimeEnvironment::Init(debug.IsSpecified(), lowPerformance.IsSpecified());
  int major = 0, minor = 0, build = 0;
  ParseVersion(major, minor, build);
  int status = 0;
  try {
    const tsr::e_FunctionExitResult result = tsr::GameEngine::RunGame<Mirewood::MWGame>(major, minor, build);
    status = result == tsr::e_FunctionExitResult_None || result == tsr::e_FunctionExitResult_Finished ? 0 : 1;
  } catch (const tsr::Exception& e) {
    std::fprintf(stderr, "%s\n", tsr::CharConv::WToU8(e.GetText()).c_str());
    status = 1;
  }
  tsr::RuntimeEnvironment::Shutdown();
  return status;
}
