#pragma once

#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <KilnParticles/KilnException.h>
#include <KilnParticles/KilnParticleLibrary.h>

namespace tsr {
namespace impl {

class KilnDeviceImpl;

// One Kiln engine library with its device for one renderer.
class KilnLibrary : public RefCounter {
public:
  explicit KilnLibrary(Renderer& renderer);
  ~KilnLibrary() override;
  KilnLibrary(const KilnLibrary&) = delete;
  KilnLibrary& operator=(const KilnLibrary&) = delete;

  KilnParticles::CKilnParticleLibrary& KilnLib() const { return *m_library; }
  KilnDeviceImpl& Device() const { return *m_device; }

  // The engine's failure as a tsr::Exception.
  [[noreturn]] static void ThrowException(const KilnParticles::CKilnException& e);

private:
  KilnParticles::CKilnParticleLibrary* m_library = nullptr;
  KilnDeviceImpl* m_device = nullptr;
};

} // namespace impl
} // namespace tsr
