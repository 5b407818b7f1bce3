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
  sprite.Placement().SetCenter(width > 0 ? clickPoint.x / width : 0, height > 0 ? clickPoint.y / height : 0);
  sprite.Placement().SetPositionOrigin(RelPosOrigin(e_RelPos_Absolute, e_RelPos_Absolute));
  // Click effects ("ClickParticleEffect", "ObjectClickParticleEffect") are not
  // started yet: they need particle emitter objects.
  screen.GetWindow().GetMouseInput().GetProtectedEventSource().AddSink(*this);
}

TCursor::~TCursor() {
  GetScreen().GetWindow().GetMouseInput().GetProtectedEventSource().RemoveSink(*this);
  m_spriteObject = nullptr;
}

TObject* TCursor::Clone() const {
  return new TCursor(GetScreen(), GetObjectNode());
}

void TCursor::OnMouseButtonDown(MouseInput& /*input*/, const MouseInputButtonEvent& /*event*/) {
  // No-op until particle emitter objects exist: the press would start the
  // effect for the hit object's type, else the plain click effect.
}

void TCursor::CalcScene() {
  const PointT<float> position =
      GetScreen().GetCoordConv().WindowToWorld(GetScreen().GetWindow().GetMouseInput().GetMousePosition());
  m_spriteObject->GetSprite()->Placement().SetPosition(position);
  m_spriteObject->CalcScene();
}

void TCursor::Render() {
  m_spriteObject->Render();
}

namespace impl {

std::wstring TCursorFactory::GetObjectTypeName() const {
  return c_TObjectTypeTCursor;
}

void TCursorFactory::CreateTObject(Screen& screen, SettingsNode& node, ProgressInfo /*progress*/,
                                   RefCounterPtr<TObject>& object) const {
  object = new TCursor(screen, node);
}

} // namespace impl

} // namespace tsr
