/*
 * Presents a framework stream as a read-only file to the Kiln library, turning the framework's
 * exceptions in Read and Seek into plain results.
 */
#include <Tessera/Particles/Kiln/KilnFileIO.h>

#include <Tessera/Nucleus/Exception.h>

namespace tsr {
namespace impl {

long KilnFileIO::Read(void* buffer, long size) {
  // A negative size would become a huge one in the unsigned cast below.
  if (size <= 0)
    return 0;
  uint32_t count = 0;
  try {
    m_stream->Read(buffer, static_cast<uint32_t>(size), count);
  } catch (const Exception&) {
    // To the caller, a failed read looks like the end of the file.
    return 0;
  }
  return static_cast<long>(count);
}

long KilnFileIO::Write(void*, long) {
  return 0;
}

long KilnFileIO::Seek(long offset, int origin) {
  RandomAccessOrigin from;
  // The origins are numbered as for fseek.
  switch (origin) {
  case 0:
    from = e_RandomAccessOrigin_Begin;
    break;
  case 1:
    from = e_RandomAccessOrigin_Current;
    break;
  case 2:
    from = e_RandomAccessOrigin_End;
    break;
  default:
    return Tell();
  }
  try {
    m_stream->SetPosition(static_cast<int32_t>(offset), from);
  } catch (const Exception&) {
  }
  // Gives the position the stream really has, also after a failed seek.
  return Tell();
}

long KilnFileIO::Tell() {
  return static_cast<long>(m_stream->GetPosition());
}

} // namespace impl
} // namespace tsr
