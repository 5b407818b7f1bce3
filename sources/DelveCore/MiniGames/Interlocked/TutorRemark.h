#pragma once

#include <string>

namespace DelveCore {

// Told when the player closes a shown remark.
class TutorRemarkEventSink {
public:
  virtual void OnRemarkClosed() = 0;

protected:
  ~TutorRemarkEventSink() = default;
};

// What an instruction shower offers besides the remark: the tutorial arrow
// and the closing of remarks. A shower without it shows no arrow and tells
// nobody of a close.
class TutorRemark {
public:
  // Points the arrow at the named interface object.
  virtual void ShowTutorArrow(const std::wstring& objectName, int direction) = 0;
  virtual void AddRemarkSink(TutorRemarkEventSink& sink) = 0;
  virtual void RemoveRemarkSink(TutorRemarkEventSink& sink) = 0;

protected:
  ~TutorRemark() = default;
};

} // namespace DelveCore
