/*
 * Turns story events into finished waits: each operation is a sink of its story from construction
 * to destruction, and a matching event just sets the flag that IsWaitedOpOver reports.
 */
#include <DelveCore/GameUI/StoryWaitedOps.h>

#include <DelveCore/GameUI/Story.h>

namespace DelveCore {

StoryWaitedOp::StoryWaitedOp(Story& story) : m_story(&story) {
  m_story->AddSink(*this);
}

StoryWaitedOp::~StoryWaitedOp() {
  m_story->RemoveSink(*this);
}

void StoryWaitedOp::OnStoryFinished(Story& /*story*/) {
  m_over = true;
}

void StoryRemarkWaitedOp::OnStoryRemarkOver(Story& /*story*/, unsigned long index) {
  if (index == m_index)
    m_over = true;
}

void StoryObjectActionWaitedOp::OnStoryObjectOperationOver(Story& /*story*/, const std::wstring& name) {
  if (name == m_name)
    m_over = true;
}

} // namespace DelveCore
