// The kit's C interface over the files and emitters it keeps by handle.
#include <MagicKit/MagicKit.h>

#include "Emitter.h"
#include "PtcModel.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace magickit;

namespace {

// Files larger than this are not read from disk.
const long c_MaxFileSize = 256L * 1024 * 1024;

// The root owns the whole tree, and current is a bare pointer to a folder inside it, so it is good
// only as long as root is. It starts at the root and Magic_SetCurrentFolder moves it within the
// same tree.
struct File {
  std::unique_ptr<Folder> root;
  Folder* current = nullptr;
};

std::map<int, std::unique_ptr<File>> g_files;
// The maps hold pointers, so an emitter keeps its address while other handles come and go; g_lock
// relies on that.
std::map<int, std::unique_ptr<Emitter>> g_emitters;
// Both counters start at 1 and only go up, so a closed handle is not given out again and 0 can
// stand for no emitter in Magic_GetEmitter.
int g_nextFile = 1;
int g_nextEmitter = 1;

// The one particle type the caller is working on. The three pointers are set together by
// Magic_LockParticlesType and are all null when nothing is locked; next is the index of the
// particle that Magic_GetNextParticle hands out next. None of them owns what it points to.
struct Lock {
  Emitter* emitter = nullptr;
  TypeState* type = nullptr;
  const ParticleType* desc = nullptr;
  size_t next = 0;
} g_lock;

File* FindFile(HM_FILE handle) {
  auto it = g_files.find(handle);
  return it == g_files.end() ? nullptr : it->second.get();
}

Emitter* FindEmitter(HM_EMITTER handle) {
  auto it = g_emitters.find(handle);
  return it == g_emitters.end() ? nullptr : it->second.get();
}

HM_EMITTER Add(std::unique_ptr<Emitter> emitter) {
  const int handle = g_nextEmitter++;
  g_emitters[handle] = std::move(emitter);
  return handle;
}

// The next folder or emitter of the current folder from the walk's position.
const char* Find(File* file, MAGIC_FIND_DATA* data) {
  if (!file || !data || !file->current)
    return nullptr;
  // The walk keeps only an index, not the folder, so the current folder has to stay the same
  // between Magic_FindFirst and the Magic_FindNext calls that follow it.
  Folder& folder = *file->current;
  while (data->position >= 0) {
    // Positions run through the folders first and then the emitters. With 2 folders and 3
    // emitters, 0 and 1 are folders, 2 to 4 are emitters and 5 ends the walk; asking for emitters
    // only passes over 0 and 1 and first returns emitters[0] at position 2.
    const size_t at = static_cast<size_t>(data->position);
    const size_t folders = folder.folders.size();
    if (at >= folders + folder.emitters.size())
      break;
    // Moved on before the kind is tested, so that a skipped entry doesn't loop for ever and the
    // next call resumes after a returned one.
    ++data->position;
    if (at < folders && (data->kinds & MAGIC_FOLDER)) {
      data->emitter = 0;
      // The name still belongs to the tree; the caller gets a pointer that must not be used once
      // the file is closed.
      data->name = folder.folders[at]->name.c_str();
      return data->name;
    }
    if (at >= folders && (data->kinds & MAGIC_EMITTER)) {
      data->emitter = 1;
      data->name = folder.emitters[at - folders]->name.c_str();
      return data->name;
    }
  }
  // At the end the position stays where it is, so further calls return null as well.
  data->name = nullptr;
  return nullptr;
}

void Unlock() {
  g_lock = Lock();
}

// The corners of a particle's quad of half sizes hw and hh turned by the
// angle of cosine c and sine s.
inline void Corners(const MAGIC_PARTICLE& particle, float hw, float hh, float c, float s,
                    MAGIC_VERTEX_RECTANGLE* out) {
  // With c = 1 and s = 0 the corners run (-hw, -hh), (hw, -hh), (hw, hh), (-hw, hh) around the
  // centre. At 90 degrees (c = 0, s = 1) with hw = 4 and hh = 2, the first corner goes from (-4,
  // -2) to (-2, 4).
  const float cx = particle.x, cy = particle.y;
  out->x1 = cx - hw * c - hh * s;
  out->y1 = cy + hw * s - hh * c;
  out->x2 = cx + hw * c - hh * s;
  out->y2 = cy - hw * s - hh * c;
  out->x3 = cx + hw * c + hh * s;
  out->y3 = cy - hw * s + hh * c;
  out->x4 = cx - hw * c + hh * s;
  out->y4 = cy + hw * s + hh * c;
}

// hw by the frame's height over its width. By a width that is a power of two
// the product by its reciprocal, which is exact, rounds as the division does
// (one rounding of the same value) without its wait.
inline float HalfHeight(float hw, const MAGIC_TEXTURE* texture) {
  // Without a usable frame size the quad is a square. The test also keeps a zero width away from
  // __builtin_ctz, whose result for 0 is undefined.
  if (!texture || texture->frame_width <= 0 || texture->frame_height <= 0)
    return hw;
  const float scaled = hw * static_cast<float>(texture->frame_height);
  const uint32_t width = static_cast<uint32_t>(texture->frame_width);
  // Clearing the lowest set bit leaves 0 only for a power of two; other widths take the real
  // division.
  if ((width & (width - 1)) != 0)
    return scaled / static_cast<float>(width);
  // Builds the float 1 / width from its exponent bits alone. For width 64 the count of trailing
  // zeros is 6, the exponent field is 121 and the value is 1/64; with hw = 16 and a height of 32,
  // 512 / 64 gives 8. A positive int has at most 30 trailing zeros, so the exponent stays in the
  // normal range.
  const uint32_t bits = (127u - static_cast<uint32_t>(__builtin_ctz(width))) << 23;
  float reciprocal;
  std::memcpy(&reciprocal, &bits, sizeof reciprocal);
  return scaled * reciprocal;
}

// Kept out of line: the unturned quad is the one inlined into callers.
__attribute__((noinline)) void TurnedCorners(const MAGIC_PARTICLE& particle, float hw, float hh,
                                             MAGIC_VERTEX_RECTANGLE* out) {
  // The angle is in degrees; sine and cosine are worked out in double and narrowed to float only
  // for the corners.
  const double a = particle.angle * 3.14159265358979323846 / 180.0;
  Corners(particle, hw, hh, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), out);
}

} // namespace

extern "C" {

int Magic_OpenFileInMemory(const void* data, uint32_t size, HM_FILE* file) {
  if (!file)
    return MAGIC_ERROR;
  auto opened = std::make_unique<File>();
  try {
    // ReadPtc reports bad input by throwing. The exception is turned into an error code here
    // because C callers can't catch it, and *file is left unwritten.
    opened->root = ReadPtc(data, size);
  } catch (const FormatError&) {
    return MAGIC_ERROR;
  } catch (const std::bad_alloc&) {
    return MAGIC_ERROR;
  }
  opened->current = opened->root.get();
  *file = g_nextFile++;
  g_files[*file] = std::move(opened);
  return MAGIC_SUCCESS;
}

int Magic_OpenFile(const char* path, HM_FILE* file) {
  if (!path || !file)
    return MAGIC_ERROR;
  std::FILE* in = std::fopen(path, "rb");
  if (!in)
    return MAGIC_ERROR;
  std::vector<char> bytes;
  // The size comes from seeking to the end. Each step runs only if those before it worked, and a
  // failed ftell gives -1, which the size check refuses.
  bool ok = std::fseek(in, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(in) : -1;
  ok = ok && size >= 0 && size <= c_MaxFileSize && std::fseek(in, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    // An empty file passes here without a read and is then refused by ReadPtc, which wants at
    // least 12 bytes.
    ok = size == 0 || std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
  }
  // Closed before ok is looked at, so that the failing path doesn't leak the handle.
  std::fclose(in);
  if (!ok)
    return MAGIC_ERROR;
  // The cast can't lose anything, as c_MaxFileSize is far below the 32-bit limit.
  return Magic_OpenFileInMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), file);
}

// Destroys the folder tree, but emitters loaded from it go on working: they share ownership of
// their descriptions.
int Magic_CloseFile(HM_FILE file) {
  return g_files.erase(file) ? MAGIC_SUCCESS : MAGIC_ERROR;
}

void Magic_CloseAllFiles(void) {
  g_files.clear();
}

int Magic_SetCurrentFolder(HM_FILE handle, const char* path) {
  File* file = FindFile(handle);
  if (!file || !path)
    return MAGIC_ERROR;
  std::string rest = path;
  // The walk moves a local pointer and stores it only at the end, so a path that fails halfway
  // leaves the current folder as it was. From any folder, "/a/../b" goes to the root, a, the root
  // again and then b.
  Folder* folder = file->current;
  if (!rest.empty() && rest[0] == '/') {
    folder = file->root.get();
    rest.erase(0, 1);
  }
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string part = rest.substr(0, slash);
    rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    // Empty parts are skipped, so "a//b" and "a/" work like "a/b" and "a", and an empty path
    // succeeds without moving.
    if (part.empty() || part == ".")
      continue;
    if (part == "..") {
      // At the root, which has no parent, ".." stays put instead of failing.
      if (folder->parent)
        folder = folder->parent;
      continue;
    }
    Folder* next = nullptr;
    // The loop doesn't stop at a match, so among folders of the same name the last one is taken.
    for (const auto& child : folder->folders)
      if (child->name == part)
        next = child.get();
    if (!next)
      return MAGIC_ERROR;
    folder = next;
  }
  file->current = folder;
  return MAGIC_SUCCESS;
}

const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int kinds) {
  if (!data)
    return nullptr;
  // Sets every field that Find reads, which is why a walk has to begin here and not with
  // Magic_FindNext.
  data->kinds = kinds;
  data->position = 0;
  data->emitter = 0;
  data->name = nullptr;
  return Find(FindFile(file), data);
}

const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data) {
  return Find(FindFile(file), data);
}

int Magic_LoadEmitter(HM_FILE handle, const char* name, HM_EMITTER* emitter) {
  File* file = FindFile(handle);
  if (!file || !name || !emitter)
    return MAGIC_ERROR;
  // Looks in the current folder only, not below it, and takes the first emitter whose name matches
  // exactly.
  for (const auto& desc : file->current->emitters) {
    if (desc->name == name) {
      *emitter = Add(std::make_unique<Emitter>(desc));
      return MAGIC_SUCCESS;
    }
  }
  return MAGIC_ERROR;
}

// Copies the running state too: the particles, the time and the random state carry on from where
// the source stands. Only the constant description is shared between the two.
int Magic_DuplicateEmitter(HM_EMITTER source, HM_EMITTER* copy) {
  Emitter* emitter = FindEmitter(source);
  if (!emitter || !copy)
    return MAGIC_ERROR;
  *copy = Add(std::make_unique<Emitter>(*emitter));
  return MAGIC_SUCCESS;
}

int Magic_UnloadEmitter(HM_EMITTER handle) {
  Emitter* emitter = FindEmitter(handle);
  if (!emitter)
    return MAGIC_ERROR;
  // The lock points into this emitter, so it has to be dropped before erase destroys what it
  // points to.
  if (g_lock.emitter == emitter)
    Unlock();
  g_emitters.erase(handle);
  return MAGIC_SUCCESS;
}

const char* Magic_GetEmitterName(HM_EMITTER handle) {
  Emitter* emitter = FindEmitter(handle);
  return emitter ? emitter->Desc().name.c_str() : nullptr;
}

// Every emitter is its own single sub-emitter.
int Magic_GetEmitterCount(HM_EMITTER handle) {
  return FindEmitter(handle) ? 1 : 0;
}

HM_EMITTER Magic_GetEmitter(HM_EMITTER handle, int index) {
  return FindEmitter(handle) && index == 0 ? handle : 0;
}

// The flag fields are bool, so any nonzero int is stored as true: setting 5 reads back as 1.
#define MAGIC_SETTER(name, field, type)                                                                      \
  int name(HM_EMITTER handle, type value) {                                                                  \
    Emitter* emitter = FindEmitter(handle);                                                                  \
    if (!emitter)                                                                                            \
      return MAGIC_ERROR;                                                                                    \
    emitter->field = value;                                                                                  \
    return MAGIC_SUCCESS;                                                                                    \
  }
// An unknown handle gives 0, the same answer as a flag that is off.
#define MAGIC_FLAG_GETTER(name, field)                                                                       \
  int name(HM_EMITTER handle) {                                                                              \
    Emitter* emitter = FindEmitter(handle);                                                                  \
    return emitter && emitter->field ? 1 : 0;                                                                \
  }

MAGIC_SETTER(Magic_SetInterpolationMode, interpolation, int)
MAGIC_FLAG_GETTER(Magic_IsInterpolationMode, interpolation)
MAGIC_SETTER(Magic_SetEmitterPositionMode, positionMode, int)
MAGIC_FLAG_GETTER(Magic_GetEmitterPositionMode, positionMode)
MAGIC_SETTER(Magic_SetEmitterDirectionMode, directionMode, int)
MAGIC_FLAG_GETTER(Magic_GetEmitterDirectionMode, directionMode)
MAGIC_FLAG_GETTER(Magic_IsInterrupt, interrupted)
MAGIC_SETTER(Magic_SetInterrupt, interrupted, int)

int Magic_SetLoopMode(HM_EMITTER handle, int mode) {
  Emitter* emitter = FindEmitter(handle);
  // Accepts the same modes, 0 to 2, that the file reader does.
  if (!emitter || mode < 0 || mode > 2)
    return MAGIC_ERROR;
  emitter->loopMode = mode;
  return MAGIC_SUCCESS;
}

int Magic_GetLoopMode(HM_EMITTER handle) {
  Emitter* emitter = FindEmitter(handle);
  return emitter ? emitter->loopMode : 0;
}

int Magic_SetEmitterPosition(HM_EMITTER handle, float x, float y) {
  Emitter* emitter = FindEmitter(handle);
  if (!emitter || !std::isfinite(x) || !std::isfinite(y))
    return MAGIC_ERROR;
  emitter->SetPosition(x, y);
  return MAGIC_SUCCESS;
}

int Magic_GetEmitterPosition(HM_EMITTER handle, float* x, float* y) {
  Emitter* emitter = FindEmitter(handle);
  if (!emitter || !x || !y)
    return MAGIC_ERROR;
  *x = emitter->x;
  *y = emitter->y;
  return MAGIC_SUCCESS;
}

int Magic_SetEmitterDirection(HM_EMITTER handle, float degrees) {
  Emitter* emitter = FindEmitter(handle);
  if (!emitter || !std::isfinite(degrees))
    return MAGIC_ERROR;
  emitter->SetDirection(degrees);
  return MAGIC_SUCCESS;
}

int Magic_GetEmitterDirection(HM_EMITTER handle, float* degrees) {
  Emitter* emitter = FindEmitter(handle);
  if (!emitter || !degrees)
    return MAGIC_ERROR;
  *degrees = emitter->direction;
  return MAGIC_SUCCESS;
}

int Magic_SetScale(HM_EMITTER handle, float scale) {
  Emitter* emitter = FindEmitter(handle);
  // The finite test is needed beside the comparison, because NaN <= 0 is false and would get
  // through.
  if (!emitter || !std::isfinite(scale) || scale <= 0)
    return MAGIC_ERROR;
  emitter->scale = scale;
  return MAGIC_SUCCESS;
}

float Magic_GetScale(HM_EMITTER handle) {
  Emitter* emitter = FindEmitter(handle);
  // 0 can't be set as a scale, so here it means an unknown handle.
  return emitter ? emitter->scale : 0.0f;
}

int Magic_Update(HM_EMITTER handle, double ms) {
  Emitter* emitter = FindEmitter(handle);
  return emitter && emitter->Update(ms) ? 1 : 0;
}

double Magic_GetUpdateTime(HM_EMITTER handle) {
  Emitter* emitter = FindEmitter(handle);
  // The step in milliseconds; files are read with a step of at least 1, so 0 means an unknown
  // handle.
  return emitter ? emitter->Desc().step : 0.0;
}

int Magic_Restart(HM_EMITTER handle) {
  Emitter* emitter = FindEmitter(handle);
  if (!emitter)
    return MAGIC_ERROR;
  emitter->Restart();
  return MAGIC_SUCCESS;
}

int Magic_Stop(HM_EMITTER handle) {
  Emitter* emitter = FindEmitter(handle);
  if (!emitter)
    return MAGIC_ERROR;
  emitter->Stop();
  return MAGIC_SUCCESS;
}

int Magic_IsInterval1(HM_EMITTER handle) {
  Emitter* emitter = FindEmitter(handle);
  // Asks whether the description has a first interval above 0; Magic_InInterval asks whether the
  // running time has reached it.
  return emitter && emitter->Desc().interval1 > 0 ? 1 : 0;
}

int Magic_InInterval(HM_EMITTER handle) {
  Emitter* emitter = FindEmitter(handle);
  return emitter && emitter->InInterval() ? 1 : 0;
}

int Magic_EmitterToInterval1(HM_EMITTER handle, const char* restartFile) {
  Emitter* emitter = FindEmitter(handle);
  if (!emitter)
    return MAGIC_ERROR;
  emitter->ToInterval1(restartFile);
  return MAGIC_SUCCESS;
}

int Magic_GetParticlesTypeCount(HM_EMITTER handle) {
  Emitter* emitter = FindEmitter(handle);
  return emitter ? static_cast<int>(emitter->Types().size()) : 0;
}

int Magic_LockParticlesType(HM_EMITTER handle, int index) {
  // The old lock goes first, so after a failed call nothing is locked, not even the type held
  // before.
  Unlock();
  Emitter* emitter = FindEmitter(handle);
  if (!emitter || index < 0 || static_cast<size_t>(index) >= emitter->Types().size())
    return MAGIC_ERROR;
  g_lock.emitter = emitter;
  // The state and the description are taken by the same index, so the two lists must stay in the
  // same order and of the same length; only the first is checked.
  g_lock.type = &emitter->Types()[static_cast<size_t>(index)];
  g_lock.desc = &emitter->Desc().types[static_cast<size_t>(index)];
  return MAGIC_SUCCESS;
}

int Magic_UnlockParticlesType(void) {
  Unlock();
  return MAGIC_SUCCESS;
}

int Magic_GetTextureCount(void) {
  return g_lock.type ? static_cast<int>(g_lock.type->textures.size()) : 0;
}

MAGIC_TEXTURE* Magic_GetTexture(int index) {
  if (!g_lock.type || index < 0 || static_cast<size_t>(index) >= g_lock.type->textures.size())
    return nullptr;
  // Points at the stored texture itself, so what the caller writes there stays with the locked
  // type.
  return &g_lock.type->textures[static_cast<size_t>(index)];
}

int Magic_SetTextureID(int id) {
  if (!g_lock.type)
    return MAGIC_ERROR;
  g_lock.type->textureId = id;
  return MAGIC_SUCCESS;
}

int Magic_GetTextureID(void) {
  return g_lock.type ? g_lock.type->textureId : 0;
}

int Magic_IsIntensive(void) {
  return g_lock.desc && g_lock.desc->intensive ? 1 : 0;
}

MAGIC_PARTICLE* Magic_GetNextParticle(void) {
  if (!g_lock.type || g_lock.next >= g_lock.type->particles.size())
    return nullptr;
  // Each call moves on by one, and only a new lock starts again from the first. The pointer goes
  // into the particles vector, so it may not be kept once that vector changes.
  return &g_lock.type->particles[g_lock.next++].out;
}

void Magic_GetParticleRectangle(const MAGIC_PARTICLE* particle, const MAGIC_TEXTURE* texture,
                                MAGIC_VERTEX_RECTANGLE* out) {
  if (!particle || !out)
    return;
  // The size is the full width of the quad: size 32 with a 64 by 32 frame gives hw = 16 and hh =
  // 8.
  const float hw = particle->size * 0.5f;
  const float hh = HalfHeight(hw, texture);
  if (particle->angle != 0) {
    TurnedCorners(*particle, hw, hh, out);
  } else if (hh > 0 && hh <= FLT_MAX) {
    // Unturned with a finite positive hh, and so hw: hw * 0 and hh * 0 are
    // +0, which leave every corner as it is (none of them is -0 here).
    const float cx = particle->x, cy = particle->y;
    *out = {cx - hw, cy - hh, cx + hw, cy - hh, cx + hw, cy + hh, cx - hw, cy + hh};
  } else {
    // Takes a half height that is zero, negative, infinite or NaN through the full formula, where
    // leaving out the products with 0 could change the result.
    Corners(*particle, hw, hh, 1.0f, 0.0f, out);
  }
}

} // extern "C"
