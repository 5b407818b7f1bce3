#pragma once
#include <atomic>
#include <cstdint>

#include "AutoBuffer.h"
#include "Buffer.h"
#include "Reader.h"

namespace Loom {

// A reader that can hold the whole data of its source in memory while locked.
class cReaderBuffer : public cIReader, public cIBuffer {
public:
  explicit cReaderBuffer(cIReader& source);
  ~cReaderBuffer() override;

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
  // Locks with what the source delivers from its start up to its end or limit
  // bytes, in whole frames of align bytes; size receives the bytes held, or
  // the bytes that could not be had (kOutOfMemory, nothing held).
  int LockToEnd(uint32_t limit, uint32_t align, uint32_t& size);
  // Locks with data read elsewhere (data is left with the previous contents).
  void Adopt(cAutoBuffer& data);
  int Unlock() override;
  operator void*() override;
  void* operator[](uint32_t index) override;

  bool IsLocked() const { return mLocked; }
  // Bytes held in the locked buffers of every reader buffer of the process.
  static uint64_t HeldBytes() { return sHeldBytes.load(std::memory_order_relaxed); }

protected:
  cIReader& Source() const { return *mpSource; }
  uint32_t mReadPosition = 0;

private:
  cIReader* mpSource;
  cAutoBuffer mBuffer;
  bool mLocked = false;
  // This buffer's share of sHeldBytes.
  uint32_t mHeld = 0;
  static std::atomic<uint64_t> sHeldBytes;
  void CountHeld();
};

} // namespace Loom
