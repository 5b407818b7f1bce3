/*
 * Shows a background layer as an image that can also act as a cover and be taken away. RemoveCover
 * either removes it at once or starts a screen effect and waits for OnLocEffectOver; both ways end
 * in CoverRemoved, which makes the object no longer exist. The existing and hidden flags together
 * decide whether the image is visible. Resetting or loading state first drops a running effect, so
 * its end cannot remove the cover afterwards.
 */
#include <DelveCore/Location/LocBackground.h>

#include <DelveCore/Location/LocEffectList.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Config/SettingsNode.h>

namespace DelveCore {

LocBackground::LocBackground(LocLayer& layer) : m_image(new LocImage(layer, 0, nullptr, nullptr)) {
  m_image->SetInterpolation(tsr::e_Interpolation_Nearest);
}

LocBackground::~LocBackground() {
  // The effect may outlive this object and must not keep a sink that is gone.
  if (m_removeCoverEffect)
    m_removeCoverEffect->RemoveSink(*this);
}

void LocBackground::InitializeRendering(LocationInfoScreen& screen) {
  LocObject::InitializeRendering(screen);
  m_image->InitializeRendering(screen, GetPivot());
}

void LocBackground::ResetRendering() {
  LocObject::ResetRendering();
  m_image->ResetRendering();
  // The cover stays as it is.
  DropRemoveCoverEffect(false);
}

void LocBackground::ResetGameState() {
  DropRemoveCoverEffect(true);
  LocObjectImpl::ResetGameState();
}

void LocBackground::LoadGameState(const tsr::SettingsNode& node) {
  DropRemoveCoverEffect(true);
  LocObjectImpl::LoadGameState(node);
}

void LocBackground::DropRemoveCoverEffect(bool stop) {
  if (!m_removeCoverEffect)
    return;
  // The local reference keeps the effect alive after the member is cleared. The sink is removed
  // before the effect is stopped, so stopping it cannot report back here and remove the cover.
  const tsr::RefCounterPtr<LocEffect> effect = m_removeCoverEffect;
  m_removeCoverEffect = nullptr;
  effect->RemoveSink(*this);
  LocationInfoScreen* screen = GetScreen();
  if (stop && screen)
    screen->Effects().RemoveEffect(effect.Get());
}

LocGraphic* LocBackground::GetImage() const {
  return m_image.Get();
}

bool LocBackground::HitTestLocObject(const tsr::PointT<float>& point, e_HitTestReason /*reason*/) {
  // A plain background lets the click through; only an active cover or a click site answers.
  if (!m_existing || m_hidden || !(IsCoverActive() || IsClickSite()))
    return false;
  return m_image->HitTest(point);
}

LocLayer* LocBackground::GetLayer() const {
  return &m_image->GetLayer();
}

std::wstring LocBackground::GetReferenceName(bool full) const {
  return m_image->GetLayer().GetName(full);
}

tsr::RectT<float> LocBackground::GetPosition() const {
  return m_image->GetPosition();
}

int LocBackground::GetParallaxLevel() const {
  return m_image->GetLayer().GetParallaxLevel();
}

int LocBackground::GetExtractId() const {
  return m_image->GetLayer().GetExtractId();
}

bool LocBackground::IsAutoMaskNeeded() const {
  return (m_image->GetImageStyle() & LocImageStyleHitMask) != 0 || IsClickSite();
}

void LocBackground::LoadSettings(const tsr::SettingsNode& node) {
  LocObjectSettings::LoadSettings(node);
  // This sets or clears the style, so a prepared cover is included to keep its hit mask when
  // settings are loaded after PrepareCover.
  m_image->SetImageStyle(LocImageStyleHitMask, IsClickSite() || m_preparedCover);
}

void LocBackground::SetExisting(bool existing) {
  m_existing = existing;
  UpdateVisibility();
}

void LocBackground::SetHidden(bool hidden) {
  m_hidden = hidden;
  UpdateVisibility();
}

void LocBackground::UpdateVisibility() {
  // The flags are independent: clearing hidden on a removed cover does not bring it back.
  m_image->SetVisible(m_existing && !m_hidden);
}

void LocBackground::PrepareCover() {
  m_preparedCover = true;
  m_image->SetImageStyle(LocImageStyleHitMask, true);
}

void LocBackground::SetCoverActive(bool active) {
  m_coverActive = active;
  ShowAdviceEffect(active, e_AdviceType_Cover);
}

void LocBackground::RemoveCover() {
  // A removal is already running, and a second call must not start another effect.
  if (m_removeCoverEffect)
    return;
  tsr::RefCounterPtr<LocEffect> effect;
  if (LocationInfoScreen* screen = GetScreen())
    screen->StartRemoveCoverEffect(*this, effect);
  // With no screen, no effect or one already over, there is no end to wait for, so the cover goes
  // at once. Otherwise m_coverActive is left alone and the cover can still be hit while the effect
  // runs.
  if (effect && !effect->IsEffectOver()) {
    m_removeCoverEffect = effect;
    m_removeCoverEffect->AddSink(*this);
    return;
  }
  CoverRemoved();
}

void LocBackground::OnLocEffectOver(LocEffect& effect) {
  effect.RemoveSink(*this);
  if (m_removeCoverEffect.Get() == &effect)
    m_removeCoverEffect = nullptr;
  CoverRemoved();
}

void LocBackground::CoverRemoved() {
  // Holds a reference so that the object lives until this method is done.
  const tsr::RefCounterPtr<LocObject> hold(this);
  m_coverActive = false;
  SetExisting(false);
}

} // namespace DelveCore
