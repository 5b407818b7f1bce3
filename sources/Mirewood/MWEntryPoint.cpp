#include "MWEntryPoint.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/CommandLine.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MessageBox.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Nucleus/TerminalReport.h>
#include <Tessera/Nucleus/Version.h>

#include <cstdio>
#include <exception>
#include <string>

namespace Mirewood::impl {

namespace {

// The version "major.minor.build" of this build.
void ParseVersion(int& major, int& minor, int& build) {
  major = minor = build = 0;
  if (std::sscanf(tsr::GetFrameworkVersion(), "%d.%d.%d", &major, &minor, &build) != 3)
    std::fprintf(stderr, "Unreadable version \"%s\"\n", tsr::GetFrameworkVersion());
}

// Logged, printed and shown (or logged in its place where no box may show).
void ReportFailure(const std::wstring& what) {
  const std::wstring text = L"The game ended because of an unexpected error: " + what;
  tsr::LogStream(tsr::e_LogRecord_Error) << text;
  tsr::ReportOnTerminal(text);
  tsr::MessageBox::Show(L"Mirewood", text, tsr::e_MessageBoxIcon_Error, tsr::e_MessageBoxButtons_Ok);
}

} // namespace

int RunEntryPoint(int argc, char** argv, tsr::e_FunctionExitResult (*runGame)(int, int, int)) {
  // Here no data folder is claimed yet: a second game on one data folder is
  // told so and ends, with status 0, once its run has found the folder held.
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
    const tsr::e_FunctionExitResult result = runGame(major, minor, build);
    status = result == tsr::e_FunctionExitResult_None || result == tsr::e_FunctionExitResult_Finished ? 0 : 1;
  } catch (const tsr::Exception& e) {
    ReportFailure(e.GetText());
    status = 1;
  } catch (const std::exception& e) {
    ReportFailure(tsr::CharConv::U8ToW(e.what()));
    status = 1;
  } catch (...) {
    ReportFailure(L"an exception of unknown type");
    status = 1;
  }
  tsr::RuntimeEnvironment::Shutdown();
  return status;
}

} // namespace Mirewood::impl
