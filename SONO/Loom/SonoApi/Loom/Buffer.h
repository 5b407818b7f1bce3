/*
 * Interfaces for a lockable block of data and for a settable frame position, with a guard that
 * unlocks the data at the end of a scope.
 */
#pragma once
#include <cstdint>

namespace Loom {

class cIBuffer {
public:
  virtual ~cIBuffer() = default;
  virtual int Read(void* buffer, uint32_t offset, uint32_t length, uint32_t& count) = 0;
  virtual int GetSize(uint32_t& size) = 0;
  virtual int GetEndOfData(uint32_t& end) = 0;
  virtual int Lock() = 0;
  virtual int Unlock() = 0;
  virtual operator void*() = 0;
  virtual void* operator[](uint32_t index) = 0;
};

class cIPositionControl {
public:
  virtual ~cIPositionControl() = default;
  virtual int SetCurrentPosition(uint32_t frame) = 0;
  virtual int GetCurrentPosition(uint32_t& frame) const = 0;
};

// Unlocks its buffer when destroyed.
class cBufferLock {
public:
  // Takes no lock itself: the caller calls Lock, then hands the buffer over. A null buffer makes
  // the guard do nothing.
  explicit cBufferLock(cIBuffer* buffer) : mpBuffer(buffer) {}
  ~cBufferLock() {
    if (mpBuffer)
      mpBuffer->Unlock();
  }
  cBufferLock(const cBufferLock&) = delete;
  cBufferLock& operator=(const cBufferLock&) = delete;

private:
  cIBuffer* mpBuffer;
};

} // namespace Loom
