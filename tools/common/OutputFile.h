#pragma once
// A tool's outputs are put in place only when whole, by the framework's own
// writer (FileSafety): each is written under a temporary name beside its
// target, synced and renamed over it; on a failure the target keeps its
// bytes. A target that is not a regular file, or is a symbolic link, is
// refused by name. Ctrl-C and SIGTERM remove the temporaries; those a kill
// left go at the next write of their target. Files read as one set are put
// in place together (OutputSet).
#include "CannotWrite.h"

#include <FileSafety/AtomicWrite.h>
#include <FileSafety/FileSet.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tools {

namespace detail {

// The message of a write that stopped with the error at the stage; "" for
// none.
inline std::string WriteMessage(const std::string& path, int error, filesafety::Stage stage) {
  if (error == 0)
    return std::string();
  if (stage == filesafety::Stage::e_InPlace)
    return "wrote " + path + ", but the disk did not confirm it: " + std::strerror(error);
  if (error < 0)
    return "cannot write " + path + ": " + filesafety::Words(error);
  return CannotWrite(path, error);
}

} // namespace detail

// "" when the output can be written, else why not: its folder is missing or
// no folder, or it is there and is no regular file or a symbolic link.
inline std::string CannotWriteOutput(const std::string& path) {
  if (!FolderProblem(path).empty())
    return CannotWrite(path, 0);
  return detail::WriteMessage(path, filesafety::CheckTarget(path, filesafety::Links::e_Refuse),
                              filesafety::Stage::e_Target);
}

// "" when written, else the message. A new file gets 0644 less the umask, a
// replaced one keeps its mode; a file that already holds the bytes is kept.
inline std::string WriteOutput(const std::string& path, const void* data, std::size_t size) {
  filesafety::RemoveTemporariesOnStop();
  if (!FolderProblem(path).empty())
    return CannotWrite(path, 0);
  const filesafety::Written written =
      filesafety::WriteAtomically(path, data, size, filesafety::Links::e_Refuse);
  return detail::WriteMessage(path, written.error, written.stage);
}

inline std::string WriteOutput(const std::string& path, const std::string& bytes) {
  return WriteOutput(path, bytes.data(), bytes.size());
}

// Outputs read as one: all are put in place, or on a failure none. The last
// one added names the others and goes in last.
class OutputSet {
public:
  // Finishes what a killed run of the set ending in that file left; "" or
  // the message. Called before the set's inputs are read.
  static std::string Finish(const std::string& last) {
    // Where no folder is, no set was left: the write's own check names it.
    if (!FolderProblem(last).empty())
      return std::string();
    const filesafety::FileSet::Failure failure = filesafety::FileSet::Finish(last);
    return detail::WriteMessage(failure.path, failure.error, failure.stage);
  }

  void Add(const std::string& path, std::string bytes) {
    m_paths.push_back(path);
    m_set.Add(path, std::move(bytes));
  }

  // "" when every output can be written, else the first that cannot.
  static std::string Check(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
      if (std::string problem = CannotWriteOutput(path); !problem.empty())
        return problem;
    return std::string();
  }

  // "" when all are in place, else the message.
  std::string Write() {
    filesafety::RemoveTemporariesOnStop();
    if (std::string problem = Check(m_paths); !problem.empty())
      return problem;
    const filesafety::FileSet::Failure failure = m_set.Commit(filesafety::Links::e_Refuse);
    return detail::WriteMessage(failure.path, failure.error, failure.stage);
  }

private:
  std::vector<std::string> m_paths;
  filesafety::FileSet m_set;
};

} // namespace tools
