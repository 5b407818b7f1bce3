/*
 * Turns settings nodes into the slides of a slide show. One loader builds a complete screen from
 * its node and holds it back while a flash or video on it is playing. The other takes a base name,
 * finds the matching image resources once in its constructor, and makes a plain one-image screen
 * for each on request.
 */
#include <Tessera/Game/Screens/SlideScreenLoaders.h>

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Flash/FlashPlayer.h>
#include <Tessera/Game/Objects/TFlash.h>
#include <Tessera/Game/Objects/TTiledImage.h>
#include <Tessera/Game/Objects/TVideo.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Nucleus/Stream.h>

namespace tsr {
namespace impl {

namespace {

const wchar_t* const c_SlideSource = L"SlideSource";

// Tests for a resource by opening it; the stream is released again on return.
bool IsResourcePresent(const std::wstring& name) {
  RefCounterPtr<InputStream> stream;
  return ResourceLoader::Instance().Data().OpenDataStream(ResourceLocator(name), stream);
}

} // namespace

bool TObjectPredicatePlaying::IsPositiveObject(TObject* object) const {
  if (const auto* flash = dynamic_cast<TFlash*>(object)) {
    const RefCounterPtr<FlashPlayer> player = flash->GetFlashPlayer();
    return player && player->IsPlaying();
  }
  if (const auto* video = dynamic_cast<TVideo*>(object))
    return video->GetVideo().IsPlaying();
  return false;
}

bool StandardSlideScreenLoader::CreateSlide(GameContext& context, int /*index*/,
                                            ScreenRefCounterPtr<Screen>& slide) const {
  slide = new TScreen(context, ProgressInfo::NoProgress(), TScreenSettings(*m_node, e_TScreenType_Screen));
  return true;
}

// A slide may be left when the predicate finds no playing object on it. A slide that is not a
// TScreen has no object list to search and may be left at once.
bool StandardSlideScreenLoader::CanQuitSlide(const Screen& slide) const {
  const auto* screen = dynamic_cast<const TScreen*>(&slide);
  RefCounterPtr<TObject> playing;
  return !screen || !screen->GetObjects().GetObject(TObjectPredicatePlaying(), playing);
}

PureSlideScreenLoader::PureSlideScreenLoader(SettingsNode& node) : m_node(&node) {
  const std::wstring source = node.GetString(c_SlideSource, std::wstring());
  if (source.empty())
    node.ThrowInvalidChildException(c_SlideSource);
  // The plain name and the one ending in 0 are both optional, but counting from 1 stops at the
  // first gap. For "Intro" with Intro, Intro1, Intro2 and Intro4 present, the slides are Intro,
  // Intro1 and Intro2; Intro4 is not reached because Intro3 is missing.
  for (const std::wstring& name : {source, source + L"0"}) {
    const std::wstring path = MakeSlide(name);
    if (!path.empty())
      m_paths.push_back(path);
  }
  for (int number = 1;; ++number) {
    const std::wstring path = MakeSlide(source + std::to_wstring(number));
    if (path.empty())
      break;
    m_paths.push_back(path);
  }
}

bool PureSlideScreenLoader::CreateSlide(GameContext& context, int index,
                                        ScreenRefCounterPtr<Screen>& slide) const {
  // An index outside the found paths leaves the slide untouched and reports false.
  if (index < 0 || index >= GetSlideCount())
    return false;
  const RefCounterPtr<PureSlideScreen> screen = new PureSlideScreen(context);
  screen->SetSlide(*m_node, m_paths[index]);
  slide = screen.Get();
  return true;
}

bool PureSlideScreenLoader::IsScreenNode(const SettingsNode& node) {
  RefCounterPtr<SettingsNode> source;
  return node.GetChild(c_SlideSource, true, source);
}

std::wstring PureSlideScreenLoader::MakeSlide(const std::wstring& name) {
  // The language in use: the committed one, or the one being previewed.
  const std::wstring language = ResourceLoader::Instance().GetLanguageId();
  const std::wstring platform = PlatformIdString(PlatformId());
  // The most specific variant wins, and platform goes before language. For "Intro", language "de"
  // and platform "mac" the order is Intro_de_mac, Intro_mac_de, Intro_mac, Intro_de, Intro. If
  // none exists the result is empty, which ends the constructor's count.
  for (const std::wstring& candidate :
       {name + L"_" + language + L"_" + platform, name + L"_" + platform + L"_" + language,
        name + L"_" + platform, name + L"_" + language, name}) {
    if (IsResourcePresent(candidate))
      return candidate;
  }
  return std::wstring();
}

PureSlideScreen::~PureSlideScreen() = default;

void PureSlideScreen::SetSlide(SettingsNode& node, const std::wstring& path) {
  m_image = new TTiledImage(*this, node, path, nullptr);
  m_path = path;
}

void PureSlideScreen::RenderScene() {
  // The base scene is drawn first, so the image lies on top of it.
  Screen::RenderScene();
  if (m_image)
    m_image->Render();
}

} // namespace impl
} // namespace tsr
