/*
 * Owns the Kiln library object and the device it draws through, and turns the library's exceptions
 * into the engine's own type.
 */
#include <Tessera/Particles/Kiln/KilnLibrary.h>

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Particles/Kiln/KilnDeviceImpl.h>

namespace tsr {
namespace impl {

KilnLibrary::KilnLibrary(Renderer& renderer) {
  try {
    m_library = KilnParticles::CreateParticleLibrary(KilnParticles::KILN_SDK_VERSION);
    m_device = new KilnDeviceImpl(renderer);
    m_library->Init(m_device);
  } catch (const KilnParticles::CKilnException& e) {
    delete m_device;
    if (m_library)
      KilnParticles::DestroyParticleLibrary(m_library);
    ThrowException(e);
  }
}

KilnLibrary::~KilnLibrary() {
  // Done() comes first, while the device given to Init() still exists; the library object itself
  // goes last.
  m_library->Done();
  delete m_device;
  KilnParticles::DestroyParticleLibrary(m_library);
}

void KilnLibrary::ThrowException(const KilnParticles::CKilnException& e) {
  const char* message = e.GetExceptionMessage();
  // A null message becomes an empty text.
  throw Exception(CharConv::AToW(message ? message : ""));
}

} // namespace impl
} // namespace tsr
