/*
 * Animates one sprite over time through a set of animators for its frames, position, scaling,
 * rotation and transparency. The built-in ones sit in m_own, indexed by kind, are created by the
 * first setter that needs them and are deleted here; those passed to AddAnimator sit in m_added
 * and stay the caller's. Animate reads the time delta from the clock and hands it to the own
 * animators first, then to the added ones. Both lists may hold null entries, so a loop that calls
 * an animator has to test for null first.
 */
#include <Tessera/Graphics/SpriteAnimation.h>

#include "Animators/SpriteFrameAnimator.h"
#include "Animators/SpritePositionAnimator.h"
#include "Animators/SpriteRotationAnimator.h"
#include "Animators/SpriteScalingAnimator.h"
#include "Animators/SpriteTransparencyAnimator.h"

namespace tsr {

SpriteAnimation::SpriteAnimation(RendererClock& clock, Sprite& sprite) : m_clock(&clock), m_sprite(&sprite) {}

// Null slots need no test, since deleting null does nothing. The animators in m_added are left
// alone because they were only lent.
SpriteAnimation::~SpriteAnimation() {
  for (SpriteAnimator* animator : m_own)
    delete animator;
}

template <class T> T* SpriteAnimation::Own(e_Kind kind) {
  // The list grows just far enough for the kind asked for: kind 3 on an empty list gives four
  // slots, three of them null. The cast below turns a null slot and an animator of another type
  // alike into null.
  if (m_own.size() <= static_cast<std::size_t>(kind))
    m_own.resize(kind + 1, nullptr);
  T* animator = dynamic_cast<T*>(m_own[kind]);
  if (!animator) {
    // A foreign animator set into this slot gives way to the own kind.
    delete m_own[kind];
    animator = new T;
    m_own[kind] = animator;
  }
  return animator;
}

template <class T> const T* SpriteAnimation::Find(e_Kind kind) const {
  // Gives null when the slot does not exist, is empty or holds another type. The getters then
  // answer with their defaults and, unlike the setters, create nothing.
  return static_cast<std::size_t>(kind) < m_own.size() ? dynamic_cast<const T*>(m_own[kind]) : nullptr;
}

void SpriteAnimation::SetFrameRate(float framesPerSecond) {
  impl::SpriteFrameAnimator* animator = Own<impl::SpriteFrameAnimator>(e_Kind_Frames);
  animator->frameRate = framesPerSecond;
  animator->SetLoopStart(*m_sprite);
}

// Creates the frame animator if needed but, unlike SetFrameRate, does not set its loop start
// again.
void SpriteAnimation::SetFrameLoop(bool loop, float delay) {
  impl::SpriteFrameAnimator* animator = Own<impl::SpriteFrameAnimator>(e_Kind_Frames);
  animator->loop = loop;
  animator->loopDelay = delay;
}

void SpriteAnimation::SetMoveSpeed(float x, float y) {
  impl::SpritePositionAnimator* animator = Own<impl::SpritePositionAnimator>(e_Kind_Position);
  animator->speed = PointT<float>(x, y);
  animator->SetLoopStart(*m_sprite);
}

void SpriteAnimation::SetScaleSpeed(float x, float y) {
  impl::SpriteScalingAnimator* animator = Own<impl::SpriteScalingAnimator>(e_Kind_Scaling);
  animator->speed = PointT<float>(x, y);
  animator->SetLoopStart(*m_sprite);
}

void SpriteAnimation::SetRotateSpeed(float degreesPerSecond) {
  impl::SpriteRotationAnimator* animator = Own<impl::SpriteRotationAnimator>(e_Kind_Rotation);
  animator->speed = degreesPerSecond;
  animator->SetLoopStart(*m_sprite);
}

void SpriteAnimation::SetAlphaChangeSpeed(float perSecond) {
  impl::SpriteTransparencyAnimator* animator = Own<impl::SpriteTransparencyAnimator>(e_Kind_Transparency);
  animator->speed = perSecond;
  animator->SetLoopStart(*m_sprite);
}

float SpriteAnimation::GetFrameRate() const {
  const impl::SpriteFrameAnimator* animator = Find<impl::SpriteFrameAnimator>(e_Kind_Frames);
  return animator ? animator->frameRate : 0;
}

void SpriteAnimation::GetFrameLoop(bool* loop, float* delay) const {
  const impl::SpriteFrameAnimator* animator = Find<impl::SpriteFrameAnimator>(e_Kind_Frames);
  if (loop)
    *loop = animator ? animator->loop : false;
  if (delay)
    *delay = animator ? animator->loopDelay : 0;
}

PointT<float> SpriteAnimation::GetMoveSpeed() const {
  const impl::SpritePositionAnimator* animator = Find<impl::SpritePositionAnimator>(e_Kind_Position);
  return animator ? animator->speed : PointT<float>();
}

PointT<float> SpriteAnimation::GetScaleSpeed() const {
  const impl::SpriteScalingAnimator* animator = Find<impl::SpriteScalingAnimator>(e_Kind_Scaling);
  // The default here is (1, 1), where the other speeds default to zero.
  return animator ? animator->speed : PointT<float>(1, 1);
}

float SpriteAnimation::GetRotateSpeed() const {
  const impl::SpriteRotationAnimator* animator = Find<impl::SpriteRotationAnimator>(e_Kind_Rotation);
  return animator ? animator->speed : 0;
}

float SpriteAnimation::GetAlphaChangeSpeed() const {
  const impl::SpriteTransparencyAnimator* animator =
      Find<impl::SpriteTransparencyAnimator>(e_Kind_Transparency);
  return animator ? animator->speed : 0;
}

// Takes ownership of the animator. Null empties the slot, and passing the pointer already held
// there keeps it alive. The index counts the same slots as e_Kind.
void SpriteAnimation::SetAnimator(unsigned index, SpriteAnimator* animator) {
  if (m_own.size() <= index)
    m_own.resize(index + 1, nullptr);
  if (m_own[index] != animator)
    delete m_own[index];
  m_own[index] = animator;
}

// Fills the first slot freed by RemoveAnimator before growing the list. There is no check for
// duplicates, so an animator added twice is run twice per step.
void SpriteAnimation::AddAnimator(SpriteAnimator& animator) {
  bool placed = false;
  for (SpriteAnimator*& entry : m_added)
    if (!entry) {
      entry = &animator;
      placed = true;
      break;
    }
  if (!placed)
    m_added.push_back(&animator);
  animator.SetLoopStart(*m_sprite);
}

// Clears each entry of this animator instead of erasing it, which keeps a running loop over
// m_added valid when an animator is removed in the middle of it.
void SpriteAnimation::RemoveAnimator(SpriteAnimator& animator) {
  for (SpriteAnimator*& entry : m_added)
    if (entry == &animator)
      entry = nullptr;
}

// Paused time is not made up for here: the delta is not read while paused. AnimateAll itself does
// not look at the pause.
void SpriteAnimation::Animate() {
  if (!m_paused)
    AnimateAll(m_clock->GetTimeDelta());
}

void SpriteAnimation::AnimateAll(float seconds) {
  for (SpriteAnimator* animator : m_own)
    if (animator)
      animator->Animate(*m_sprite, seconds);
  for (SpriteAnimator* animator : m_added)
    if (animator)
      animator->Animate(*m_sprite, seconds);
}

void SpriteAnimation::Reset() {
  for (SpriteAnimator* animator : m_own)
    if (animator)
      animator->StartLoop(*m_sprite);
  for (SpriteAnimator* animator : m_added)
    if (animator)
      animator->StartLoop(*m_sprite);
}

// With no animators at all the animation counts as over; otherwise one unfinished loop is enough
// for false.
bool SpriteAnimation::IsAnimationOver() const {
  for (const SpriteAnimator* animator : m_own)
    if (animator && !animator->IsLoopOver())
      return false;
  for (const SpriteAnimator* animator : m_added)
    if (animator && !animator->IsLoopOver())
      return false;
  return true;
}

} // namespace tsr
