/*
 * Runs and draws one location with one or three parallax levels. Create builds the screen, adds
 * the modes plugin, binds the location and applies its modes; the location's loop events then
 * activate and deactivate it. In each frame CalcScene updates the view before the plugins, shades,
 * layers and effects, and RenderScene draws pass by pass, where plugins may swap the projections
 * or suppress the lower passes. Dispose cuts the links to the plugins, extra screens and location
 * that would otherwise keep the screen in use.
 */
#include <DelveCore/Location/LocAdviceEffect.h>
#include <DelveCore/Location/LocBackground.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocHilightEffect.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocRemoveCoverEffect.h>
#include <DelveCore/Location/LocVanishEffect.h>
#include <DelveCore/Location/LocationSettings.h>
#include <DelveCore/LocationScreen/ClickOvercastProcessor.h>
#include <DelveCore/LocationScreen/LocationModesPlugin.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/LocationScreen/LocationScreenDragSentry.h>

#include <Tessera/Game/CursorManager.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/ScreenTransition.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Window/Window.h>

#include <algorithm>

namespace DelveCore {

namespace {

// The location's folder count, checked before anything listens to it.
bool CheckedParallax(Location& location) {
  // Called while the base class is being initialised, so a location with two folders, for example,
  // throws before any member exists. Three folders mean parallax, one means a flat view.
  const size_t count = location.GetParallaxFolders().size();
  if (count != 1 && count != 3)
    tsr::ExceptionStream() << L"Not supported parallax layer count: " << count << L"." << tsr::ExceptionEnd;
  return count == 3;
}

} // namespace

void LocationScreen::Create(tsr::GameContext& context, LocationScreenGameState* gameState, Location& location,
                            tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<LocationScreen>& out) {
  const tsr::ScreenRefCounterPtr<LocationScreen> screen = new LocationScreen(context, gameState, location);
  // The plugin must be in place before InitAfterLocationBinded, which sends the modes through the
  // plugin list. The caller's pointer is written only at the end, so it keeps its value on
  // failure.
  screen->AddPlugin(*new LocationModesPlugin(*screen));
  try {
    location.InitializeRendering(*screen, progress);
    screen->InitAfterLocationBinded();
  } catch (...) {
    // The plugins and the bound objects hold the screen: a half-built one
    // lets go of them, or it would keep itself, the location and the
    // context alive.
    screen->Dispose(false);
    throw;
  }
  out = screen;
}

tsr::TScreenSettings LocationScreen::ScreenSettings() {
  return tsr::TScreenSettings(tsr::XmlPath(L"project/Screens/Location"), tsr::e_TScreenType_Screen, nullptr);
}

LocationScreen::LocationScreen(tsr::GameContext& context, LocationScreenGameState* gameState,
                               Location& location)
    : LocationInfoScreen(CheckedParallax(location), context, tsr::ProgressInfo::NoProgress(),
                         ScreenSettings()),
      m_location(&location), m_gameState(gameState),
      m_effects(new LocEffectList), m_shades{LocationShadeDrawer(*this), LocationShadeDrawer(*this)},
      m_tooltip(std::make_unique<LocationTooltip>(*this)) {
  m_parameters.Read();
  // A missing "Effects" throws before anything listens.
  tsr::RefCounterPtr<tsr::SettingsNode> effects;
  GetObjectNode().GetExistingChild(L"Effects", true, effects);
  m_extraObjects = tsr::TObjectList::Create(*this, *effects, tsr::ProgressInfo::NoProgress());
  GetWindow().GetAccelerometerInput().GetEventSource().AddSink(*this);
  m_location->AddSink(*this);
  // Tells Dispose and the destructor whether the location still has to drop this sink, so that it
  // is removed once.
  m_listening = true;
  // Listens to the mouse after the screen itself.
  m_clickOvercast = std::make_unique<ClickOvercastProcessor>(*this);
  CancelParallaxDrag();
}

LocationScreen::~LocationScreen() {
  m_dragSentry.reset();
  // An extra screen keeps a bare pointer to this screen and may outlive the list if someone else
  // holds it, so it is detached before it is let go.
  for (const tsr::RefCounterPtr<LocationExtraScreen>& extra : m_extraScreens)
    extra->Detach();
  m_extraScreens.clear();
  if (m_listening)
    m_location->RemoveSink(*this);
  GetWindow().GetAccelerometerInput().GetEventSource().RemoveSink(*this);
  // Plugins such as LocationModesPlugin refer to this screen, so they are released here while its
  // members still exist.
  m_plugins = std::make_shared<const Plugins>();
  m_tooltip.reset();
  m_extraObjects = nullptr;
}

void LocationScreen::InitAfterLocationBinded() {
  std::vector<std::wstring> modes;
  m_location->GetModes(modes);
  for (const std::wstring& mode : modes)
    ApplyMode(mode, m_location->IsModeOn(mode), false);
}

void LocationScreen::AddPlugin(LocationScreenPlugin& plugin) {
  // The list is replaced by a changed copy and not edited in place. A loop that holds the old list
  // can finish even if a plugin adds or removes another one meanwhile.
  auto plugins = std::make_shared<Plugins>(*m_plugins);
  plugins->push_back(&plugin);
  m_plugins = std::move(plugins);
}

void LocationScreen::RemovePlugin(LocationScreenPlugin& plugin) {
  auto plugins = std::make_shared<Plugins>(*m_plugins);
  plugins->erase(
      std::remove(plugins->begin(), plugins->end(), tsr::RefCounterPtr<LocationScreenPlugin>(&plugin)),
      plugins->end());
  m_plugins = std::move(plugins);
}

void LocationScreen::ApplyMode(const std::wstring& mode, bool on, bool recreate) {
  // This copy of the pointer keeps the list and its plugins alive until the loop ends.
  const std::shared_ptr<const Plugins> plugins = m_plugins;
  for (const tsr::RefCounterPtr<LocationScreenPlugin>& plugin : *plugins)
    plugin->ApplyMode(*this, mode, on, recreate);
}

void LocationScreen::GetExtraObjects(e_ExtraObjectSet /*set*/,
                                     tsr::RefCounterPtr<tsr::TObjectList>& objects) const {
  objects = m_extraObjects;
}

// A found object vanishes with its effect, which the screen's list runs.
void LocationScreen::StartVanishEffect(LocObject& object, tsr::RefCounterPtr<LocEffect>& effect) {
  effect = new LocVanishEffect(object, *m_location);
  m_effects->AddEffect(*effect);
}

void LocationScreen::StartAdviceEffect(LocObject& object, e_AdviceType type,
                                       tsr::RefCounterPtr<LocStoppableEffect>& effect) {
  // The caller adds the effect to the list.
  effect = nullptr;
  tsr::RefCounterPtr<tsr::TParticleEmitter> templ;
  const wchar_t* const name = type == e_AdviceType_Cover ? L"CoverAdviceEffect" : L"AdviceEffect";
  // A cover without an emitter of its own uses the general one. If that is missing too, the effect
  // stays null, which the caller must expect.
  if (!m_extraObjects->GetObject(name, templ) &&
      (type != e_AdviceType_Cover || !m_extraObjects->GetObject(L"AdviceEffect", templ)))
    return;
  // The found emitter is only a template: each effect gets a clone, so several can run at once.
  const tsr::RefCounterPtr<tsr::TParticleEmitter> emitter =
      static_cast<tsr::TParticleEmitter*>(templ->Clone());
  effect = new LocAdviceEffect(object, *emitter);
}

void LocationScreen::StartRemoveCoverEffect(LocBackground& cover, tsr::RefCounterPtr<LocEffect>& effect) {
  effect = nullptr;
  // Outside the location loop no effect is made and the caller gets null.
  if (!IsLocationLoopRunning())
    return;
  effect = new LocRemoveCoverEffect(cover.Image());
  m_effects->AddEffect(*effect);
}

bool LocationScreen::SetViewCenterByObject(LocObject& object, e_ViewChangeSpeed speed, float customSpeed) {
  return SetViewCenter(object.Design().GetParallaxLevel(), object.Settings().GetPivot().x, speed,
                       customSpeed);
}

void LocationScreen::SetZoomByObject(float zoom, LocObject& object, e_ViewChangeSpeed speed,
                                     float customSpeed) {
  SetZoom(zoom, object.Design().GetParallaxLevel(), object.Settings().GetPivot(), speed, customSpeed);
}

bool LocationScreen::EnsureVisible(LocObject& object, e_ViewChangeSpeed speed, float customSpeed) {
  const int level = object.Design().GetParallaxLevel();
  // The object's box goes from its own level to window pixels and from there to the screen's main
  // projection, because only there can it be compared with the view rectangle.
  const tsr::RectT<float> window = GetLevelCoordConv(level).WorldToWindowFloat(object.Design().GetPosition());
  const tsr::RectT<float> r = GetCoordConv().WindowFloatToWorld(window);
  const tsr::RectT<float> v = GetWorldProjection().GetViewRect();
  // With a view from 0 to 1000, an object at 1100 to 1200 gives 1200 - 1000 + 100 = 300. The view
  // then ends at 1300, which leaves one object width free beside it. An object at 950 to 1050
  // gives just 50.
  float shift = 0.0f;
  if (r.GetWidth() > v.GetWidth())
    shift = (r.left + r.right) * 0.5f - (v.left + v.right) * 0.5f; // centre what does not fit
  else if (r.right < v.left)
    shift = r.left - v.left - r.GetWidth(); // wholly out: in, with its own width to spare
  else if (r.left > v.right)
    shift = r.right - v.right + r.GetWidth();
  else if (r.left < v.left)
    shift = r.left - v.left; // partly out: just in
  else if (r.right > v.right)
    shift = r.right - v.right;
  // Nothing will scroll, so the end of scrolling is reported at once; a script that waits for it
  // would otherwise hang.
  if (shift == 0.0f) {
    OnSmoothScrollOver();
    return true;
  }
  // Every level shows the same number of its own units per pixel: the shift
  // on the object's level is the shift on the screen.
  const float center = GetLevelProjection(level).GetWorldView().GetViewCenter().x;
  SetViewCenter(level, center + shift, speed, customSpeed);
  if (speed == e_ViewChangeSpeed_Immediate)
    OnSmoothScrollOver(); // a waiting script goes on
  return false;
}

void LocationScreen::ScrollToCenter() {
  if (!IsWithParallax())
    return;
  const tsr::RectT<float> world = GetLevelProjection(GetFrontLevel()).GetWorldRect();
  SetViewCenter(GetFrontLevel(), (world.left + world.right) * 0.5f, e_ViewChangeSpeed_Immediate);
}

void LocationScreen::SetShade(e_LocationScreenShade shade, const tsr::Color& color, float duration) {
  // The colour's own alpha is kept apart from the delta a mode sets. With a base of 200 and a
  // delta of -255 the sum is clamped to 0, and the shade stays hidden until the delta goes back to
  // 0 and 200 returns.
  m_shadeBaseAlpha[shade] = color.a;
  tsr::Color target = color;
  target.a =
      static_cast<uint8_t>(std::min(255, std::max(0, m_shadeBaseAlpha[shade] + m_shadeAlphaDelta[shade])));
  m_shades[shade].SetShade(target, duration);
}

void LocationScreen::SetShadeAlphaDelta(e_LocationScreenShade shade, float delta, float duration) {
  // The delta is a share of full alpha and replaces the last one, it does not add up: -1 gives
  // -255 and 0.5 gives 127.
  m_shadeAlphaDelta[shade] = static_cast<int>(delta * 255.0f);
  // Starts from the colour the shade is heading for, so a call in the middle of a fade does not
  // freeze a half-faded colour.
  tsr::Color target = m_shades[shade].GetTargetColor();
  target.a =
      static_cast<uint8_t>(std::min(255, std::max(0, m_shadeBaseAlpha[shade] + m_shadeAlphaDelta[shade])));
  m_shades[shade].SetShade(target, duration);
}

void LocationScreen::AddExtraScreen(const std::wstring& name, tsr::Screen& screen,
                                    const std::wstring& layerName) {
  // Names are unique: a second screen with the same name replaces the first.
  RemoveExtraScreen(name);
  m_extraScreens.push_back(new LocationExtraScreen(*this, name, screen, layerName));
}

void LocationScreen::RemoveExtraScreen(const std::wstring& name) {
  for (auto it = m_extraScreens.begin(); it != m_extraScreens.end();) {
    if ((*it)->GetName() == name) {
      (*it)->Detach();
      // Erasing returns the next element, so the iterator is not advanced in this branch.
      it = m_extraScreens.erase(it);
    } else {
      ++it;
    }
  }
}

tsr::Screen* LocationScreen::GetExtraScreen(const std::wstring& name) const {
  for (const tsr::RefCounterPtr<LocationExtraScreen>& extra : m_extraScreens)
    if (extra->GetName() == name)
      return extra->GetScreen();
  return nullptr;
}

void LocationScreen::SetStyle(unsigned style, bool on) {
  // Sets or clears just the given bits: with 5 set, switching 4 off leaves 1.
  m_style = on ? (m_style | style) : (m_style & ~style);
}

void LocationScreen::Dispose(bool deferred) {
  // A deferred call only leaves a mark; the work is done when the closing transition ends, so the
  // location can still be drawn until then.
  if (deferred) {
    m_disposeDeferred = true;
    return;
  }
  if (m_dragSentry)
    m_dragSentry->EndDrag();
  // With the list empty, later mode changes and frames reach no plugin, and GetNightDrawer returns
  // null.
  m_plugins = std::make_shared<const Plugins>();
  for (const tsr::RefCounterPtr<LocationExtraScreen>& extra : m_extraScreens)
    extra->Detach();
  m_extraScreens.clear();
  if (m_listening) {
    m_location->RemoveSink(*this);
    m_listening = false;
  }
  m_location->ResetRendering();
  m_effects->Clear();
  m_disposeDeferred = false;
}

void LocationScreen::OnTransitionOver(tsr::ScreenTransition& transition) {
  LocationInfoScreen::OnTransitionOver(transition);
  // The end of an opening transition must not dispose of the screen, even if the mark is set.
  if (m_disposeDeferred && transition.IsCloseTransition())
    Dispose(false);
}

void LocationScreen::UpdateCursor() {
  tsr::MouseInput& mouse = GetWindow().GetMouseInput();
  // Repeats a mouse move at the present position, so that whatever chooses the cursor by mouse
  // moves does so again though the mouse stands still.
  mouse.FireMouseMove(mouse.GetMousePosition());
}

void LocationScreen::EnableClickOvercast(bool enable) {
  m_clickOvercast->EnableClickOvercast(enable);
}

bool LocationScreen::IsClickOvercastEnabled() const {
  return m_clickOvercast->IsEnabled();
}

void LocationScreen::SetActive(bool active) {
  // The pointer is still empty until the end of the constructor.
  if (m_clickOvercast)
    m_clickOvercast->Reset();
  if (!active) {
    m_tooltip->HideTooltip();
    LocationInfoScreen::SetActive(false);
    return;
  }
  // The screen can be active only while the location loop runs; a request before that is dropped,
  // and OnBeginLocationLoop activates it later.
  if (!IsLocationLoopRunning())
    return;
  m_tooltip->HideTooltip();
  LocationInfoScreen::SetActive(true);
}

void LocationScreen::Recreate(tsr::ProgressInfo /*progress*/) {
  m_parameters.Read();
  std::vector<std::wstring> modes;
  m_location->GetModes(modes);
  // Sorting fixes the order in which modes are applied again, whatever order the location lists
  // them in.
  std::sort(modes.begin(), modes.end());
  for (const std::wstring& mode : modes)
    ApplyMode(mode, m_location->IsModeOn(mode), true);
}

void LocationScreen::OnSmoothScrollBegin() {
  EnableUserParallaxScrolling(false);
}

void LocationScreen::OnSmoothScrollOver() {
  // User scrolling is given back before the sinks are told, so a sink may switch it off again.
  EnableUserParallaxScrolling(true);
  m_screenEvents.Signal(&LocationScreenEventSink::OnLocationScreenScrollOver, *this);
}

void LocationScreen::OnSmoothZoomOver() {
  m_screenEvents.Signal(&LocationScreenEventSink::OnLocationScreenZoomOver, *this);
}

void LocationScreen::OnBeginLocationLoop(Location& location) {
  // The flag comes first, because SetActive(true) does nothing while the loop is not running.
  SetLocationLoopRunning(true);
  SetActive(true);
  EnableUserParallaxScrolling(true);
  m_cursorName.clear();
  SendAudioEvent(L"Stop Environments", 18);
  m_environmentCountdown = m_environmentDelay;
  if (!m_gameState)
    return;
  const std::wstring flag = L"LocationShown_" + location.GetName();
  // On the first visit the view jumps to the right end and glides to the middle: in a world from 0
  // to 2000, from 2000 to 1000. The flag set below keeps later visits from repeating it; without a
  // game state there is no glide at all.
  if (IsWithParallax() && !m_gameState->IsStateFlagSet(flag)) {
    const tsr::RectT<float> world = GetLevelProjection(GetFrontLevel()).GetWorldRect();
    SetViewCenter(GetFrontLevel(), world.right, e_ViewChangeSpeed_Immediate);
    SetViewCenter(GetFrontLevel(), (world.left + world.right) * 0.5f, e_ViewChangeSpeed_Fast);
  }
  m_gameState->SetStateFlag(flag);
}

void LocationScreen::OnEndLocationLoop(Location& /*location*/) {
  // Plugins are told while the screen is still active; the modes plugin releases the captured
  // flashlight here.
  const std::shared_ptr<const Plugins> plugins = m_plugins;
  for (const tsr::RefCounterPtr<LocationScreenPlugin>& plugin : *plugins)
    plugin->OnEndLocationLoop(*this);
  SetActive(false);
  SetLocationLoopRunning(false);
  SendAudioEvent(L"Stop Sfx", 6);
}

void LocationScreen::OnLocationMode(Location& /*location*/, const std::pair<std::wstring, bool>& mode) {
  ApplyMode(mode.first, mode.second, false);
}

void LocationScreen::OnDragObjectDropped(Location& /*location*/, const std::pair<LocDrag*, LocDrop*>& drop) {
  if (drop.first)
    SendAudioEvent(drop.first->GetDropSonoSound(), 5);
}

void LocationScreen::SendAudioEvent(const std::wstring& name, int flags) {
  // An empty name means no sound, so callers pass settings on without checking them.
  if (!name.empty())
    GetSound().SonoEngine().SonoEvent(name, flags);
}

float LocationScreen::Now() const {
  return GetClock().GetTime();
}

void LocationScreen::CalcScene() {
  m_endedDragSentry.reset();
  ParallaxScreen::CalcScene();
  m_clickOvercast->CalcScene();
  const float dt = GetClock().GetTimeDelta();
  tsr::CursorManager& cursors = GetCursorManager();
  // A parallax drag takes precedence over the named cursor, and the scroll cursor is set after
  // both.
  if (m_parallaxDrag)
    cursors.SetCursor(tsr::e_Cursor_ByName, L"CursorDragMove");
  else if (!m_cursorName.empty() && IsActive() && IsLocationLoopRunning())
    cursors.SetCursor(tsr::e_Cursor_ByName, m_cursorName);
  if (m_userScrolling) {
    float direction = 0.0f;
    bool changeCursor = false;
    if (Scroll(dt, direction, changeCursor) && changeCursor)
      cursors.SetCursor(tsr::e_Cursor_ByName, direction < 0.0f ? L"CursorScrollLeft" : L"CursorScrollRight");
  }
  // The night drawer copies the level projections here, so the view must have been moved already;
  // otherwise the lit box would trail one frame behind.
  const std::shared_ptr<const Plugins> plugins = m_plugins;
  for (const tsr::RefCounterPtr<LocationScreenPlugin>& plugin : *plugins)
    plugin->CalcScene(*this, dt);
  for (LocationShadeDrawer& shade : m_shades)
    shade.CalcScene(dt);
  m_location->GetRootLayer().SignalCalcScene(dt, true);
  m_effects->CalcScene(dt);
  CalcEnvironmentSound(dt);
  m_tooltip->CalcScene();
}

void LocationScreen::CalcEnvironmentSound(float dt) {
  // Once the countdown has reached zero this test ends later calls, so the sounds start once per
  // loop. A delay of 2 with steps of 0.5 sends them on the fourth step.
  if (!IsLocationLoopRunning() || !(m_environmentCountdown > 0.0f))
    return;
  m_environmentCountdown -= dt;
  if (m_environmentCountdown > 0.0f)
    return;
  SendAudioEvent(m_location->Settings().GetEnvironmentSound(), 17);
  SendAudioEvent(m_location->GameState().GetExtraEnvironmentSound(), 17);
  if (m_location->GameState().IsGhostWorld())
    SendAudioEvent(m_location->Settings().GetGhostWorldEnvironmentSound(), 17);
}

void LocationScreen::RenderLocation(e_RenderZOrder pass) {
  tsr::Renderer& renderer = GetRenderer();
  const Location::Folders& folders = m_location->GetParallaxFolders();
  // Effects are asked for only as a whole, not by level, so while there are any no level is
  // skipped.
  const bool effects = m_effects->HasEffects();
  for (size_t i = 0; i < folders.size(); ++i) {
    const int level = static_cast<int>(i);
    LocLayer& layer = folders[i]->GetFolderLayer();
    // A level with nothing to draw in the pass leaves the projection alone.
    if (!effects && !layer.HasRenderSinks(pass, true) &&
        (pass != e_RenderZOrder_Layer || !layer.HasRenderSinks(e_RenderZOrder_LevelTop, true)))
      continue;
    const tsr::RefCounterPtr<tsr::WorldProjection> previous =
        renderer.SetWorldProjection(PassProjection(pass, level));
    layer.SignalRenderScene(pass, true);
    m_effects->Render(pass, level);
    // The level-top pass is drawn within the layer pass, level by level, so a nearer level still
    // covers the tops of those behind it.
    if (pass == e_RenderZOrder_Layer) {
      layer.SignalRenderScene(e_RenderZOrder_LevelTop, true);
      m_effects->Render(e_RenderZOrder_LevelTop, level);
    }
    renderer.SetWorldProjection(previous.Get());
  }
}

const tsr::WorldProjection* LocationScreen::PassProjection(e_RenderZOrder pass, int level) {
  const tsr::WorldProjection* projection = &GetLevelProjection(level);
  // Only the passes up to location-top use a plugin's projection, so overlays and interface stay
  // outside the flashlight's box. If several plugins give one, the last wins.
  if (pass <= e_RenderZOrder_LocationTop)
    for (const tsr::RefCounterPtr<LocationScreenPlugin>& plugin : *m_plugins)
      if (const tsr::WorldProjection* own = plugin->GetLevelProjection(*this, level))
        projection = own;
  return projection;
}

void LocationScreen::RenderRootLayer(e_RenderZOrder pass) {
  // Shades have no sinks of their own, so a visible one must keep the early return below from
  // skipping the pass.
  const bool shades = pass == e_RenderZOrder_LocationTop &&
                      std::any_of(std::begin(m_shades), std::end(m_shades),
                                  [](const LocationShadeDrawer& shade) { return shade.IsDrawn(); });
  if (!shades && !m_location->GetRootLayer().HasRenderSinks(pass, false))
    return;
  tsr::Renderer& renderer = GetRenderer();
  const tsr::RefCounterPtr<tsr::WorldProjection> previous =
      renderer.SetWorldProjection(PassProjection(pass, GetFrontLevel()));
  // A location without folders is its own level: RenderLocation signalled the root already.
  const Location::Folders& folders = m_location->GetParallaxFolders();
  LocLayer& root = m_location->GetRootLayer();
  if (folders.empty() || &folders.front()->GetFolderLayer() != &root)
    root.SignalRenderScene(pass, false);
  // The shades come after the root layer's sinks and so cover them.
  if (pass == e_RenderZOrder_LocationTop)
    for (LocationShadeDrawer& shade : m_shades)
      shade.Render();
  renderer.SetWorldProjection(previous.Get());
}

void LocationScreen::RenderScene() {
  tsr::Screen::RenderScene();
  bool draw = true;
  const std::shared_ptr<const Plugins> plugins = m_plugins;
  // PreRender stands left of the && so that every plugin is called, even after one has refused the
  // drawing.
  for (const tsr::RefCounterPtr<LocationScreenPlugin>& plugin : *plugins)
    draw = plugin->PreRender(*this) && draw;
  if (draw) {
    RenderLocation(e_RenderZOrder_Layer);
    RenderLocation(e_RenderZOrder_LocationTop);
    RenderRootLayer(e_RenderZOrder_LocationTop);
    // Follows the shades and precedes the overlays: the flashlight's images cover the location,
    // and its shader is gone before the overlay pass.
    for (const tsr::RefCounterPtr<LocationScreenPlugin>& plugin : *plugins)
      plugin->PostRender(*this);
  }
  RenderLocation(e_RenderZOrder_OverlayTop);
  RenderRootLayer(e_RenderZOrder_OverlayTop);
  if (CheckStyle(e_LocationScreenStyle_DrawUITop))
    RenderUITop();
  if (IsActive() && IsLocationLoopRunning() && !IsZoomInProgress())
    m_tooltip->Render();
}

void LocationScreen::RenderUITop() {
  RenderLocation(e_RenderZOrder_InterfaceTop);
  RenderRootLayer(e_RenderZOrder_InterfaceTop);
}

void LocationScreen::RenderSnapShot() {
  tsr::Renderer& renderer = GetRenderer();
  // The snapshot fills the view of the projection the renderer has now. It signals the layers
  // directly, so plugins, effects and shades do not appear in it.
  const tsr::RectT<float> view = renderer.GetWorldProjection().GetViewRect();
  const Location::Folders& folders = m_location->GetParallaxFolders();
  for (size_t i = 0; i < folders.size(); ++i) {
    const tsr::RectT<float> world = GetLevelProjection(static_cast<int>(i)).GetWorldRect();
    const tsr::RectT<float> part(std::max(world.left, view.left), std::max(world.top, view.top),
                                 std::min(world.right, view.right), std::min(world.bottom, view.bottom));
    // A level outside the view is skipped, and an empty view is refused before its size is used as
    // a divisor.
    if (!(part.left < part.right && part.top < part.bottom) || view.GetWidth() <= 0.0f ||
        view.GetHeight() <= 0.0f)
      continue;
    const tsr::RefCounterPtr<tsr::WorldProjection> projection = new tsr::WorldProjection(world);
    projection->GetViewport().SetRatioMode(tsr::e_ViewportRatio_Stripes);
    // The viewport is given as shares of the view: for a view from 0 to 1000 and a level from 200
    // to 800 it runs from 0.2 to 0.8, which keeps the level at its place and scale.
    projection->GetViewport().SetViewport(tsr::RectT<float>(
        (part.left - view.left) / view.GetWidth(), (part.top - view.top) / view.GetHeight(),
        (part.right - view.left) / view.GetWidth(), (part.bottom - view.top) / view.GetHeight()));
    projection->GetWorldView().SetViewRect(part);
    const tsr::RefCounterPtr<tsr::WorldProjection> previous = renderer.SetWorldProjection(projection.Get());
    LocLayer& layer = folders[i]->GetFolderLayer();
    layer.SignalRenderScene(e_RenderZOrder_Layer, true);
    layer.SignalRenderScene(e_RenderZOrder_LevelTop, true);
    renderer.SetWorldProjection(previous.Get());
  }
}

void LocationScreen::HilightObjects(const std::vector<LocObject*>& objects) {
  for (LocObject* object : objects) {
    // Null entries and objects without an image are passed over.
    if (LocGraphic* image = object ? object->GetImage() : nullptr)
      m_effects->AddEffect(*new LocHilightEffect(*image));
  }
}

LocationNightDrawer* LocationScreen::GetNightDrawer() const {
  for (const tsr::RefCounterPtr<LocationScreenPlugin>& plugin : *m_plugins) {
    // The drawer belongs to the modes plugin, so the pointer is good only as long as that plugin
    // lives.
    if (auto* modes = dynamic_cast<LocationModesPlugin*>(plugin.Get()))
      return &modes->GetNightDrawer();
  }
  return nullptr;
}

} // namespace DelveCore
