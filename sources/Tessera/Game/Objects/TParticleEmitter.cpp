/*
 * Places a particle emitter in a screen, with optional random position, travel path and sound. The
 * constructor gets the effects file through a cache shared per renderer, creates one emitter from
 * it and then the travel animation, which needs the emitter's placement. CalcScene advances both
 * by the chosen clock. The emitter reports starts and restarts back to this object, which plays
 * the sound and, on a restart, sets the position anew.
 */
#include <Tessera/Game/Objects/TParticleEmitter.h>

#include <Tessera/Config/XmlValue.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/Objects/CachedParticleEmitter.h>
#include <Tessera/Game/Objects/ParticleEffectCache.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/RendererClock.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/StringUtility.h>
#include <Tessera/Particles/DisabledParticleEffectsFile.h>

#include <vector>

namespace tsr {

const wchar_t* const c_Xml_ParticleSource = L"Source{os}";
const wchar_t* const c_Xml_ParticleOptional = L"Optional";

namespace {
const wchar_t* const c_Xml_AlwaysActive = L"AlwaysActive";
const wchar_t* const c_Xml_EmitterName = L"EmitterName";
const wchar_t* const c_Xml_RandomPos = L"RandomPos";
const wchar_t* const c_Xml_Scale = L"Scale{os}";
const wchar_t* const c_Xml_StartDelay = L"StartDelay";
const wchar_t* const c_Xml_RestartPeriod = L"RestartPeriod";
const wchar_t* const c_Xml_RestartNotAliveDelay = L"RestartNotAliveDelay";
const wchar_t* const c_Xml_TravelPath = L"TravelPath";
const wchar_t* const c_Xml_TravelMode = L"TravelMode";
const wchar_t* const c_Xml_TravelSpeed = L"TravelSpeed";
} // namespace

// "true" means the same as "screen"; empty or unknown text turns random placement off.
e_EmitterRandomPos StringToEmitterRandomPos(const std::wstring& text) {
  if (text == L"world")
    return e_EmitterRandomPos_World;
  if (text == L"screen" || text == L"true")
    return e_EmitterRandomPos_Screen;
  if (text == L"parent")
    return e_EmitterRandomPos_Parent;
  return e_EmitterRandomPos_None;
}

TParticleEmitter::TParticleEmitter(Screen& screen, SettingsNode& node)
    : TObject(screen, node), m_cache(impl::ParticleEffectCache::GetInstance(screen.GetRenderer())) {
  try {
    // An always active emitter runs on the renderer's main clock and so does not depend on the
    // screen's clock.
    m_clock =
        node.Get<bool>(c_Xml_AlwaysActive, false) ? &screen.GetRenderer().GetMainClock() : &screen.GetClock();
    CreateParticleEmitter(node, m_emitter, m_randomPos);
    // The travel starts from the emitter's loaded position, so the emitter has to be complete by
    // now.
    CreateTravel(node, *m_emitter, m_travel);
    RefCounterPtr<SettingsNode> soundNode;
    if (node.GetChild(L"Sound", true, soundNode))
      m_sound = new TSonoSound(e_SonoEventType_SoundEffect, screen, *soundNode);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the cache instance taken in the
    // initializer list has to be given back here. The emitter is dropped before the cache it came
    // from.
    m_travel = nullptr;
    m_emitter = nullptr;
    impl::ParticleEffectCache::ReleaseInstance(screen.GetRenderer(), m_cache);
    m_cache = nullptr;
    throw;
  }
  m_emitter->Placement().SetPositionCensor(AsPositionCensor());
  // Keeps slow movement smooth instead of snapping it to whole positions.
  m_emitter->Placement().SetMaintainIntegerPosition(false);
  // Registered after the last step that is guarded above, so the catch block has no sink to
  // remove.
  m_emitter->AddSink(*this);
}

TParticleEmitter::~TParticleEmitter() {
  // The emitter is reference counted and may live on elsewhere, so its pointers back to this
  // object are cleared first.
  if (m_emitter) {
    m_emitter->Placement().SetPositionCensor(nullptr);
    m_emitter->RemoveSink(*this);
  }
  impl::ParticleEffectCache::ReleaseInstance(GetScreen().GetRenderer(), m_cache);
  m_sound = nullptr;
  m_clock = nullptr;
  m_travel = nullptr;
  m_emitter = nullptr;
}

void TParticleEmitter::PlaySound() {
  if (m_sound)
    m_sound->PlaySound(false);
}

void TParticleEmitter::CreateParticleEmitter(SettingsNode& node, RefCounterPtr<ParticleEmitter>& emitter,
                                             e_EmitterRandomPos& randomPos) {
  RefCounterPtr<ParticleEffectsFile> file;
  std::wstring source;
  // An optional effect on a slow machine gets a disabled file instead. The source is not read in
  // that case, so a missing one goes unnoticed there.
  if (GameContext::IsLowPerformanceStatic() && node.Get<bool>(c_Xml_ParticleOptional, false)) {
    file = new DisabledParticleEffectsFile(GetScreen().GetRenderer());
  } else {
    source = node.GetString(c_Xml_ParticleSource, L"");
    if (source.empty())
      node.ThrowInvalidChildException(c_Xml_ParticleSource);
    m_cache->GetEffectsFile(ResourceLocator(source), file);
  }

  std::string name = CharConv::WToU8(node.GetString(c_Xml_EmitterName, L""));
  // Without a name the last emitter in the file is used: with three emitters, index 2. The test
  // for 0 also keeps count - 1 from wrapping around.
  if (name.empty()) {
    const unsigned long count = file->GetEmitterCount();
    if (count == 0)
      ExceptionStream() << L"Particle effects file has no emitters: '" << source << L"'." << ExceptionEnd;
    name = file->GetEmitterName(count - 1);
  }
  RefCounterPtr<ParticleEmitter> created;
  file->CreateEmitter(name, created);

  LoadRectPlacement(node, created->Placement());
  randomPos = StringToEmitterRandomPos(node.GetString(c_Xml_RandomPos, L""));
  created->SetScaling(node.Get<float>(c_Xml_Scale, 1.0f));
  created->SetStartDelay(node.Get<float>(c_Xml_StartDelay, 0.0f));
  created->SetRestartPeriod(node.Get<float>(c_Xml_RestartPeriod, 0.0f));
  created->SetRestartDelay(node.Get<float>(c_Xml_RestartNotAliveDelay, -1.0f));
  created->SetSpecialParameters(node);
  // Handed out only when fully configured, so an exception above leaves the caller's pointer
  // untouched.
  emitter = created;
}

void TParticleEmitter::CreateTravel(SettingsNode& node, ParticleEmitter& emitter,
                                    RefCounterPtr<AnimateTraveling>& travel) {
  std::vector<std::wstring> items;
  const std::wstring text = node.GetString(c_Xml_TravelPath, L"");
  if (!text.empty())
    WStringUtility::Tokenize(text, items);
  std::vector<PointT<float>> path;
  // Items are taken in pairs and a leftover is ignored: 10, 20 and 30 give the single step (10,
  // 20). A number that cannot be read counts as 0, so the following pairs keep their alignment.
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
    PointT<float> step(0, 0);
    if (!FromXml(items[i], step.x))
      step.x = 0;
    if (!FromXml(items[i + 1], step.y))
      step.y = 0;
    path.push_back(step);
  }
  // No path means no travel, and the other methods take a null m_travel as a resting emitter.
  if (path.empty()) {
    travel = nullptr;
    return;
  }
  const e_TravelMode mode = StringToTravelMode(node.GetString(c_Xml_TravelMode, L""));
  const float speed = node.Get<float>(c_Xml_TravelSpeed, 0.0f);
  travel = new AnimateTraveling(mode, emitter.Placement().GetPosition(false), speed, path);
}

// Moves the emitter to an evenly distributed point in the area its mode names. Mode none returns
// before any random number is drawn, so such emitters do not disturb the random sequence.
void TParticleEmitter::UpdateRandomPos(ParticleEmitter& emitter) {
  RectT<float> area;
  switch (m_randomPos) {
  case e_EmitterRandomPos_None:
    return;
  case e_EmitterRandomPos_World:
    area = GetScreen().GetWorldProjection().GetWorldRect();
    break;
  case e_EmitterRandomPos_Screen:
    GetScreen().GetProjectedRect(area);
    break;
  case e_EmitterRandomPos_Parent:
    // An object without a parent falls back to the screen rectangle.
    if (GetParent())
      GetParent()->GetParentObjectRect(area);
    else
      GetScreen().GetScreenRect(area);
    break;
  }
  // The drawn point is already a full position, so the origin read from the settings is replaced
  // before it is set.
  emitter.Placement().SetPositionOrigin(RelPosOrigin());
  // The first draw gives y, the second x.
  const double fy = GameRandom::Uniform();
  // Separate statements fix the order of the draws, which the evaluation of function arguments
  // would leave open.
  const double fx = GameRandom::Uniform();
  // With left 100, right 300 and fx 0.25, x becomes 100 + 200 * 0.25 = 150.
  const PointT<float> position(static_cast<float>(area.left + (area.right - area.left) * fx),
                               static_cast<float>(area.top + (area.bottom - area.top) * fy));
  emitter.Placement().SetPosition(position);
}

TObject* TParticleEmitter::Clone() const {
  return new TParticleEmitter(GetScreen(), GetObjectNode());
}

// Rewinds particles and path together so that they start in step again.
void TParticleEmitter::Reset() {
  m_emitter->Reset();
  if (m_travel)
    m_travel->GoToStart();
}

void TParticleEmitter::CalcScene() {
  // Done in the first frame and not in the constructor, because a parent is set only after
  // construction and the parent mode needs it.
  if (m_randomPos != e_EmitterRandomPos_None && m_firstFrame) {
    m_firstFrame = false;
    UpdateRandomPos(*m_emitter);
  }
  const float dt = m_clock->GetTimeDelta();
  // When the emitter reports false, the travel does not advance either in this frame.
  if (!m_emitter->Animate(dt))
    return;
  // At the end of the path only emission stops; the emitter is still animated and drawn, so
  // particles already in flight can finish.
  if (m_travel && !m_travel->Animate(*m_emitter, dt, nullptr))
    m_emitter->SetEmitting(false);
}

void TParticleEmitter::Render() {
  m_emitter->Render();
}

void TParticleEmitter::SetClock(RendererClock& clock) {
  m_clock = &clock;
}

// The position is left alone here, since CalcScene has already chosen the first one.
void TParticleEmitter::OnParticleEmitterStarted(ParticleEmitter& /*emitter*/) {
  PlaySound();
}

void TParticleEmitter::OnParticleEmitterRestarted(ParticleEmitter& emitter) {
  PlaySound();
  // A random emitter draws a new point, which becomes the start of its path. Otherwise the emitter
  // goes back to the stored start and the path is rewound; without that, the new run would begin
  // where the last one ended.
  if (m_randomPos != e_EmitterRandomPos_None) {
    UpdateRandomPos(emitter);
    if (m_travel)
      m_travel->SetStartPosition(emitter.Placement().GetPosition(false));
  } else if (m_travel) {
    emitter.Placement().SetPosition(m_travel->GetStartPosition());
    m_travel->GoToStart();
  }
}

void TParticleEmitter::CacheParticleEmitter(GameContext& context, SettingsNode& node,
                                            RefCounterPtr<RefCounter>& out) {
  // Handed back as a plain RefCounter, so the caller can hold the cached object without knowing
  // its type.
  out = new CachedParticleEmitter(context, node);
}

} // namespace tsr
