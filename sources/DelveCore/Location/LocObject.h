#pragma once

#include <DelveCore/GameUI/UIBinding.h>
#include <DelveCore/Location/LocEffect.h>
#include <DelveCore/Location/LocLayerType.h>
#include <DelveCore/Location/LocObjectDesign.h>
#include <DelveCore/Location/LocObjectEventSink.h>
#include <DelveCore/Location/LocObjectGameState.h>
#include <DelveCore/Location/LocObjectHitTest.h>
#include <DelveCore/Location/LocObjectPointerInput.h>
#include <DelveCore/Location/LocObjectSettings.h>
#include <DelveCore/Location/LocObjectType.h>
#include <DelveCore/Location/LocationInfoScreen.h>
#include <DelveCore/Location/RemarkPool.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace DelveCore {

class LocGraphic;
class LocLayer;
class LocObjectHost;
class LocObjectMultiPos;
class LocObjectWithText;
class LocWarningList;

// The base of every interactive thing of a location. A kind provides the
// design, settings and state parts and returns them from Design, Settings
// and State.
class LocObject : public tsr::RefCounter, public LocObjectHitTest {
public:
  // Makes the object of an object layer, of the kind its type names. Throws
  // for a layer that is not an object layer.
  static void CreateObject(LocLayer& layer, LocWarningList* warnings, tsr::RefCounterPtr<LocObject>& object);
  static bool IsObjectType(e_LocLayerType type);

  LocObject() = default;
  ~LocObject() override;
  LocObject(const LocObject&) = delete;
  LocObject& operator=(const LocObject&) = delete;

  virtual e_LocObjectType GetType() const = 0;
  virtual void InitializeLocation(LocObjectHost& /*location*/) {}
  virtual void ReleaseLocation() {}
  virtual void InitializeRendering(LocationInfoScreen& screen);
  virtual void ResetRendering();
  // The picture that shows the object.
  virtual LocGraphic* GetImage() const = 0;
  virtual LocObjectDesign& Design() = 0;
  virtual const LocObjectDesign& Design() const = 0;
  virtual LocObjectSettings& Settings() = 0;
  virtual const LocObjectSettings& Settings() const = 0;
  virtual LocObjectGameState& State() = 0;
  virtual const LocObjectGameState& State() const = 0;
  virtual LocObjectWithText* QueryObjectText() { return nullptr; }
  virtual const LocObjectWithText* QueryObjectText() const { return nullptr; }
  virtual LocObjectMultiPos* QueryObjectMultiPos() { return nullptr; }
  virtual const LocObjectMultiPos* QueryObjectMultiPos() const { return nullptr; }
  virtual LocObjectHitTest* QueryObjectHitTest() { return nullptr; }
  // The kinds that pointer input reaches beyond the hit test.
  virtual LocObjectPointerInput* QueryObjectPointerInput() { return nullptr; }
  // "CursorInteraction" while the advice shows and no task runs.
  bool GetCursor(std::wstring& cursor, bool taskActive) override;

  const tsr::EventSourceT<LocObjectEventSink>& Events() const { return m_events; }
  LocationInfoScreen* GetScreen() const { return m_screen.Get(); }
  UIBinding* GetUIBinding() const { return m_uiBinding.Get(); }
  // A found object never gets a new destination.
  void SetUIBinding(UIBinding* binding);
  RemarkPool& Remarks() { return m_remarks; }
  const RemarkPool& Remarks() const { return m_remarks; }
  void ShowAdviceEffect(bool show, e_AdviceType type);
  LocStoppableEffect* GetAdviceEffect(e_AdviceType type) const;
  bool IsCollectIntoInventory() const { return m_collectIntoInventory; }
  void SetCollectIntoInventory(bool collect) { m_collectIntoInventory = collect; }

private:
  tsr::EventSourceT<LocObjectEventSink> m_events;
  tsr::ScreenRefCounterPtr<LocationInfoScreen> m_screen;
  RemarkPool m_remarks;
  tsr::RefCounterPtr<UIBinding> m_uiBinding;
  std::vector<tsr::RefCounterPtr<LocStoppableEffect>> m_adviceEffects;
  bool m_collectIntoInventory = false;
};

// The text id of the object's text part; "" without one.
std::wstring GetObjectTextId(const LocObject& object);
// "~" and the id.
std::wstring FormatExtractId(int id);
// Script name, text id, "~" and extract id, or a multi-position object's group word.
bool IsObjectScriptId(const LocObject& object, const std::wstring& id);

} // namespace DelveCore
