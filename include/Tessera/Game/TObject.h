#pragma once

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Data/Locale.h>
#include <Tessera/Game/TParentObjectLink.h>
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Graphics/RelPos.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

class RectPlacement;
class Screen;

// The base of every object a screen is built from: its screen, its settings
// node (with the type's templates behind it), its name and enabled state, and
// the container it is placed and enabled through. Relative positions of the
// object's placement refer to that container, or to the screen.
class TObject : public RefCounter, protected PositionCensor, protected LocaleEventSink {
public:
  TObject(Screen& screen, SettingsNode& node);
  ~TObject() override;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  virtual void UpdateLocalizedResources() = 0;
  // A new object of the same type from the same screen and node.
  virtual TObject* Clone() const = 0;
  virtual void Reset() {}
  virtual void CalcScene() = 0;
  virtual void Render() = 0;
  virtual RefCounterPtr<Graphic> GetGraphic() = 0;
  void AdjustPosition(e_RelPos horizontal, e_RelPos vertical, PointT<float>& position) const override;
  void OnLanguageChange(Locale& locale, bool temporary) override;

  Screen& GetScreen() const { return m_screen; }
  SettingsNode& GetObjectNode() const { return *m_node; }
  const std::wstring& GetObjectName() const;

  void SetParent(TParentObjectLink* parent);
  TParentObjectLink* GetParent() const { return m_parent; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  // The own flag and the parent's enabled state.
  bool IsEnabled() const { return m_enabled && (!m_parent || m_parent->IsParentEnabled()); }

  // False for a type whose CalcScene does nothing: lists pass it over.
  bool CalculatesScene() const { return m_calculatesScene; }

  // Layers the type's templates behind a freshly enumerated object node.
  static void MakeObjectNode(SettingsNode& node);

protected:
  const PositionCensor* AsPositionCensor() const { return this; }
  // For types whose CalcScene is empty and final.
  void SetNoSceneCalculation() { m_calculatesScene = false; }

private:
  Screen& m_screen;
  RefCounterPtr<SettingsNode> m_node;
  mutable std::wstring m_name;
  bool m_enabled;
  TParentObjectLink* m_parent = nullptr;
  bool m_calculatesScene = true;
};

// The placement keys common to objects and screens: "MaintainIntegerPosition",
// "Center{os}", "Position{os}" and "Translation{os}".
void LoadRectPlacement(const SettingsNode& node, RectPlacement& placement);

} // namespace tsr
