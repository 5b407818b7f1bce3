/*
 * Runs a screen described by a settings node. The constructor reads size, colours and placement,
 * creates the objects, loads both transitions and then subscribes to control and window events.
 * For each frame the object list does the calculating and drawing, with this screen's projection
 * set on the renderer while it draws. The screen rectangle is computed on demand and cached until
 * the size or projection changes, and asking for it also keeps the projection subscription up to
 * date. The placement holds a pointer to a censor that refers back to the screen, so that link is
 * cut before the censor is freed.
 */
#include <Tessera/Game/TScreen.h>

#include <Tessera/Game/TControlList.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Window/Window.h>

namespace tsr {

const wchar_t* const c_Xml_TScreenWidth = L"Width{os}";
const wchar_t* const c_Xml_TScreenHeight = L"Height{os}";

namespace {
void LogScreen(const wchar_t* what, const SettingsNode& node) {
  LogStream(e_LogRecord_Info) << what << node.GetPath();
}
} // namespace

TScreen::TScreen(GameContext& context, ProgressInfo progress, const TScreenSettings& settings)
    : Screen(context), m_node(&settings.Get()), m_type(settings.GetType()),
      m_censor(new ScreenPositionCensor(*this)) {
  LogScreen(L"TScreen creating. Id: ", *m_node);
  m_texturePriority = m_node->Get(L"TexturePriority", Screen::GetTexturePriority());
  m_backgroundColor = m_node->Get(L"BackgroundColor", Color::NoColor());
  m_transparent = m_node->Get(L"Transparent", true);
  // A negative size stands for "not set": GetScreenRect then takes that dimension from the
  // projection.
  m_width = m_node->Get(c_Xml_TScreenWidth, -1.0f);
  m_height = m_node->Get(c_Xml_TScreenHeight, -1.0f);
  LoadRectPlacement(*m_node, m_placement);
  // Hooked up before the objects are created, since they may already ask for the screen rectangle,
  // which comes from this placement.
  m_placement.SetPositionCensor(m_censor.get());
  try {
    m_objects = TObjectList::Create(*this, *m_node, progress);
    for (const e_Transition which : {e_Transition_Open, e_Transition_Close}) {
      // These defaults survive when the node has no matching transition child, because Load then
      // leaves info untouched.
      TransitionInfo info(e_TransitionEffect_Default, 0.0f);
      info.Load(*m_node, which);
      SetTransition(which, info);
    }
  } catch (...) {
    // Objects may have asked for the screen rectangle: the projection must
    // not keep calling a screen that was never finished.
    WatchProjection(nullptr);
    // No destructor runs for an object whose constructor throws, so its cleanup is repeated here.
    m_placement.SetPositionCensor(nullptr);
    throw;
  }
  // Subscribing after the try block means the handler above has no control or window sink to
  // remove.
  m_objects->GetControls().AddSink(*this);
  GetWindow().AddSink(m_windowWatcher);
}

TScreen::~TScreen() {
  GetWindow().RemoveSink(m_windowWatcher);
  m_objects->GetControls().RemoveSink(*this);
  m_placement.SetPositionCensor(nullptr);
  m_censor.reset();
  WatchProjection(nullptr);
  LogScreen(L"TScreen destroyed. Id: ", *m_node);
}

// The call names the base class version on purpose: TScreen::GetScreenRect goes through
// m_placement, which uses this censor, and would lead back here.
void TScreen::ScreenPositionCensor::AdjustPosition(e_RelPos horizontal, e_RelPos vertical,
                                                   PointT<float>& position) const {
  RectT<float> base;
  m_screen.Screen::GetScreenRect(base);
  position.x += impl::GetRelPosOrigin(horizontal, base);
  position.y += impl::GetRelPosOrigin(vertical, base);
}

// A negative width or height returns that dimension to the projection's size. The cached rectangle
// and the control hit areas both depend on the size, so both are dropped.
void TScreen::SetScreenSize(float width, float height) {
  m_width = width;
  m_height = height;
  DropRectCache();
  GetControlHitIndex().ClearAreas();
}

// Null goes back to the base class projection. The subscription is not moved here: the next
// GetScreenRect sees that the watched projection differs and switches it.
void TScreen::SetWorldProjection(const WorldProjection* projection) {
  m_worldProjection = projection;
  DropRectCache();
  GetControlHitIndex().ClearAreas();
}

// Without a "Properties" child the caller gets a newly made node instead of a null pointer.
RefCounterPtr<SettingsNode> TScreen::GetPropertiesNode() const {
  RefCounterPtr<SettingsNode> properties;
  if (!m_node->GetChild(L"Properties", true, properties))
    properties = new SettingsNode(SettingsNode::DataNodes());
  return properties;
}

bool TScreen::LoadTransition(TransitionInfo& info, const std::wstring& childName) const {
  RefCounterPtr<SettingsNode> child;
  if (!m_node->GetChild(childName, true, child))
    return false;
  info.Load(*child);
  return true;
}

// A background with alpha 255 overrides the Transparent setting. With alpha 254 and Transparent
// true the screen still counts as transparent.
bool TScreen::IsTransparent() const {
  return m_transparent && m_backgroundColor.a != 255;
}

const WorldProjection& TScreen::GetWorldProjection() const {
  return m_worldProjection ? *m_worldProjection : Screen::GetWorldProjection();
}

// The replacement is fully built before HandleRecreate sees it, so an exception from its
// constructor leaves this screen in place.
void TScreen::Recreate(ProgressInfo progress) {
  const RefCounterPtr<TScreen> replacement = new TScreen(GetContext(), progress, CloneScreenSettings());
  HandleRecreate(replacement.Get());
}

void TScreen::CalcScene() {
  m_objects->CalcScene();
}

void TScreen::RenderScene() {
  Screen::RenderScene();
  Renderer& renderer = GetRenderer();
  const RefCounterPtr<WorldProjection> previous = renderer.SetWorldProjection(&GetWorldProjection());
  if (m_backgroundColor != Color::NoColor())
    renderer.ClearViewport(m_backgroundColor);
  {
    // Every relatively placed object asks for the screen rectangle while it draws: found
    // once for the pass, it holds until something drops the cache.
    PinnedRect& pin = PinnedScreenRect();
    // Puts the old pin back when the block ends, even if Render throws. In the initializer the
    // first pin binds the reference and the second copies the value to restore.
    struct Restore {
      PinnedRect& pin;
      const PinnedRect saved;
      ~Restore() { pin = saved; }
    } restore{pin, pin};
    RectT<float> rect;
    GetScreenRect(rect);
    pin.rect = rect;
    pin.pinned = true;
    m_objects->Render();
  }
  renderer.SetWorldProjection(previous.Get());
}

bool TScreen::GetScreenRect(RectT<float>& rect) const {
  // Asked by every relatively placed object each frame: the cache is
  // dropped by projection and window-mode events, never polled.
  const WorldProjection& projection = GetWorldProjection();
  // A changed projection skips the cache: WatchProjection subscribes to the new one and drops the
  // old rectangle, and the code below computes it again.
  if (m_watchedProjection.Get() != &projection)
    WatchProjection(&projection);
  else if (m_rectCache.valid) {
    rect = m_rectCache.rect;
    return m_rectCache.result;
  }
  const PointT<int> windowSize = GetWindow().GetVideoMode();
  RectT<float> base;
  const bool result = projection.GetMapRects(windowSize, &base, nullptr);
  // With m_width at -1 and a base from 0 to 1024 the width is 1024; with m_width at 300 it is 300.
  // Zero counts as a set size.
  const float width = m_width < 0 ? base.right - base.left : m_width;
  const float height = m_height < 0 ? base.bottom - base.top : m_height;
  rect = m_placement.GetRect(width, height, true);
  m_rectCache.valid = true;
  // The result is cached with the rectangle, so a false mapping is also repeated until the cache
  // is dropped.
  m_rectCache.result = result;
  m_rectCache.rect = rect;
  return result;
}

// Const because GetScreenRect calls it, hence the casts for the sink calls. The old projection is
// released first, so watching the same one again does not subscribe twice. Null just unsubscribes.
void TScreen::WatchProjection(const WorldProjection* projection) const {
  if (m_watchedProjection)
    m_watchedProjection->RemoveSink(const_cast<TScreen&>(*this));
  m_watchedProjection = projection;
  if (projection)
    projection->AddSink(const_cast<TScreen&>(*this));
  DropRectCache();
}

void TScreen::OnWorldProjectionChanged(const WorldProjection& /*projection*/, unsigned int /*change*/) {
  DropRectCache();
}

void TScreen::OnActivate() {
  LogScreen(L"TScreen activate. Id: ", *m_node);
}

void TScreen::OnDeactivate() {
  LogScreen(L"TScreen deactivate. Id: ", *m_node);
}

void TScreen::OnScreenShow() {
  LogScreen(L"TScreen show. Id: ", *m_node);
}

void TScreen::OnScreenHide() {
  LogScreen(L"TScreen hide. Id: ", *m_node);
}

} // namespace tsr
