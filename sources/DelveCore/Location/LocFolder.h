#pragma once

#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObject.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <vector>

namespace DelveCore {

class LocObjectEventSink;
class LocObjectOperation;
class LocWarningList;

// The objects and sub-folders built from one folder layer.
class LocFolder : public tsr::RefCounter {
public:
  using Objects = std::vector<tsr::RefCounterPtr<LocObject>>;
  using Folders = std::vector<tsr::RefCounterPtr<LocFolder>>;

  // Builds the whole content at once.
  LocFolder(LocLayer& layer, LocWarningList* warnings);
  // An empty folder.
  explicit LocFolder(LocLayer& layer);
  ~LocFolder() override;
  LocFolder(const LocFolder&) = delete;
  LocFolder& operator=(const LocFolder&) = delete;

  // Layers may join a multi-position object created earlier anywhere below root.
  void Create(LocFolder& root, LocWarningList* warnings);
  const Objects& GetObjects() const { return m_objects; }
  const Folders& GetFolders() const { return m_folders; }
  LocLayer& GetFolderLayer() const { return *m_layer; }

  // The own objects in order, then every sub-folder's, depth first.
  void ForEachObject(LocObjectOperation& operation) const;
  void AddObjectsSink(LocObjectEventSink& sink) const;
  void RemoveObjectsSink(LocObjectEventSink& sink) const;
  bool AttachToMultiGroup(LocLayer& layer);

private:
  tsr::RefCounterPtr<LocLayer> m_layer;
  Objects m_objects;
  Folders m_folders;
};

} // namespace DelveCore
