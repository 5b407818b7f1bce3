/*
 * Plays a Flash movie as a scene object, optionally stretched to the screen. If the player cannot
 * be created, the object still exists with a null m_player and does nothing. Otherwise the
 * constructor loads and sizes the movie, and CalcScene starts it on the first frame, then keeps
 * its size up to date and switches the cursor while the mouse is over it.
 */
#include <Tessera/Game/Objects/TFlash.h>

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Flash/FlashPlayer.h>
#include <Tessera/Game/CursorManager.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Stream.h>

#include <cmath>

namespace tsr {

namespace {

const wchar_t* const c_Source = L"Source{os}";

std::wstring ReadSource(const SettingsNode& node) {
  const std::wstring source = node.GetString(c_Source, L"");
  // An empty source is treated like a missing one.
  if (source.empty())
    node.ThrowInvalidChildException(c_Source);
  return source;
}

} // namespace

TFlash::TFlash(Screen& screen, SettingsNode& node) : TObject(screen, node) {
  const ResourceLocator source = ReadSource(node);
  try {
    m_player = new FlashPlayer(screen.GetRenderer(), screen.GetWorldProjection());
  } catch (const Exception&) {
    // The plug-in is missing or unusable; the exception has logged why. The
    // movie must still exist, so broken data fails on every machine alike.
    RefCounterPtr<InputStream> stream;
    if (!ResourceLoader::Instance().Data().OpenDataStream(source, stream) || !stream)
      Exception::ThrowResourceNotFoundException(source.GetString());
    // m_player stays null from here on, so the other methods test it, and GetGraphic and
    // GetFlashPlayer return null.
    return;
  }
  m_player->LoadMovieResource(source);

  m_keepAspectRatio = node.Get(L"KeepAspectRatio", false);
  m_fitToScreen = node.Get(L"FitToScreen", false);
  const PointT<int> movieSize = m_player->GetMovieSize();
  // A dimension absent from the settings falls back to the movie's own. m_size keeps this result
  // and is passed on by AdjustSize even when the screen decides the displayed size.
  m_size = PointT<int>(node.Get(L"Width{os}", movieSize.x), node.Get(L"Height{os}", movieSize.y));
  m_player->SetMovieSize(m_size, m_keepAspectRatio, m_size);
  AdjustSize();

  LoadRectPlacement(node, m_player->Placement());
  m_loop = node.Get(L"Loop", false);
  m_player->Placement().SetPositionCensor(AsPositionCensor());
}

TFlash::~TFlash() {
  if (m_player)
    m_player->Placement().SetPositionCensor(nullptr);
}

void TFlash::UpdateLocalizedResources() {
  const ResourceLocator source = ReadSource(GetObjectNode());
  // A source that does not depend on the language is not loaded again, so its movie is left
  // undisturbed.
  if (m_player && source.IsLocalized())
    m_player->LoadMovieResource(source);
}

TObject* TFlash::Clone() const {
  return new TFlash(GetScreen(), GetObjectNode());
}

void TFlash::CalcScene() {
  if (!m_player)
    return;
  // Playback waits for the first calculated frame, so a movie that is loaded ahead does not run
  // before its screen does.
  if (m_firstFrame) {
    m_firstFrame = false;
    m_player->Play(m_loop);
  }
  // Repeated each frame so that a movie fitted to the screen follows changes of the screen
  // rectangle.
  AdjustSize();
  m_player->CalcScene();

  CursorManager& cursors = GetScreen().GetCursorManager();
  const PointT<float> mouse = cursors.GetCursorPosition(GetScreen().GetRenderer());
  const RectT<float> rect = m_player->GetPlacementRect(true);
  // The cursor is asked for anew in each frame in which the mouse lies inside the movie.
  if (mouse.x >= rect.left && mouse.x < rect.right && mouse.y >= rect.top && mouse.y < rect.bottom)
    cursors.SetCursor(e_Cursor_System);
}

void TFlash::Render() {
  if (m_player)
    m_player->Render(false);
}

RefCounterPtr<Graphic> TFlash::GetGraphic() {
  return m_player.Get();
}

RefCounterPtr<FlashPlayer> TFlash::GetFlashPlayer() const {
  return m_player;
}

void TFlash::AdjustSize() {
  if (!m_player || !m_fitToScreen)
    return;
  RectT<float> screenRect;
  GetScreen().GetScreenRect(screenRect);
  // Adding 0.5 before floor rounds to the nearest whole size: 1023.6 becomes 1024, where a plain
  // cast would give 1023.
  const PointT<int> size(static_cast<int>(std::floor(screenRect.GetWidth() + 0.5f)),
                         static_cast<int>(std::floor(screenRect.GetHeight() + 0.5f)));
  m_player->SetMovieSize(size, m_keepAspectRatio, m_size);
}

} // namespace tsr
