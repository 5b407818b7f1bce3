/*
 * Plays a timeline: an optional wait, the frames, and for loops a wait after each pass. Advance
 * spends the elapsed time on these phases in turn, and SetFrame passes each new frame to the
 * object animations. One of them animates m_speed, which Advance reads back, so key frames can
 * change the pace of the timeline itself. Settings are stored by Save and Load, the running
 * position separately by SavePosition and LoadPosition.
 */
#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Timeline/TimelineAnimation.h>
#include <Tessera/Timeline/TimelineEffect.h>
#include <Tessera/Timeline/TimelineSprite.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tsr {

namespace {
// A stored number, or the default when it is missing or not finite.
float FiniteOr(const SettingsNode& node, const wchar_t* key, float defaultValue) {
  const float value = node.Get<float>(key, defaultValue);
  return std::isfinite(value) ? value : defaultValue;
}

// Gives each bound of a range where one is asked for.
void CopyRange(float min, float max, float* minOut, float* maxOut) {
  if (minOut)
    *minOut = min;
  if (maxOut)
    *maxOut = max;
}
} // namespace

TimelineAnimation::TimelineAnimation() : m_speed(new TimelineSpeed(1.0f)) {
  // The timeline's own speed is animated like any other object, with a default key frame at speed
  // 1.
  m_objectAnimations.push_back(new TimelineObjectAnimation(*m_speed));
  RestartAnimation();
}

float TimelineAnimation::Draw(float min, float max) {
  const float r = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
  // Equal bounds give exactly min, which makes the wait a fixed one.
  return min + r * (max - min);
}

// A negative index means there is no such animation yet, so one is appended. Replacing drops the
// old key frames, as the new animation starts with the defaults of its object.
void TimelineAnimation::Replace(int index, TimelineObject& object) {
  RefCounterPtr<TimelineObjectAnimation> animation = new TimelineObjectAnimation(object);
  if (index >= 0)
    m_objectAnimations[static_cast<std::size_t>(index)] = animation;
  else
    m_objectAnimations.push_back(animation);
}

void TimelineAnimation::SetSprite(TimelineSprite& sprite) {
  Replace(FindObjectAnimation<TimelineSprite>(), sprite);
  // The timeline takes on the length of the sprite; SetEffect leaves the length alone.
  m_frameCount = static_cast<float>(sprite.GetSpriteFrameCount());
}

void TimelineAnimation::SetEffect(TimelineEffect& effect) {
  Replace(FindObjectAnimation<TimelineEffect>(), effect);
}

void TimelineAnimation::GetObjects(std::vector<RefCounterPtr<TimelineObject>>& objects) const {
  // Appends to the caller's vector without clearing it.
  for (const auto& animation : m_objectAnimations)
    objects.push_back(&animation->GetObject());
}

void TimelineAnimation::SetFrame(float frame) {
  m_frame = std::max(frame, 0.0f);
  for (const auto& animation : m_objectAnimations)
    animation->SetFrame(frame);
}

// Changes only the range. A wait already drawn runs on until RestartAnimation draws the next.
void TimelineAnimation::SetWaitBeforeStart(float min, float max) {
  m_waitBeforeStartMin = min;
  m_waitBeforeStartMax = max;
}

void TimelineAnimation::GetWaitBeforeStart(float* min, float* max) const {
  CopyRange(m_waitBeforeStartMin, m_waitBeforeStartMax, min, max);
}

void TimelineAnimation::SetWaitAfterPlay(float min, float max) {
  m_waitAfterPlayMin = min;
  m_waitAfterPlayMax = max;
}

void TimelineAnimation::GetWaitAfterPlay(float* min, float* max) const {
  CopyRange(m_waitAfterPlayMin, m_waitAfterPlayMax, min, max);
}

void TimelineAnimation::SetFrameDisplayScale(float scale) {
  m_frameDisplayScale = std::min(std::max(scale, 0.1f), 10000.0f);
}

float TimelineAnimation::GetEndFrame() const {
  // Stays just short of the frame count: with 10 frames the end is about 9.99999, so a sprite is
  // still within its last frame, number 9. The subtraction is done in double before rounding to
  // float.
  return static_cast<float>(static_cast<double>(m_frameCount) - 0.00001);
}

void TimelineAnimation::Animate(float dt) {
  // In editor mode the timeline stands still here and moves only through EditorAnimate.
  if (!m_editorMode)
    Advance(dt);
}

void TimelineAnimation::EditorAnimate(float dt) {
  Advance(dt);
}

void TimelineAnimation::Advance(float dt) {
  float t = dt;
  // A restart that finds the time left unchanged since the previous restart would spin.
  float atRestart = -1;
  while (t > 0) {
    // Each phase takes what it needs from t and leaves the rest for the next, so one long step can
    // cover waits, frames and several loops.
    Wait(m_waitBeforeStart, t);
    if (t <= 0)
      break;
    const float end = GetEndFrame();
    if (m_frame < end) {
      // Speed is the time per frame, as t is divided by it. It is read once per pass, before
      // SetFrame can change it.
      const float s = m_speed->GetSpeed();
      float f = m_frame + t / s;
      if (f > m_frameCount) {
        // Turns the frames beyond the end back into time. From frame 9 of 10 with speed 0.5 and t
        // = 1, f is 11, so t becomes 0.5 and f becomes 10.
        t = (f - m_frameCount) * s;
        f = m_frameCount;
      } else {
        t = 0;
      }
      // Pulls the count itself back to the end frame; written as a negation, the test also catches
      // NaN.
      if (!(f < m_frameCount))
        f = end;
      SetFrame(f);
      if (t <= 0)
        break;
    }
    Wait(m_waitAfterPlay, t);
    // Without frames or waits nothing uses up t: with t = 1 the first pass restarts, and the
    // second finds 1 again and leaves.
    if (t <= 0 || !m_loop || t == atRestart)
      break;
    atRestart = t;
    RestartCycle();
  }
}

// The wait before the start is drawn only here, so it comes once and not before every loop.
void TimelineAnimation::RestartAnimation() {
  m_waitBeforeStart = Draw(m_waitBeforeStartMin, m_waitBeforeStartMax);
  RestartCycle();
}

void TimelineAnimation::RestartCycle() {
  SetFrame(0);
  // Without looping there is nothing to wait for after the end, and a zero lets IsAnimationOver
  // turn true there.
  m_waitAfterPlay = m_loop ? Draw(m_waitAfterPlayMin, m_waitAfterPlayMax) : 0;
}

bool TimelineAnimation::IsWaiting() const {
  if (m_editorMode)
    return false;
  // The wait after playing counts only once the end is reached, as it is drawn in advance at the
  // start of the cycle.
  return m_waitBeforeStart > 0 || (m_frame >= GetEndFrame() && m_waitAfterPlay > 0);
}

bool TimelineAnimation::IsAnimationOver() const {
  return !m_loop && m_waitBeforeStart <= 0 && m_waitAfterPlay <= 0 && m_frame >= GetEndFrame();
}

// Takes the same amount from both: a wait of 0.3 and a step of 1 become 0 and 0.7.
void TimelineAnimation::Wait(float& remaining, float& dt) {
  if (remaining <= 0)
    return;
  const float taken = std::min(dt, remaining);
  remaining -= taken;
  dt -= taken;
}

void TimelineAnimation::Save(XmlNode& node) const {
  node.Set(L"FrameCount", m_frameCount);
  node.Set(L"FrameDisplayScale", m_frameDisplayScale);
  node.Set(L"Loop", m_loop);
  node.Set(L"WaitBeforeStartMin", m_waitBeforeStartMin);
  node.Set(L"WaitBeforeStartMax", m_waitBeforeStartMax);
  node.Set(L"WaitAfterPlayMin", m_waitAfterPlayMin);
  node.Set(L"WaitAfterPlayMax", m_waitAfterPlayMax);
  for (const auto& animation : m_objectAnimations) {
    RefCounterPtr<XmlNode> child;
    node.AddChild(L"ObjectAnimation", child);
    animation->Save(*child);
  }
}

void TimelineAnimation::Load(const SettingsNode& node) {
  // Everything is read before anything changes, so a failed load keeps the animation.
  const float frameCount = FiniteOr(node, L"FrameCount", 10);
  const float displayScale = FiniteOr(node, L"FrameDisplayScale", 50);
  const bool loop = node.Get<bool>(L"Loop", false);
  const float beforeMin = FiniteOr(node, L"WaitBeforeStartMin", 0);
  const float beforeMax = FiniteOr(node, L"WaitBeforeStartMax", 0);
  const float afterMin = FiniteOr(node, L"WaitAfterPlayMin", 0);
  const float afterMax = FiniteOr(node, L"WaitAfterPlayMax", 0);
  ObjectAnimations animations;
  for (const auto& animation : m_objectAnimations)
    animations.push_back(LoadObjectAnimation(animation->GetObject(), node));

  m_frameCount = frameCount;
  m_frameDisplayScale = displayScale;
  m_loop = loop;
  // Ranges and m_loop must be in place before RestartAnimation, which draws the new waits from
  // them.
  SetWaitBeforeStart(beforeMin, beforeMax);
  SetWaitAfterPlay(afterMin, afterMax);
  m_objectAnimations = animations;
  RestartAnimation();
}

RefCounterPtr<TimelineObjectAnimation>
TimelineAnimation::LoadObjectAnimation(TimelineObject& object, const SettingsNode& node) const {
  RefCounterPtr<SettingsNodeEnumerator> children;
  node.EnumChildren(children);
  RefCounterPtr<SettingsNode> child;
  while (children->Next(child)) {
    // The first entry with the object's id is taken; an object without an entry gets its default
    // key frames.
    if (child->GetName() == L"ObjectAnimation" && child->GetString(L"ObjectId", L"") == object.GetPersistId())
      return new TimelineObjectAnimation(object, *child);
  }
  return new TimelineObjectAnimation(object);
}

void TimelineAnimation::SavePosition(XmlNode& node) const {
  node.Set(L"WaitBeforeStart", m_waitBeforeStart);
  node.Set(L"WaitAfterPlay", m_waitAfterPlay);
  node.Set(L"Frame", m_frame);
}

void TimelineAnimation::LoadPosition(const SettingsNode& node) {
  // Gives the fallbacks for values that are missing or not finite: freshly drawn waits and frame
  // 0.
  RestartAnimation();
  m_waitBeforeStart = FiniteOr(node, L"WaitBeforeStart", m_waitBeforeStart);
  m_waitAfterPlay = m_loop ? FiniteOr(node, L"WaitAfterPlay", m_waitAfterPlay) : 0;
  // Comes last, because it also moves the objects to the stored frame.
  SetFrame(FiniteOr(node, L"Frame", m_frame));
}

} // namespace tsr
