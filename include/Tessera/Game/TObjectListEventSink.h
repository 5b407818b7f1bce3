/*
 * Reports objects added to or released from an object list to its listeners, in batches.
 */
#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <vector>

namespace tsr {

class TObject;
class TObjectList;

class TObjectListEventSink {
public:
  virtual void OnObjectListAdd(TObjectList& list, const std::vector<RefCounterPtr<TObject>>& objects) = 0;
  virtual void OnObjectListRelease(TObjectList& list, const std::vector<RefCounterPtr<TObject>>& objects) = 0;

protected:
  // Protected and non-virtual: listeners cannot be deleted through this interface.
  ~TObjectListEventSink() = default;
};

} // namespace tsr
