/*
 * Keeps a set of mist clouds drifting across the front level and the one behind it. The
 * constructor collects picture templates, reads the settings, picks one wind direction for the
 * whole effect and fills the levels. CalcScene moves the clouds and swaps each one that has left
 * for a new one on the same level, so their number stays constant. Render draws those of the
 * requested level.
 */
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationInfoScreen.h>
#include <DelveCore/Location/RandomRange.h>
#include <DelveCore/LocationScreen/LocMistEffect.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteAnimator.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <cmath>
#include <utility>

namespace DelveCore {

LocMistEffect::LocMistEffect(Location& location) : m_screen(location.GetScreen()) {
  if (m_screen) {
    for (const tsr::RefCounterPtr<tsr::TImage>& image : m_screen->FindExtraObjects<tsr::TImage>(L"Mist")) {
      // NewCloud uses the sprite of its pattern without a check, so pictures without one are kept
      // out.
      if (image->GetSprite())
        m_templates.push_back(image);
    }
  }
  ReadSettings();
  m_wind = (tsr::GameRandom::Rand() & 1) ? 1 : -1;
  CreateInitialMist();
}

LocMistEffect::~LocMistEffect() = default;

void LocMistEffect::ReadSettings() {
  const tsr::RefCounterPtr<tsr::SettingsNode> node = tsr::EasySettings(L"project/Effects/GhostWorldMist");
  cloudCount = node->Get<int>(L"CloudCount", cloudCount);
  scaleMin = node->Get<float>(L"ScaleMin", scaleMin);
  scaleMax = node->Get<float>(L"ScaleMax", scaleMax);
  alphaMin = node->Get<float>(L"AlphaMin", alphaMin);
  alphaMax = node->Get<float>(L"AlphaMax", alphaMax);
  // Speeds are kept as magnitudes, because the direction comes from m_wind alone.
  flySpeedMin = std::fabs(node->Get<float>(L"FlySpeedMin", flySpeedMin));
  flySpeedMax = std::fabs(node->Get<float>(L"FlySpeedMax", flySpeedMax));
  if (flySpeedMax < flySpeedMin)
    std::swap(flySpeedMin, flySpeedMax);
}

void LocMistEffect::CreateInitialMist() {
  // Without pictures there is nothing to draw a cloud with.
  if (!m_screen || m_templates.empty())
    return;
  const int front = m_screen->GetFrontLevel();
  const int back = front - 1;
  const ParallaxCoord& coord = m_screen->GetParallaxCoord();
  const auto width = [&](int level) {
    const tsr::RectT<float> w = coord.GetWorldRect(level);
    return w.right - w.left;
  };
  // A single level takes the full cloudCount without scaling by width.
  if (back < 0) {
    for (int i = 0; i < cloudCount; ++i)
      m_clouds.push_back(NewCloud(front, true));
    return;
  }
  // The count grows with the front level's width, and the back level gets its share by width. With
  // 5 clouds, a standard width of 1000, a front of 2000 and a back of 1500, n is 5 and m is 3.75
  // cut to 3.
  const int n =
      static_cast<int>(static_cast<float>(cloudCount) * width(front) / coord.GetStandardSize().x * 0.5f);
  const int m = width(front) > 0 ? static_cast<int>(static_cast<float>(n) * width(back) / width(front)) : 0;
  for (int i = 0; i < n; ++i)
    m_clouds.push_back(NewCloud(front, true));
  for (int i = 0; i < m; ++i)
    m_clouds.push_back(NewCloud(back, true));
}

LocMistEffect::Cloud LocMistEffect::NewCloud(int level, bool initial) const {
  const tsr::RectT<float> world = m_screen->GetParallaxCoord().GetWorldRect(level);
  Cloud cloud;
  cloud.level = level;
  const tsr::TImage& pattern =
      *m_templates[static_cast<std::size_t>(tsr::GameRandom::Rand()) % m_templates.size()];
  cloud.image = static_cast<tsr::TImage*>(pattern.Clone());
  cloud.image->SetEnabled(true);
  tsr::Sprite& sprite = *cloud.image->GetSprite();
  sprite.Placement().SetPositionOrigin(tsr::RelPosOrigin());
  const float scale = RandomBetween(scaleMin, scaleMax);
  sprite.SetScaling(scale, scale);
  sprite.SetAlpha(RandomBetween(alphaMin, alphaMax));
  const float w = static_cast<float>(sprite.GetWidth()) * scale;
  const float h = static_cast<float>(sprite.GetHeight()) * scale;
  // Up to half the cloud may hang over the top or bottom edge: for a level from 0 to 600 and a
  // height of 200, y runs from -100 to 500.
  const float top = world.top - 0.5f * h;
  const float y = RandomBetween(top, world.bottom - 0.5f * h);
  float x = RandomBetween(world.left - w, world.right);
  // A replacement starts just outside the edge the wind blows from, so it drifts into view.
  if (!initial)
    x = m_wind > 0 ? world.left - w : world.right;
  sprite.Placement().SetPosition(tsr::PointT<float>(x, y));
  const tsr::RectT<float> front = m_screen->GetParallaxCoord().GetWorldRect(m_screen->GetFrontLevel());
  const float frontWidth = front.right - front.left;
  const float speed = RandomBetween(flySpeedMin, flySpeedMax);
  // Scaled so that a given speed crosses either level's width in the same time: 80 on a front of
  // 2000 becomes 60 on a back of 1500.
  cloud.speed = frontWidth > 0 ? speed * (world.right - world.left) / frontWidth : speed;
  return cloud;
}

bool LocMistEffect::HasLeft(const Cloud& cloud) const {
  const tsr::RectT<float> world = m_screen->GetParallaxCoord().GetWorldRect(cloud.level);
  const tsr::Sprite& sprite = *cloud.image->GetSprite();
  const float left = sprite.Placement().GetPosition(false).x;
  // The trailing edge decides: the scaled right edge when drifting left, the left edge when
  // drifting right.
  if (m_wind < 0)
    return world.left >= left + static_cast<float>(sprite.GetWidth()) * sprite.GetScaling().x;
  return left >= world.right;
}

void LocMistEffect::CalcScene(float dt) {
  for (Cloud& cloud : m_clouds) {
    tsr::AnimatePosition(*cloud.image->GetSprite(), static_cast<float>(m_wind) * cloud.speed, 0.0f, dt);
    if (HasLeft(cloud))
      cloud = NewCloud(cloud.level, false);
  }
}

void LocMistEffect::Render(e_RenderZOrder pass, int level) {
  if (pass != e_RenderZOrder_LevelTop)
    return;
  for (const Cloud& cloud : m_clouds) {
    if (cloud.level == level)
      cloud.image->Render();
  }
}

} // namespace DelveCore
