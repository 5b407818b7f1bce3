#pragma once

#include <fstream>
#include <string>

namespace tsr {

// Opens standard file streams on wide paths (UTF-8 on disk). A failure leaves
// the stream in its failed state.
class StdFileStreamFactory {
public:
  static void Open(std::ifstream& stream, const std::wstring& path,
                   std::ios_base::openmode mode = std::ios_base::in);
  static void Open(std::ofstream& stream, const std::wstring& path,
                   std::ios_base::openmode mode = std::ios_base::out);
  static void Open(std::wifstream& stream, const std::wstring& path,
                   std::ios_base::openmode mode = std::ios_base::in);
  static void Open(std::wofstream& stream, const std::wstring& path,
                   std::ios_base::openmode mode = std::ios_base::out);
};

} // namespace tsr
