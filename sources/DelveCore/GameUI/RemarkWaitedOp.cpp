/*
 * Keeps the wait registered with its remark for its whole lifetime; the close event marks it over.
 */
#include <DelveCore/GameUI/RemarkWaitedOp.h>

#include <DelveCore/GameUI/Remark.h>

namespace DelveCore {

RemarkWaitedOp::RemarkWaitedOp(Remark& remark) : m_remark(&remark) {
  m_remark->AddSink(*this);
}

RemarkWaitedOp::~RemarkWaitedOp() {
  m_remark->RemoveSink(*this);
}

void RemarkWaitedOp::OnRemarkClosed(Remark& /*remark*/) {
  m_over = true;
}

} // namespace DelveCore
