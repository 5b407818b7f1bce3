#pragma once
#include <atomic>
#include <cstdarg>
#include <cstdint>

namespace LoomMix {
class cWaveSourceReader;
}
namespace Loom {
class cISoundReaderRenderer;
}

// State of the C interface.
namespace GameInterfaceGlobals {
extern std::atomic<bool> gbSonoIsInitted;
extern LoomMix::cWaveSourceReader* mpWaveSourceReader;
extern Loom::cISoundReaderRenderer* mpMainSoundRenderer;
} // namespace GameInterfaceGlobals

namespace Loom {

// The numbers of an event, taken one per declared parameter.
class cEventArguments {
public:
  virtual ~cEventArguments() = default;
  virtual double Next() = 0;
};

// What the exported C functions do, with the status they drop.
namespace GameInterface {

// 9 when the library is already up (nothing is done then).
int Init(const char* dataFolder);
// 2 before Init, for an unknown name or a name without a sound; the sound system's status otherwise.
int Event(const char* name, cEventArguments& arguments);
// Missing numbers count as 0, extra ones are ignored.
int Event(const char* name, uint32_t count, const double* values);
int EventVa(const char* name, va_list arguments);
// 2 before Init.
int SetPaused(bool paused);
// 2 when the library was not up (the archives and names are released all the same).
int Shutdown();

} // namespace GameInterface
} // namespace Loom
