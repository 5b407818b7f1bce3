#include <Tessera/Game/Objects/TVideo.h>

#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Graphics/Sprite.h>

#include <algorithm>

namespace tsr {

namespace {

const wchar_t* const c_Source = L"Source{os}";

} // namespace

TVideo::TVideo(Screen& screen, SettingsNode& node) : TObject(screen, node) {
  m_video = new Video(screen.GetRenderer(), node.Get(L"Luminance", false));
  const std::wstring source = node.GetString(c_Source, L"");
  if (source.empty())
    node.ThrowInvalidChildException(c_Source);
  m_keepAspectRatio = node.Get(L"KeepAspectRatio", true);
  m_fitToScreen = node.Get(L"FitToScreen", false);
  m_video->LoadMovieResource(ResourceLocator(source));
  StartMovie();
  if (!screen.IsActive())
    m_video->StopTimer();
  screen.GetEvents().AddSink(*this);
}

// Size, placement, volume and playing state of a freshly loaded movie.
void TVideo::StartMovie() {
  const SettingsNode& node = GetObjectNode();
  m_video->SetMovieSize(PointT<int>(node.Get(L"Width{os}", -1), node.Get(L"Height{os}", -1)));
  if (Sprite* sprite = m_video->GetSprite()) {
    LoadRectPlacement(node, sprite->Placement());
    sprite->Placement().SetPositionCensor(AsPositionCensor());
    AdjustMovieSize();
  }
  const float volume = node.Get(L"AudioVolume", -1.0f);
  if (volume != -1.0f)
    m_video->SetAudioVolume(volume);
  m_video->Play(node.Get(L"Loop", false));
}

TVideo::~TVideo() {
  GetScreen().GetEvents().RemoveSink(*this);
  if (Sprite* sprite = m_video->GetSprite())
    sprite->Placement().SetPositionCensor(nullptr);
}

void TVideo::UpdateLocalizedResources() {
  const ResourceLocator source(GetObjectNode().GetString(c_Source, L""));
  if (!source.IsLocalized())
    return;
  // The new movie gets the old one's size and placement and plays from its
  // start, held while the screen is inactive.
  m_video->LoadMovieResource(source);
  StartMovie();
  if (!GetScreen().IsActive())
    m_video->StopTimer();
}

TObject* TVideo::Clone() const {
  return new TVideo(GetScreen(), GetObjectNode());
}

// The video resumes by itself when the window comes back; on an inactive
// screen it is held again before it decodes.
void TVideo::CalcScene() {
  if (!GetScreen().IsActive())
    m_video->StopTimer();
  m_video->CalcScene();
}

void TVideo::Render() {
  m_video->Render();
}

RefCounterPtr<Graphic> TVideo::GetGraphic() {
  return m_video.Get();
}

void TVideo::AdjustMovieSize() {
  Sprite* sprite = m_video->GetSprite();
  if (!sprite || sprite->GetWidth() <= 0 || sprite->GetHeight() <= 0)
    return;
  if (m_keepAspectRatio) {
    const RectT<float> rect = sprite->GetScaledRect(true);
    const float width = static_cast<float>(sprite->GetWidth()),
                height = static_cast<float>(sprite->GetHeight());
    const float scale = std::min((rect.bottom - rect.top) / height, (rect.right - rect.left) / width);
    m_video->SetMovieSize(PointT<int>(static_cast<int>(width * scale), static_cast<int>(height * scale)));
  }
  if (m_fitToScreen) {
    RectT<float> screen;
    GetScreen().GetScreenRect(screen);
    const RectT<float> rect = sprite->GetScaledRect(true);
    const float width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
      return;
    const float scale = std::min((screen.bottom - screen.top) / height, (screen.right - screen.left) / width);
    m_video->SetMovieSize(PointT<int>(static_cast<int>(width * scale), static_cast<int>(height * scale)));
  }
}

// While the window is inactive the video waits for it.
void TVideo::OnScreenActivate(Screen& /*screen*/) {
  if (GetScreen().GetWindow().IsActive())
    m_video->ResumeTimer();
}

void TVideo::OnScreenDeactivate(Screen& /*screen*/) {
  m_video->StopTimer();
}

} // namespace tsr
