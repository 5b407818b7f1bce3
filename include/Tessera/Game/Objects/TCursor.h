#pragma once

#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSpriteAni.h>
#include <Tessera/Window/MouseInput.h>

#include <map>
#include <string>
#include <vector>

namespace tsr {

// A drawn mouse cursor: an animated picture whose "ClickPoint" pixel follows
// the mouse, and particle effects started by presses ("ObjectClickParticleEffect"
// by the claimed object's type, else "ClickParticleEffect") that follow it
// until they die.
class TCursor : public TObject, public MouseInputEventSink {
public:
  TCursor(Screen& screen, SettingsNode& node);
  ~TCursor() override;

  void UpdateLocalizedResources() override {}
  TObject* Clone() const override;
  void CalcScene() override;
  void Render() override;
  RefCounterPtr<Graphic> GetGraphic() override { return nullptr; }

  // Starts a click effect while the cursor is the one shown.
  void OnMouseButtonDown(MouseInput& input, const MouseInputButtonEvent& event) override;
  // A cursor is current on its own; the cursor screen marks the one it shows.
  // One that is not current starts no effects; those it runs go on.
  void SetCurrent(bool current) { m_current = current; }
  bool IsCurrent() const { return m_current; }
  // Moves the running effects to the mouse and calculates them, dropping the
  // dead ones; CalcScene does this too. The cursor screen runs the effects of
  // cursors it does not show until they die.
  void CalcEffects();
  void RenderEffects();

  RefCounterPtr<Sprite> GetSprite() const { return m_spriteObject->GetSprite(); }
  SpriteAnimation& GetAnimation() const { return m_spriteObject->GetAnimation(); }
  const std::vector<RefCounterPtr<TParticleEmitter>>& GetRunningEffects() const { return m_runningEffects; }

private:
  // The mouse position in world coordinates.
  PointT<float> MousePosition() const;

  RefCounterPtr<TSpriteAni> m_spriteObject;
  RefCounterPtr<TParticleEmitter> m_clickEffect;
  std::map<std::wstring, RefCounterPtr<TParticleEmitter>> m_objectClickEffects;
  std::vector<RefCounterPtr<TParticleEmitter>> m_runningEffects;
  bool m_current = true;
};

} // namespace tsr
