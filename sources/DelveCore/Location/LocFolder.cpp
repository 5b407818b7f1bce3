/*
 * Turns a tree of folder layers into a matching tree of objects and sub-folders, and runs
 * operations over it. Create sends each child layer down one of four paths: joined to an existing
 * multi-position object, built as a folder, built as an object, or reported as ignored. Later
 * visits, including the adding and removal of event sinks, go through ForEachObject.
 */
#include <DelveCore/Location/LocFolder.h>

#include <DelveCore/Location/LocObjectMultiPos.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocWarningList.h>

namespace DelveCore {

LocFolder::LocFolder(LocLayer& layer, LocWarningList* warnings) : m_layer(&layer) {
  Create(*this, warnings);
}

LocFolder::LocFolder(LocLayer& layer) : m_layer(&layer) {}

LocFolder::~LocFolder() = default;

void LocFolder::Create(LocFolder& root, LocWarningList* warnings) {
  for (const tsr::RefCounterPtr<LocLayer>& child : m_layer->GetChildren()) {
    // Must come before the type checks: a layer taken by a multi-position object would otherwise
    // also become an object of its own.
    if (root.AttachToMultiGroup(*child))
      continue;
    if (child->GetType() == e_LocLayerType_Folder) {
      tsr::RefCounterPtr<LocFolder> folder = new LocFolder(*child);
      // Listed before its content is built, since the search from root reaches only listed
      // folders: a layer in here can then join an object created just before it.
      m_folders.push_back(folder);
      folder->Create(root, warnings);
    } else if (LocObject::IsObjectType(child->GetType())) {
      tsr::RefCounterPtr<LocObject> object;
      LocObject::CreateObject(*child, warnings, object);
      if (object)
        m_objects.push_back(object);
    } else if (warnings) {
      warnings->AddWarning(child.Get(), L"Layer is ignored.");
    }
  }
}

void LocFolder::ForEachObject(LocObjectOperation& operation) const {
  for (const tsr::RefCounterPtr<LocObject>& object : m_objects)
    operation.DoLocObjectOperation(*object);
  for (const tsr::RefCounterPtr<LocFolder>& folder : m_folders)
    folder->ForEachObject(operation);
}

void LocFolder::AddObjectsSink(LocObjectEventSink& sink) const {
  ForEachLocObject(*this, [&sink](LocObject& object) { object.Events().AddSink(sink); });
}

void LocFolder::RemoveObjectsSink(LocObjectEventSink& sink) const {
  ForEachLocObject(*this, [&sink](LocObject& object) { object.Events().RemoveSink(sink); });
}

// The first object that accepts the layer ends the search; own objects are asked before those of
// sub-folders.
bool LocFolder::AttachToMultiGroup(LocLayer& layer) {
  for (const tsr::RefCounterPtr<LocObject>& object : m_objects) {
    LocObjectMultiPos* multiPos = object->QueryObjectMultiPos();
    if (multiPos && multiPos->AttachToMultiGroup(layer))
      return true;
  }
  for (const tsr::RefCounterPtr<LocFolder>& folder : m_folders) {
    if (folder->AttachToMultiGroup(layer))
      return true;
  }
  return false;
}

} // namespace DelveCore
