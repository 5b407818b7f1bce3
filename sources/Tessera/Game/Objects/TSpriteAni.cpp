#include <Tessera/Game/Objects/TSpriteAni.h>

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>

namespace tsr {

TSpriteAni::TSpriteAni(Screen& screen, SettingsNode& node) : TSpriteBase(screen, node) {
  RefCounterPtr<Sprite> sprite;
  CreateSprite(node, sprite);
  // A "Sound" child needs the sound objects, which this type does not play yet.
  CreateAnimation(node, *sprite);
  m_animation->Placement().SetPositionCensor(AsPositionCensor());
}

TSpriteAni::~TSpriteAni() {
  m_animation->Placement().SetPositionCensor(nullptr);
  m_animation = nullptr;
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
}

void TSpriteAni::CalcScene() {
  m_animation->Animate();
}

void TSpriteAni::Render() {
  m_animation->Render();
}

RefCounterPtr<Sprite> TSpriteAni::GetSprite() const {
  return &m_animation->GetSprite();
}

namespace impl {

std::wstring TSpriteAniFactory::GetObjectTypeName() const {
  return c_TObjectTypeTSpriteAni;
}

void TSpriteAniFactory::CreateTObject(Screen& screen, SettingsNode& node, ProgressInfo /*progress*/,
                                      RefCounterPtr<TObject>& object) const {
  object = new TSpriteAni(screen, node);
}

} // namespace impl

} // namespace tsr
