#pragma once

#include <Tessera/Particles/Magic/MP_Manager.h>

#include <string>

namespace tsr {

class InputStream;
class Renderer;

namespace impl {

// The templates of one ".ptc" file, loaded from a stream with their atlases.
class MagicManager : public MP_Manager {
public:
  MagicManager(Renderer& renderer, InputStream& stream);

  unsigned long GetEmitterCount() const { return static_cast<unsigned long>(MP_Manager::GetEmitterCount()); }
  // "" beyond the count.
  std::string GetEmitterName(unsigned long index) const;
  // A new copy of the named template, owned by the caller.
  MP_Emitter* CreateEmitter(const char* name);
  void DestroyEmitter(MP_Emitter* emitter);

  // This process's own folder for restart files, below the saved-games
  // folder + "/<Company>/<Project>/Temp"; removed at exit.
  static std::string GetTempFolderPath();
};

} // namespace impl
} // namespace tsr
