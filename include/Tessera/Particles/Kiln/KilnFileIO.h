#pragma once

#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Nucleus/Stream.h>

#include <KilnParticles/KilnInterface.h>

namespace tsr {
namespace impl {

// Lets the engine read a framework stream. Stream errors read as nothing.
class KilnFileIO : public KilnParticles::IKilnFileIO {
public:
  explicit KilnFileIO(InputRandomAccessStream& stream) : m_stream(&stream) {}
  virtual ~KilnFileIO() = default;

  long Read(void* buffer, long size) override;
  long Write(void* buffer, long size) override;
  // Origins: 0 start, 1 current, 2 end; any other does not move.
  long Seek(long offset, int origin) override;
  long Tell() override;

private:
  RefCounterPtr<InputRandomAccessStream> m_stream;
};

} // namespace impl
} // namespace tsr
