/*
 * Decodes an Ogg resource into a buffer of fixed size and then offers the result to the sound that
 * asked for it. Decode fills the buffer and records success, and HandOver either passes the data
 * on or tells the sound to drop the request.
 */
#include "SampleDecode.h"

#include <cstring>

#include "LoomStatus.h"
#include "MixSound.h"
#include "OggReader.h"
#include "Utility.h"

namespace Loom {

cSampleDecode::cSampleDecode(LoomMix::cSound& sound, cIReader* resource, uint32_t bytes)
    : mpSound(&sound), mResource(resource), mBytes(bytes) {}

cSampleDecode::~cSampleDecode() = default;

void cSampleDecode::Decode() {
  // A repeated call does nothing, after a success as after a failure.
  if (mDecoded || mStatus != kOk)
    return;
  if (!mData.SetSize(mBytes)) {
    mStatus = ReportFailure(kOutOfMemory, "no memory for %u bytes of a preloaded sample", mBytes);
    return;
  }
  uint32_t filled = 0;
  if (mResource) {
    cOggReader ogg(*mResource, false);
    if (ogg.OpenReader() == kOk) {
      while (filled < mBytes) {
        uint32_t got = 0;
        // An empty read ends the loop, which could otherwise spin forever; an oversized count
        // would make the remaining length wrap.
        if (ogg.Read(mData[filled], mBytes - filled, got) != kOk || got == 0 || got > mBytes - filled)
          break;
        filled += got;
      }
      ogg.CloseReader();
    }
  }
  if (filled < mBytes)
    memset(mData[filled], 0, mBytes - filled);
  mDecoded = true;
}

void cSampleDecode::HandOver() {
  if (mpSound && mDecoded)
    mpSound->AdoptDecoded(*this, mData);
  else if (mpSound)
    mpSound->DropDecode(*this);
  // A second HandOver finds no sound and does nothing.
  mpSound = nullptr;
}

} // namespace Loom
