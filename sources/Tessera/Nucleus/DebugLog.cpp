#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/DebugLogFolder.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/SystemInfo.h>

#include <ctime>
#include <cwchar>
#include <iomanip>

namespace tsr {

namespace {
// True while the debug log or the services it stands on are being created.
bool g_creating = false;
// The folder the logs are kept in; empty: the application data's.
std::wstring g_kept;
// The main log's file once this run has opened it; empty before, or when it
// could not be opened.
std::wstring g_mainWritten;
const char* const c_MainStream = "tsr1-debug";

std::wstring LogRoot() {
  return g_kept.empty() ? ApplicationDataStorage::Instance().GetDataDirectory(L"ProgramLog") : g_kept;
}

class Mark {
public:
  explicit Mark(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
  ~Mark() { m_flag = m_old; }
  Mark(const Mark&) = delete;
  Mark& operator=(const Mark&) = delete;

private:
  bool& m_flag;
  bool m_old;
};

const wchar_t* Tag(int kind) {
  switch (kind) {
  case e_LogRecord_Info:
    return L"(Info)";
  case e_LogRecord_Exception:
    return L"(Exception)";
  case e_LogRecord_Warning:
    return L"(Warning)";
  case e_LogRecord_Error:
    return L"(Error)";
  default:
    return L"";
  }
}
} // namespace

DebugLog& DebugLog::Instance() {
  // The services the log stands on get their slots first, so that at process
  // exit they are destroyed after the log.
  static const bool s_olderServices = [] {
    Mark creating(g_creating);
    SystemInfo::Instance();
    FileSystem::Instance();
    ApplicationDataStorage::Instance();
    return true;
  }();
  (void)s_olderServices;
  static FrameworkSingletonFactory s_factory;
  if (s_factory.HasObject())
    return s_factory.GetObject<DebugLog>();
  Mark creating(g_creating);
  return s_factory.GetObject<DebugLog>();
}

DebugLogStream& DebugLog::Record(const std::string& name, int kind) {
  if (g_creating) {
    static DebugLogStream s_silent;
    return s_silent;
  }
  return Instance().GetStream(name, kind);
}

// The services the log uses are created (and registered) before it, so that
// DeleteAllObjects destroys the log first.
DebugLog::DebugLog()
    : m_storage((SystemInfo::Instance(), FileSystem::Instance(), &ApplicationDataStorage::Instance())) {
  m_storage->AddSink(*this);
}

DebugLog::~DebugLog() {
  if (m_enabled)
    GetStream(c_MainStream, e_LogRecord_Info) << L"DebugLog stopped.";
  CloseStreams();
  m_storage->RemoveSink(*this);
  g_kept.clear();
}

std::wstring DebugLog::GetLogDirectory(e_LogGeneration generation) const {
  return LogRoot() + (generation == e_LogGeneration_Current ? L"/Current" : L"/Previous");
}

// The run's first record rotates the folders where it is written: a folder
// kept before that is rotated, one kept after it is not.
std::wstring WrittenDebugLogFile() {
  return DebugLog::Instance().IsEnabled() ? g_mainWritten : std::wstring();
}

void KeepDebugLogIn(const std::wstring& folder) {
  if (folder != LogRoot())
    DebugLog::Instance().CloseStreams();
  g_kept = folder;
}

DebugLogStream& DebugLog::GetStream(const std::string& name, int kind) {
  if (!m_enabled || m_busy)
    return m_nullStream;
  if (!m_generationChanged)
    RotateFolders();
  auto it = m_streams.find(name);
  if (it == m_streams.end()) {
    Mark busy(m_busy);
    const std::wstring folder = GetLogDirectory(e_LogGeneration_Current);
    try {
      FileSystem::Instance().CreateDirectory(folder);
    } catch (const Exception&) {
      // The file then fails to open and swallows its records.
    }
    const std::wstring path = folder + L"/" + std::wstring(name.begin(), name.end()) + L".log";
    it = m_streams.emplace(name, std::make_unique<DebugLogStream>(path)).first;
    if (name == c_MainStream && it->second->m_file.is_open())
      g_mainWritten = path;
  }
  DebugLogStream& stream = *it->second;
  if (!stream.m_disabled)
    stream.m_file << std::endl;
  WriteTimeStamp(stream, kind);
  return stream;
}

void DebugLog::CloseStreams() {
  for (auto& entry : m_streams)
    WriteFooter(*entry.second);
  m_streams.clear();
  g_mainWritten.clear();
}

void DebugLog::OnApplicationDataLocationChanged(ApplicationDataStorage&) {
  if (g_kept.empty())
    CloseStreams();
}

void DebugLog::RotateFolders() {
  m_generationChanged = true;
  Mark busy(m_busy);
  try {
    FileSystem& fileSystem = FileSystem::Instance();
    const std::wstring current = GetLogDirectory(e_LogGeneration_Current);
    if (fileSystem.IsExist(current)) {
      const std::wstring previous = GetLogDirectory(e_LogGeneration_Previous);
      fileSystem.RemoveDirectory(previous);
      fileSystem.Move(current, previous);
    } else {
      // No log of the last run: no older one survives either.
      fileSystem.RemoveDirectory(LogRoot());
    }
  } catch (const Exception&) {
  }
}

void DebugLog::WriteTimeStamp(DebugLogStream& stream, int kind) {
  wchar_t date[50] = L"";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local) || std::wcsftime(date, 50, L"%c", &local) == 0)
    date[0] = L'\0';
  stream << date << L" " << std::fixed << std::setprecision(6) << SystemInfo::Instance().GetSystemTime()
         << L" " << Tag(kind) << L" ";
}

void DebugLog::WriteFooter(DebugLogStream& stream) {
  if (stream.m_disabled)
    return;
  stream.m_file << std::endl;
  WriteTimeStamp(stream, e_LogRecord_Info);
  stream << L"Log file closed.";
  stream.m_file.close();
}

} // namespace tsr
