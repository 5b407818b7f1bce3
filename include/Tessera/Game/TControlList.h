#pragma once

#include <Tessera/Game/TControlListEventRelay.h>
#include <Tessera/Game/TObjectListEventSink.h>

namespace tsr {

class TObjectList;

// Hears the controls of an object list, including those added or replaced
// later, and passes their events on to the screen or panel that owns it.
class TControlList : public TControlListEventRelay, private TObjectListEventSink {
public:
  explicit TControlList(TObjectList& list);
  ~TControlList() override;
  TControlList(const TControlList&) = delete;
  TControlList& operator=(const TControlList&) = delete;

private:
  void OnObjectListAdd(TObjectList& list, const std::vector<RefCounterPtr<TObject>>& objects) override;
  void OnObjectListRelease(TObjectList& list, const std::vector<RefCounterPtr<TObject>>& objects) override;
  void Subscribe(TObject& object, bool subscribe);

  TObjectList& m_list;
};

} // namespace tsr
