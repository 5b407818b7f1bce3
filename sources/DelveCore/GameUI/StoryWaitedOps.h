#pragma once

#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/GameUI/StoryEventSink.h>

#include <string>

namespace DelveCore {

// Listens to its story while it exists; over at the story's end at the latest.
class StoryWaitedOp : public GameWaitedOp, public StoryEventSink {
public:
  explicit StoryWaitedOp(Story& story);
  ~StoryWaitedOp() override;
  StoryWaitedOp(const StoryWaitedOp&) = delete;
  StoryWaitedOp& operator=(const StoryWaitedOp&) = delete;

  bool IsWaitedOpOver() override { return m_over; }
  void OnStoryFinished(Story& story) override;

protected:
  bool m_over = false;

private:
  tsr::RefCounterPtr<Story> m_story;
};

// Over when its remark is over.
class StoryRemarkWaitedOp : public StoryWaitedOp {
public:
  StoryRemarkWaitedOp(Story& story, unsigned long index) : StoryWaitedOp(story), m_index(index) {}
  void OnStoryRemarkOver(Story& story, unsigned long index) override;

private:
  unsigned long m_index;
};

// Over when the fade or move of its object is over.
class StoryObjectActionWaitedOp : public StoryWaitedOp {
public:
  StoryObjectActionWaitedOp(Story& story, const std::wstring& name) : StoryWaitedOp(story), m_name(name) {}
  void OnStoryObjectOperationOver(Story& story, const std::wstring& name) override;

private:
  std::wstring m_name;
};

// Over when the story has played to its end.
class StoryAutoPlayWaitedOp : public StoryWaitedOp {
public:
  using StoryWaitedOp::StoryWaitedOp;
};

} // namespace DelveCore
