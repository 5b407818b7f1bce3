/*
 * Helpers that tests use to set up files, run programs and judge recorded sound. Child programs
 * are started with posix_spawnp from an argument vector, either run to their end with the exit
 * status handed back, or kept alive as a display server for the life of an object. For sound, a
 * configuration sends OpenAL output to a wave file, whose bytes are then turned into samples and
 * the samples into loud runs.
 */
#include "Support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace mwtest {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mwtest-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern holds the real folder name afterwards.
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

std::wstring TempDir::WPath() const {
  return std::filesystem::path(m_path).wstring();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  // Checked first because the iterator below would throw for a folder that is not there.
  if (!std::filesystem::is_directory(folder, ec))
    return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), folder).string()] = ReadFile(entry.path().string());
  return files;
}

std::string SourceDir() {
  const char* dir = std::getenv("MW_SOURCE_DIR");
  return dir ? dir : MW_SOURCE_DIR_DEFAULT;
}

std::string BuiltPath(const std::string& name) {
  const char* dir = std::getenv("MW_BINARY_DIR");
  return std::string(dir ? dir : ".") + "/bin/" + name;
}

int RunProgram(const std::vector<std::string>& args, const std::string& outFile, const std::string& errFile) {
  return RunProgramWithin(0, args, outFile, errFile);
}

// seconds <= 0: no limit.
int RunProgramWithin(double seconds, const std::vector<std::string>& args, const std::string& outFile,
                     const std::string& errFile) {
  if (args.empty())
    return -1;
  // argv takes pointers to writable characters, so the strings are copied; the copy must outlive
  // the spawn call.
  std::vector<std::string> copy(args);
  std::vector<char*> argv;
  for (std::string& a : copy)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = outFile.empty() ? "/dev/null" : outFile;
  const std::string err = errFile.empty() ? "/dev/null" : errFile;
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return -1;
  int status = 0;
  if (seconds > 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    pid_t done = 0;
    // Polls every 10 ms; waitpid gives 0 while the child still runs, so done stays 0 only when the
    // time ran out first.
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
      kill(pid, SIGKILL);
      // Collects the killed child, which would otherwise stay behind as a zombie.
      waitpid(pid, &status, 0);
      return -2;
    }
    return done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (waitpid(pid, &status, 0) != pid)
    return -1;
  // A child ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

PrivateDisplay::PrivateDisplay() {
  int fds[2];
  if (pipe(fds) != 0)
    return;
  // Xvfb writes its display number to the pipe once it accepts clients.
  std::vector<std::string> args = {
      "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child keeps only the write end, whose number it was given in the arguments.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go before the read: if Xvfb exits without writing a
  // number, the loop below then sees the end of the pipe instead of blocking forever.
  close(fds[1]);
  if (spawned == 0) {
    // Kept even when no number arrives, so that the destructor still ends and collects the
    // process.
    m_pid = pid;
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    if (!number.empty())
      m_name = ":" + number;
  }
  close(fds[0]);
}

PrivateDisplay::~PrivateDisplay() {
  if (m_pid <= 0)
    return;
  kill(m_pid, SIGTERM);
  int status = 0;
  waitpid(m_pid, &status, 0);
}

void UseWaveOutput(const std::string& configFile, const std::string& waveFile) {
  WriteFile(configFile, "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                        "frequency = 44100\n[wave]\nfile = " +
                            waveFile + "\n");
  setenv("ALSOFT_CONF", configFile.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
}

std::vector<int16_t> WaveLeftChannel(const std::string& bytes) {
  std::vector<int16_t> left;
  // Chunks start after the 12-byte RIFF header; each has a 4-byte name and a 4-byte size before
  // its data.
  for (size_t pos = 12; pos + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, &bytes[pos + 4], 4);
    if (bytes.compare(pos, 4, "data") == 0) {
      const size_t end = size ? std::min<size_t>(bytes.size(), pos + 8 + size) : bytes.size();
      // A frame is 4 bytes, left sample first, so the step skips the right one; an incomplete last
      // frame is dropped.
      for (size_t i = pos + 8; i + 4 <= end; i += 4) {
        int16_t v;
        std::memcpy(&v, &bytes[i], 2);
        left.push_back(v);
      }
      break;
    }
    // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
    pos += 8 + size + (size & 1);
  }
  return left;
}

// With threshold 100, the samples 0, 500, 0, 0, -700 give two bursts for gap 2, [1, 2) with peak
// 500 and [4, 5) with peak 700, but for gap 3 a single one, [1, 5) with peak 700.
std::vector<Burst> FindBursts(const std::vector<int16_t>& samples, int threshold, size_t gap) {
  std::vector<Burst> bursts;
  // Starts as if a full gap had passed, so the first loud sample opens a burst and back() is never
  // called on an empty list.
  size_t quiet = gap;
  for (size_t i = 0; i < samples.size(); ++i) {
    // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
    const int level = std::abs(static_cast<int>(samples[i]));
    if (level <= threshold) {
      ++quiet;
      continue;
    }
    if (quiet >= gap)
      bursts.push_back({i, i, 0});
    quiet = 0;
    bursts.back().end = i + 1;
    bursts.back().peak = std::max(bursts.back().peak, level);
  }
  return bursts;
}

std::vector<int> BurstPeaks(const std::vector<int16_t>& samples, int threshold, size_t gap) {
  std::vector<int> peaks;
  for (const Burst& burst : FindBursts(samples, threshold, gap))
    peaks.push_back(burst.peak);
  return peaks;
}

} // namespace mwtest
