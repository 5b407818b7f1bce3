#pragma once
// The particle kit's C interface: files and emitters are integer handles;
// every call that reports a status returns MAGIC_SUCCESS (-1) on success.
// All calls run on one thread; nothing here is thread safe.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int HM_FILE;
typedef int HM_EMITTER;

#define MAGIC_SUCCESS (-1)
#define MAGIC_ERROR (-2)

// Kinds asked of Magic_FindFirst.
#define MAGIC_FOLDER 1
#define MAGIC_EMITTER 2

// Folder walk state; the third word is non-zero for an emitter.
typedef struct MAGIC_FIND_DATA {
  int32_t kinds;
  int32_t position;
  int32_t emitter;
  const char* name;
} MAGIC_FIND_DATA;

// One texture frame of a particle type. The caller writes the atlas
// rectangle, the frame size it gets there and the atlas size.
typedef struct MAGIC_TEXTURE {
  uint32_t length;  // bytes of the embedded picture; 0 when none
  const char* data; // the embedded picture, owned by the kit
  const char* file; // the picture's name; "" when none
  float left, top, right, bottom;
  int frame_width, frame_height;
  int texture_width, texture_height;
} MAGIC_TEXTURE;

// One particle as the kit hands it out for drawing.
typedef struct MAGIC_PARTICLE {
  float x, y;
  float size;
  float angle;    // degrees
  uint32_t color; // alpha 24-31, red 16-23, green 8-15, blue 0-7
  uint32_t frame;
} MAGIC_PARTICLE;

// A particle's quad: left-top, right-top, right-bottom, left-bottom.
typedef struct MAGIC_VERTEX_RECTANGLE {
  float x1, y1, x2, y2, x3, y3, x4, y4;
} MAGIC_VERTEX_RECTANGLE;

// Files
int Magic_OpenFileInMemory(const void* data, uint32_t size, HM_FILE* file);
int Magic_OpenFile(const char* path, HM_FILE* file);
int Magic_CloseFile(HM_FILE file);
void Magic_CloseAllFiles(void);

// Walking a file
int Magic_SetCurrentFolder(HM_FILE file, const char* path);
const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int kinds);
const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data);

// Emitters
int Magic_LoadEmitter(HM_FILE file, const char* name, HM_EMITTER* emitter);
int Magic_DuplicateEmitter(HM_EMITTER source, HM_EMITTER* copy);
int Magic_UnloadEmitter(HM_EMITTER emitter);
const char* Magic_GetEmitterName(HM_EMITTER emitter);
int Magic_GetEmitterCount(HM_EMITTER emitter);
HM_EMITTER Magic_GetEmitter(HM_EMITTER emitter, int index);

// Modes
int Magic_SetInterpolationMode(HM_EMITTER emitter, int on);
int Magic_IsInterpolationMode(HM_EMITTER emitter);
int Magic_SetLoopMode(HM_EMITTER emitter, int mode);
// 0 once, 1 loop, 2 forever: the file's until it is set; 0 for an unknown handle.
int Magic_GetLoopMode(HM_EMITTER emitter);
int Magic_SetEmitterPositionMode(HM_EMITTER emitter, int on);
int Magic_GetEmitterPositionMode(HM_EMITTER emitter);
int Magic_SetEmitterDirectionMode(HM_EMITTER emitter, int on);
int Magic_GetEmitterDirectionMode(HM_EMITTER emitter);

// Placement
int Magic_SetEmitterPosition(HM_EMITTER emitter, float x, float y);
int Magic_GetEmitterPosition(HM_EMITTER emitter, float* x, float* y);
int Magic_SetEmitterDirection(HM_EMITTER emitter, float degrees);
int Magic_GetEmitterDirection(HM_EMITTER emitter, float* degrees);
int Magic_SetScale(HM_EMITTER emitter, float scale);
float Magic_GetScale(HM_EMITTER emitter);

// Simulation
int Magic_Update(HM_EMITTER emitter, double ms);
double Magic_GetUpdateTime(HM_EMITTER emitter);
int Magic_Restart(HM_EMITTER emitter);
int Magic_Stop(HM_EMITTER emitter);
int Magic_IsInterval1(HM_EMITTER emitter);
int Magic_InInterval(HM_EMITTER emitter);
int Magic_EmitterToInterval1(HM_EMITTER emitter, const char* restartFile);
int Magic_IsInterrupt(HM_EMITTER emitter);
int Magic_SetInterrupt(HM_EMITTER emitter, int on);

// Drawing: one particle type is locked at a time.
int Magic_GetParticlesTypeCount(HM_EMITTER emitter);
int Magic_LockParticlesType(HM_EMITTER emitter, int index);
int Magic_UnlockParticlesType(void);
int Magic_GetTextureCount(void);
MAGIC_TEXTURE* Magic_GetTexture(int index);
int Magic_SetTextureID(int id);
int Magic_GetTextureID(void);
int Magic_IsIntensive(void);
MAGIC_PARTICLE* Magic_GetNextParticle(void);
void Magic_GetParticleRectangle(const MAGIC_PARTICLE* particle, const MAGIC_TEXTURE* texture,
                                MAGIC_VERTEX_RECTANGLE* out);

#ifdef __cplusplus
}
#endif
