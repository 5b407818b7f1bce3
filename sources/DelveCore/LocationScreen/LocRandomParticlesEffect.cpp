/*
 * Spawns particle emitters at random times and places over the ghost world. The constructor turns
 * each found emitter into a disabled pattern with its own timer. CalcScene advances the timers,
 * and CreateEmitter picks a level, restarts the timer and adds a clone to that level's list.
 * Render draws the list of the requested level.
 */
#include <DelveCore/Location/LocationInfoScreen.h>
#include <DelveCore/Location/RandomRange.h>
#include <DelveCore/LocationScreen/LocRandomParticlesEffect.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Particles/ParticleEmitter.h>

namespace DelveCore {

namespace {

float Width(const tsr::RectT<float>& r) {
  return r.right - r.left;
}

} // namespace

LocRandomParticlesEffect::LocRandomParticlesEffect(LocationInfoScreen& screen)
    : m_screen(&screen), m_levels(static_cast<std::size_t>(screen.GetFrontLevel() + 1)) {
  for (const tsr::RefCounterPtr<tsr::TParticleEmitter>& emitter :
       screen.FindExtraObjects<tsr::TParticleEmitter>(L"GhostWorld")) {
    emitter->SetEnabled(false);
    FactoryInfo factory;
    factory.pattern = emitter;
    factory.startPeriodMin = emitter->GetObjectNode().Get<float>(L"StartPeriodMin", factory.startPeriodMin);
    factory.startPeriodMax = emitter->GetObjectNode().Get<float>(L"StartPeriodMax", factory.startPeriodMax);
    factory.period = RandomBetween(factory.startPeriodMin, factory.startPeriodMax);
    // Starting at the minimum shortens the first wait: with the default 5 to 10 and a period of 8,
    // the first emitter comes after 3.
    factory.elapsed = factory.startPeriodMin;
    m_factories.push_back(factory);
  }
}

LocRandomParticlesEffect::~LocRandomParticlesEffect() = default;

const tsr::FadingEffectList& LocRandomParticlesEffect::GetLevelEffects(int level) const {
  // Throws std::out_of_range for a level outside the list, also for a negative one, which the cast
  // turns into a huge index.
  return m_levels.at(static_cast<std::size_t>(level));
}

void LocRandomParticlesEffect::CalcScene(float dt) {
  for (FactoryInfo& factory : m_factories) {
    factory.elapsed += dt;
    if (factory.elapsed >= factory.period)
      CreateEmitter(factory);
  }
  for (tsr::FadingEffectList& level : m_levels)
    level.CalcScene();
}

void LocRandomParticlesEffect::CreateEmitter(FactoryInfo& factory) {
  const int front = m_screen->GetFrontLevel();
  const int first = front + 1 >= 3 ? m_screen->GetBackLevel() + 1 : m_screen->GetBackLevel();
  const ParallaxCoord& coord = m_screen->GetParallaxCoord();
  float total = 0;
  for (int level = first; level <= front; ++level)
    total += Width(coord.GetWorldRect(level));
  // Picks a level with a chance in proportion to its width. For widths 1500 and 2000 and a draw of
  // 0.6, q is 2100, then 600, then below 0, so the second is chosen. Should rounding leave q above
  // 0, the front level stands.
  float q = RandomUnit() * total;
  int chosen = front;
  for (int level = first; level <= front; ++level) {
    q -= Width(coord.GetWorldRect(level));
    if (q <= 0) {
      chosen = level;
      break;
    }
  }
  const tsr::RectT<float> world = coord.GetWorldRect(chosen);
  const int candidates = front - first + 1;
  factory.elapsed = 0;
  // A wider level shortens the next wait: two candidates, a standard width of 1000 and a chosen
  // width of 4000 give k 0.5, so a drawn 8 becomes 4.
  const float k =
      Width(world) > 0 ? static_cast<float>(candidates) * coord.GetStandardSize().x / Width(world) : 1.0f;
  factory.period = RandomBetween(factory.startPeriodMin, factory.startPeriodMax) * k;

  const tsr::RefCounterPtr<tsr::TParticleEmitter> clone =
      static_cast<tsr::TParticleEmitter*>(factory.pattern->Clone());
  clone->SetEnabled(true);
  const float y = RandomBetween(world.top, world.bottom);
  const float x = RandomBetween(world.left, world.right);
  clone->GetEmitter()
      .Placement()
      .SetPositionOrigin(tsr::RelPosOrigin())
      .SetPosition(tsr::PointT<float>(x, y));
  m_levels[static_cast<std::size_t>(chosen)].Add(*clone);
}

void LocRandomParticlesEffect::Render(e_RenderZOrder pass, int level) {
  if (pass != e_RenderZOrder_LevelTop || level < 0 || static_cast<std::size_t>(level) >= m_levels.size())
    return;
  m_levels[static_cast<std::size_t>(level)].Render();
}

} // namespace DelveCore
