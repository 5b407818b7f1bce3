#ifndef SONO_API_H
#define SONO_API_H

// C interface of the interactive audio library.

#if defined(__GNUC__)
#define SONO_API __attribute__((visibility("default")))
#else
#define SONO_API
#endif

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdbool.h>
#include <stdint.h>
#endif

// Brings the library up once; dataFolder holds the "*.SNO" archives (UTF-8). The window is not used.
SONO_API void SonoInit(const char* dataFolder, void* window);
// Fires the named event; one double follows for every parameter the event declares, and nothing more.
SONO_API void SonoEvent(const char* name, ...);
SONO_API void SonoEvent_F(const char* name, float value);
// Fires the named event with count numbers: missing ones count as 0, extra ones are ignored.
SONO_API void SonoEventV(const char* name, uint32_t count, const double* values);
SONO_API void SonoSetPaused(bool paused);
// Bytes of decoded samples the library holds in memory (the preloaded sounds).
SONO_API uint64_t SonoHeldSampleBytes(void);
// Hands each failure the library reported since the last call (a text, oldest first) to the
// caller, who may keep it in a log; the library keeps none itself.
SONO_API void SonoTakeReports(void (*each)(const char* text, void* context), void* context);
// Takes the library down; safe when it is not up.
SONO_API void SonoShutdown(void);

#ifdef __cplusplus
}
#endif

#endif
