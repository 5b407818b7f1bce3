// The binding over the real audio library and the demo project of the
// assembled data folder.
#include "SoundTestSupport.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Sound/Sound.h>

using soundtest::SonoAudioLibrary;
using tsr::RefCounterPtr;
using tsr::SonoSoundEngine;

namespace {

TEST_F(SonoAudioLibrary, StartsOnTheAssembledDataFolder) {
  RefCounterPtr<SonoSoundEngine> engine = new SonoSoundEngine(tsr::CharConv::U8ToW(data), *window);
  ASSERT_TRUE(engine->IsEnabled());
  engine->SonoEvent(std::string("Click"), 5);
  engine = nullptr;
  const std::string log = SoundLog();
  EXPECT_NE(std::string::npos, log.find("Sound hardware is available and SonoSoundEngine is initialized."));
  EXPECT_NE(std::string::npos, log.find("Click"));
}

} // namespace
