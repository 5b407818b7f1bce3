/*
 * Draws the sprite cursor and, in debug mode, the frame rate, and serves as the cursor manager's
 * implementation. Requests only record the wanted name and mark a reload as pending;
 * GetCustomCursor does the lookup when a scene is next calculated or rendered. The same lookup
 * marks one cursor as current and decides whether the system cursor must show. Effects of replaced
 * cursors are still calculated and drawn until they end.
 */
#include <Tessera/Game/CursorScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Graphics/BitmapFontManager.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Window/Window.h>

#include <iomanip>
#include <sstream>

namespace tsr::impl {

namespace {

const wchar_t* const c_CursorsPath = L"framework/TCursor";
const wchar_t* const c_FrameRateFont = L"gfx/framework/fonts/FPS14";
const float c_FrameRateLogPeriod = 10;

void SetCursorTexturePriority(TCursor& cursor, int priority) {
  cursor.GetSprite()->GetTexture().SetTexturePriority(priority, false);
}

// Calls the function with every cursor of the list but the one shown.
template <class Function> void ForOtherCursors(const TObjectList* cursors, const TCursor* shown, Function f) {
  if (!cursors)
    return;
  for (const RefCounterPtr<TObject>& object : cursors->GetObjectVector()) {
    auto* cursor = dynamic_cast<TCursor*>(object.Get());
    if (cursor && cursor != shown)
      f(*cursor);
  }
}

// Keeps one decimal: 59.94 becomes "59.9" and 60 becomes "60.0".
std::wstring FormatRate(float rate) {
  std::wostringstream text;
  text << std::fixed << std::setprecision(1) << rate;
  return text.str();
}

} // namespace

CursorScreen::CursorScreen(GameContext& context) : Screen(context) {
  LoadScreen();
  // The cursors are loaded before this call, so requests arriving through the manager already find
  // the list. The old implementation can be null here because a non-null new one is always
  // accepted.
  GetCursorManager().SetCursorManagerImpl(nullptr, this);
  if (RuntimeEnvironment::IsDebugMode()) {
    try {
      RefCounterPtr<BitmapFont> font;
      GetFontManager().GetFont(c_FrameRateFont, font);
      m_frameRateText =
          new Text(*font, L"", PointT<float>(200, 100), e_TextStyle_CenterH, PointT<float>(0, 0));
      m_frameRateText->Placement().SetCenter(0.5f, 0);
      m_frameRateText->SetAlpha(0.5f);
    } catch (const Exception&) {
      // A missing font costs only the frame rate text; the cursor screen itself is still built.
      LogStream(e_LogRecord_Error) << L"The frame rate is not shown: no font " << c_FrameRateFont;
    }
  }
  SetActive(true);
}

CursorScreen::~CursorScreen() {
  // Clears the registration only if this screen still holds it. After Recreate the replacement has
  // already registered itself and stays in place.
  GetCursorManager().SetCursorManagerImpl(this, nullptr);
  m_frameRateText = nullptr;
  m_markedCursor = nullptr;
  m_currentCursor = nullptr;
  m_cursors = nullptr;
}

// A missing cursor node, or no cursor type to build it with, leaves the
// system cursor in force.
void CursorScreen::LoadScreen() {
  RefCounterPtr<SettingsNode> node;
  if (ResourceLoader::Instance().Settings().GetSettingsNodeEx(c_CursorsPath, node)) {
    if (TObjectRegistry::Instance().GetFactory(node->GetName()))
      m_cursors = TObjectList::CreateOneType(*this, *node, ProgressInfo::NoProgress());
    else
      LogStream(e_LogRecord_Error) << L"T-object type is not registered: " << node->GetName() << L" ("
                                   << c_CursorsPath << L"). The system cursor is used.";
  }
  m_reloadPending = true;
  // All cursors start as not current, so that MarkCurrent can later switch on exactly one.
  if (m_cursors) {
    for (const RefCounterPtr<TObject>& object : m_cursors->GetObjectVector())
      if (auto* cursor = dynamic_cast<TCursor*>(object.Get()))
        cursor->SetCurrent(false);
  }
  // Until a sprite is asked for by name, the first cursor in the list is the wanted one.
  if (!m_cursors || m_cursors->GetObjectVector().empty())
    m_systemCursor = true;
  else
    m_wantedName = m_cursors->GetObjectVector().front()->GetObjectName();
}

// The replacement is fully built, and registered with the cursor manager, before it takes over
// from this screen.
void CursorScreen::Recreate(ProgressInfo /*progress*/) {
  const RefCounterPtr<CursorScreen> replacement = new CursorScreen(GetContext());
  HandleRecreate(replacement.Get());
}

bool CursorScreen::FindCursor(const std::wstring& name, RefCounterPtr<TCursor>& cursor) const {
  return m_cursors && m_cursors->GetObject(name, cursor);
}

// An unknown name returns false and changes nothing. CursorManager relies on that result to fall
// back to the standard cursor.
bool CursorScreen::SetSpriteCursor(const std::wstring& name) {
  RefCounterPtr<TCursor> cursor;
  if (!FindCursor(name, cursor))
    return false;
  m_wantedName = name;
  m_spriteCursorName = name;
  m_systemCursor = false;
  PostponeReloadCursor();
  return true;
}

// The wanted name is kept, so passing false later brings the earlier sprite back.
void CursorScreen::SetSystemCursor(bool system) {
  m_systemCursor = system;
  PostponeReloadCursor();
}

void CursorScreen::ShowCursor(bool show) {
  m_cursorShown = show;
  UpdateSystemCursor();
}

// Drops the current cursor and returns its texture to priority 0. The marked cursor is left alone
// on purpose: if the next lookup finds the same one, MarkCurrent sees no change and its effects go
// on without a break.
void CursorScreen::PostponeReloadCursor() {
  if (m_currentCursor)
    SetCursorTexturePriority(*m_currentCursor, 0);
  m_currentCursor = nullptr;
  m_reloadPending = true;
}

RefCounterPtr<TCursor> CursorScreen::GetCustomCursor() {
  if (!m_reloadPending)
    return m_currentCursor;
  // Cleared before the lookup, so a name that is not found is searched for once and not again in
  // each frame.
  m_reloadPending = false;
  m_currentCursor = nullptr;
  if (!m_wantedName.empty() && FindCursor(m_wantedName, m_currentCursor))
    SetCursorTexturePriority(*m_currentCursor, 0x7FFF);
  MarkCurrent(m_currentCursor.Get());
  // Must follow the lookup, since the system cursor's visibility depends on whether a sprite was
  // found.
  UpdateSystemCursor();
  return m_currentCursor;
}

// Only a cursor that another really replaces stops being current: it
// starts no more effects.
void CursorScreen::MarkCurrent(TCursor* cursor) {
  if (m_markedCursor.Get() == cursor)
    return;
  if (m_markedCursor)
    m_markedCursor->SetCurrent(false);
  m_markedCursor = cursor;
  if (m_markedCursor)
    m_markedCursor->SetCurrent(true);
}

RefCounterPtr<TCursor> CursorScreen::GetCursor() {
  // These checks come before the lookup, so a call that ends here leaves a pending reload for
  // CalcScene.
  if (!m_cursorShown || m_systemCursor || !GetWindow().GetMouseInput().IsMouseInside())
    return nullptr;
  return GetCustomCursor();
}

void CursorScreen::UpdateSystemCursor() {
  // The system cursor also steps in when no sprite is loaded, so the player is not left without a
  // pointer unless the cursor is hidden.
  const bool visible = m_cursorShown && (m_systemCursor || !m_currentCursor);
  Window& window = GetWindow();
  if (window.IsMouseCursorShown() != visible)
    window.ShowMouseCursor(visible);
}

void CursorScreen::CalcScene() {
  // Calculated even while the cursor is hidden or the mouse is outside, and this is also where a
  // pending reload is normally carried out.
  const RefCounterPtr<TCursor> cursor = GetCustomCursor();
  if (cursor)
    cursor->CalcScene();
  // The effects of a cursor that another replaced run until they die.
  ForOtherCursors(m_cursors.Get(), cursor.Get(), [](TCursor& other) { other.CalcEffects(); });
  const float dt = GetClock().GetTimeDelta();
  m_frameMeter.MeasureFrame(dt);
  if (m_frameRateText)
    m_frameRateText->SetText(FormatFrameRate());
  if (DebugLog::Instance().IsEnabled()) {
    // Counts down by frame time and starts again at 10 after each record. With steps of 0.25 the
    // next record comes 40 frames later.
    m_logCountdown -= dt;
    if (m_logCountdown <= 0) {
      m_logCountdown = c_FrameRateLogPeriod;
      LogStream(e_LogRecord_Info) << L"FrameRate: " << FormatFrameRate();
    }
  }
}

std::wstring CursorScreen::FormatFrameRate() const {
  std::wstring text = FormatRate(m_frameMeter.GetFrameRate());
  // The second figure is added only below 1000: rates of 60 and 450 give "60.0 450.0", while 60
  // and 2000 give just "60.0".
  if (m_calcMeter.GetFrameRate() < 1000)
    text += L" " + FormatRate(m_calcMeter.GetFrameRate());
  return text;
}

void CursorScreen::RenderScene() {
  Screen::RenderScene();
  Renderer& renderer = GetRenderer();
  // This screen draws in its own projection; the former one is kept and put back at the end, so
  // later drawing is not affected.
  const RefCounterPtr<WorldProjection> previous = renderer.SetWorldProjection(&GetWorldProjection());
  if (m_frameRateText) {
    RectT<float> visible;
    // Places the text at the middle of the visible top edge: with left 0 and right 800 it stands
    // at x 400. If the rectangles cannot be had, the last position stays.
    if (GetWorldProjection().GetMapRects(GetWindow().GetVideoMode(), &visible))
      m_frameRateText->Placement().SetPosition(
          PointT<float>((visible.left + visible.right) / 2, visible.top));
    m_frameRateText->Render();
  }
  const RefCounterPtr<TCursor> cursor = GetCursor();
  if (cursor && GetWindow().GetMouseInput().IsMouseInside()) {
    // Drawn before the cursor, so that leftover effects lie beneath it.
    ForOtherCursors(m_cursors.Get(), cursor.Get(), [](TCursor& other) { other.RenderEffects(); });
    cursor->Render();
  }
  renderer.SetWorldProjection(previous.Get());
}

} // namespace tsr::impl
