#pragma once

#include <string>

namespace DelveCore {

class Story;

class StoryEventSink {
public:
  virtual void OnStoryStarted(Story& /*story*/) {}
  virtual void OnStoryFinished(Story& /*story*/) {}
  virtual void OnStoryRemarkOver(Story& /*story*/, unsigned long /*index*/) {}
  virtual void OnStoryObjectOperationOver(Story& /*story*/, const std::wstring& /*name*/) {}

protected:
  ~StoryEventSink() = default;
};

} // namespace DelveCore
