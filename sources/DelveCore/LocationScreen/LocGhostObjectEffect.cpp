/*
 * Tints and sways one location object as part of the ghost world. The colour effect writes colour
 * and alpha, the sway effect writes the rotation angle, and LocGhostObjectEffect runs both each
 * frame. Both look up the object's ghost attribute again as they go, so a change made during play
 * is picked up. Their destructors put the picture back to neutral values.
 */
#include <DelveCore/Location/LocGhostEffectAttribute.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/RandomRange.h>
#include <DelveCore/LocationScreen/LocGhostEffectDefaultSettings.h>
#include <DelveCore/LocationScreen/LocGhostObjectEffect.h>

#include <Tessera/Graphics/SpriteAnimator.h>
#include <Tessera/Nucleus/GameRandom.h>

namespace DelveCore {

LocGhostColorEffect::LocGhostColorEffect(LocObject& object, const LocGhostEffectDefaultSettings& defaults)
    : m_object(&object), m_defaults(defaults) {
  // m_defaultApplied starts true because the default tint is set here; CalcScene would otherwise
  // draw a second random one.
  SetDefault();
}

LocGhostColorEffect::~LocGhostColorEffect() {
  ResetChanges();
}

void LocGhostColorEffect::SetDefault() {
  LocGraphic* image = m_object->GetImage();
  if (!image)
    return;
  if (m_defaults.GetColorRanges().empty()) {
    ResetChanges();
    return;
  }
  image->SetColor(m_defaults.GetAddColor(), tsr::e_EnvColorMode_Add);
  image->SetAlpha(1.0f);
}

void LocGhostColorEffect::ResetChanges() {
  if (LocGraphic* image = m_object->GetImage()) {
    image->SetColor(tsr::Color::White(), tsr::e_EnvColorMode_Modulate);
    image->SetAlpha(1.0f);
  }
}

void LocGhostColorEffect::CalcScene(float /*dt*/) {
  const LocGhostEffectAttribute* attribute = GetGhostEffectAttribute(*m_object);
  // The object's own tint is written each frame. Clearing the flag makes the return to the default
  // draw one new random tint.
  if (attribute && !attribute->defaultColor) {
    if (LocGraphic* image = m_object->GetImage()) {
      image->SetColor(attribute->addColor, tsr::e_EnvColorMode_Add);
      image->SetAlpha(attribute->alpha);
    }
    m_defaultApplied = false;
  } else if (!m_defaultApplied) {
    SetDefault();
    m_defaultApplied = true;
  }
}

LocGhostOscillateEffect::LocGhostOscillateEffect(LocObject& object,
                                                 const LocGhostEffectDefaultSettings& defaults)
    : m_object(&object), m_defaults(defaults) {
  m_direction = (tsr::GameRandom::Rand() & 1) ? 1 : -1;
  ResetParams();
}

LocGhostOscillateEffect::~LocGhostOscillateEffect() {
  if (LocGraphic* image = m_object->GetImage())
    image->SetRotationAngle(0.0f);
}

void LocGhostOscillateEffect::ResetParams() {
  const LocGhostEffectAttribute* attribute = GetGhostEffectAttribute(*m_object);
  // Checked before the type, so a background or passage with its own values can sway.
  if (attribute && !attribute->defaultOscillation) {
    m_span = attribute->oscillationSpan;
    m_speed = attribute->oscillationSpeed;
    return;
  }
  const e_LocObjectType type = m_object->GetType();
  if (type == e_LocObjectType_Background || type == e_LocObjectType_Passage) {
    m_span = 0.0f;
    m_speed = 0.0f;
    if (LocGraphic* image = m_object->GetImage())
      image->SetRotationAngle(0.0f);
    return;
  }
  m_span = RandomBetween(m_defaults.spanMin, m_defaults.spanMax);
  m_speed = RandomBetween(m_defaults.speedMin, m_defaults.speedMax);
}

void LocGhostOscillateEffect::CalcScene(float dt) {
  LocGraphic* image = m_object->GetImage();
  if (!image)
    return;
  tsr::AnimateRotation(*image, static_cast<float>(m_direction) * m_speed, dt);
  const float angle = image->GetRotationAngle();
  // Multiplying by the direction lets one test serve both ends: at span 5, direction -1 and angle
  // -5.2, 5 <= 5.2 holds, so the angle is set to -5 and the sway turns. The new span only limits
  // the next end. With span 0 the test holds at angle 0 each frame, so ResetParams keeps looking
  // for new values.
  if (m_span <= angle * static_cast<float>(m_direction)) {
    image->SetRotationAngle(m_span * static_cast<float>(m_direction));
    m_direction = -m_direction;
    ResetParams();
  }
}

LocGhostObjectEffect::LocGhostObjectEffect(LocObject& object, const LocGhostEffectDefaultSettings& defaults)
    : m_color(new LocGhostColorEffect(object, defaults)),
      m_oscillate(new LocGhostOscillateEffect(object, defaults)) {}

void LocGhostObjectEffect::CalcScene(float dt) {
  m_color->CalcScene(dt);
  m_oscillate->CalcScene(dt);
}

} // namespace DelveCore
