/*
 * Builds a screen's objects from a settings tree and keeps them in one list, whose order is also
 * the drawing order: the last object is in front. Loading walks the tree, finds type nodes and
 * lets the registered factory of each type create its objects. Calculating and drawing run as
 * sweeps that may themselves lead to changes of the list. For that to work, methods that change a
 * loaded list call BeforeChange first, and sinks are told of objects added and released.
 */
#include <Tessera/Game/TObjectList.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/Objects/TMessage.h>
#include <Tessera/Game/TControlList.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Game/TSonoSoundList.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/StringUtility.h>
#include <Tessera/Nucleus/SystemInfo.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tsr {

namespace impl {

// The demangled name is allocated with malloc, hence std::free as the deleter. If demangling
// fails, the raw type name is returned.
std::wstring TypeDisplayName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return CharConv::AToW(status == 0 && name ? name.get() : type.name());
}

} // namespace impl

namespace {

const wchar_t* const c_GroupName = L"TObjects";

// The progress of the children of a node: each child's slice is as long as
// its share of the node's descendants.
class ChildProgress {
public:
  ChildProgress(const SettingsNode& node, const ProgressInfo& progress)
      : m_total(static_cast<float>(node.GetChildrenCount(true))), m_progress(progress) {}
  // With a total of 10, a first child with 4 descendants gets 0 to 0.4 and a second with 3 gets
  // 0.4 to 0.7. A child without descendants gets an empty slice. The limit of 1 catches float
  // rounding.
  ProgressInfo Next(const SettingsNode& child) {
    const float begin = m_done;
    if (m_total > 0)
      m_done = std::min(1.0f, m_done + static_cast<float>(child.GetChildrenCount(true)) / m_total);
    return m_progress.GetSubProgress(std::min(begin, 1.0f), m_done, "");
  }

private:
  float m_total;
  float m_done = 0;
  // Held by reference, so the ProgressInfo given to the constructor must outlive this helper.
  const ProgressInfo& m_progress;
};

} // namespace

TObjectList::TObjectList(Screen& screen, const XmlPath& path, bool oneType)
    : m_screen(screen), m_path(path), m_oneType(oneType) {}

// The helpers go before the objects: the destructor of TControlList walks this list to unsubscribe
// from each object and needs them all still there.
TObjectList::~TObjectList() {
  delete m_sounds;
  m_sounds = nullptr;
  delete m_controls;
  m_controls = nullptr;
  m_objects.clear();
}

RefCounterPtr<TObjectList> TObjectList::Create(Screen& screen, const SettingsNode& node,
                                               ProgressInfo progress) {
  // Counted from the start, so the list is freed if loading throws.
  RefCounterPtr<TObjectList> list = new TObjectList(screen, node.GetPath(), false);
  list->Load(node, progress);
  return list;
}

RefCounterPtr<TObjectList> TObjectList::Create(Screen& screen, const XmlPath& path, ProgressInfo progress) {
  RefCounterPtr<SettingsNode> node;
  ResourceLoader::Instance().Settings().GetSettingsNode(path, node);
  return Create(screen, *node, progress);
}

RefCounterPtr<TObjectList> TObjectList::CreateOneType(Screen& screen, const SettingsNode& node,
                                                      ProgressInfo progress) {
  RefCounterPtr<TObjectList> list = new TObjectList(screen, node.GetPath(), true);
  list->LoadOneType(node, progress);
  return list;
}

RefCounterPtr<TObjectList> TObjectList::CreateOneType(Screen& screen, const XmlPath& path,
                                                      ProgressInfo progress) {
  RefCounterPtr<SettingsNode> node;
  ResourceLoader::Instance().Settings().GetSettingsNode(path, node);
  return CreateOneType(screen, *node, progress);
}

void TObjectList::Load(const SettingsNode& node, const ProgressInfo& progress) {
  LogStream(e_LogRecord_Info) << L"Loading: " << m_path.String();
  const double start = SystemInfo::Instance().GetSystemTime();
  // Plain child nodes are entered from the start only if the node itself is a TObjects group.
  Walk(node, node.GetName() == c_GroupName, progress);
  const double seconds = SystemInfo::Instance().GetSystemTime() - start;
  LogStream(e_LogRecord_Info) << L"End loading: " << m_path.String() << L" " << seconds << L" seconds";
}

void TObjectList::LoadOneType(const SettingsNode& node, const ProgressInfo& progress) {
  const std::wstring type = node.GetName();
  const TObjectFactory* factory = TObjectRegistry::Instance().GetFactory(type);
  // An exception here, while Walk only logs an unregistered type and goes on: this node holds
  // nothing but the one type.
  if (!factory)
    ExceptionStream() << L"T-object type is not registered: " << type << L" (" << m_path.String() << L")."
                      << ExceptionEnd;
  CreateObjects(*factory, node, progress);
}

// A registered type node goes to its factory and a TObjects group is always entered. Any other
// node is entered only inside a group: a child named Top is passed over directly under a screen
// node, but walked under TObjects, and so are its own children in turn.
void TObjectList::Walk(const SettingsNode& node, bool descend, const ProgressInfo& progress) {
  ChildProgress slices(node, progress);
  RefCounterPtr<SettingsNodeEnumerator> children;
  node.EnumChildren(children);
  RefCounterPtr<SettingsNode> child;
  while (children->Next(child)) {
    const ProgressInfo childProgress = slices.Next(*child);
    const std::wstring name = child->GetName();
    const bool group = name == c_GroupName;
    if (!group && TObjectRegistry::IsTObjectTypeName(name)) {
      if (const TObjectFactory* factory = TObjectRegistry::Instance().GetFactory(name))
        CreateObjects(*factory, *child, childProgress);
      else
        LogStream(e_LogRecord_Info) << L"T-object type is not registered: " << name << L" ("
                                    << m_path.String() << L").";
    } else if (descend || group) {
      Walk(*child, true, childProgress);
    }
  }
  progress.SetProgress(1);
}

void TObjectList::CreateObjects(const TObjectFactory& factory, const SettingsNode& typeNode,
                                const ProgressInfo& progress) {
  const std::wstring type = factory.GetObjectTypeName();
  const std::wstring platform = PlatformIdString(PlatformId());
  ChildProgress slices(typeNode, progress);
  RefCounterPtr<SettingsNodeEnumerator> children;
  typeNode.EnumChildren(children);
  RefCounterPtr<SettingsNode> child;
  while (children->Next(child)) {
    const ProgressInfo childProgress = slices.Next(*child);
    if (child->GetName() == type)
      continue; // the template of its siblings
    TObject::MakeObjectNode(*child);
    std::vector<std::wstring> platforms;
    StringUtilityT<wchar_t>::Tokenize(child->GetString(L"Platform", L""), platforms);
    // Left out are optional objects in low performance mode and objects whose platform list does
    // not contain the current platform. An object without a list is created on every platform.
    const bool skipped =
        (GameContext::IsLowPerformanceStatic() && child->Get(L"Optional", false)) ||
        (!platforms.empty() && std::find(platforms.begin(), platforms.end(), platform) == platforms.end());
    if (!skipped) {
      RefCounterPtr<TObject> object;
      factory.CreateTObject(m_screen, *child, childProgress, object);
      // A factory may give no object, and then nothing is added.
      if (object) {
        m_objects.push_back(object);
        // The new object may be the first with something to calculate, so the stored answer no
        // longer holds.
        m_calculatorsKnown = false;
      }
    }
    childProgress.SetProgress(1);
  }
}

// The state of one running sweep. It lives on the stack of RunSweep and is linked through outer,
// so that BeforeChange reaches nested sweeps as well.
struct TObjectList::Sweep {
  Objects before; // the list as the sweep began, once it changed
  bool changed = false;
  Sweep* outer = nullptr;
};

// Visits the enabled objects that were in the list at the start, even if a visit changes the list.
// Say the list is A, B, C and visiting A releases B: BeforeChange copies A, B, C into the sweep,
// and indexes 1 and 2 still give B and C. On the live list index 1 would be C and index 2 past the
// end. Objects added meanwhile wait for the next sweep.
template <class Visit> void TObjectList::RunSweep(Visit&& visit) {
  // No copy of the list and no hold on each object: the list holds them
  // until a change, then the sweep's copy does.
  const RefCounterPtr<TObjectList> self = this;
  Sweep sweep;
  sweep.outer = m_sweeps;
  m_sweeps = &sweep;
  // Unlinks the sweep on an exception too; otherwise m_sweeps would point into a stack frame that
  // has ended.
  struct Pop {
    TObjectList& list;
    Sweep& sweep;
    ~Pop() { list.m_sweeps = sweep.outer; }
  } pop{*this, sweep};
  const std::size_t n = m_objects.size();
  for (std::size_t i = 0; i < n; ++i) {
    TObject& object = sweep.changed ? *sweep.before[i] : *m_objects[i];
    if (object.IsEnabled())
      visit(object);
  }
}

// Must run before the list is touched, since it copies the list as the running sweeps know it. A
// sweep that already has a copy keeps it, because a later copy would no longer match its indexes.
void TObjectList::BeforeChange() {
  m_calculatorsKnown = false;
  for (Sweep* sweep = m_sweeps; sweep; sweep = sweep->outer) {
    if (!sweep->changed) {
      sweep->before = m_objects;
      sweep->changed = true;
    }
  }
}

void TObjectList::CalcScene() {
  // Objects with nothing to calculate (pictures) are passed over; a list of them only is not swept.
  if (!m_calculatorsKnown) {
    // The answer is kept until the list changes, so CalculatesScene is expected to stay the same
    // for an object while it is in the list.
    m_anyCalculator =
        std::any_of(m_objects.begin(), m_objects.end(),
                    [](const RefCounterPtr<TObject>& object) { return object->CalculatesScene(); });
    m_calculatorsKnown = true;
  }
  if (!m_anyCalculator)
    return;
  RunSweep([](TObject& object) {
    if (object.CalculatesScene())
      object.CalcScene();
  });
}

void TObjectList::Render() {
  RunSweep([](TObject& object) { object.Render(); });
}

void TObjectList::SetEnabled(bool enabled) const {
  // Walks the live list and not a sweep, so SetEnabled of an object must not add or remove objects
  // here.
  for (const RefCounterPtr<TObject>& object : m_objects)
    object->SetEnabled(enabled);
}

// Gives the first match in list order, which is the one furthest back; without a match, object is
// left as it was.
bool TObjectList::GetObject(const TObjectPredicate& predicate, RefCounterPtr<TObject>& object) const {
  for (const RefCounterPtr<TObject>& candidate : m_objects) {
    if (predicate.IsPositiveObject(candidate.Get())) {
      object = candidate;
      return true;
    }
  }
  return false;
}

// A name of several elements names the groups around the object, so the
// type element between the innermost group and the object is passed over.
bool TObjectList::EndsWith(const TObject& object, const XmlPath& tail) {
  const XmlPath path(object.GetObjectNode().GetPath());
  if (path.IsEndsWith(tail))
    return true;
  const std::wstring& text = path.String();
  const size_t last = text.rfind(L'/');
  if (last == std::wstring::npos || last == 0)
    return false;
  const size_t type = text.rfind(L'/', last - 1);
  if (type == std::wstring::npos)
    return false;
  // For Screens/Menu/TObjects/Top/TButton/Play this drops TButton and compares
  // Screens/Menu/TObjects/Top/Play, so the name Top/Play finds the button.
  return XmlPath(text.substr(0, type) + text.substr(last)).IsEndsWith(tail);
}

TObjectList::Objects::iterator TObjectList::Find(TObject* object) {
  return std::find_if(m_objects.begin(), m_objects.end(), [object](const RefCounterPtr<TObject>& candidate) {
    return candidate.Get() == object;
  });
}

// Inserts in front of position in the list, so the new objects are drawn behind it. A null or
// unknown position puts them at the end, in front of all others. Sinks are told once the objects
// are in the list.
void TObjectList::AddObjectsImpl(const Objects& objects, TObject* position) {
  BeforeChange();
  const auto at = position ? Find(position) : m_objects.end();
  m_objects.insert(at, objects.begin(), objects.end());
  Signal(&TObjectListEventSink::OnObjectListAdd, *this, objects);
}

void TObjectList::ReplaceObject(TObject* old, TObject& replacement) {
  const auto found = Find(old);
  if (found == m_objects.end())
    return;
  const RefCounterPtr<TObject> keep = *found; // alive while its listeners hear of it
  Signal(&TObjectListEventSink::OnObjectListRelease, *this, Objects{keep});
  // The sinks just told may have changed the list, which can make the first iterator invalid, so
  // the object is looked up again and may be gone.
  const auto again = Find(old);
  if (again == m_objects.end())
    return;
  BeforeChange();
  *again = &replacement;
  Signal(&TObjectListEventSink::OnObjectListAdd, *this, Objects{RefCounterPtr<TObject>(&replacement)});
}

// Sinks hear of the release while the object is still in the list and alive, so TControlList can
// unsubscribe from it. Only then is it erased, after a second lookup, as the sinks may have
// removed it themselves.
void TObjectList::ReleaseObject(TObject* object) {
  const auto found = Find(object);
  if (found == m_objects.end())
    return;
  const RefCounterPtr<TObject> keep = *found;
  Signal(&TObjectListEventSink::OnObjectListRelease, *this, Objects{keep});
  const auto again = Find(object);
  if (again == m_objects.end())
    return;
  BeforeChange();
  m_objects.erase(Find(object));
}

// Makes sure that b is drawn over a. If b comes first the two trade places and the objects between
// them stay: b, x, a becomes a, x, b. Nothing happens if either is not in the list.
void TObjectList::EnsureZOrder(TObject* a, TObject* b) {
  const auto first = Find(a);
  const auto second = Find(b);
  if (first == m_objects.end() || second == m_objects.end() || second > first)
    return;
  BeforeChange();
  std::iter_swap(first, second);
}

void TObjectList::MoveToFrontInZOrder(TObject* object) {
  const auto found = Find(object);
  if (found == m_objects.end())
    return;
  BeforeChange();
  // The object moves to the end and those after it shift back by one, keeping their order: moving
  // B in A, B, C, D gives A, C, D, B.
  std::rotate(found, found + 1, m_objects.end());
}

void TObjectList::SendToBackInZOrder(TObject* object) {
  const auto found = Find(object);
  if (found == m_objects.end())
    return;
  BeforeChange();
  // The mirror case: sending C in A, B, C, D to the back gives C, A, B, D.
  std::rotate(m_objects.begin(), found, found + 1);
}

// Created on the first call. The TControlList constructor subscribes to the objects already
// loaded, so asking late loses no control, only events sent before that.
TControlList& TObjectList::GetControls() {
  if (!m_controls)
    m_controls = new TControlList(*this);
  return *m_controls;
}

// Created on the first call and owned by the list, whose destructor deletes it; the reference must
// not be kept beyond that.
TSonoSoundList& TObjectList::GetSounds() {
  if (!m_sounds)
    m_sounds = new TSonoSoundList(*this);
  return *m_sounds;
}

// A message object already in the list wins. Otherwise the definition is loaded from the settings,
// at a path made of the list's own path, the message type name and the given name.
bool TObjectList::GetMessage(const std::wstring& name, MessageDefinition& out) const {
  RefCounterPtr<TMessage> message;
  if (GetObject<TMessage>(name, message)) {
    out = message->GetMessageDefinition();
    return true;
  }
  return out.Load(XmlPath(m_path.String() + L"/" + c_TObjectTypeTMessage + L"/" + name), &m_screen);
}

} // namespace tsr
