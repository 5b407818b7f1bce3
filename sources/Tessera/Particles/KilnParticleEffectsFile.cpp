/*
 * Loads a Kiln effects file from a stream or a path and creates emitters from it. Both
 * constructors go through Open, which takes the library, loads the file and creates its textures.
 * The files of one renderer share a single library, stored in the renderer under c_LibraryKey and
 * counted by references.
 */
#include <Tessera/Particles/KilnParticleEffectsFile.h>

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Particles/Kiln/KilnFileIO.h>
#include <Tessera/Particles/Kiln/KilnLibrary.h>
#include <Tessera/Particles/KilnParticleEmitter.h>

namespace tsr {

const wchar_t* const KilnParticleEffectsFile::c_LibraryKey = L"KilnParticleLibrary";

template <class Load> void KilnParticleEffectsFile::Open(Load load, const std::wstring& name) {
  m_library = GetLibrary(*m_renderer);
  try {
    m_file = load(m_library->KilnLib());
    m_file->CreateTextures();
  } catch (const KilnParticles::CKilnException& e) {
    // An exception leaving the constructor means the destructor will not run, so the file and the
    // library reference are given back here.
    delete m_file;
    m_file = nullptr;
    ReleaseLibrary(*m_renderer, m_library);
    m_library = nullptr;
    impl::KilnLibrary::ThrowException(e);
  }
  LogStream(e_LogRecord_Info) << L"Kiln particles loaded: '" << name << L"'.";
}

KilnParticleEffectsFile::KilnParticleEffectsFile(Renderer& renderer, InputRandomAccessStream& stream)
    : m_renderer(&renderer) {
  impl::KilnFileIO io(stream);
  // io is local, but outlives both the load and the texture creation, as Open does both before it
  // returns.
  Open([&io](KilnParticles::CKilnParticleLibrary& library) { return library.LoadKilnFile(&io); },
       stream.GetName());
}

KilnParticleEffectsFile::KilnParticleEffectsFile(Renderer& renderer, const std::wstring& path)
    : m_renderer(&renderer) {
  const std::string narrow = CharConv::WToA(path);
  Open([&narrow](
           KilnParticles::CKilnParticleLibrary& library) { return library.LoadKilnFile(narrow.c_str()); },
       path);
}

KilnParticleEffectsFile::~KilnParticleEffectsFile() {
  // The file goes before the library reference, since it was made by that library.
  m_file->DestroyTextures();
  delete m_file;
  ReleaseLibrary(*m_renderer, m_library);
}

unsigned long KilnParticleEffectsFile::GetEmitterCount() const {
  const int count = m_file->GetFileEmitters();
  // Without this test a count of -1 would turn into a huge unsigned number.
  return count > 0 ? static_cast<unsigned long>(count) : 0;
}

std::string KilnParticleEffectsFile::GetEmitterName(unsigned long index) const {
  if (index >= GetEmitterCount())
    return std::string();
  KilnParticles::IKilnParticleEmitter* emitter = m_file->GetFileEmitter(static_cast<int>(index));
  const char* name = emitter ? emitter->GetName() : nullptr;
  return name ? std::string(name) : std::string();
}

void KilnParticleEffectsFile::CreateEmitter(const std::string& name, RefCounterPtr<ParticleEmitter>& out) {
  out = new KilnParticleEmitter(*this, name);
}

KilnParticles::IKilnParticleEmitter* KilnParticleEffectsFile::CreateKilnEmitter(const char* name) const {
  try {
    return m_file->CreateEmitter(name);
  } catch (const KilnParticles::CKilnException& e) {
    impl::KilnLibrary::ThrowException(e);
  }
}

impl::KilnLibrary* KilnParticleEffectsFile::GetLibrary(Renderer& renderer) const {
  auto* library = static_cast<impl::KilnLibrary*>(renderer.GetData(c_LibraryKey));
  if (!library) {
    library = new impl::KilnLibrary(renderer);
    renderer.SetData(c_LibraryKey, library);
  }
  // One reference for each file, given back by ReleaseLibrary.
  library->AddRef();
  return library;
}

void KilnParticleEffectsFile::ReleaseLibrary(Renderer& renderer, impl::KilnLibrary* library) const {
  // The last release clears the renderer's entry, so the next GetLibrary makes a new library
  // instead of finding the old pointer.
  if (library && library->Release() == 0)
    renderer.SetData(c_LibraryKey, nullptr);
}

} // namespace tsr
