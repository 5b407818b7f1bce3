/*
 * Callback for a closed remark; listeners cannot be deleted through it.
 */
#pragma once

namespace DelveCore {

class Remark;

class RemarkEventSink {
public:
  virtual void OnRemarkClosed(Remark& remark) = 0;

protected:
  ~RemarkEventSink() = default;
};

} // namespace DelveCore
