/*
 * Presents a byte range of a shared archive as a reader with its own position. Read cuts the
 * request at the member's end and passes it to the archive's ReadAt at an absolute offset.
 */
#include "SnoReader.h"

#include <algorithm>

#include "LoomStatus.h"
#include "SnoFile.h"

namespace Loom {

cSnoReader::cSnoReader(cSnoFile& archive, uint32_t offset, uint32_t length)
    : mArchive(archive), mOffset(offset), mLength(length) {}

int cSnoReader::OpenReader() {
  mPosition = 0;
  return kOk;
}

int cSnoReader::CloseReader() {
  return kOk;
}

int cSnoReader::Read(void* buffer, uint32_t length, uint32_t& count) {
  count = 0;
  // Seek keeps the position within the length, so the difference cannot wrap. With 10 bytes left,
  // a request for 20 asks for 10.
  uint32_t ask = std::min(length, mLength - mPosition);
  if (ask == 0)
    return kOk;
  const int status = mArchive.ReadAt(mOffset + mPosition, buffer, ask, count);
  mPosition += count;
  return status;
}

int cSnoReader::Seek(uint32_t position, uint32_t* newPosition) {
  mPosition = std::min(position, mLength);
  if (newPosition)
    *newPosition = mPosition;
  return kOk;
}

int cSnoReader::GetDataLength(uint32_t& length) {
  length = mLength;
  return kOk;
}

} // namespace Loom
