#pragma once
// The graphics of a list of screen objects, through the panels in it, as the
// sprite draw log names them.
#include <Tessera/Game/TObject.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Graphics/Graphic.h>

#include <vector>

namespace mwtest {

inline void CollectGraphics(const tsr::TObjectList& list, std::vector<const void*>& graphics) {
  for (const tsr::RefCounterPtr<tsr::TObject>& object : list.GetObjectVector()) {
    if (const tsr::RefCounterPtr<tsr::Graphic> graphic = object->GetGraphic())
      graphics.push_back(dynamic_cast<const void*>(graphic.Get()));
    if (auto* panel = dynamic_cast<const tsr::impl::TObjectContainer*>(object.Get()))
      CollectGraphics(panel->GetContainedObjects(), graphics);
  }
}

} // namespace mwtest
