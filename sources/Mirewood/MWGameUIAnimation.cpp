/*
 * Runs the opening slide of the interface by animation time, which is frame time scaled by a speed
 * and, once loading is made instant, by a second multiplier. Building the animation walks the
 * object tree, notes where each marked object rests and puts it at its start. CalcScene then moves
 * the objects whose start time has come and drops each one as it finishes, so two empty lists mean
 * the animation is over. Parts that animate themselves sit in a list of their own and get the same
 * scaled step.
 */
#include <Mirewood/MWGameUIAnimatedObject.h>
#include <Mirewood/MWGameUIAnimation.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectList.h>

#include <algorithm>
#include <cmath>

namespace Mirewood {

namespace {

const float c_Epsilon = 0.00001f;

// One coordinate moved by delta, stopped at the end in the direction of motion.
float Advance(float value, float delta, float end) {
  // From 95 by 10 towards 100 the sum is 105, so 100 is returned; from 95 by -10 towards 80 it is
  // 85, which stands. A delta of 0 returns the value unchanged.
  const float moved = value + delta;
  if ((delta > 0.0f && moved > end) || (delta < 0.0f && moved < end))
    return end;
  return moved;
}

} // namespace

// The settings must be read before Collect, because objects without their own Duration or
// StartTime take these values while they are collected.
MWGameUIAnimation::MWGameUIAnimation(tsr::Screen& screen, const tsr::TObjectList& objects)
    : m_screen(screen) {
  const tsr::RefCounterPtr<tsr::SettingsNode> settings =
      tsr::EasySettings(L"project/Screens/GameUI/LoadAnimation");
  m_startTime = settings->Get(L"StartTime", 1.0f);
  m_duration = settings->Get(L"Duration", 2.0f);
  m_speed = settings->Get(L"SpeedMultiplier", 1.0f);
  m_instantSpeed = settings->Get(L"InstantSpeedMultiplier", 10.0f);
  Collect(objects);
}

MWGameUIAnimation::~MWGameUIAnimation() = default;

// Goes down into a panel before adding the panel itself, so children are measured while their
// panel has not yet been moved to its start.
void MWGameUIAnimation::Collect(const tsr::TObjectList& objects) {
  for (const tsr::RefCounterPtr<tsr::TObject>& object : objects.GetObjectVector()) {
    if (const tsr::TPanel* panel = dynamic_cast<const tsr::TPanel*>(object.Get()))
      Collect(panel->GetObjectList());
    AddAnimatedObject(*object);
  }
}

void MWGameUIAnimation::AddAnimatedObject(tsr::TObject& object) {
  tsr::RefCounterPtr<tsr::SettingsNode> node;
  if (!object.GetObjectNode().GetChild(L"LoadAnimation", false, node))
    return;
  const tsr::RefCounterPtr<tsr::Graphic> graphic = object.GetGraphic();
  if (!graphic)
    return;
  tsr::RectT<float> screen;
  m_screen.GetScreenRect(screen);
  const tsr::RectT<float> rect = graphic->GetPlacementRect(true);
  AniParameters ani;
  ani.end = graphic->Placement().GetTranslation();
  ani.start = ani.end;
  const std::wstring origin = node->GetString(L"StartOrigin", L"");
  // With screen.left 0 and rect.right 150, "left" gives a start x of -150; the other coordinate
  // stays that of the end, so the slide is straight. Without a known origin the node's StartOffset
  // is the start itself, not a distance from the end.
  if (origin == L"left")
    ani.start.x = screen.left - rect.right;
  else if (origin == L"right")
    ani.start.x = screen.right - rect.left;
  else if (origin == L"top")
    ani.start.y = screen.top - rect.bottom;
  else if (origin == L"bottom")
    ani.start.y = screen.bottom - rect.top;
  else
    ani.start = node->Get(L"StartOffset", tsr::PointT<float>(-rect.right, 0.0f));
  graphic->Placement().SetTranslation(ani.start);
  const float duration = node->Get(L"Duration", m_duration);
  ani.startTime = node->Get(L"StartTime", m_startTime);
  ani.endTime = ani.startTime + duration;
  // A way of 150 over a Duration of 2 gives 75 per second of animation time.
  ani.velocity = ani.end - ani.start;
  if (duration > c_Epsilon)
    ani.velocity = tsr::PointT<float>(ani.velocity.x / duration, ani.velocity.y / duration);
  tsr::RefCounterPtr<tsr::SettingsNode> soundNode;
  if (node->GetChild(L"SonoSound", false, soundNode))
    ani.sound = new tsr::TSonoSound(m_screen, *soundNode);
  m_objects.emplace_back(&object, ani);
}

void MWGameUIAnimation::AddAnimatedObject(MWGameUIAnimatedObject* part) {
  if (part)
    m_parts.push_back(part);
}

// Finished slides are erased, so null also means that the object has arrived. The pointer leads
// into the vector and does not outlive the next change to it.
const MWGameUIAnimation::AniParameters* MWGameUIAnimation::FindParameters(const tsr::TObject& object) const {
  for (const auto& entry : m_objects) {
    if (entry.first.Get() == &object)
      return &entry.second;
  }
  return nullptr;
}

void MWGameUIAnimation::CalcScene(float seconds) {
  // A frame of 0.02 s at speed 1 gives a step of 0.02, or 0.2 once loading is instant with a
  // multiplier of 10.
  float step = seconds * m_speed;
  if (m_loadInstant)
    step *= m_instantSpeed;
  m_elapsed += step;
  for (auto entry = m_objects.begin(); entry != m_objects.end();) {
    AniParameters& ani = entry->second;
    if (ani.startTime > m_elapsed) {
      ++entry;
      continue;
    }
    tsr::RectPlacement& placement = entry->first->GetGraphic()->Placement();
    tsr::PointT<float> position = placement.GetTranslation();
    // An object still at its start is about to make its first move, the one moment its sound may
    // begin. A sound that does not start is dropped, so nothing is left to stop at the end.
    if (ani.sound && position == ani.start && !m_loadInstant) {
      if (!ani.sound->PlaySound(false) || !ani.sound->IsPlayingSound())
        ani.sound = nullptr;
    }
    position.x = Advance(position.x, ani.velocity.x * step, ani.end.x);
    position.y = Advance(position.y, ani.velocity.y * step, ani.end.y);
    placement.SetTranslation(position);
    const float dx = ani.end.x - position.x;
    const float dy = ani.end.y - position.y;
    if (std::sqrt(dx * dx + dy * dy) < c_Epsilon || m_elapsed >= ani.endTime) {
      if (ani.sound)
        ani.sound->StopSound();
      entry = m_objects.erase(entry);
    } else {
      ++entry;
    }
  }
  for (auto part = m_parts.begin(); part != m_parts.end();) {
    (*part)->CalcLoadAnimation(step);
    // A finished part is only taken off the list; the animation does not own it.
    if ((*part)->IsLoadAnimationOver())
      part = m_parts.erase(part);
    else
      ++part;
  }
}

} // namespace Mirewood
