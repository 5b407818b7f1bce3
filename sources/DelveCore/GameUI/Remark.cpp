#include <DelveCore/GameUI/Remark.h>

#include <DelveCore/GameUI/RemarkWaitedOp.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Nucleus/DebugLog.h>

namespace DelveCore {

Remark::Remark() = default;

Remark::~Remark() = default;

tsr::RefCounterPtr<GameWaitedOp> Remark::ShowRemark(const std::wstring& id, bool flag,
                                                    e_RemarkPriority priority) {
  if (m_shown && (priority < m_priority || (priority == m_priority && m_persistent && !flag)))
    return nullptr;
  m_shown = true;
  m_persistent = flag;
  m_priority = priority;
  m_shownId = id;
  tsr::LogStream(tsr::e_LogRecord_Info) << L"Remark: " << id;
  return new RemarkWaitedOp(*this);
}

void Remark::CloseRemark() {
  m_shown = false;
  m_persistent = false;
  m_shownId.clear();
  const tsr::RefCounterPtr<Remark> hold(this);
  Signal(&RemarkEventSink::OnRemarkClosed, *this);
}

void Remark::HideRemark(bool hide) {
  m_hidden = hide;
}

void Remark::SetLocationScreen(LocationScreen* screen) {
  m_locationScreen = screen;
}

} // namespace DelveCore
