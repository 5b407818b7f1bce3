// Reads arbitrary bytes as a ".kiln" effect file, makes its textures and
// copies its emitters.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "../tests/Support/KilnDoubles.h"
#include "Engine/Exception.h"
#include "KilnParticles/KilnException.h"
#include "KilnParticles/KilnFile.h"
#include "KilnParticles/KilnGraphics.h"
#include "KilnParticles/KilnParticleEmitter.h"
#include "KilnParticles/KilnParticleLibrary.h"

using namespace KilnParticles;

// The device and the library are static, so they are set up on the first input and serve the later
// ones; the byte source, the file and its emitters belong to one input. The file is declared
// inside the try block and the source before it, so the source outlives the file even when loading
// or copying throws.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kilntest::NullDevice device;
  static CKilnParticleLibrary* library = [] {
    CKilnParticleLibrary* l = CreateParticleLibrary(KILN_SDK_VERSION);
    l->Init(&device);
    return l;
  }();
  kilntest::MemoryIO io(std::string(reinterpret_cast<const char*>(data), size));
  try {
    std::unique_ptr<IKilnFile> file(library->LoadKilnFile(&io));
    file->CreateTextures();
    for (int i = 0; i < file->GetFileEmitters(); ++i) {
      const char* name = file->GetFileEmitter(i)->GetName();
      // An emitter without a name cannot be asked for by name, so it is skipped. A copy is
      // released at the end of its own statement, before the textures go.
      if (name)
        std::unique_ptr<IKilnParticleEmitter>(file->CreateEmitter(name));
    }
    file->DestroyTextures();
  } catch (const CKilnException&) {
  } catch (const Engine::CException&) {
  }
  return 0;
}
