/*
 * Tries out finished effect bytes by loading them from memory through the engine, and turns the
 * outcome into a reason text. The loaded file is dropped at once, as only whether the load throws
 * matters. Both engine exception types and a failed allocation become text; other exceptions pass
 * on to the caller.
 */
#include "KilnReadBack.h"

#include <memory>
#include <new>

#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Particles/Kiln/KilnFileIO.h>

#include "Engine/Exception.h"
#include "KilnParticles/KilnException.h"
#include "KilnParticles/KilnParticleLibrary.h"

using namespace KilnParticles;

namespace kilnmake {

std::string WhyUnreadable(const std::string& bytes) {
  // Up to this size the cast to uint32_t below loses nothing.
  if (bytes.size() > 0x7FFFFFFFu)
    return "it is larger than the engine reads";
  try {
    // Declared first and so destroyed last, after the file loaded through it.
    std::unique_ptr<CKilnParticleLibrary, void (*)(CKilnParticleLibrary*)> library(
        CreateParticleLibrary(KILN_SDK_VERSION), [](CKilnParticleLibrary* l) { DestroyParticleLibrary(l); });
    tsr::RefCounterPtr<tsr::MemoryInputStream> stream =
        new tsr::MemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), L"output");
    tsr::impl::KilnFileIO io(*stream);
    std::unique_ptr<IKilnFile> file(library->LoadKilnFile(&io));
    return std::string();
  } catch (const CKilnException& e) {
    // The engine's message for a stream ends in a blank where a file's name would be.
    std::string why = e.GetExceptionMessage() ? e.GetExceptionMessage() : "";
    while (!why.empty() && why.back() == ' ')
      why.pop_back();
    return why.empty() ? "the engine refuses it" : why;
  } catch (const Engine::CException& e) {
    return e.GetMessage();
  } catch (const std::bad_alloc&) {
    return "the engine runs out of memory loading it";
  }
}

} // namespace kilnmake
