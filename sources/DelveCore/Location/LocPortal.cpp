/*
 * Shows the portal as a cloned particle emitter, switches its sound events and tests hits against
 * a circle. The layer's events drive calculation and drawing from construction to destruction, but
 * they have no effect until InitializeRendering supplies the emitter. That step also reads the
 * final diameter and cursor name from the emitter's settings.
 */
#include <DelveCore/Location/LocPortal.h>

#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Sound/SonoSoundEngine.h>

namespace DelveCore {

namespace {

const int c_EnvironmentStart = 17;
const int c_EnvironmentStop = 18;

} // namespace

LocPortal::LocPortal(LocLayer& layer, LocWarningList* warnings)
    : m_layer(&layer), m_image(new LocImage(layer, 0, nullptr, warnings)),
      m_diameter(layer.GetPosition().right - layer.GetPosition().left) {
  SetInitiallyExisting(false);
  m_layer->GetEvents().AddSink(*this);
}

LocPortal::~LocPortal() {
  m_layer->GetEvents().RemoveSink(*this);
}

LocGraphic* LocPortal::GetImage() const {
  return m_image.Get();
}

tsr::PointT<float> LocPortal::GetCenter() const {
  const tsr::RectT<float> rect = GetPosition();
  return tsr::PointT<float>((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// Compares squares, so no root is needed, and the edge counts as inside. With diameter 100, a
// point 30 across and 40 down from the centre gives 2500 against 2500 and hits.
bool LocPortal::HitTestLocObject(const tsr::PointT<float>& point, e_HitTestReason /*reason*/) {
  if (!m_existing || IsHidden())
    return false;
  const tsr::PointT<float> center = GetCenter();
  const float dx = point.x - center.x;
  const float dy = point.y - center.y;
  const float radius = m_diameter / 2;
  return dx * dx + dy * dy <= radius * radius;
}

bool LocPortal::GetCursor(std::wstring& cursor, bool /*taskActive*/) {
  cursor = m_cursorName;
  return true;
}

// Without an emitter only the flag is stored, and InitializeRendering picks it up for the
// emission. The start event needs a running location loop, while the stop event is sent
// regardless. Repeated calls with the same value send their event again.
void LocPortal::SetExisting(bool existing) {
  m_existing = existing;
  if (!m_emitter)
    return;
  m_emitter->GetEmitter().SetEmitting(m_existing);
  LocationInfoScreen* screen = GetScreen();
  if (!screen)
    return;
  if (m_existing && screen->IsLocationLoopRunning())
    screen->GetSound().SonoEngine().SonoEvent(std::wstring(L"ghostportal"), c_EnvironmentStart);
  else if (!m_existing)
    screen->GetSound().SonoEngine().SonoEvent(std::wstring(L"stop_ghostportal"), c_EnvironmentStop);
}

void LocPortal::InitializeRendering(LocationInfoScreen& screen) {
  LocObject::InitializeRendering(screen);
  m_emitter = screen.CloneExtraObject<tsr::TParticleEmitter>(L"GhostPortal_" +
                                                             tsr::PlatformIdString(tsr::PlatformId()));
  tsr::ParticleEmitter& emitter = m_emitter->GetEmitter();
  emitter.Placement().SetPositionOrigin(tsr::RelPosOrigin()).SetPosition(GetCenter());
  emitter.SetEmitting(m_existing);
  const tsr::SettingsNode& node = m_emitter->GetObjectNode();
  m_diameter = node.Get<float>(L"Diameter", m_diameter);
  m_cursorName = node.GetString(L"CursorName", std::wstring());
}

void LocPortal::ResetRendering() {
  LocObject::ResetRendering();
  // From here on SetExisting sends no sound events, and the scene callbacks do nothing.
  m_emitter = nullptr;
}

void LocPortal::OnCalcScene(LocLayer& /*layer*/, float /*elapsed*/) {
  if (m_emitter)
    m_emitter->CalcScene();
}

// Does not test m_existing: ending the portal stops the emission, while the emitter is still
// calculated and drawn.
void LocPortal::OnRenderScene(LocLayer& /*layer*/, e_RenderZOrder order) {
  if (order == e_RenderZOrder_OverlayTop && m_emitter)
    m_emitter->Render();
}

} // namespace DelveCore
