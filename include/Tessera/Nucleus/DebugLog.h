#pragma once

#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace tsr {

enum e_LogRecord {
  e_LogRecord_Info = 0,
  e_LogRecord_Exception = 1,
  e_LogRecord_Warning = 2,
  e_LogRecord_Error = 3,
};

enum e_LogGeneration {
  e_LogGeneration_Current = 0,
  e_LogGeneration_Previous = 1,
};

// One named log file. Wide texts are written as UTF-8. Disabled streams
// swallow everything.
class DebugLogStream {
public:
  DebugLogStream();
  explicit DebugLogStream(const std::wstring& path);
  DebugLogStream(const DebugLogStream&) = delete;
  DebugLogStream& operator=(const DebugLogStream&) = delete;

  bool IsDisabled() const { return m_disabled; }

  DebugLogStream& operator<<(const std::wstring& text);
  DebugLogStream& operator<<(const wchar_t* text);
  // Keeps wide character buffers away from the generic form below.
  DebugLogStream& operator<<(wchar_t* text) { return *this << static_cast<const wchar_t*>(text); }
  DebugLogStream& operator<<(std::ostream& (*manip)(std::ostream&));
  DebugLogStream& operator<<(std::ios_base& (*manip)(std::ios_base&));
  template <class T> DebugLogStream& operator<<(const T& value) {
    if (!m_disabled)
      m_file << value;
    return *this;
  }

private:
  friend class DebugLog;
  bool m_disabled;
  std::ofstream m_file;
};

// The debug log: named streams, one file each, in "ProgramLog/Current" of the
// application data folder. Off until enabled.
class DebugLog : public FrameworkSingleton, private ApplicationDataStorageEventSink {
public:
  static DebugLog& Instance();
  // The stream for a new record. Usable at any time: while the log itself is
  // being created, records vanish instead of re-entering its creation.
  static DebugLogStream& Record(const std::string& name, int kind);

  DebugLog();
  ~DebugLog() override;

  void Enable(bool enable) { m_enabled = enable; }
  bool IsEnabled() const { return m_enabled; }
  bool IsGenerationChanged() const { return m_generationChanged; }
  std::wstring GetLogDirectory(e_LogGeneration generation) const;
  DebugLogStream& GetStream(const std::string& name, int kind);
  void CloseStreams();

private:
  void OnApplicationDataLocationChanged(ApplicationDataStorage& storage) override;
  void RotateFolders();
  void WriteTimeStamp(DebugLogStream& stream, int kind);
  void WriteFooter(DebugLogStream& stream);

  ApplicationDataStorage* m_storage;
  // Set while files are rotated or opened: records of failures there vanish.
  bool m_busy = false;
  bool m_enabled = false;
  bool m_generationChanged = false;
  DebugLogStream m_nullStream;
  std::map<std::string, std::unique_ptr<DebugLogStream>> m_streams;
};

// The main log stream "tsr1-debug" for a new record of the given kind.
inline DebugLogStream& LogStream(int kind) {
  return DebugLog::Record("tsr1-debug", kind);
}

} // namespace tsr
