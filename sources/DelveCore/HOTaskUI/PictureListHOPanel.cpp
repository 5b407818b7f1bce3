/*
 * Lays the open sub-tasks of a collector out as a row of images packed from the left. Setting a
 * task builds one image per sub-task, done ones included, because the image and scale lists are
 * indexed by sub-task number. Sub-tasks that fit are activated in the collector and the rest wait
 * in a set. A finished sub-task moves from the visible list to the fading-out list, and CalcScene
 * then closes the gap, runs the fades, admits waiting sub-tasks and signals the end.
 */
#include <DelveCore/HOTaskUI/PictureListHOPanel.h>

#include <DelveCore/Level/SearchPoolHOCollector.h>
#include <DelveCore/Location/TObjectBinding.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <algorithm>

namespace DelveCore {

namespace {

// Shorter fades would divide by nothing.
const float c_MinFadeTime = 1e-4f;

void Remove(std::vector<int>& list, int value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

PictureListHOPanel::PictureListHOPanel(tsr::Screen& screen)
    : PictureListHOPanel(*HOPanel::CreatePanel(screen, L"PictureList")) {}

PictureListHOPanel::PictureListHOPanel(tsr::TPanel& panel) : HOPanel(panel) {
  const tsr::SettingsNode& node = panel.GetObjectNode();
  node.GetExistingChild(L"SampleImage", false, m_template);
  const tsr::TObjectList& objects = panel.GetObjectList();
  if (!objects.GetObject(L"SoundHOThumbIn", m_thumbInSound))
    m_thumbInSound = nullptr;
  if (!objects.GetObject(L"SoundHOThumbOut", m_thumbOutSound))
    m_thumbOutSound = nullptr;
  m_fadeTime = node.Get(L"Properties/FadeTime", 1.0f);
  // The negated test also replaces a NaN, which a plain less-than would let through.
  if (!(m_fadeTime >= c_MinFadeTime)) {
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"PictureListHOPanel: FadeTime " << m_fadeTime << L" is too short; " << c_MinFadeTime
        << L" is used." << std::endl;
    m_fadeTime = c_MinFadeTime;
  }
  m_slideSpeed = node.Get(L"Properties/SlideSpeed", 50.0f);
  m_indent = node.Get(L"Properties/ThumbnailIndent", 20.0f);
  m_thumbnailSize = node.Get(L"Properties/ThumbnailSize", 64.0f);
}

PictureListHOPanel::~PictureListHOPanel() = default;

tsr::Sprite& PictureListHOPanel::SpriteOf(int subTask) const {
  return *GetThumbnail(subTask).GetSprite();
}

float PictureListHOPanel::GetThumbnailWidth(int subTask) const {
  const tsr::RectT<float> rect = SpriteOf(subTask).GetScaledRect(false);
  return rect.right - rect.left;
}

float PictureListHOPanel::GetThumbnailOffset(int subTask) const {
  return SpriteOf(subTask).Placement().GetTranslation().x;
}

void PictureListHOPanel::SetOffset(int subTask, float x) {
  SpriteOf(subTask).Placement().SetTranslationX(x);
}

void PictureListHOPanel::OnSetHOTask(HOCollector* collector) {
  // A collector of another type becomes null here, which leaves the strip empty and CalcScene
  // idle.
  m_collector = dynamic_cast<SearchPoolHOCollector*>(collector);
  CreateTaskImages();
  ShowTaskImages();
}

void PictureListHOPanel::CreateTaskImages() {
  tsr::TObjectList& objects = GetTPanel().GetObjectList();
  // The panel's object list was given these images too, so they are released from it before the
  // vector drops its own references.
  for (const tsr::RefCounterPtr<tsr::TImage>& thumbnail : m_thumbnails)
    objects.ReleaseObject(thumbnail.Get());
  m_thumbnails.clear();
  m_scales.clear();
  m_fadingIn.clear();
  m_fadingOut.clear();
  if (!m_collector)
    return;
  for (int subTask = 0; subTask < m_collector->GetSubTaskCount(); ++subTask) {
    const tsr::RefCounterPtr<tsr::TImage> thumbnail =
        new tsr::TImage(GetTPanel().GetScreen(), *m_template, m_collector->GetSubTaskThumbnailPath(subTask));
    tsr::Sprite& sprite = *thumbnail->GetSprite();
    if (subTask == 0)
      m_margin = sprite.GetScaledRect(false).left;
    const float height = static_cast<float>(sprite.GetHeight());
    const float width = static_cast<float>(sprite.GetWidth());
    float scale = 1.0f;
    // Images are only ever shrunk here, by the tighter of the two ratios. With a size of 64, a 128
    // by 32 image gets min(2, 0.5) = 0.5 and becomes 64 by 16, while a 40 by 40 image keeps scale
    // 1.
    if (m_thumbnailSize < height || m_thumbnailSize < width) {
      scale = std::min(m_thumbnailSize / height, m_thumbnailSize / width);
      sprite.SetScaling(scale, scale);
    }
    m_thumbnails.push_back(thumbnail);
    m_scales.push_back(scale);
  }
  objects.AddObjects(m_thumbnails, nullptr);
}

// Not a pure test: on an empty strip it may rescale the thumbnail, so callers read the width again
// afterwards. With a panel width of 300 and a margin of 20, a thumbnail 64 wide fits at 180 (284)
// but not at 200 (304).
bool PictureListHOPanel::Fits(int subTask, float x) {
  const float panelWidth = GetTPanel().GetWidth();
  const float width = GetThumbnailWidth(subTask);
  if (panelWidth > 2 * m_margin + x + width)
    return true;
  if (!m_visibleSubTasks.empty())
    return false;
  // At least one thumbnail shows, shrunk to the room there is.
  const float room = panelWidth - 2 * m_margin;
  if (room > 0 && width > 0) {
    float& scale = m_scales[static_cast<size_t>(subTask)];
    // The factor 0.999 keeps the new width just under the room, since the test above demands
    // strictly more space. A room of 100 and a width of 200 multiply the scale by 0.4995.
    scale *= room / width * 0.999f;
    SpriteOf(subTask).SetScaling(scale, scale);
  }
  return true;
}

void PictureListHOPanel::Activate(int subTask) {
  // Appending keeps the list in left-to-right order, which AnimateSlide and StartAppear depend on.
  m_visibleSubTasks.push_back(subTask);
  m_collector->SetActiveSubTask(subTask, *this, new PositionBindingTObject(GetThumbnail(subTask)));
}

void PictureListHOPanel::ShowTaskImages() {
  m_visibleSubTasks.clear();
  m_pendingSubTasks.clear();
  if (!m_collector)
    return;
  bool fits = true;
  float x = 0;
  for (int subTask = 0; subTask < static_cast<int>(m_thumbnails.size()); ++subTask) {
    tsr::TImage& thumbnail = GetThumbnail(subTask);
    SpriteOf(subTask).SetAlpha(1);
    if (m_collector->IsSubTaskDone(subTask)) {
      thumbnail.SetEnabled(false);
      continue;
    }
    // Once one thumbnail fails, all later open ones wait too, even narrower ones, so the strip
    // keeps the sub-task order. The short circuit also skips further calls of Fits.
    fits = fits && Fits(subTask, x);
    thumbnail.SetEnabled(fits);
    SetOffset(subTask, x);
    x += GetThumbnailWidth(subTask) + m_indent;
    if (fits)
      Activate(subTask);
    else
      m_pendingSubTasks.insert(subTask);
  }
}

void PictureListHOPanel::OnSubTaskDone(HOCollector& /*collector*/, int subTask) {
  // A sub-task with more objects keeps its thumbnail until its last one.
  if (!m_collector || !m_collector->IsSubTaskDone(subTask))
    return;
  // A sub-task finished while still waiting just leaves the set, without sound or fade.
  if (std::find(m_visibleSubTasks.begin(), m_visibleSubTasks.end(), subTask) == m_visibleSubTasks.end()) {
    m_pendingSubTasks.erase(subTask);
    return;
  }
  if (m_thumbOutSound)
    m_thumbOutSound->PlaySound(true);
  // Leaving the visible list opens the gap at once, so the neighbours slide while this thumbnail
  // is still fading. Leaving the fade-in list keeps the two fades from working against each other
  // on the same alpha.
  Remove(m_visibleSubTasks, subTask);
  Remove(m_fadingIn, subTask);
  m_fadingOut.push_back(subTask);
}

void PictureListHOPanel::CalcScene(float seconds) {
  if (!m_collector)
    return;
  // The slide comes before StartAppear so that a new thumbnail is placed behind the last one's
  // offset of this frame.
  AnimateSlide(seconds);
  AnimateFade(seconds);
  StartAppear();
  if (m_collector->IsHOTaskSolved() && m_fadingOut.empty() && m_fadingIn.empty())
    SignalHOPanelCleared();
}

// Finds the first visible thumbnail standing right of its packed place and moves it and all higher
// numbers by the same step, which keeps their spacing. One gap closes at a time. At speed 50, a
// frame of 0.1 seconds moves them by 5, or by less when the gap is smaller.
void PictureListHOPanel::AnimateSlide(float seconds) {
  float x = 0;
  for (const int subTask : m_visibleSubTasks) {
    const float offset = GetThumbnailOffset(subTask);
    if (offset > x) {
      const float step = std::min(seconds * m_slideSpeed, offset - x);
      for (int later = subTask; later < static_cast<int>(m_thumbnails.size()); ++later)
        SetOffset(later, GetThumbnailOffset(later) - step);
      return;
    }
    x += GetThumbnailWidth(subTask) + m_indent;
  }
}

void PictureListHOPanel::AnimateFade(float seconds) {
  for (auto it = m_fadingOut.begin(); it != m_fadingOut.end();) {
    tsr::Sprite& sprite = SpriteOf(*it);
    sprite.SetAlpha(std::max(0.0f, sprite.GetAlpha() - seconds / m_fadeTime));
    if (sprite.GetAlpha() > 0) {
      ++it;
      continue;
    }
    // Disabled only at alpha 0; until then CalcScene holds back the cleared signal.
    GetThumbnail(*it).SetEnabled(false);
    it = m_fadingOut.erase(it);
  }
  for (auto it = m_fadingIn.begin(); it != m_fadingIn.end();) {
    tsr::Sprite& sprite = SpriteOf(*it);
    sprite.SetAlpha(std::min(1.0f, sprite.GetAlpha() + seconds / m_fadeTime));
    it = sprite.GetAlpha() < 1 ? it + 1 : m_fadingIn.erase(it);
  }
}

void PictureListHOPanel::StartAppear() {
  float x = 0;
  if (!m_visibleSubTasks.empty()) {
    const int last = m_visibleSubTasks.back();
    x = GetThumbnailOffset(last) + GetThumbnailWidth(last) + m_indent;
  }
  // Several waiting thumbnails can enter in one frame, lowest number first, and the first one that
  // does not fit ends the search.
  while (GetTPanel().GetWidth() > x && !m_pendingSubTasks.empty()) {
    const int subTask = *m_pendingSubTasks.begin();
    if (!Fits(subTask, x))
      return;
    GetThumbnail(subTask).SetEnabled(true);
    SetOffset(subTask, x);
    // Starts invisible; AnimateFade raises the alpha from the next frame on.
    SpriteOf(subTask).SetAlpha(0);
    m_fadingIn.push_back(subTask);
    m_pendingSubTasks.erase(m_pendingSubTasks.begin());
    Activate(subTask);
    x += GetThumbnailWidth(subTask) + m_indent;
    if (m_thumbInSound)
      m_thumbInSound->PlaySound(true);
  }
}

std::wstring PictureListHOPanel::GetScore() const {
  return m_collector ? m_collector->GetScoreText() : std::wstring();
}

} // namespace DelveCore
