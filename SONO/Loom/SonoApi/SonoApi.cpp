/*
 * Exposes the audio library through plain C functions that forward to the C++ game interface and
 * hold no state themselves.
 */
#include "SonoApi.h"

#include <cstdarg>
#include <string>

#include "GameInterface.h"
#include "LoomStatus.h"
#include "ReaderBuffer.h"
#include "Utility.h"

extern "C" {

SONO_API void SonoInit(const char* dataFolder, void*) {
  const int status = Loom::GameInterface::Init(dataFolder);
  // A repeated call is not a failure, so it is not reported.
  if (status != Loom::kOk && status != Loom::kAlreadyPresent)
    Loom::ReportFailure(status, "SonoInit: the library is up, but without sound (status %d)", status);
}

SONO_API void SonoEvent(const char* name, ...) {
  va_list arguments;
  va_start(arguments, name);
  Loom::GameInterface::EventVa(name, arguments);
  va_end(arguments);
}

SONO_API void SonoEvent_F(const char* name, float value) {
  // C varargs carry floating-point values as double, so the event must declare exactly one
  // parameter.
  SonoEvent(name, static_cast<double>(value));
}

SONO_API void SonoEventV(const char* name, uint32_t count, const double* values) {
  Loom::GameInterface::Event(name, count, values);
}

SONO_API void SonoSetPaused(bool paused) {
  Loom::GameInterface::SetPaused(paused);
}

SONO_API uint64_t SonoHeldSampleBytes(void) {
  return Loom::cReaderBuffer::HeldBytes();
}

SONO_API void SonoTakeReports(void (*each)(const char* text, void* context), void* context) {
  // The reports are fetched even when each is null, and are then dropped. The callback must copy a
  // text it wants to keep.
  for (const std::string& text : Loom::TakeReports())
    if (each)
      each(text.c_str(), context);
}

SONO_API void SonoShutdown(void) {
  Loom::GameInterface::Shutdown();
}

} // extern "C"
