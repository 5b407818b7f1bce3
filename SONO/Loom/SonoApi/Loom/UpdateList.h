#pragma once
#include <vector>

#include "Update.h"

namespace Loom {

// Objects that receive periodic updates; changes during a pass apply after it.
class cUpdateList {
public:
  using tList = std::vector<cIUpdate*>;

  virtual ~cUpdateList() = default;
  int Add(cIUpdate* object);
  int Remove(cIUpdate* object);
  int Update();
  tList::const_iterator Find(cIUpdate* object) const;
  tList::const_iterator end() const { return mLive.end(); }
  int Clear();
  const tList& Live() const { return mLive; }

private:
  void AddNow(cIUpdate* object);
  void RemoveNow(cIUpdate* object);

  tList mLive;
  tList mPendingAdd;
  tList mPendingRemove;
  bool mInPass = false;
};

} // namespace Loom
