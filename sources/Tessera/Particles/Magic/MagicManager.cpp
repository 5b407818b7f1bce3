/*
 * Turns a stream of magic particles into loaded emitters with textures and hands out copies of
 * them by name. The constructor sets the modes and temporary folder, reads the whole stream into
 * memory, loads the folders, then the textures, and closes the file whether loading succeeded or
 * threw a tsr exception. The loaded emitters stay in the base class as templates, while copies
 * from CreateEmitter belong to the caller and go back through DestroyEmitter.
 */
#include <Tessera/Particles/Magic/MagicManager.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Stream.h>
#include <Tessera/Particles/Magic/MP_Emitter.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace tsr {
namespace impl {

namespace {

// One folder per base folder for this process, made on first use and
// removed with its contents at exit.
class ProcessTempFolders {
public:
  ~ProcessTempFolders() {
    for (const auto& entry : m_folders) {
      // The error code overload keeps a failed removal from throwing out of the destructor, so the
      // remaining folders are still tried.
      std::error_code error;
      std::filesystem::remove_all(entry.second, error);
    }
  }
  std::string Get(const std::string& base) {
    auto it = m_folders.find(base);
    if (it != m_folders.end())
      return it->second;
    std::string pattern = base + "/XXXXXX";
    // mkdtemp writes the generated name over the six X characters in place, so it needs a
    // writable, null-terminated copy of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
      ExceptionStream() << L"Error creating directory \"" << CharConv::U8ToW(pattern) << L"\"."
                        << ExceptionEnd;
    return m_folders[base] = buffer.data();
  }

private:
  std::map<std::string, std::string> m_folders;
};

[[noreturn]] void ThrowLoadFailure(const std::wstring& name, const std::wstring& reason) {
  ExceptionStream stream;
  stream << L"Failed to load magic particles from: '" << name << L"'.";
  if (!reason.empty())
    stream << L"\n" << reason;
  stream << ExceptionEnd;
}

} // namespace

std::string MagicManager::GetTempFolderPath() {
  static ProcessTempFolders folders;
  RefCounterPtr<SettingsNode> settings = FrameworkSettings();
  const std::wstring company = settings->GetString(L"Company", L"CompanyNotSet");
  const std::wstring project = settings->GetString(L"Project", L"ProjectNameNotSet");
  const std::wstring base = ApplicationDataStorage::CreateSystemFriendlyLocation(company, project) + L"/Temp";
  FileSystem::Instance().CreateDirectory(base);
  return folders.Get(CharConv::WToU8(base));
}

MagicManager::MagicManager(Renderer& renderer, InputStream& stream) : MP_Manager(renderer) {
  Initialization(0, 0, false, GetTempFolderPath().c_str());
  const std::wstring name = stream.GetName();
  std::vector<uint8_t> data;
  stream.ReadAll(data);
  HM_FILE file = 0;
  // The length is passed as 32 bits, so larger data is refused before the cast could cut it short.
  if (data.size() > UINT32_MAX ||
      Magic_OpenFileInMemory(data.data(), static_cast<uint32_t>(data.size()), &file) != MAGIC_SUCCESS)
    ThrowLoadFailure(name, std::wstring());
  try {
    LoadFolder(file, "");
    const int max = renderer.GetGraphicFactory().GetMaxTextureSize();
    LoadTextures(nullptr, max, max);
  } catch (const Exception& e) {
    Magic_CloseFile(file);
    ThrowLoadFailure(name, e.GetText());
  }
  Magic_CloseFile(file);
  LogStream(e_LogRecord_Info) << L"Magic particles loaded: '" << name << L"'.";
}

std::string MagicManager::GetEmitterName(unsigned long index) const {
  // The range check comes before the narrowing to int; an index of 4294967296 would otherwise turn
  // into 0 and name the wrong emitter.
  MP_Emitter* emitter = index < GetEmitterCount() ? GetEmitter(static_cast<int>(index)) : nullptr;
  const char* name = emitter ? emitter->GetEmitterName() : nullptr;
  return name ? std::string(name) : std::string();
}

MP_Emitter* MagicManager::CreateEmitter(const char* name) {
  MP_Emitter* source = GetEmitterByName(name);
  if (!source)
    ExceptionStream() << L"There is no magic particles emitter with name: '"
                      << CharConv::U8ToW(name ? name : "") << L"'." << ExceptionEnd;
  // The copy is not passed to AddEmitter, so the manager's Update, Stop and destructor do not
  // touch it.
  auto* emitter = new MP_Emitter(0, this);
  *emitter = *source;
  return emitter;
}

void MagicManager::DestroyEmitter(MP_Emitter* emitter) {
  delete emitter;
}

} // namespace impl
} // namespace tsr
