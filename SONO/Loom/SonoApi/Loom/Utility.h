#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Loom {

class cTime {
public:
  // Wall-clock milliseconds truncated to 32 bits; differences are taken modulo 2^32.
  static uint32_t SystemTime();
};

// (rand() << 30) | (rand() << 15) | rand().
uint32_t Rand();
// low + rand() / 2147483647.0 * (high - low).
double Rand(double low, double high);
// Does nothing: the process seeds the C library's generator.
void SeedRandomNumberGenerator();

// Diagnostics: the library writes no log.
void Log(const char* text);
void LogTime(const char* text);
void LogFilename(const char* name);
void DeleteLogFile();
void Msg(const char* format, ...) __attribute__((format(printf, 1, 2)));

class cAutoTimeLog {
public:
  explicit cAutoTimeLog(const char* /*name*/) {}
};

// Failures the library cannot hide (no device, no memory, a project that does not load) go to the
// sink, or to stderr when none is set; each distinct text once.
using tLogSink = void (*)(const char* text);
// Also forgets what was reported before, so a new sink hears everything once.
void SetLogSink(tLogSink sink);
// Reports the formatted text once and returns status.
int ReportFailure(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The texts reported since the last call, oldest first, for a caller that keeps a log.
std::vector<std::string> TakeReports();

// Writes "message, file, line" to stderr unless (file, line) is on the ignore list.
void AssertFailMessage(const char* message, const char* file, int line);
void IgnoreListAdd(const char* file, int line);
bool IgnoreListHas(const char* file, int line);

} // namespace Loom
