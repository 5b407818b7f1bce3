#pragma once

#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/Stream.h>
#include <Tessera/Particles/ParticleEffectsFile.h>

#include <KilnParticles/KilnInterface.h>

namespace tsr {

namespace impl {
class KilnLibrary;
}

// A ".kiln" effects file, loaded through the Kiln library its renderer shares
// with the other Kiln files opened for it.
class KilnParticleEffectsFile : public ParticleEffectsFile {
public:
  // The renderer's named data under which its Kiln library is kept.
  static const wchar_t* const c_LibraryKey;

  KilnParticleEffectsFile(Renderer& renderer, InputRandomAccessStream& stream);
  KilnParticleEffectsFile(Renderer& renderer, const std::wstring& path);
  ~KilnParticleEffectsFile() override;
  KilnParticleEffectsFile(const KilnParticleEffectsFile&) = delete;
  KilnParticleEffectsFile& operator=(const KilnParticleEffectsFile&) = delete;

  Renderer& GetRenderer() const override { return *m_renderer; }
  unsigned long GetEmitterCount() const override;
  std::string GetEmitterName(unsigned long index) const override;
  void CreateEmitter(const std::string& name, RefCounterPtr<ParticleEmitter>& out) override;

  // A new engine copy of the named emitter (owned by the caller).
  KilnParticles::IKilnParticleEmitter* CreateKilnEmitter(const char* name) const;
  // The renderer's library, made when it has none, with one reference added.
  impl::KilnLibrary* GetLibrary(Renderer& renderer) const;
  void ReleaseLibrary(Renderer& renderer, impl::KilnLibrary* library) const;

private:
  template <class Load> void Open(Load load, const std::wstring& name);

  RefCounterPtr<Renderer> m_renderer;
  KilnParticles::IKilnFile* m_file = nullptr;
  impl::KilnLibrary* m_library = nullptr;
};

} // namespace tsr
