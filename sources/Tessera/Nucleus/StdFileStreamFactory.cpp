/*
 * Opens standard file streams by wide path, converted to UTF-8 because the call takes a narrow
 * name. A failed open shows in the stream's own state, which the caller has to check.
 */
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/StdFileStreamFactory.h>

namespace tsr {

void StdFileStreamFactory::Open(std::ifstream& stream, const std::wstring& path,
                                std::ios_base::openmode mode) {
  stream.open(CharConv::WToU8(path), mode);
}

void StdFileStreamFactory::Open(std::ofstream& stream, const std::wstring& path,
                                std::ios_base::openmode mode) {
  stream.open(CharConv::WToU8(path), mode);
}

// Only the path is converted; the text itself goes through the stream's own locale.
void StdFileStreamFactory::Open(std::wifstream& stream, const std::wstring& path,
                                std::ios_base::openmode mode) {
  stream.open(CharConv::WToU8(path), mode);
}

void StdFileStreamFactory::Open(std::wofstream& stream, const std::wstring& path,
                                std::ios_base::openmode mode) {
  stream.open(CharConv::WToU8(path), mode);
}

} // namespace tsr
