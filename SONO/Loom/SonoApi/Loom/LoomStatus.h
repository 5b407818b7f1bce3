#pragma once
#include <cstdint>

namespace Loom {

// Status codes of the library (0 is success).
enum : int {
  kOk = 0,
  kNotFound = 2,
  kNotSupported = 3,
  kOggFault = 7,
  kAlreadyPresent = 9,
  kNotImplemented = 10,
  kUnknownPlayerType = 11,
  kNoWaveFormat = 13,
  kOggReadError = 19,
  kOggNotVorbis = 20,
  kOggVersion = 21,
  kOggBadHeader = 22,
  kGraphCycle = 23, // a patch that reaches itself through its children
  kParseError = 24, // a document that does not parse
  kNoDevice = 25,   // no audio output device or context
  kOutOfMemory = 26,
};

// Position value meaning "unset" or "to the end".
constexpr uint32_t kNoPosition = 0xFFFFFFFFu;

} // namespace Loom
