/*
 * Encodes four short 440 Hz tones once per process and packs them, keyed by the hashes of their
 * names, into an archive in a temporary folder that serves as the library's data folder while a
 * SampleFolder lives.
 */
#pragma once
// A data folder with one archive of test samples, made for each test and removed after it.
#include <string>

#include "Hash.h"
#include "Persist.h"
#include "SONO/Support/SonoFixtures.h"
#include "Support/TestSupport.h"

namespace mixtest {

// Half of full scale in 16-bit steps, 16384, so a sine of it has an RMS of about 11585.
constexpr double kToneAmplitude = 0.5 * 32768.0;

inline const std::string& ToneOgg() {
  static const std::string ogg = sonotest::EncodeOggTone(2, 44100, 8820, 440.0, 0.5f); // 0.2 s
  return ogg;
}
inline const std::string& QuietToneOgg() {
  static const std::string ogg = sonotest::EncodeOggTone(2, 44100, 17640, 440.0, 0.25f); // 0.4 s
  return ogg;
}
inline const std::string& MonoOgg() {
  static const std::string ogg = sonotest::EncodeOggTone(1, 44100, 4410, 440.0, 0.5f);
  return ogg;
}
inline const std::string& SlowOgg() {
  static const std::string ogg = sonotest::EncodeOggTone(2, 22050, 2205, 440.0, 0.5f);
  return ogg;
}

class SampleFolder {
public:
  SampleFolder() {
    mwtest::WriteFile(mDir.File("samples.SNO"), sonotest::BuildSno({{Loom::Hash("tone.ogg"), ToneOgg()},
                                                                    {Loom::Hash("quiet.ogg"), QuietToneOgg()},
                                                                    {Loom::Hash("mono.ogg"), MonoOgg()},
                                                                    {Loom::Hash("slow.ogg"), SlowOgg()}}));
    Loom::cPersist::SetDataFolder(mDir.Path().c_str());
  }
  // The body runs before mDir is destroyed, so the library lets go of the path before the folder
  // disappears.
  ~SampleFolder() { Loom::cPersist::SetDataFolder(nullptr); }
  // Bytes of 16-bit samples the tone decodes to.
  static uint32_t ToneBytes() {
    // Decodes the tone anew on each call: 8820 stereo frames of 4 bytes are 35280 bytes.
    return static_cast<uint32_t>(sonotest::DecodeWithVorbisfile(ToneOgg()).size());
  }

private:
  mwtest::TempDir mDir;
};

} // namespace mixtest
