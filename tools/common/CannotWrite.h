#pragma once
// The message of a tool that could not write a file: a folder that is missing
// or is no folder is named, else the system's reason.
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace tools {

// "cannot write PATH: <why>"; error is errno right after the failure, which
// the caller set to 0 before it began writing (0: no reason known).
inline std::string CannotWrite(const std::string& path, int error) {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty())
    folder = ".";
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  std::string why;
  if (status.type() == fs::file_type::not_found)
    why = "the folder " + folder.string() + " does not exist";
  else if (!ec && status.type() != fs::file_type::directory)
    why = folder.string() + " is not a folder";
  else if (error != 0)
    why = std::strerror(error);
  return "cannot write " + path + (why.empty() ? "" : ": " + why);
}

} // namespace tools
