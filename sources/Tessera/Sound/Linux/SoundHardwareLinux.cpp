#include <Tessera/Sound/Sound.h>

#include <AL/alc.h>

namespace tsr {

// The default OpenAL device opens.
bool Sound::IsSoundAvailableImpl() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device)
    return false;
  alcCloseDevice(device);
  return true;
}

} // namespace tsr
