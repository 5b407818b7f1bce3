/*
 * Opens a particle effects file of either kind and returns it through a common interface. The
 * overloads taking a path or a resource locator only open a stream and pass it to the first one,
 * which picks the class from the extension of the stream's name, not from its contents.
 */
#include <Tessera/Particles/ParticleFactory.h>

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FilePath.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Stream.h>
#include <Tessera/Particles/KilnParticleEffectsFile.h>
#include <Tessera/Particles/MagicParticleEffectsFile.h>

namespace tsr {

namespace {
[[noreturn]] void ThrowUnsupported(const std::wstring& name) {
  ExceptionStream() << L"Unsupported particle effects file: '" << name << L"'." << ExceptionEnd;
}
} // namespace

TSR_DEFINE_SINGLETON_INSTANCE(ParticleFactory)

void ParticleFactory::CreateParticleEffectsFile(Renderer& renderer, InputStream& stream,
                                                RefCounterPtr<ParticleEffectsFile>& out) {
  const std::wstring name = stream.GetName();
  std::wstring extension;
  FilePath::SplitName(name, nullptr, &extension);
  // Lower case first, so "Fire.PTC" and "fire.ptc" pick the same class.
  extension = CharConv::ToLower(extension);
  RefCounterPtr<ParticleEffectsFile> file;
  if (extension == L"kiln") {
    // This class is built on random access, so the stream has to support the cast; the other one
    // takes the stream as it is.
    file = new KilnParticleEffectsFile(renderer, InputRandomAccessStream::Cast(stream));
  } else if (extension == L"ptc") {
    file = new MagicParticleEffectsFile(renderer, stream);
  } else {
    ThrowUnsupported(name);
  }
  // The result is assigned only after construction has succeeded, so a throw leaves the caller's
  // previous pointer unchanged.
  out = file;
}

void ParticleFactory::CreateParticleEffectsFile(Renderer& renderer, const std::wstring& path,
                                                RefCounterPtr<ParticleEffectsFile>& out) {
  RefCounterPtr<InputRandomAccessStream> stream;
  FileSystem::Instance().OpenInputFileStream(path, stream);
  CreateParticleEffectsFile(renderer, *stream, out);
}

void ParticleFactory::CreateParticleEffectsFile(Renderer& renderer, const ResourceLocator& locator,
                                                RefCounterPtr<ParticleEffectsFile>& out) {
  RefCounterPtr<InputStream> stream;
  // A locator that yields no stream throws here, before the pointer is dereferenced below.
  if (!ResourceLoader::Instance().Data().OpenDataStream(locator, stream))
    Exception::ThrowResourceNotFoundException(locator.GetString());
  CreateParticleEffectsFile(renderer, *stream, out);
}

} // namespace tsr
