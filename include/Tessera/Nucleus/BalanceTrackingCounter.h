#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

// One typed column of a balance-tracking row.
class BalanceTrackingCounter : public RefCounter {
public:
  virtual std::wstring GetColumnName() const = 0;
  virtual std::wstring GetColumnType() const = 0;
  virtual std::wstring GetDataString() const = 0;
};

} // namespace tsr
