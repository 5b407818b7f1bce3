#pragma once
// The message of a tool that could not write a file: a folder that is missing
// or is no folder is named, else the system's reason.
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace tools {

// Why no file can be made in the folder of path: "" when nothing is known.
inline std::string FolderProblem(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty())
    folder = ".";
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (status.type() == fs::file_type::not_found)
    return "the folder " + folder.string() + " does not exist";
  if (!ec && status.type() != fs::file_type::directory)
    return folder.string() + " is not a folder";
  return std::string();
}

// "cannot write PATH: <why>"; error is errno right after the failure, which
// the caller set to 0 before it began writing (0: no reason known).
inline std::string CannotWrite(const std::string& path, int error) {
  std::string why = FolderProblem(path);
  if (why.empty() && error != 0)
    why = std::strerror(error);
  return "cannot write " + path + (why.empty() ? "" : ": " + why);
}

} // namespace tools
