/*
 * Reads a stdio file through the reader and seek interfaces, tracking the position itself to skip
 * needless seeks. OpenReader must succeed first: until then Read and Seek return kNotFound and the
 * size is 0.
 */
#include "FileReader.h"

#include "LoomStatus.h"
#include "Platform.h"

namespace Loom {

cFileReader::cFileReader(const cString& path, const cString& mode) : mPath(path), mMode(mode) {}

cFileReader::~cFileReader() = default;

int cFileReader::OpenReader() {
  mFile.reset(new cAutoFile(mPath, mMode.c_str()));
  if (*mFile == nullptr) {
    mFile.reset();
    return kNotFound;
  }
  mPosition = 0;
  return kOk;
}

int cFileReader::CloseReader() {
  mFile.reset();
  mPosition = 0;
  return kOk;
}

int cFileReader::Read(void* buffer, uint32_t length, uint32_t& count) {
  count = 0;
  if (!IsOpen())
    return kNotFound;
  // A short read still returns kOk, at the end of the file or on an error, so the caller has to
  // check count.
  size_t n = fread(buffer, 1, length, *mFile);
  count = static_cast<uint32_t>(n);
  mPosition += count;
  return kOk;
}

int cFileReader::Seek(uint32_t position, uint32_t* newPosition) {
  if (IsOpen() && position == mPosition) {
    if (newPosition)
      *newPosition = position;
    return kOk;
  }
  if (!IsOpen())
    return kNotFound;
  // kNoPosition means the end of the file, so newPosition then receives the file's length.
  int result = position == kNoPosition ? fseek(*mFile, 0, SEEK_END) : Platform::SeekFile(*mFile, position);
  long where = ftell(*mFile);
  if (newPosition)
    *newPosition = static_cast<uint32_t>(where);
  mPosition = position == kNoPosition ? static_cast<uint32_t>(where) : position;
  return result == 0 ? kOk : 1;
}

int cFileReader::GetDataLength(uint32_t&) {
  return kNotSupported;
}

uint64_t cFileReader::FileSize() const {
  if (!IsOpen())
    return 0;
  return Platform::FileSize(*mFile);
}

} // namespace Loom
