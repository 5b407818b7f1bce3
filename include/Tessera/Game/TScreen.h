#pragma once

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TControlListEventSink.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Game/TScreenSettings.h>
#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/RectPlacement.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Window/Window.h>

#include <memory>
#include <string>

namespace tsr {

extern const wchar_t* const c_Xml_TScreenWidth;
extern const wchar_t* const c_Xml_TScreenHeight;

// A screen built from its settings node: size and placement, background,
// transparency, texture priority, transitions and all its objects.
class TScreen : public Screen, protected TControlListEventSink, private WorldProjectionEventSink {
public:
  TScreen(GameContext& context, ProgressInfo progress, const TScreenSettings& settings);
  ~TScreen() override;

  TObjectList& GetObjects() const { return *m_objects; }
  SettingsNode& GetObjectNode() const { return *m_node; }
  e_TScreenType GetScreenType() const { return m_type; }
  TScreenSettings CloneScreenSettings() const { return TScreenSettings(*m_node, m_type); }

  const Color& GetBackgroundColor() const { return m_backgroundColor; }
  void SetBackgroundColor(const Color& color) { m_backgroundColor = color; }
  // The non-const form counts as a change of the placement.
  RectPlacement& Placement() {
    DropRectCache();
    GetControlHitIndex().ClearAreas();
    return m_placement;
  }
  const RectPlacement& Placement() const { return m_placement; }
  // Negative values take the base screen rectangle's width or height.
  void SetScreenSize(float width, float height);
  // Null: back to the base screen's projection.
  void SetWorldProjection(const WorldProjection* projection);

  // The "Properties" child of the node or its templates; the empty node
  // when there is none.
  RefCounterPtr<SettingsNode> GetPropertiesNode() const;
  bool LoadTransition(TransitionInfo& info, const std::wstring& childName) const;

  int GetTexturePriority() const override { return m_texturePriority; }
  bool IsTransparent() const override;
  const WorldProjection& GetWorldProjection() const override;
  void Recreate(ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;
  bool GetScreenRect(RectT<float>& rect) const override;

  void OnActivate() override;
  void OnDeactivate() override;
  void OnScreenShow() override;
  void OnScreenHide() override;

protected:
  using TControlListEventSink::OnButtonClick;
  using TControlListEventSink::OnCheckBoxChange;
  using TControlListEventSink::OnEditChange;
  using TControlListEventSink::OnSliderStopDragging;
  using TControlListEventSink::OnSliderValueChange;

private:
  // Resolves the placement's origins against the base screen rectangle.
  class ScreenPositionCensor final : public PositionCensor {
  public:
    explicit ScreenPositionCensor(const TScreen& screen) : m_screen(screen) {}
    void AdjustPosition(e_RelPos horizontal, e_RelPos vertical, PointT<float>& position) const override;

  private:
    const TScreen& m_screen;
  };

  // The rectangle for one window size and projection; the projection's
  // change events and the screen's own setters drop it.
  struct RectCache {
    bool valid = false;
    bool result = false;
    RectT<float> rect;
  };

  void OnWorldProjectionChanged(const WorldProjection& projection, unsigned int change) override;
  void WatchProjection(const WorldProjection* projection) const;
  // The rectangle must be found again, and is no longer pinned.
  void DropRectCache() const {
    m_rectCache.valid = false;
    PinnedScreenRect().pinned = false;
  }

  RefCounterPtr<SettingsNode> m_node;
  e_TScreenType m_type;
  int m_texturePriority = 0;
  Color m_backgroundColor = Color::NoColor();
  bool m_transparent = true;
  RefCounterPtr<TObjectList> m_objects;
  RefCounterPtr<const WorldProjection> m_worldProjection;
  RectPlacement m_placement;
  float m_width = -1.0f;
  float m_height = -1.0f;
  std::unique_ptr<ScreenPositionCensor> m_censor;
  // Drops the rectangle cache when the window's mode changes.
  struct WindowModeWatcher : WindowEventSink {
    explicit WindowModeWatcher(const TScreen& screen) : screen(screen) {}
    void OnWindowModeChanged(Window& /*window*/, int /*change*/) override { screen.DropRectCache(); }
    const TScreen& screen;
  };
  mutable RectCache m_rectCache;
  WindowModeWatcher m_windowWatcher{*this};
  mutable RefCounterPtr<const WorldProjection> m_watchedProjection;
};

} // namespace tsr
