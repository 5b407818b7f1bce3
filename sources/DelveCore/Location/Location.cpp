/*
 * Builds a location from its layer tree, prepares it for a screen and passes game events on to its
 * sinks. Construction goes from the layer tree to folders and particles, then settings, then the
 * objects, then a check of the drag objects. InitializeRendering and ResetRendering bound the time
 * in which m_screen is set, BeginLocationLoop and EndLocationLoop the time in which m_inLoop is
 * true. Found, vanished, dropped and clicked events reach the sinks only inside that loop.
 */
#include <DelveCore/Location/Location.h>

#include <DelveCore/Location/LocAnimation.h>
#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocDrop.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/LocWarningList.h>
#include <DelveCore/Location/LocationFiles.h>
#include <DelveCore/Location/LocationInfoScreen.h>
#include <DelveCore/Location/LocationParticles.h>
#include <DelveCore/Location/LocationSettings.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

#include <algorithm>
#include <vector>

namespace DelveCore {

namespace {

std::wstring ReferenceName(const LocObject& object) {
  return object.Design().GetReferenceName(true);
}

void LogSignal(const std::wstring& text) {
  tsr::LogStream(tsr::e_LogRecord_Info) << L"SIGNAL " << text << std::endl;
}

// Every position of the target has a fill picture for the member.
bool TakesEverywhere(const LocDrop& drop, const std::wstring& member) {
  // A target without positions passes, as nothing refuses the member. The cast relies on the
  // positions of a LocDrop being LocDropMultiPosMember objects.
  for (unsigned long i = 0; i < drop.GetMultiPositionCount(); ++i) {
    if (!static_cast<const LocDropMultiPosMember&>(drop.GetPositionMember(i)).FindFillImage(member))
      return false;
  }
  return true;
}

// Warns of every drag object that no drop target of its family takes in each
// of its positions (a position takes only the members it has a fill picture
// for): it could never be dropped.
void CheckDragObjects(const Location& location) {
  // Both kinds are gathered before comparing, because a drag object may be visited before its
  // target.
  struct Collect : LocObjectOperation {
    void DoLocObjectOperation(LocObject& object) override {
      if (LocDrag* drag = dynamic_cast<LocDrag*>(&object))
        drags.emplace_back(drag);
      else if (LocDrop* drop = dynamic_cast<LocDrop*>(&object))
        drops.emplace_back(drop);
    }
    std::vector<tsr::RefCounterPtr<LocDrag>> drags;
    std::vector<tsr::RefCounterPtr<LocDrop>> drops;
  } collect;
  location.ForEachObject(collect);
  for (const tsr::RefCounterPtr<LocDrag>& drag : collect.drags) {
    const std::wstring family = drag->GetFamily();
    const std::wstring member = drag->GetFamilyMember();
    // One single target must pass both tests. Positions are not added up: two targets that each
    // take the member in only half of their positions still lead to the warning.
    if (std::any_of(collect.drops.begin(), collect.drops.end(), [&](const tsr::RefCounterPtr<LocDrop>& drop) {
          return drop->GetFamily() == family && TakesEverywhere(*drop, member);
        }))
      continue;
    const std::wstring text = L"No drop target of the family '" + family + L"' has a fill picture for '" +
                              member + L"'; the drag object can never be dropped.";
    location.GetWarnings().AddWarning(&drag->GetMasterLayer(), text);
    tsr::LogStream(tsr::e_LogRecord_Warning) << L"Location '" << location.GetName() << L"': "
                                             << drag->GetReferenceName(true) << L": " << text << std::endl;
  }
}

} // namespace

Location::Location(const std::wstring& name, const tsr::RefCounterPtr<const LocVocabulary>& vocabulary)
    : m_name(name), m_vocabulary(vocabulary), m_warnings(new LocWarningList), m_gameState(*this) {
  // Writes to m_warnings and fills m_root, which Create dereferences, so it has to come first.
  LoadRootLayer(name, m_root, m_warnings.Get());
  Create();
  // Needs the folders and m_particles made by Create. The objects are initialized afterwards, when
  // their settings have been applied.
  LoadSettings();
  InitializeObjects();
  CheckDragObjects(*this);
}

// Takes a layer tree that is already built; no location document is read here, so warnings stored
// in one are not taken over.
Location::Location(const std::wstring& name, LocLayer& root,
                   const tsr::RefCounterPtr<const LocVocabulary>& vocabulary)
    : m_name(name), m_root(&root), m_vocabulary(vocabulary), m_warnings(new LocWarningList),
      m_gameState(*this) {
  Create();
  LoadSettings();
  InitializeObjects();
  CheckDragObjects(*this);
}

// The particles were built with a reference to this location and go first. The objects are told
// last, because they are reference counted and may live on while still holding a plain pointer to
// the location, as LocSearch does.
Location::~Location() {
  m_particles.reset();
  for (const tsr::RefCounterPtr<LocFolder>& folder : m_folders)
    folder->RemoveObjectsSink(*this);
  struct Release : LocObjectOperation {
    void DoLocObjectOperation(LocObject& object) override { object.ReleaseLocation(); }
  } release;
  ForEachObject(release);
}

void Location::LoadRootLayer(const std::wstring& name, tsr::RefCounterPtr<LocLayer>& root,
                             LocWarningList* warnings) {
  tsr::RefCounterPtr<tsr::XmlNode> document;
  tsr::ResourceLoader::Instance().Xml().LoadXmlFile(tsr::ResourceLocator(GetLocationPath(name)), document,
                                                    false);
  tsr::RefCounterPtr<tsr::XmlNode> group;
  // A document without a "Group" element cannot supply a root layer, so loading stops with an
  // exception.
  if (!document->GetChild(L"Group", group))
    throw tsr::Exception(L"Not a valid location description file.");
  tsr::RefCounterPtr<tsr::SettingsNode> settings = new tsr::SettingsNode(tsr::SettingsNode::DataNodes{group});
  root = new LocLayer(*settings);
  tsr::RefCounterPtr<tsr::XmlNode> extractWarnings;
  // Warnings stored in the document join those found while loading; passing a null list skips
  // them.
  if (warnings && document->GetChild(L"ExtractWarnings", extractWarnings)) {
    for (tsr::RefCounterPtr<tsr::XmlNode> warning = extractWarnings->GetFirstChild(); warning;
         warning = warning->GetNextSibling())
      warnings->AddWarning(warning->GetString());
  }
}

// Answers by loading the document, so it costs a full read, and a name or document that raises a
// tsr::Exception counts as not existing.
bool Location::Exists(const std::wstring& name) {
  if (name.empty())
    return false;
  try {
    tsr::RefCounterPtr<tsr::XmlNode> document;
    return tsr::ResourceLoader::Instance().Xml().LoadXmlFileEx(tsr::ResourceLocator(GetLocationPath(name)),
                                                               document, false);
  } catch (const tsr::Exception&) {
    return false;
  }
}

void Location::Create() {
  m_rootFolder = new LocFolder(*m_root, m_warnings.Get());
  m_folders = m_rootFolder->GetFolders();
  // Without folders of its own the root serves as the single folder. Otherwise the root is not in
  // m_folders, and objects lying directly in it are reached by none of the walks below.
  if (m_folders.empty()) {
    m_folders.push_back(m_rootFolder);
  } else if (!m_rootFolder->GetObjects().empty()) {
    m_warnings->AddWarning(L"There are objects which are not in the parallax folders (e.g. " +
                           ReferenceName(*m_rootFolder->GetObjects().front()) + L"). They will be ignored.");
  }
  // The position in the list is the parallax level: three folders get the levels 0, 1 and 2.
  // Reordering m_folders before this point would change the levels.
  for (size_t i = 0; i < m_folders.size(); ++i) {
    m_folders[i]->GetFolderLayer().SetParallaxLevel(static_cast<int>(i));
    m_folders[i]->AddObjectsSink(*this);
  }
  m_particles = std::make_unique<LocationParticles>(*this);
}

void Location::LoadSettings() {
  m_settings = new LocationSettings(m_name);
  m_settings->Load();
  m_settings->LoadObjectSettings(*this);
  tsr::RefCounterPtr<const tsr::SettingsNode> particles;
  if (m_settings->GetSettingsToRead(L"Particles", particles))
    m_particles->LoadSettings(*particles);
}

void Location::InitializeObjects() {
  struct Initialize : LocObjectOperation {
    explicit Initialize(Location& location) : location(location) {}
    void DoLocObjectOperation(LocObject& object) override { object.InitializeLocation(location); }
    Location& location;
  } initialize(*this);
  ForEachObject(initialize);
}

void Location::ForEachObject(LocObjectOperation& operation) const {
  for (const tsr::RefCounterPtr<LocFolder>& folder : m_folders)
    folder->ForEachObject(operation);
}

// Appends to the vector without clearing it. Sub-objects are not expanded here; the rendering
// methods add them through GetSubObjects.
void Location::GetObjects(std::vector<tsr::RefCounterPtr<LocObject>>& objects) const {
  for (const tsr::RefCounterPtr<LocFolder>& folder : m_folders)
    objects.insert(objects.end(), folder->GetObjects().begin(), folder->GetObjects().end());
}

void Location::InitializeRendering(LocationInfoScreen& screen, tsr::ProgressInfo progress) {
  m_screen = &screen;
  tsr::RefCounterPtr<tsr::XmlNode> packed;
  tsr::RefCounterPtr<tsr::XmlNode> group;
  // The packed document is optional. Its image data has to be in the layers before the objects are
  // initialized, and it is cleared again once the loop has finished.
  if (tsr::ResourceLoader::Instance().Xml().LoadXmlFileEx(tsr::ResourceLocator(GetLocationPackedPath(m_name)),
                                                          packed, false) &&
      packed->GetChild(L"Group", group)) {
    const tsr::RefCounterPtr<tsr::SettingsNode> node =
        new tsr::SettingsNode(tsr::SettingsNode::DataNodes{group});
    m_root->LoadPackedImageData(node.Get());
  }
  std::vector<tsr::RefCounterPtr<LocObject>> objects;
  GetObjects(objects);
  // Objects take 95 percent of the bar and particles the rest. With four objects the first one
  // brings this part to 0.25 and the whole to 0.2375.
  const tsr::ProgressInfo objectsProgress = progress.GetSubProgress(0, 0.95f, "Objects Progress");
  for (size_t i = 0; i < objects.size(); ++i) {
    std::vector<tsr::RefCounterPtr<LocObject>> parts;
    objects[i]->Design().GetSubObjects(parts);
    // The owner is added after its sub-objects, so they are initialized before it.
    parts.push_back(objects[i]);
    for (const tsr::RefCounterPtr<LocObject>& part : parts)
      part->InitializeRendering(screen);
    objectsProgress.SetProgress(static_cast<float>(i + 1) / static_cast<float>(objects.size()));
  }
  m_root->ClearPackedImageData();
  m_particles->InitializeRendering(screen, progress.GetSubProgress(0.95f, 1, "Particles Progress"));
}

void Location::ResetRendering() {
  std::vector<tsr::RefCounterPtr<LocObject>> objects;
  GetObjects(objects);
  for (const tsr::RefCounterPtr<LocObject>& object : objects) {
    std::vector<tsr::RefCounterPtr<LocObject>> parts;
    object->Design().GetSubObjects(parts);
    parts.push_back(object);
    for (const tsr::RefCounterPtr<LocObject>& part : parts)
      part->ResetRendering();
  }
  m_particles->ResetRendering();
  // Cleared last, so GetScreen still answers while the objects and particles reset.
  m_screen = nullptr;
}

void Location::BeginLocationLoop() {
  // Set before the signal, so that events raised by a sink in response are passed on already.
  m_inLoop = true;
  Signal(&LocationEventSink::OnBeginLocationLoop, *this);
  struct Animations : LocObjectOperation {
    void DoLocObjectOperation(LocObject& object) override {
      if (object.GetType() == e_LocObjectType_Animation)
        animations.push_back(static_cast<LocAnimation*>(&object));
    }
    std::vector<tsr::RefCounterPtr<LocAnimation>> animations;
  } entry;
  ForEachObject(entry);
  // Started only after the walk has ended, so that whatever a start sets off does not run in the
  // middle of it. The counted pointers keep the animations alive meanwhile.
  for (const tsr::RefCounterPtr<LocAnimation>& animation : entry.animations)
    animation->StartAnimations(e_AnimationStartCondition_OnEnter, std::wstring());
}

void Location::EndLocationLoop() {
  // The task is ended and the sinks are told while m_inLoop is still true. An event raised by a
  // sink that is closing down, such as a vanish effect being cut short, still gets through; with
  // the flag cleared first it would be dropped.
  m_gameState.SetHOTaskActive(false);
  Signal(&LocationEventSink::OnEndLocationLoop, *this);
  m_inLoop = false;
}

void Location::SetMode(const std::wstring& mode, bool on) {
  // emplace adds the mode as off only if it is new and otherwise returns the stored value.
  // Switching an unknown mode off therefore signals nothing, but GetModes lists it from then on.
  bool& value = m_modes.emplace(mode, false).first->second;
  if (value == on)
    return;
  value = on;
  LogSignal(L"OnLocationMode: " + mode + (on ? L" 1" : L" 0"));
  Signal(&LocationEventSink::OnLocationMode, *this, std::make_pair(mode, on));
}

bool Location::IsModeOn(const std::wstring& mode) const {
  const auto found = m_modes.find(mode);
  return found != m_modes.end() && found->second;
}

void Location::GetModes(std::vector<std::wstring>& modes) const {
  for (const auto& mode : m_modes)
    modes.push_back(mode.first);
}

void Location::OnObjectFound(LocObject& object) {
  // Outside the loop the event is dropped without a log entry and is not made up for later.
  if (!m_inLoop)
    return;
  LogSignal(L"OnObjectFound: " + ReferenceName(object));
  Signal(&LocationEventSink::OnObjectFound, *this, &object);
}

void Location::OnObjectVanished(LocObject& object) {
  if (!m_inLoop)
    return;
  LogSignal(L"OnObjectVanished: " + ReferenceName(object));
  Signal(&LocationEventSink::OnObjectVanished, *this, &object);
}

void Location::OnDragObjectDropped(LocDrop& drop, LocDrag& drag) {
  if (!m_inLoop)
    return;
  LogSignal(L"OnDragObjectDropped: '" + ReferenceName(drop) + L"' '" + ReferenceName(drag) + L"'");
  // The pair holds the drag object first, the reverse of the parameter order.
  Signal(&LocationEventSink::OnDragObjectDropped, *this, std::make_pair(&drag, &drop));
}

// Passed on outside the loop as well, unlike the found, vanished, dropped and clicked events.
void Location::OnAnimationOver(LocAnimationCase& animationCase) {
  LogSignal(L"OnAnimationOver: '" + ReferenceName(animationCase.GetAnimation()) + L"'");
  Signal(&LocationEventSink::OnAnimationOver, *this, &animationCase);
}

void Location::OnPassageClicked(LocPassage& passage, const tsr::PointT<float>& worldPoint) {
  if (!m_inLoop)
    return;
  LogSignal(L"OnPassageClicked: '" + ReferenceName(passage) + L"'");
  Signal(&LocationEventSink::OnPassageClicked, *this, std::make_pair(&passage, worldPoint));
}

void Location::OnPassageOpenChanged(LocPassage& passage) {
  // Neither tied to the loop nor logged.
  Signal(&LocationEventSink::OnPassageOpenChanged, *this, &passage);
}

// A location without parallax defers to its buddy. One with parallax, or without a buddy, is its
// own master, so the result always refers to a location.
Location& GetMasterLocation(Location& location) {
  if (!location.IsWithParallax() && location.GetParallaxBuddy())
    return *location.GetParallaxBuddy();
  return location;
}

const Location& GetMasterLocation(const Location& location) {
  // The cast only shares the lookup above, which changes nothing, and the result is const again.
  return GetMasterLocation(const_cast<Location&>(location));
}

} // namespace DelveCore
