#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "FileReader.h"

namespace Loom {

// One directory entry of an audio archive (16 bytes, little-endian).
struct tSnoEntry {
  uint32_t mHash = 0;
  uint32_t mReserved = 0;
  uint32_t mLength = 0;
  uint32_t mOffset = 0;
};

// An audio archive (".SNO"): a 32-byte header with the entry count at byte 12,
// then the directory; members are found by name hash.
class cSnoFile : public cFileReader {
public:
  static constexpr uint32_t kHeaderSize = 32;
  static constexpr uint32_t kEntrySize = 16;
  static constexpr uint32_t kCountOffset = 12;

  explicit cSnoFile(const cString& path);
  ~cSnoFile() override;

  // Opens the file and loads its directory.
  int OpenReader() override;
  // A new reader (owned by the caller) for the member with the hash; 2 when absent.
  int CreateReader(uint32_t hash, cIReader** out);
  // Seeks and reads as one step, so that members can be read from several threads.
  int ReadAt(uint32_t position, void* buffer, uint32_t length, uint32_t& count);

  const std::vector<tSnoEntry>& Entries() const { return mEntries; }
  bool HasEntry(uint32_t hash) const { return mIndex.count(hash) != 0; }
  // An open file whose header or directory is cut short, or that lists a member beyond its end;
  // what is whole stays usable.
  bool IsDamaged() const { return mDamaged; }

private:
  void LoadDirectory();

  unsigned char mHeader[kHeaderSize] = {};
  std::vector<tSnoEntry> mEntries;
  std::map<uint32_t, uint32_t> mIndex;
  bool mDamaged = false;
  std::mutex mReadMutex;
};

} // namespace Loom
