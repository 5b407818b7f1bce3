#pragma once

#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/Guid.h>

#include <fstream>
#include <memory>
#include <string>

namespace tsr {

class BalanceTrackingRecord;

// Separates the fields of a balance-tracking row.
inline constexpr wchar_t c_File_Separator[] = L";";

// Records balance-tracking rows into "BalanceTracking/BalancingData.csv" of
// the application data, one UTF-8 line per record, while enabled. The file
// starts afresh with the first record of a run.
class BalanceTrackingStorage : public FrameworkSingleton, public ApplicationDataStorageEventSink {
public:
  static BalanceTrackingStorage& Instance();
  BalanceTrackingStorage();
  ~BalanceTrackingStorage() override;

  void Enable(bool enable);
  bool IsEnabled() const { return m_enabled; }
  void SetTablesPefix(const std::wstring& prefix);
  std::wstring GetTablesPrefix() const { return m_prefix; }
  // The installation's user id, made and saved on first use while enabled.
  Guid GetUserId() const;
  // Throws when the file cannot be opened; later rows of the run are dropped.
  void AddRecord(const BalanceTrackingRecord& record);
  void CloseDataStream();
  std::wstring GetDataFilePath() const;
  std::wstring GetUserIdFilePath() const;

  void OnApplicationDataLocationChanged(ApplicationDataStorage& storage) override;

  // The row of a record, line feed included.
  static std::string FormatRow(const std::wstring& prefix, const BalanceTrackingRecord& record);

private:
  std::wstring GetDirectory() const;

  bool m_enabled = false;
  std::wstring m_prefix;
  std::unique_ptr<std::ofstream> m_stream;
  bool m_droppedWarned = false;
  mutable Guid m_userId;
};

} // namespace tsr
