// Arbitrary bytes as an Ogg video: load, decode pictures and sound, seek.
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Video/OggDemuxer.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Inputs above 4 MiB are skipped, and the loops stop after 64 pictures and 8 sound steps, which
// bounds the work on a long stream. A stream that Load turns down ends the input without an error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22))
    return 0;
  try {
    tsr::RefCounterPtr<tsr::MemoryInputStream> stream =
        new tsr::MemoryInputStream(data, static_cast<uint32_t>(size), L"fuzz.ogv");
    tsr::impl::OggDemuxer demuxer;
    if (!demuxer.Load(*stream))
      return 0;
    tsr::RefCounterPtr<tsr::Image> image = new tsr::Image(1, 1, tsr::e_PixelType_RGBA8);
    for (int i = 0; i < 64 && demuxer.AdvanceVideo(); ++i) {
      demuxer.GetCurrentFrame(*image);
      if (image->GetWidth() > 16384 || image->GetHeight() > 16384)
        std::abort();
    }
    for (int i = 0; i < 8 && demuxer.AdvanceAudio(); ++i) {
      unsigned count = 0;
      demuxer.GrabAudioBuffer(nullptr, count);
    }
    // The seek runs whether the loops above stopped at their limits or at the end of the stream,
    // so it starts from either position.
    demuxer.SkipToFrame(3);
    demuxer.AdvanceVideo();
  } catch (const tsr::Exception&) {
  }
  return 0;
}
