/*
 * Ties a wait to the close event of one remark: the event sets a flag, and polling the wait reads
 * it.
 */
#pragma once

#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/GameUI/RemarkEventSink.h>

namespace DelveCore {

class Remark;

// "remark": over at the next close of its remark controller.
class RemarkWaitedOp : public GameWaitedOp, public RemarkEventSink {
public:
  explicit RemarkWaitedOp(Remark& remark);
  ~RemarkWaitedOp() override;
  RemarkWaitedOp(const RemarkWaitedOp&) = delete;
  RemarkWaitedOp& operator=(const RemarkWaitedOp&) = delete;

  const wchar_t* GetWaitedOpId() const override { return L"remark"; }
  bool IsWaitedOpOver() override { return m_over; }
  void OnRemarkClosed(Remark& remark) override;

private:
  // Counted, so the remark still exists when the destructor removes the sink.
  tsr::RefCounterPtr<Remark> m_remark;
  bool m_over = false;
};

} // namespace DelveCore
