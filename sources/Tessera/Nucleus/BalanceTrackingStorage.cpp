/*
 * Writes balance tracking records as rows of a text file in the application data and keeps a user
 * id in a file beside it. AddRecord opens the data file at the first record and holds it open;
 * FormatRow builds the row and Field quotes what would break it. While tracking is disabled no
 * record is written and no id is created. When the data location changes, the stream is closed and
 * the id forgotten, so that both are taken up in the new folder at the next use.
 */
#include <Tessera/Nucleus/BalanceTrackingRecord.h>
#include <Tessera/Nucleus/BalanceTrackingStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Stream.h>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(BalanceTrackingStorage)

namespace {

// A field holding a separator, a line break or a quote is quoted, its quotes doubled.
std::string Field(const std::wstring& text) {
  const std::string bytes = CharConv::WToU8(text);
  // Searching bytes is enough, as UTF-8 does not use ASCII values inside longer characters. The
  // text a;b comes out as "a;b", and a"b as "a""b".
  if (bytes.find_first_of(";\r\n\"") == std::string::npos)
    return bytes;
  std::string quoted = "\"";
  for (char c : bytes) {
    if (c == '"')
      quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

} // namespace

BalanceTrackingStorage::BalanceTrackingStorage() {
  ApplicationDataStorage::Instance().AddSink(*this);
}

BalanceTrackingStorage::~BalanceTrackingStorage() {
  CloseDataStream();
  // Without this the storage would signal a destroyed object at the next change of location.
  ApplicationDataStorage::Instance().RemoveSink(*this);
}

void BalanceTrackingStorage::Enable(bool enable) {
  // Set before the log line below, since GetUserId gives a null id while tracking is off and none
  // is known. Enabling thus reads or creates the id file.
  m_enabled = enable;
  if (enable)
    LogStream(e_LogRecord_Info) << L"Balance tracking enabled. UserId: "
                                << GuidFactory::Instance().CreateGuidString(GetUserId());
  else
    LogStream(e_LogRecord_Info) << L"Balance tracking disabled.";
}

void BalanceTrackingStorage::SetTablesPefix(const std::wstring& prefix) {
  m_prefix = prefix;
  LogStream(e_LogRecord_Info) << L"Balance tracking tables prefix: " << prefix;
}

std::wstring BalanceTrackingStorage::GetDirectory() const {
  return ApplicationDataStorage::Instance().GetDataDirectory(L"BalanceTracking");
}

std::wstring BalanceTrackingStorage::GetDataFilePath() const {
  return GetDirectory() + L"/BalancingData.csv";
}

std::wstring BalanceTrackingStorage::GetUserIdFilePath() const {
  return GetDirectory() + L"/UserId.txt";
}

// Gives the id in memory if there is one, then the one in the file, then a new one that it tries
// to save. File errors are not passed on.
Guid BalanceTrackingStorage::GetUserId() const {
  if (!m_enabled || !m_userId.IsNull())
    return m_userId;
  FileSystem& files = FileSystem::Instance();
  const std::wstring path = GetUserIdFilePath();
  try {
    if (files.IsExist(path)) {
      RefCounterPtr<InputRandomAccessStream> stream;
      files.OpenInputFileStream(path, stream);
      std::string text;
      stream->ReadAll(text);
      Guid guid;
      // Takes the first line; without a line break find_first_of gives npos and the whole text is
      // used.
      if (GuidFactory::Instance().ParseGuidString(CharConv::U8ToW(text.substr(0, text.find_first_of("\r\n"))),
                                                  guid)) {
        m_userId = guid;
        return m_userId;
      }
    }
  } catch (const Exception&) {
    // Unreadable: a new id replaces it.
  }
  m_userId = GuidFactory::Instance().GenerateNewGuid();
  try {
    if (!files.IsExist(GetDirectory()))
      files.CreateDirectory(GetDirectory());
    const std::string text = CharConv::WToU8(GuidFactory::Instance().CreateGuidString(m_userId));
    files.WriteFileAtomically(path, text.data(), text.size());
  } catch (const Exception&) {
    // The id stays in memory for this run.
  }
  return m_userId;
}

std::string BalanceTrackingStorage::FormatRow(const std::wstring& prefix,
                                              const BalanceTrackingRecord& record) {
  // The table name comes first, then three fields for each counter: name, type and value. Two
  // counters therefore give 7 fields. The prefix is joined to the table name before quoting, so
  // both stand inside the same quotes.
  const std::string separator = CharConv::WToU8(c_File_Separator);
  std::string row = Field(prefix + record.GetTableName());
  for (const auto& counter : record.GetCounters())
    row += separator + Field(counter->GetColumnName()) + separator + Field(counter->GetColumnType()) +
           separator + Field(counter->GetDataString());
  return row + "\n";
}

void BalanceTrackingStorage::AddRecord(const BalanceTrackingRecord& record) {
  if (!m_enabled)
    return;
  // A null stream means that no open was tried yet. After a failed open the object stays, closed,
  // so the first record throws and later ones are dropped without another try.
  if (!m_stream) {
    FileSystem& files = FileSystem::Instance();
    const std::wstring path = GetDataFilePath();
    m_stream = std::make_unique<std::ofstream>();
    try {
      if (!files.IsExist(GetDirectory()))
        files.CreateDirectory(GetDirectory());
    } catch (const Exception&) {
      // The open below fails and says so.
    }
    // Truncates, so the first record after a start or after CloseDataStream replaces the file's
    // old rows.
    m_stream->open(CharConv::WToU8(path), std::ios::out | std::ios::trunc | std::ios::binary);
    if (!m_stream->is_open())
      ExceptionStream() << L"Error opening balance tracking file for writing." << L" Path: " << path
                        << ExceptionEnd;
  }
  if (m_stream->is_open()) {
    *m_stream << FormatRow(m_prefix, record);
    m_stream->flush();
  } else {
    // One warning is enough for a failed stream; CloseDataStream arms it again along with the next
    // open.
    if (!m_droppedWarned)
      LogStream(e_LogRecord_Warning) << L"Balance tracking file is not open; records are dropped.";
    m_droppedWarned = true;
  }
  LogStream(e_LogRecord_Info) << L"Add balance tracking record. Table: " << m_prefix + record.GetTableName();
}

void BalanceTrackingStorage::CloseDataStream() {
  m_stream.reset();
  m_droppedWarned = false;
}

void BalanceTrackingStorage::OnApplicationDataLocationChanged(ApplicationDataStorage&) {
  CloseDataStream();
  m_userId = Guid();
}

} // namespace tsr
