/*
 * Gathers small helpers for time, random numbers, failure reports and assertion messages.
 * ReportFailure formats a text, drops it if it was reported before, and otherwise queues it for
 * TakeReports and sends it to the sink or stderr. Reports and the ignore list each have their own
 * mutex.
 */
#include "Utility.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform.h"

namespace Loom {

uint32_t cTime::SystemTime() {
  return static_cast<uint32_t>(Platform::WallClockMilliseconds());
}

uint32_t Rand() {
  // Separate statements fix the order of the three calls, which a single expression would leave
  // open.
  uint32_t a = static_cast<uint32_t>(rand());
  uint32_t b = static_cast<uint32_t>(rand());
  uint32_t c = static_cast<uint32_t>(rand());
  return (a << 30) | (b << 15) | c;
}

double Rand(double low, double high) {
  return low + rand() / 2147483647.0 * (high - low);
}

void SeedRandomNumberGenerator() {}

void Log(const char*) {}
void LogTime(const char*) {}
void LogFilename(const char*) {}
void DeleteLogFile() {}

void Msg(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  Log(buffer);
}

namespace {
std::mutex gReportMutex;
tLogSink gLogSink = nullptr;
// Built on first use, so a report made during static initialisation finds it ready.
std::set<std::string>& Reported() {
  static std::set<std::string> reported;
  return reported;
}
std::vector<std::string>& Untaken() {
  static std::vector<std::string> untaken;
  return untaken;
}
} // namespace

void SetLogSink(tLogSink sink) {
  std::lock_guard<std::mutex> lock(gReportMutex);
  gLogSink = sink;
  Reported().clear();
}

std::vector<std::string> TakeReports() {
  std::lock_guard<std::mutex> lock(gReportMutex);
  std::vector<std::string> taken;
  // Only the queue is emptied; a text already taken is still known as reported and is not queued
  // again until SetLogSink clears that set.
  taken.swap(Untaken());
  return taken;
}

int ReportFailure(int status, const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  // The lock is held while the sink runs, so a sink must not call ReportFailure, TakeReports or
  // SetLogSink.
  std::lock_guard<std::mutex> lock(gReportMutex);
  if (!Reported().insert(buffer).second)
    return status;
  Untaken().push_back(buffer);
  if (gLogSink)
    gLogSink(buffer);
  else
    fprintf(stderr, "SonoApi: %s\n", buffer);
  return status;
}

namespace {
std::mutex gIgnoreMutex;
std::set<std::pair<std::string, int>>& IgnoreList() {
  static std::set<std::pair<std::string, int>> list;
  return list;
}
} // namespace

void IgnoreListAdd(const char* file, int line) {
  std::lock_guard<std::mutex> lock(gIgnoreMutex);
  // A null file is stored as an empty name, and lookups do the same, so the two match.
  IgnoreList().insert({file ? file : "", line});
}

bool IgnoreListHas(const char* file, int line) {
  std::lock_guard<std::mutex> lock(gIgnoreMutex);
  return IgnoreList().count({file ? file : "", line}) != 0;
}

// Only prints and returns, so the caller carries on after a failed assertion.
void AssertFailMessage(const char* message, const char* file, int line) {
  if (IgnoreListHas(file, line))
    return;
  char buffer[2048];
  snprintf(buffer, sizeof(buffer), "%s\nFile: %s\nLine: %d\n", message ? message : "", file ? file : "",
           line);
  fputs(buffer, stderr);
}

} // namespace Loom
