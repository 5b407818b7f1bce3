/*
 * Gathers a table name and its counters into a row for BalanceTrackingStorage to format. Counters
 * are appended and shared by reference count, so a counter changed later changes in the record
 * too.
 */
#pragma once

#include <Tessera/Nucleus/BalanceTrackingCounter.h>

#include <string>
#include <vector>

namespace tsr {

// One row of a balance-tracking table: its counters in column order.
class BalanceTrackingRecord : public RefCounter {
public:
  using Counters = std::vector<RefCounterPtr<BalanceTrackingCounter>>;

  explicit BalanceTrackingRecord(const std::wstring& tableName) : m_tableName(tableName) {}
  std::wstring GetTableName() const { return m_tableName; }
  const Counters& GetCounters() const { return m_counters; }
  void AddCounter(const RefCounterPtr<BalanceTrackingCounter>& counter) { m_counters.push_back(counter); }
  // Pass a list other than this record's own GetCounters(), since a vector may not insert a range
  // of itself.
  void AddCounters(const Counters& counters) {
    m_counters.insert(m_counters.end(), counters.begin(), counters.end());
  }

private:
  std::wstring m_tableName;
  Counters m_counters;
};

} // namespace tsr
