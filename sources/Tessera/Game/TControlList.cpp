#include <Tessera/Game/TControlList.h>

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectList.h>

namespace tsr {

namespace {

// Adds or removes the sink on the event source when the object has one.
template <class Sink> bool Follow(TObject& object, Sink& sink, bool subscribe) {
  auto* source = dynamic_cast<EventSourceT<Sink>*>(&object);
  if (!source)
    return false;
  if (subscribe)
    source->AddSink(sink);
  else
    source->RemoveSink(sink);
  return true;
}

} // namespace

TControlList::TControlList(TObjectList& list)
    : TControlListEventRelay(list.GetScreen().GetClock()), m_list(list) {
  m_list.AddSink(*this);
  for (const RefCounterPtr<TObject>& object : m_list.GetObjectVector())
    Subscribe(*object, true);
}

TControlList::~TControlList() {
  for (const RefCounterPtr<TObject>& object : m_list.GetObjectVector())
    Subscribe(*object, false);
  m_list.RemoveSink(*this);
}

void TControlList::OnObjectListAdd(TObjectList& /*list*/,
                                   const std::vector<RefCounterPtr<TObject>>& objects) {
  for (const RefCounterPtr<TObject>& object : objects)
    Subscribe(*object, true);
}

void TControlList::OnObjectListRelease(TObjectList& /*list*/,
                                       const std::vector<RefCounterPtr<TObject>>& objects) {
  for (const RefCounterPtr<TObject>& object : objects)
    Subscribe(*object, false);
}

// Panels relay their own controls' events; buttons, check boxes, sliders and
// edits are event sources of their own sink types.
void TControlList::Subscribe(TObject& object, bool subscribe) {
  TControlListEventSink& sink = *this;
  if (Follow<TControlListEventSink>(object, sink, subscribe))
    return;
  if (Follow<TButtonEventSink>(object, sink, subscribe))
    return;
  if (Follow<TCheckBoxEventSink>(object, sink, subscribe))
    return;
  if (Follow<TSliderEventSink>(object, sink, subscribe))
    return;
  Follow<TEditEventSink>(object, sink, subscribe);
}

} // namespace tsr
