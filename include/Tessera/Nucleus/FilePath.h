#pragma once

#include <string>

namespace tsr {

// Splitting of wide paths; '/' and '\' both separate. Any out pointer may be null.
class FilePath {
public:
  // At the last separator; without one the folder is empty and the name the whole path.
  static void SplitPath(const std::wstring& path, std::wstring* folder, std::wstring* name);
  // At the last dot; without one the extension is empty.
  static void SplitName(const std::wstring& name, std::wstring* base, std::wstring* extension);
  static void SplitPath(const std::wstring& path, std::wstring* folder, std::wstring* base,
                        std::wstring* extension);
  // Whether the path names something that exists.
  static bool IsAbsolutePath(const std::wstring& path);
};

} // namespace tsr
