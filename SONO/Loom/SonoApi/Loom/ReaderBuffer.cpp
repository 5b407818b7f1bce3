/*
 * Wraps a source reader and, while locked, serves sequential reads from memory. Lock fills a
 * buffer whose size was set beforehand, LockToEnd finds the size by reading until the source ends,
 * and Adopt takes over a buffer filled elsewhere; Unlock empties it again. Each change of size or
 * lock state is followed by CountHeld, which keeps the process-wide byte total in step.
 */
#include "ReaderBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "LoomStatus.h"

namespace Loom {

std::atomic<uint64_t> cReaderBuffer::sHeldBytes{0};

// The source is neither copied nor owned, so it has to outlive this object's use of it.
cReaderBuffer::cReaderBuffer(cIReader& source) : mpSource(&source) {}

cReaderBuffer::~cReaderBuffer() {
  sHeldBytes -= mHeld;
}

void cReaderBuffer::CountHeld() {
  const uint32_t held = mLocked ? mBuffer.Size() : 0;
  // The new share is added before the old one is taken off, so another thread reading the total in
  // between sees too much, not too little. Going from 100 to 60 bytes adds 60, then subtracts 100.
  sHeldBytes += held;
  sHeldBytes -= mHeld;
  mHeld = held;
}

int cReaderBuffer::OpenReader() {
  return mpSource->OpenReader();
}

int cReaderBuffer::CloseReader() {
  mReadPosition = 0;
  return mpSource->CloseReader();
}

int cReaderBuffer::Read(void* buffer, uint32_t offset, uint32_t length, uint32_t& count) {
  // The offset is compared first so that the unsigned subtraction cannot wrap. In a buffer of 100
  // bytes, offset 90 with length 20 gives a count of 10, and offset 100 gives 0.
  count = offset < mBuffer.Size() ? std::min(length, mBuffer.Size() - offset) : 0;
  if (count)
    memcpy(buffer, mBuffer[offset], count);
  return kOk;
}

int cReaderBuffer::Read(void* buffer, uint32_t length, uint32_t& count) {
  if (!mLocked)
    return mpSource->Read(buffer, length, count);
  Read(buffer, mReadPosition, length, count);
  // Only reads served from the buffer move this position; unlocked reads leave it to the source to
  // track its own.
  mReadPosition += count;
  return kOk;
}

int cReaderBuffer::SetMinSize(uint32_t& size) {
  // Grows but does not shrink: with 100 bytes present, a request for 60 keeps the 100.
  if (mBuffer.Size() < size && !mBuffer.SetSize(size))
    return kOutOfMemory;
  CountHeld();
  return kOk;
}

int cReaderBuffer::SetSize(uint32_t& size) {
  const bool set = mBuffer.SetSize(size);
  // Counted on failure too, so the share follows whatever size the buffer ended up with.
  CountHeld();
  return set ? kOk : kOutOfMemory;
}

int cReaderBuffer::GetSize(uint32_t& size) {
  size = mBuffer.Size();
  return kOk;
}

int cReaderBuffer::GetEndOfData(uint32_t& end) {
  end = mBuffer.Size();
  return kOk;
}

int cReaderBuffer::Lock() {
  if (mReadPosition != 0) {
    mpSource->CloseReader();
    mpSource->OpenReader();
  }
  mLocked = true;
  uint32_t count = 0;
  if (mBuffer.Size())
    mpSource->Read(mBuffer.Data(), mBuffer.Size(), count);
  if (count < mBuffer.Size())
    memset(mBuffer[count], 0, mBuffer.Size() - count); // a short source leaves silence
  CountHeld();
  return kOk;
}

int cReaderBuffer::LockToEnd(uint32_t limit, uint32_t align, uint32_t& size) {
  if (mReadPosition != 0) {
    mpSource->CloseReader();
    mpSource->OpenReader();
  }
  // The length is known once the source has ended, so the data is read into
  // memory of its own first; the buffer is then allocated at its size.
  const uint32_t kChunk = 64u << 10;
  std::vector<unsigned char> data;
  // Asks for 64 KiB at a time and for less at the limit: a limit of 100000 gives requests of 65536
  // and 34464 bytes. A short or failed read is taken as the end of the source.
  while (data.size() < limit) {
    const size_t at = data.size();
    const uint32_t ask = static_cast<uint32_t>(std::min<size_t>(kChunk, limit - at));
    data.resize(at + ask);
    uint32_t count = 0;
    // A count larger than the request cannot be right for the room provided, so it is handled like
    // a failed read and the chunk is dropped.
    if (mpSource->Read(&data[at], ask, count) != kOk || count > ask)
      count = 0;
    data.resize(at + count);
    if (count < ask)
      break;
  }
  size = static_cast<uint32_t>(data.size());
  // Drops a partial frame at the end: 1003 bytes with an align of 4 leave 1000. An align of 0
  // skips this, as the remainder would divide by zero.
  if (align)
    size -= size % align;
  if (!mBuffer.SetSize(size)) {
    CountHeld();
    return kOutOfMemory;
  }
  if (size)
    memcpy(mBuffer.Data(), data.data(), size);
  mLocked = true;
  CountHeld();
  return kOk;
}

void cReaderBuffer::Adopt(cAutoBuffer& data) {
  mBuffer.Swap(data);
  mLocked = true;
  CountHeld();
}

int cReaderBuffer::Unlock() {
  // The size goes back to 0, and Lock reads only as much as the buffer's size, so SetSize or
  // SetMinSize is needed before the next Lock.
  mBuffer.SetSize(0);
  mLocked = false;
  CountHeld();
  return kOk;
}

cReaderBuffer::operator void*() {
  return mBuffer.Data();
}
void* cReaderBuffer::operator[](uint32_t index) {
  return mBuffer[index];
}

} // namespace Loom
