#pragma once

#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Particles/ParticleEffectsFile.h>

#include <string>

namespace tsr {

class InputStream;
class Renderer;
class ResourceLocator;

// Opens particle-effects files, choosing the engine by the file's extension:
// "kiln" the Kiln engine, "ptc" the Magic Particles binding.
class ParticleFactory : public FrameworkSingleton {
public:
  static ParticleFactory& Instance();
  ~ParticleFactory() override = default;

  void CreateParticleEffectsFile(Renderer& renderer, InputStream& stream,
                                 RefCounterPtr<ParticleEffectsFile>& out);
  void CreateParticleEffectsFile(Renderer& renderer, const std::wstring& path,
                                 RefCounterPtr<ParticleEffectsFile>& out);
  void CreateParticleEffectsFile(Renderer& renderer, const ResourceLocator& locator,
                                 RefCounterPtr<ParticleEffectsFile>& out);
};

} // namespace tsr
