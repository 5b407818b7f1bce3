/*
 * Draws a sprite that follows the mouse and plays particle effects on mouse clicks. The emitters
 * built in the constructor serve as prototypes: a button press picks one by the type of the object
 * hit and adds a clone to the running effects. CalcScene then moves the sprite and the running
 * effects to the mouse position and drops effects that have died, and Render draws what is left.
 */
#include <Tessera/Game/Objects/TCursor.h>

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Graphics/CoordConv.h>
#include <Tessera/Graphics/CoordParser.h>
#include <Tessera/Window/Window.h>

namespace tsr {

TCursor::TCursor(Screen& screen, SettingsNode& node) : TObject(screen, node) {
  m_spriteObject = new TSpriteAni(screen, node);
  Sprite& sprite = *m_spriteObject->GetSprite();
  // Only the numbers count; an origin word is ignored.
  PointT<float> clickPoint(0, 0);
  impl::CoordParser::ParseXYString(node.GetString(L"ClickPoint", L""), nullptr, &clickPoint);
  const float width = static_cast<float>(sprite.GetWidth());
  const float height = static_cast<float>(sprite.GetHeight());
  // The centre is a fraction of the sprite size: a click point of 8 on a sprite 32 wide gives
  // 0.25. An empty sprite gets 0 instead of a division by zero.
  sprite.Placement().SetCenter(width > 0 ? clickPoint.x / width : 0, height > 0 ? clickPoint.y / height : 0);
  sprite.Placement().SetPositionOrigin(RelPosOrigin(e_RelPos_Absolute, e_RelPos_Absolute));
  RefCounterPtr<SettingsNode> effects;
  if (node.GetChild(L"ClickParticleEffect", true, effects))
    m_clickEffect = new TParticleEmitter(screen, *effects);
  // Each child node's name is the object type it applies to, and OnMouseButtonDown looks the
  // effect up by that name.
  if (node.GetChild(L"ObjectClickParticleEffect", true, effects)) {
    RefCounterPtr<SettingsNodeEnumerator> children;
    effects->EnumChildren(children);
    RefCounterPtr<SettingsNode> child;
    while (children->Next(child))
      m_objectClickEffects[child->GetName()] = new TParticleEmitter(screen, *child);
  }
  screen.GetWindow().GetMouseInput().GetProtectedEventSource().AddSink(*this);
}

TCursor::~TCursor() {
  // The mouse input belongs to the window and outlasts this object, so the sink has to be taken
  // out first.
  GetScreen().GetWindow().GetMouseInput().GetProtectedEventSource().RemoveSink(*this);
  m_runningEffects.clear();
  m_objectClickEffects.clear();
  m_clickEffect = nullptr;
  m_spriteObject = nullptr;
}

TObject* TCursor::Clone() const {
  return new TCursor(GetScreen(), GetObjectNode());
}

void TCursor::OnMouseButtonDown(MouseInput& /*input*/, const MouseInputButtonEvent& event) {
  TParticleEmitter* prototype = m_clickEffect.Get();
  const std::wstring& type = event.GetHitTestInfo().GetObjectType();
  // A type without an entry of its own keeps the general click effect, which may itself be null.
  if (!type.empty()) {
    const auto found = m_objectClickEffects.find(type);
    if (found != m_objectClickEffects.end() && found->second)
      prototype = found->second.Get();
  }
  if (!prototype || !m_current)
    return;
  const RefCounterPtr<TParticleEmitter> effect = static_cast<TParticleEmitter*>(prototype->Clone());
  // An absolute origin, as for the cursor sprite, lets CalcEffects place the effect directly at
  // the world position of the mouse.
  effect->GetEmitter().Placement().SetPositionOrigin(RelPosOrigin(e_RelPos_Absolute, e_RelPos_Absolute));
  m_runningEffects.push_back(effect);
}

void TCursor::CalcScene() {
  m_spriteObject->GetSprite()->Placement().SetPosition(MousePosition());
  m_spriteObject->CalcScene();
  CalcEffects();
}

void TCursor::CalcEffects() {
  if (m_runningEffects.empty())
    return;
  // Running effects follow the mouse; they do not stay where the click happened.
  const PointT<float> position = MousePosition();
  for (auto effect = m_runningEffects.begin(); effect != m_runningEffects.end();) {
    (*effect)->GetEmitter().Placement().SetPosition(position);
    (*effect)->CalcScene();
    // Erasing yields the next element, so the iterator advances by hand only past effects that
    // live on.
    if ((*effect)->GetEmitter().IsAlive())
      ++effect;
    else
      effect = m_runningEffects.erase(effect);
  }
}

void TCursor::Render() {
  // Effects are drawn first, so the cursor sprite lies on top of them.
  RenderEffects();
  m_spriteObject->Render();
}

void TCursor::RenderEffects() {
  for (const RefCounterPtr<TParticleEmitter>& effect : m_runningEffects)
    effect->Render();
}

PointT<float> TCursor::MousePosition() const {
  return GetScreen().GetCoordConv().WindowToWorld(GetScreen().GetWindow().GetMouseInput().GetMousePosition());
}

} // namespace tsr
