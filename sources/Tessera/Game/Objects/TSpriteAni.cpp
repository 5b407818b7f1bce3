/*
 * Shows an animated sprite with an optional sound that follows the animation. The constructor
 * builds the sprite first, since the animation wraps it, and loads the sound from a "Sound" child
 * node. On each CalcScene the animation advances, and the sound is then started or stopped
 * according to whether the animation is over.
 */
#include <Tessera/Game/Objects/TSpriteAni.h>

#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>

namespace tsr {

TSpriteAni::TSpriteAni(Screen& screen, SettingsNode& node) : TSpriteBase(screen, node) {
  RefCounterPtr<Sprite> sprite;
  CreateSprite(node, sprite);
  LoadSound(node, m_sound);
  CreateAnimation(node, *sprite);
  m_animation->Placement().SetPositionCensor(AsPositionCensor());
}

TSpriteAni::~TSpriteAni() {
  m_animation->Placement().SetPositionCensor(nullptr);
  m_sound = nullptr;
  m_animation = nullptr;
}

void TSpriteAni::LoadSound(SettingsNode& node, RefCounterPtr<TSonoSound>& sound) {
  RefCounterPtr<SettingsNode> child;
  if (!node.GetChild(L"Sound", true, child))
    return;
  sound = new TSonoSound(GetScreen(), *child);
  // Does nothing while the screen is inactive; CalcScene asks again on later frames.
  sound->PlaySound(true);
}

void TSpriteAni::CreateAnimation(const SettingsNode& node, Sprite& sprite) {
  m_animation = new SpriteAnimation(GetScreen().GetClock(), sprite);
  m_animation->SetRotateSpeed(node.Get(L"RotateSpeed", 0.0f));
  m_animation->SetAlphaChangeSpeed(node.Get(L"AlphaSpeed", 0.0f));
  m_animation->SetFrameRate(node.Get(L"FrameRate{os}", 0.0f));
  const float delay = node.Get(L"LoopDelay", 0.0f);
  m_animation->SetFrameLoop(node.Get(L"Loop", true), delay);
}

void TSpriteAni::UpdateLocalizedResources() {
  UpdateSpriteLocalization(GetObjectNode(), m_animation->GetSprite());
}

TObject* TSpriteAni::Clone() const {
  return new TSpriteAni(GetScreen(), GetObjectNode());
}

void TSpriteAni::Reset() {
  m_animation->Reset();
  // Stopping also clears the sound's playing flag, so the next CalcScene can start it from the
  // beginning along with the animation.
  if (m_sound)
    m_sound->StopSound();
}

void TSpriteAni::CalcScene() {
  m_animation->Animate();
  if (!m_sound)
    return;
  if (m_animation->IsAnimationOver())
    m_sound->StopSound();
  else
    m_sound->PlaySound(true);
}

void TSpriteAni::Render() {
  if (m_sound)
    m_sound->Render();
  m_animation->Render();
}

RefCounterPtr<Sprite> TSpriteAni::GetSprite() const {
  return &m_animation->GetSprite();
}

} // namespace tsr
