#pragma once
#include <cstdint>

#include "AutoBuffer.h"
#include "Buffer.h"
#include "Reader.h"

namespace Loom {

// A reader that can hold the whole data of its source in memory while locked.
class cReaderBuffer : public cIReader, public cIBuffer {
public:
  explicit cReaderBuffer(cIReader& source);
  ~cReaderBuffer() override = default;

  int OpenReader() override;
  int CloseReader() override;
  // Locked: from the buffer at the read position; unlocked: from the source.
  int Read(void* buffer, uint32_t length, uint32_t& count) override;
  int Read(void* buffer, uint32_t offset, uint32_t length, uint32_t& count) override;
  virtual int SetMinSize(uint32_t& size);
  virtual int SetSize(uint32_t& size);
  int GetSize(uint32_t& size) override;
  int GetEndOfData(uint32_t& end) override;
  int Lock() override;
  // Locks with data read elsewhere (data is left with the previous contents).
  void Adopt(cAutoBuffer& data);
  int Unlock() override;
  operator void*() override;
  void* operator[](uint32_t index) override;

  bool IsLocked() const { return mLocked; }

protected:
  cIReader& Source() const { return *mpSource; }
  uint32_t mReadPosition = 0;

private:
  cIReader* mpSource;
  cAutoBuffer mBuffer;
  bool mLocked = false;
};

} // namespace Loom
