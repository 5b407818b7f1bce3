// Reads arbitrary bytes as a ".ptc" effect file: walks its folders, lays out
// every emitter's atlas, simulates and hands out the particles.
#include <MagicKit/MagicKit.h>

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Particles/Magic/MagicAtlasCalc.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Collects the emitters of the current folder and, by recursion, of the folders below it; the
// caller has to unload them. Folders are entered down to depth 40, which bounds the recursion; at
// that depth emitters are still loaded.
void Walk(HM_FILE file, std::vector<HM_EMITTER>& emitters, int depth) {
  MAGIC_FIND_DATA find;
  for (const char* name = Magic_FindFirst(file, &find, MAGIC_FOLDER | MAGIC_EMITTER); name;
       name = Magic_FindNext(file, &find)) {
    if (find.emitter) {
      HM_EMITTER emitter = 0;
      if (Magic_LoadEmitter(file, name, &emitter) == MAGIC_SUCCESS)
        emitters.push_back(emitter);
    } else if (depth < 40 && Magic_SetCurrentFolder(file, name) == MAGIC_SUCCESS) {
      Walk(file, emitters, depth + 1);
      // The current folder is a setting of the file, so it is put back before the search goes on
      // with the names of this level.
      Magic_SetCurrentFolder(file, "..");
    }
  }
}

// A failed atlas layout does not stop the simulation. The three steps differ in length, and
// particles are fetched between a successful lock of their type and its unlock.
void Play(HM_EMITTER emitter) {
  try {
    tsr::impl::MagicAtlasCalc(emitter).CreateAtlases(2048, 2048);
  } catch (const tsr::Exception&) {
  }
  Magic_EmitterToInterval1(emitter, nullptr);
  for (double ms : {16.0, 100.0, 0.5})
    Magic_Update(emitter, ms);
  for (int type = 0; type < Magic_GetParticlesTypeCount(emitter); ++type) {
    if (Magic_LockParticlesType(emitter, type) != MAGIC_SUCCESS)
      continue;
    const MAGIC_TEXTURE* texture = Magic_GetTexture(0);
    MAGIC_VERTEX_RECTANGLE quad;
    while (MAGIC_PARTICLE* particle = Magic_GetNextParticle())
      Magic_GetParticleRectangle(particle, texture, &quad);
    Magic_UnlockParticlesType();
  }
}

} // namespace

// The size test comes first, so the cast cannot cut the size short. Emitters are played after the
// file is closed, so they must work without it. A duplicate is played in place of the loaded
// emitter, and both are unloaded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HM_FILE file = 0;
  if (size > UINT32_MAX || Magic_OpenFileInMemory(data, static_cast<uint32_t>(size), &file) != MAGIC_SUCCESS)
    return 0;
  std::vector<HM_EMITTER> emitters;
  Walk(file, emitters, 0);
  Magic_CloseFile(file);
  for (HM_EMITTER emitter : emitters) {
    HM_EMITTER copy = 0;
    Magic_DuplicateEmitter(emitter, &copy);
    Play(copy);
    Magic_UnloadEmitter(copy);
    Magic_UnloadEmitter(emitter);
  }
  return 0;
}
