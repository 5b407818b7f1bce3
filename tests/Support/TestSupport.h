#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mwtest {

// A fresh empty folder below the system's temporary folder, removed with the object.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return m_path; }
  std::wstring WPath() const;
  std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
  std::string m_path;
};

// Whole-file helpers for fixtures.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Every file below the folder, by its path relative to the folder, with its
// bytes; empty when the folder is not there.
std::map<std::string, std::string> FolderFiles(const std::string& folder);

// Root of the source tree (for committed fixtures and seed corpora).
std::string SourceDir();

// A program or library the build made: "<build>/bin/<name>".
std::string BuiltPath(const std::string& name);

// Runs a program with an argument vector, never through a shell. args[0] is
// the program, looked up on PATH when it holds no slash. Standard output and
// error go to the given files (empty: discarded). The exit status, or -1 when
// the program could not start or did not exit normally.
int RunProgram(const std::vector<std::string>& args, const std::string& outFile = std::string(),
               const std::string& errFile = std::string());
// As RunProgram, but a program still running after the given seconds is
// killed, and -2 is returned.
int RunProgramWithin(double seconds, const std::vector<std::string>& args,
                     const std::string& outFile = std::string(), const std::string& errFile = std::string());

// A virtual display of its own (Xvfb, 1280x1024x24) for programs that must
// keep the input focus: no other test's window appears on it. Name() is
// empty when Xvfb could not start.
class PrivateDisplay {
public:
  PrivateDisplay();
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;
  // ":<number>".
  const std::string& Name() const { return m_name; }

private:
  int m_pid = -1;
  std::string m_name;
};

// Writes an openal-soft configuration that plays into the wave file (16-bit
// stereo, 44.1 kHz) and selects it; it holds only when set before the
// process's first OpenAL call.
void UseWaveOutput(const std::string& configFile, const std::string& waveFile);

// The left channel of a 16-bit stereo wave file's bytes; a data chunk whose
// size the writer has not filled in yet counts to the end.
std::vector<int16_t> WaveLeftChannel(const std::string& bytes);

// A run of samples louder than the threshold: [begin, end) and its peak.
struct Burst {
  size_t begin;
  size_t end;
  int peak;
};

// The runs of samples louder than the threshold; runs are split by at least
// gap quiet samples.
std::vector<Burst> FindBursts(const std::vector<int16_t>& samples, int threshold, size_t gap);

// The peak of each such run.
std::vector<int> BurstPeaks(const std::vector<int16_t>& samples, int threshold, size_t gap);

} // namespace mwtest
