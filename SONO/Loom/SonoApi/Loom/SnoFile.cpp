/*
 * Opens an archive, checks and indexes its directory, and makes readers for single members.
 * LoadDirectory runs on each successful open and builds the entry list together with a map from
 * name hash to list position. CreateReader looks a member up there, and the readers it makes come
 * back to ReadAt, sharing this one file.
 */
#include "SnoFile.h"

#include <cstring>

#include "LoomStatus.h"
#include "SnoReader.h"

namespace Loom {

namespace {
uint32_t GetU32(const unsigned char* p) {
  // Built byte by byte, so that neither the byte order nor the alignment of the host matters: 10
  // 01 00 00 in hex gives 0x110.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

cSnoFile::cSnoFile(const cString& path) : cFileReader(path, "rb") {
  // The result is not kept here. After a failed open the index is empty, so CreateReader finds
  // nothing.
  OpenReader();
}

cSnoFile::~cSnoFile() = default;

int cSnoFile::OpenReader() {
  int status = cFileReader::OpenReader();
  if (status == kOk)
    LoadDirectory();
  return status;
}

void cSnoFile::LoadDirectory() {
  mIndex.clear();
  mEntries.clear();
  memset(mHeader, 0, sizeof mHeader);
  mDamaged = true; // until the directory is read whole
  const uint64_t size = FileSize();
  uint32_t got = 0;
  if (size < kHeaderSize || Seek(0, nullptr) != kOk || Read(mHeader, kHeaderSize, got) != kOk ||
      got != kHeaderSize)
    return;
  const uint32_t count = GetU32(mHeader + kCountOffset);
  // The directory must fit in the file before anything is allocated.
  if (count > (size - kHeaderSize) / kEntrySize)
    return;
  std::vector<unsigned char> directory(static_cast<size_t>(count) * kEntrySize);
  if (count && (Read(directory.data(), static_cast<uint32_t>(directory.size()), got) != kOk ||
                got != directory.size()))
    return;
  mDamaged = false;
  mEntries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* p = directory.data() + static_cast<size_t>(i) * kEntrySize;
    tSnoEntry entry;
    entry.mHash = GetU32(p);
    entry.mReserved = GetU32(p + 4);
    entry.mLength = GetU32(p + 8);
    entry.mOffset = GetU32(p + 12);
    // A member outside the file (or beyond 32-bit positions) is not listed.
    const uint64_t end = static_cast<uint64_t>(entry.mOffset) + entry.mLength;
    if (end > size || end > 0xFFFFFFFFull) {
      mDamaged = true;
      continue;
    }
    // With a duplicate hash the later entry is the one found, though both stay in the list.
    mIndex[entry.mHash] = static_cast<uint32_t>(mEntries.size());
    mEntries.push_back(entry);
  }
}

int cSnoFile::ReadAt(uint32_t position, void* buffer, uint32_t length, uint32_t& count) {
  // The file has a single position, so another thread must not move it between the seek and the
  // read.
  std::lock_guard<std::mutex> guard(mReadMutex);
  count = 0;
  const int status = Seek(position, nullptr);
  if (status != kOk)
    return status;
  return Read(buffer, length, count);
}

int cSnoFile::CreateReader(uint32_t hash, cIReader** out) {
  auto it = mIndex.find(hash);
  // An unknown hash leaves the caller's pointer as it was.
  if (it == mIndex.end())
    return kNotFound;
  const tSnoEntry& entry = mEntries[it->second];
  *out = new cSnoReader(*this, entry.mOffset, entry.mLength);
  return kOk;
}

} // namespace Loom
