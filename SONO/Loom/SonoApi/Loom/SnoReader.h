/*
 * Declares a reader that sees one member of an archive as if it were a file of its own.
 */
#pragma once
#include <cstdint>

#include "Reader.h"

namespace Loom {

class cSnoFile;

// Reader of one archive member; the archive outlives it.
class cSnoReader : public cIReader, public cISeek {
public:
  cSnoReader(cSnoFile& archive, uint32_t offset, uint32_t length);

  int OpenReader() override;
  int CloseReader() override;
  int Read(void* buffer, uint32_t length, uint32_t& count) override;
  int Seek(uint32_t position, uint32_t* newPosition) override;
  int GetDataLength(uint32_t& length) override;

private:
  // Held by reference and not owned; closing the reader leaves it open.
  cSnoFile& mArchive;
  uint32_t mOffset;
  uint32_t mLength;
  // Counted from the member's start, not the archive's.
  uint32_t mPosition = 0;
};

} // namespace Loom
