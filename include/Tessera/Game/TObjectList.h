#pragma once

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/TObject.h>
#include <Tessera/Game/TObjectFactory.h>
#include <Tessera/Game/TObjectListEventSink.h>
#include <Tessera/Game/TObjectPredicate.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace tsr {

class Screen;
class TControlList;
class TSonoSoundList;
struct MessageDefinition;

namespace impl {
// The readable C++ name of a type, as wide text.
std::wstring TypeDisplayName(const std::type_info& type);
} // namespace impl

// The objects of a screen or panel node in drawing order: the first is
// calculated and drawn first. Created only through Create and CreateOneType.
class TObjectList : public RefCounter, public EventSourceT<TObjectListEventSink> {
public:
  using Objects = std::vector<RefCounterPtr<TObject>>;

  // Every object of a screen or panel node ("TObjects" elements group them).
  static RefCounterPtr<TObjectList> Create(Screen& screen, const SettingsNode& node, ProgressInfo progress);
  static RefCounterPtr<TObjectList> Create(Screen& screen, const XmlPath& path, ProgressInfo progress);
  // The objects under one type node, whose name is the type name.
  static RefCounterPtr<TObjectList> CreateOneType(Screen& screen, const SettingsNode& node,
                                                  ProgressInfo progress);
  static RefCounterPtr<TObjectList> CreateOneType(Screen& screen, const XmlPath& path, ProgressInfo progress);

  ~TObjectList() override;
  TObjectList(const TObjectList&) = delete;
  TObjectList& operator=(const TObjectList&) = delete;

  Screen& GetScreen() const { return m_screen; }
  const XmlPath& GetPath() const { return m_path; }
  bool IsOneType() const { return m_oneType; }
  const Objects& GetObjectVector() const { return m_objects; }

  void CalcScene();
  void Render();
  void SetEnabled(bool enabled) const;

  bool GetObject(const TObjectPredicate& predicate, RefCounterPtr<TObject>& object) const;
  // The first object of type T whose settings path ends with name (one or
  // more '/'-separated elements).
  template <class T> bool GetObject(const std::wstring& name, RefCounterPtr<T>& object) const {
    const XmlPath tail(name);
    for (const RefCounterPtr<TObject>& candidate : m_objects) {
      T* typed = dynamic_cast<T*>(candidate.Get());
      if (typed && EndsWith(*candidate, tail)) {
        object = typed;
        return true;
      }
    }
    return false;
  }
  template <class T> void GetExistingObject(const std::wstring& name, RefCounterPtr<T>& object) const {
    if (!GetObject<T>(name, object))
      ThrowObjectNotFoundException<T>(name);
  }
  template <class T> [[noreturn]] static void ThrowObjectNotFoundException(const std::wstring& name) {
    ExceptionStream() << L"T-object was not found: check the object name and type. ObjectName = " << name
                      << L" (" << impl::TypeDisplayName(typeid(T)) << L")." << ExceptionEnd;
  }

  // Inserts in front of position (at the end when it is null or not listed).
  template <class T> void AddObjects(const std::vector<RefCounterPtr<T>>& objects, TObject* position) {
    AddObjectsImpl(Objects(objects.begin(), objects.end()), position);
  }
  void ReplaceObject(TObject* old, TObject& replacement);
  void ReleaseObject(TObject* object);
  // Makes b drawn after a when it stands before it.
  void EnsureZOrder(TObject* a, TObject* b);
  void MoveToFrontInZOrder(TObject* object);
  void SendToBackInZOrder(TObject* object);

  TControlList& GetControls();
  TSonoSoundList& GetSounds();

  // The definition of the TMessage object of that name, else the one at
  // "<list path>/TMessage/<name>"; whether its message text was found.
  bool GetMessage(const std::wstring& name, MessageDefinition& out) const;

private:
  TObjectList(Screen& screen, const XmlPath& path, bool oneType);
  static bool EndsWith(const TObject& object, const XmlPath& tail);
  void Load(const SettingsNode& node, const ProgressInfo& progress);
  void LoadOneType(const SettingsNode& node, const ProgressInfo& progress);
  void Walk(const SettingsNode& node, bool descend, const ProgressInfo& progress);
  void CreateObjects(const TObjectFactory& factory, const SettingsNode& typeNode,
                     const ProgressInfo& progress);
  void AddObjectsImpl(const Objects& objects, TObject* position);
  Objects::iterator Find(TObject* object);
  // A sweep over the objects (calculation, drawing) goes on over the list as
  // it was when the pass began; the first change made meanwhile copies it.
  struct Sweep;
  template <class Visit> void RunSweep(Visit&& visit);
  void BeforeChange();

  Screen& m_screen;
  XmlPath m_path;
  bool m_oneType;
  Objects m_objects;
  Sweep* m_sweeps = nullptr;
  // Whether an object has a scene calculation; found again after a change.
  bool m_calculatorsKnown = false;
  bool m_anyCalculator = true;
  TControlList* m_controls = nullptr;
  TSonoSoundList* m_sounds = nullptr;
};

// By object name, searching panels too (depth first).
template <class T>
bool GetObjectDeep(const TObjectList& list, const std::wstring& name, RefCounterPtr<T>& object);
template <class T>
void GetExistingObjectDeep(const TObjectList& list, const std::wstring& name, RefCounterPtr<T>& object) {
  if (!GetObjectDeep<T>(list, name, object))
    TObjectList::ThrowObjectNotFoundException<T>(name);
}

namespace impl {
// An object that holds an object list of its own (a panel).
class TObjectContainer {
public:
  virtual const TObjectList& GetContainedObjects() const = 0;

protected:
  ~TObjectContainer() = default;
};
} // namespace impl

template <class T>
bool GetObjectDeep(const TObjectList& list, const std::wstring& name, RefCounterPtr<T>& object) {
  for (const RefCounterPtr<TObject>& candidate : list.GetObjectVector()) {
    if (T* typed = dynamic_cast<T*>(candidate.Get())) {
      if (candidate->GetObjectName() == name) {
        object = typed;
        return true;
      }
      continue;
    }
    if (const auto* container = dynamic_cast<const impl::TObjectContainer*>(candidate.Get())) {
      if (GetObjectDeep<T>(container->GetContainedObjects(), name, object))
        return true;
    }
  }
  return false;
}

} // namespace tsr
