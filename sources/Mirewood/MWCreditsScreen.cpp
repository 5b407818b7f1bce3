/*
 * Shows the credits page and animates it frame by frame. The constructor picks the logo, keeps
 * untouched copies of the version texts and moves the logo just outside the screen. CalcScene then
 * refills the texts, advances the logo through MoveLogo and sways the ship. m_logoSpeed and
 * m_logoTarget carry the logo's state between frames: the sign of the speed is its direction, the
 * target is the offset from rest at which it turns next, and a speed of 0 means that it has
 * settled.
 */
#include <Mirewood/MWCreditsScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/Locale.h>
#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/TextUtility.h>
#include <Tessera/Game/GameEngine.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Nucleus/Stream.h>

#include <algorithm>
#include <cmath>

namespace Mirewood {

namespace {

const wchar_t* const c_Xml_LogoPlaceholder = L"Placeholder/Logo";
const wchar_t* const c_Xml_Source = L"Source";
const wchar_t* const c_Xml_Logo = L"Logo";
const wchar_t* const c_Xml_Ship = L"Ship";
const wchar_t* const c_Xml_Version = L"Version";
const wchar_t* const c_Xml_LogoSlideSpeed = L"Properties/LogoSlideSpeed";
const wchar_t* const c_Xml_LogoSlidingFadeRatio = L"Properties/LogoSlidingFadeRatio";
const float c_Epsilon = 0.00001f;

// Tests for a resource by opening it; the stream is released on return.
bool IsExisting(const std::wstring& name) {
  tsr::RefCounterPtr<tsr::InputStream> stream;
  return tsr::ResourceLoader::Instance().Data().OpenDataStream(tsr::ResourceLocator(name), stream) && stream;
}

} // namespace

std::wstring MWCreditsScreen::MakeLogo(const std::wstring& source) {
  const std::wstring platform = L"_" + tsr::PlatformIdString(tsr::PlatformId());
  const std::wstring language = L"_" + tsr::Locale::Instance().GetLanguageIdW();
  // Goes from the most specific name to the plainest and takes the first hit, so a file for both
  // language and platform wins over one for either alone.
  for (const std::wstring& name : {source + language + platform, source + platform + language,
                                   source + platform, source + language, source}) {
    if (IsExisting(name))
      return name;
  }
  return std::wstring();
}

MWCreditsScreen::MWCreditsScreen(tsr::GameContext& context, tsr::ProgressInfo progress,
                                 const tsr::XmlPath& path)
    : TModalScreen(context, progress, tsr::TScreenSettings(path, tsr::e_TScreenType_Screen, nullptr)) {
  tsr::RefCounterPtr<tsr::SettingsNode> placeholder;
  if (GetObjectNode().GetChild(c_Xml_LogoPlaceholder, true, placeholder)) {
    const std::wstring source = placeholder->GetString(c_Xml_Source, L"");
    const std::wstring resolved = source.empty() ? std::wstring() : MakeLogo(source);
    if (!resolved.empty()) {
      m_logo = new tsr::TImage(*this, *placeholder, resolved);
      GetObjects().AddObjects(std::vector<tsr::RefCounterPtr<tsr::TImage>>{m_logo}, nullptr);
    }
  }
  // Without a placeholder, or when none of its names exists, the page's own logo object is used.
  if (!m_logo)
    GetObjects().GetExistingObject(c_Xml_Logo, m_logo);
  GetObjects().GetExistingObject(c_Xml_Ship, m_ship);

  for (const std::wstring& name : {std::wstring(c_Xml_Version), std::wstring(c_Xml_Version) + L"1"}) {
    tsr::RefCounterPtr<tsr::TText> text;
    if (!tsr::GetObjectDeep(GetObjects(), name, text))
      continue;
    text->SetDetachedFromXml(true);
    m_versions.push_back(text);
    // CalcScene overwrites the shown text, so the pattern has to survive in a copy. Both vectors
    // grow together and share their index.
    m_versionTemplates.push_back(static_cast<tsr::TText*>(text->Clone()));
  }

  // PlaceLogo needs the speed to choose the side the logo enters from, so it is read first; the
  // bounce ratio matters only once the logo moves.
  m_logoSpeed = GetObjectNode().Get(c_Xml_LogoSlideSpeed, m_logoSpeed);
  PlaceLogo();
  m_bounceRatio = GetObjectNode().Get(c_Xml_LogoSlidingFadeRatio, m_bounceRatio);
  m_sway.Load(m_ship.Get());
}

MWCreditsScreen::~MWCreditsScreen() = default;

void MWCreditsScreen::PlaceLogo() {
  if (std::fabs(m_logoSpeed) <= c_Epsilon) {
    // A logo that never moves stays where the data puts it.
    m_logoSpeed = 0.0f;
    return;
  }
  tsr::RectT<float> screen;
  GetScreenRect(screen);
  tsr::RectPlacement& placement = m_logo->GetSprite()->Placement();
  const tsr::RectT<float> logo = m_logo->GetSprite()->GetPlacementRect(true);
  const float height = logo.bottom - logo.top;
  if (m_logoSpeed > 0.0f) {
    // The first swing past the rest position is limited by the room below the logo and by its own
    // height. With 120 pixels of room and a height of 80 the target is 80. The other branch
    // mirrors this for a logo rising from below.
    m_logoTarget = std::min(screen.bottom - logo.bottom, height);
    placement.SetTranslationY(screen.top - logo.bottom);
  } else {
    m_logoTarget = -std::min(logo.top - screen.top, height);
    placement.SetTranslationY(screen.bottom - logo.top);
  }
}

// Moves at constant speed and turns at the target, each swing being the last one times the ratio.
// From 80 with a ratio of 0.5 the turns are at 80, -40, 20, -10, 5 and -2.5; on reaching 1.25 the
// next would be under one pixel, so the logo stops at its rest position 0. It settles only with a
// ratio below 1.
void MWCreditsScreen::MoveLogo(float dt) {
  if (std::fabs(m_logoSpeed) <= c_Epsilon)
    return;
  tsr::RectPlacement& placement = m_logo->GetSprite()->Placement();
  float y = placement.GetTranslation().y + dt * m_logoSpeed;
  if ((m_logoSpeed > 0.0f && y >= m_logoTarget) || (m_logoTarget < 0.0f && y <= m_logoTarget)) {
    const float next = -m_logoTarget * m_bounceRatio;
    if (std::fabs(next) < 1.0f) {
      m_logoSpeed = 0.0f;
      y = 0.0f;
    } else {
      m_logoSpeed = -m_logoSpeed;
      // Any overshoot of the step is dropped, so a long frame cannot carry the logo past its
      // turning point.
      y = m_logoTarget;
    }
    m_logoTarget = next;
  }
  placement.SetTranslationY(y);
}

void MWCreditsScreen::Recreate(tsr::ProgressInfo progress) {
  // The replacement is built from the same settings path and runs the whole constructor, so a
  // moving logo makes its entrance again.
  const tsr::RefCounterPtr<MWCreditsScreen> replacement =
      new MWCreditsScreen(GetContext(), progress, tsr::XmlPath(GetObjectNode().GetPath()));
  HandleRecreate(replacement.Get());
}

void MWCreditsScreen::CalcScene() {
  int major = 0, minor = 0, build = 0;
  tsr::GameEngine::GetGameVersion(major, minor, build);
  for (size_t i = 0; i < m_versions.size(); ++i)
    m_versions[i]->GetText().SetText(
        tsr::FormatVersionTemplate(m_versionTemplates[i]->GetText().GetText(), major, minor, build));

  const float dt = GetClock().GetTimeDelta();
  MoveLogo(dt);
  if (const tsr::RefCounterPtr<tsr::Sprite> ship = m_ship->GetSprite())
    m_sway.Step(*ship, dt);
  TModalScreen::CalcScene();
}

} // namespace Mirewood
