/*
 * Calls Update on a list of registered objects while letting them add or remove objects from
 * inside that call. Outside a pass, changes reach the live list at once; during one they wait in
 * two queues that Update applies when the pass is over. The list stores plain pointers and owns
 * none of them.
 */
#include "UpdateList.h"

#include <algorithm>

namespace Loom {

void cUpdateList::AddNow(cIUpdate* object) {
  if (std::find(mLive.begin(), mLive.end(), object) == mLive.end())
    mLive.push_back(object);
}

void cUpdateList::RemoveNow(cIUpdate* object) {
  mLive.erase(std::remove(mLive.begin(), mLive.end(), object), mLive.end());
}

int cUpdateList::Add(cIUpdate* object) {
  if (!object)
    return 0;
  if (!mInPass) {
    AddNow(object);
    return 0;
  }
  if (std::find(mLive.begin(), mLive.end(), object) == mLive.end() &&
      std::find(mPendingAdd.begin(), mPendingAdd.end(), object) == mPendingAdd.end())
    mPendingAdd.push_back(object);
  return 0;
}

int cUpdateList::Remove(cIUpdate* object) {
  if (!mInPass) {
    RemoveNow(object);
    mPendingAdd.erase(std::remove(mPendingAdd.begin(), mPendingAdd.end(), object), mPendingAdd.end());
    return 0;
  }
  // The object stays on the live list for now and still gets its Update if its turn has not come.
  mPendingRemove.push_back(object);
  return 0;
}

int cUpdateList::Update() {
  if (mInPass)
    return 0; // no nested pass
  mInPass = true;
  // The live list does not change during the pass.
  for (size_t i = 0; i < mLive.size(); ++i)
    mLive[i]->Update();
  mInPass = false;
  // Additions go in before removals, so an object queued for both ends up off the list.
  tList added;
  added.swap(mPendingAdd);
  for (cIUpdate* object : added)
    AddNow(object);
  tList removed;
  removed.swap(mPendingRemove);
  for (cIUpdate* object : removed)
    RemoveNow(object);
  return 0;
}

cUpdateList::tList::const_iterator cUpdateList::Find(cIUpdate* object) const {
  return std::find(mLive.begin(), mLive.end(), object);
}

int cUpdateList::Clear() {
  mLive.clear();
  return 0;
}

} // namespace Loom
