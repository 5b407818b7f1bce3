#pragma once

#include <DelveCore/Location/LocFolder.h>
#include <DelveCore/Location/LocObjectEventSink.h>
#include <DelveCore/Location/LocObjectHost.h>
#include <DelveCore/Location/LocationEventSink.h>
#include <DelveCore/Location/LocationGameState.h>

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Graphics/CoordConv.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DelveCore {

class LocLayer;
class LocVocabulary;
class LocWarningList;
class LocationInfoScreen;
class LocationParticles;
class LocationSettings;

// One game scene: its layer tree cut into parallax folders, the objects,
// designer settings, saved state and modes.
class Location : public tsr::RefCounter,
                 public tsr::EventSourceT<LocationEventSink>,
                 public LocObjectHost,
                 public LocObjectEventSink {
public:
  using Folders = std::vector<tsr::RefCounterPtr<LocFolder>>;

  // Loads "xml/locations/<name>".
  Location(const std::wstring& name, const tsr::RefCounterPtr<const LocVocabulary>& vocabulary);
  Location(const std::wstring& name, LocLayer& root,
           const tsr::RefCounterPtr<const LocVocabulary>& vocabulary);
  ~Location() override;
  Location(const Location&) = delete;
  Location& operator=(const Location&) = delete;

  // Throws when the file is missing or holds no "Group"; extract warnings go to warnings.
  static void LoadRootLayer(const std::wstring& name, tsr::RefCounterPtr<LocLayer>& root,
                            LocWarningList* warnings);
  // Never throws.
  static bool Exists(const std::wstring& name);

  std::wstring GetName() const override { return m_name; }
  // "Loc_" and the name.
  std::wstring GetXmlNodeName() const { return L"Loc_" + m_name; }
  LocWarningList& GetWarnings() const { return *m_warnings; }
  LocationSettings& Settings() const { return *m_settings; }
  const LocVocabulary* GetVocabulary() const { return m_vocabulary.Get(); }
  LocationInfoScreen* GetScreen() const { return m_screen.Get(); }
  LocLayer& GetRootLayer() const { return *m_root; }
  LocationGameState& GameState() { return m_gameState; }
  const LocationGameState& GameState() const { return m_gameState; }

  const Folders& GetParallaxFolders() const { return m_folders; }
  // Exactly three parallax folders.
  bool IsWithParallax() const { return m_folders.size() == 3; }
  void SetParallaxBuddy(Location* buddy) { m_buddy = buddy; }
  Location* GetParallaxBuddy() const { return m_buddy; }

  void ForEachObject(LocObjectOperation& operation) const override;
  const LocationGameState* GetLocationGameState() const override { return &m_gameState; }
  LocationParticles* GetParticles() const override { return m_particles.get(); }
  // The objects the parallax folders hold directly.
  void GetObjects(std::vector<tsr::RefCounterPtr<LocObject>>& objects) const;

  // Loads the packed picture data for the objects' set-up and drops it after.
  void InitializeRendering(LocationInfoScreen& screen, tsr::ProgressInfo progress);
  void ResetRendering();

  void BeginLocationLoop();
  void EndLocationLoop();
  bool IsInLoop() const { return m_inLoop; }

  // Pointer input; points are window points and a hit list holds the front
  // object first. Hit tests and applications find nothing without a screen.
  using HitList = std::vector<tsr::RefCounterPtr<LocObject>>;
  // The window/world conversion of the object's parallax level; throws without a screen.
  tsr::CoordConv GetCoordConv(const LocObject& object) const;
  bool HitTest(const tsr::PointT<int>& first, const tsr::PointT<int>& second, HitList& hits,
               e_HitTestReason reason) const;
  bool HitTestObject(const tsr::PointT<int>& point, e_HitTestReason reason, const LocObject& object,
                     LocObjectHitTest* hitTest) const;
  // The drag object that the press picks up, or null.
  LocObject* ClickDown(const tsr::PointT<int>& point, const HitList& hits);
  // The object that took the click, or null.
  LocObject* ClickUp(const tsr::PointT<int>& point, const HitList& hits);
  void Mouseover(const tsr::PointT<int>& point, const HitList& hits);
  bool GetCursor(const tsr::PointT<int>& point, const HitList& hits, std::wstring& cursor,
                 std::wstring& tooltip);
  // Offers the dragged object to the drop targets under it, in order; when
  // none takes it, signals the wrong drop and answers its handled flag.
  bool Drop(const tsr::PointT<int>& point, LocDrag& drag);
  // The objects under the point, and the targets of the drag's family that its picture overlaps.
  bool HitTestDrag(const tsr::PointT<int>& point, LocDrag& drag, HitList& hits) const;
  e_InventoryApplyResult ApplyInventory(const tsr::PointT<int>& first, const tsr::PointT<int>& second,
                                        const std::wstring& item);
  void StartAnimations(const tsr::PointT<int>& point, const HitList& hits,
                       e_AnimationStartCondition condition);

  void SetMode(const std::wstring& mode, bool on);
  bool IsModeOn(const std::wstring& mode) const;
  void GetModes(std::vector<std::wstring>& modes) const;

  void OnObjectFound(LocObject& object) override;
  void OnObjectVanished(LocObject& object) override;
  void OnDragObjectDropped(LocDrop& drop, LocDrag& drag) override;
  void OnAnimationOver(LocAnimationCase& animationCase) override;
  void OnPassageClicked(LocPassage& passage, const tsr::PointT<float>& worldPoint) override;
  void OnPassageOpenChanged(LocPassage& passage) override;

private:
  void Create();
  void LoadSettings();
  void InitializeObjects();
  LocObject* ClickSearchObject(const HitList& hits);
  LocObject* ClickPortalObject(const tsr::PointT<int>& point, const HitList& hits);
  LocObject* ClickPassageObject(const tsr::PointT<int>& point, const HitList& hits);

  std::wstring m_name;
  tsr::RefCounterPtr<LocLayer> m_root;
  tsr::RefCounterPtr<LocFolder> m_rootFolder;
  Folders m_folders;
  tsr::RefCounterPtr<const LocVocabulary> m_vocabulary;
  tsr::RefCounterPtr<LocWarningList> m_warnings;
  Location* m_buddy = nullptr;
  tsr::ScreenRefCounterPtr<LocationInfoScreen> m_screen;
  tsr::RefCounterPtr<LocationSettings> m_settings;
  LocationGameState m_gameState;
  bool m_inLoop = false;
  std::map<std::wstring, bool> m_modes;
  std::unique_ptr<LocationParticles> m_particles;
};

// The location itself with parallax, else its buddy when paired.
Location& GetMasterLocation(Location& location);
const Location& GetMasterLocation(const Location& location);

} // namespace DelveCore
