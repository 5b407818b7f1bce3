/*
 * Runs a water tank that doubles as the hint button. Its cycle is fill, stand full, drain, ready:
 * the button stays grayed until the level is back at 0, and m_rate keeps the direction between the
 * turning points. CalcLoadAnimation first brings the tank in by stages; afterwards CalcScene moves
 * the water, except while a hint show runs or on a frame that hides the cheat's highlights. Using
 * a hint sets the level to 0 and grays the button, which makes AnimateWater start a refill. A
 * level set from outside waits in m_pending until the water has reached it.
 */
#include <Mirewood/HintTank.h>

#include <DelveCore/Game/GameState.h>
#include <DelveCore/GameUI/FadeShieldScreen.h>
#include <DelveCore/GameUI/Remark.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationGameState.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TPackedImage.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Sound/SonoSoundEngine.h>
#include <Tessera/Tools/ApplicationStatistics.h>

#include <algorithm>
#include <cmath>

namespace Mirewood {

namespace {

const wchar_t* const c_Xml_TopExtra = L"Properties/HintWaterFrontTopExtra";
const wchar_t* const c_Xml_BottomExtra = L"Properties/HintWaterFrontBottomExtra";
const wchar_t* const c_Xml_MinHeight = L"Properties/HintWaterMinHeight";
const wchar_t* const c_Xml_LoadStartTime = L"Properties/LoadAnimation/StartTime";
const wchar_t* const c_Xml_LoadFadeInTime = L"Properties/LoadAnimation/LoadFadeInTime";
const wchar_t* const c_Xml_LoadBrushTravelTime = L"Properties/LoadAnimation/LoadBrushTravelTime";
const wchar_t* const c_Xml_LoadFillTime = L"Properties/LoadAnimation/LoadHintTankFillTime";
const wchar_t* const c_Xml_LoadFadeInEvent = L"Properties/LoadAnimation/LoadFadeInSonoEvent";
const wchar_t* const c_Xml_LoadBrushDropEvent = L"Properties/LoadAnimation/LoadBrushDropSonoEvent";
// The times of the fill, full and drain cycle come from this settings path, not from the panel's
// own node like the keys above.
const wchar_t* const c_HintSettings = L"project/GameParameters/Hint";
const wchar_t* const c_Xml_FillTime = L"HintTankFillTime";
const wchar_t* const c_Xml_FullTime = L"HintTankFullTime";
const wchar_t* const c_Xml_EmptyTime = L"HintTankEmptyTime";

// Remarks of the tank: plain ones, and the hint itself above every other.
const DelveCore::e_RemarkPriority c_PlainRemark = static_cast<DelveCore::e_RemarkPriority>(0);
const DelveCore::e_RemarkPriority c_HintRemark = DelveCore::e_RemarkPriority_High;

} // namespace

HintTank::HintTank(DelveCore::GameState& state, tsr::TPanel& panel, DelveCore::Remark& remark)
    : m_state(&state), m_panel(&panel), m_remark(&remark), m_hintShow(panel) {
  const tsr::TObjectList& objects = panel.GetObjectList();
  objects.GetExistingObject(L"HintWaterFront", m_waterFront);
  objects.GetExistingObject(L"HintWaterBack", m_waterBack);
  objects.GetExistingObject(L"HintTankBack", m_tankBack);
  objects.GetExistingObject(L"HintBrush", m_brush);
  objects.GetExistingObject(L"HintTankFront", m_front);

  m_front->SetGrayed(true);
  m_front->AddSink(*this);
  m_front->SetAlpha(0.0f);
  for (const tsr::RefCounterPtr<tsr::TImage>& image : {m_waterBack, m_waterFront, m_tankBack})
    image->GetSprite()->SetAlpha(0.0f);
  // The same picture is used twice: m_waterFront shows only the surface strip and this clone the
  // water below it. DrawWater clips the two so that they meet.
  m_waterBody = static_cast<tsr::TImage*>(m_waterFront->Clone());
  m_waterBody->SetEnabled(false);
  m_waterBody->GetSprite()->SetAlpha(0.0f);
  panel.GetObjectList().AddObjects(std::vector<tsr::RefCounterPtr<tsr::TImage>>{m_waterBody},
                                   m_waterFront.Get());

  const tsr::SettingsNode& node = panel.GetObjectNode();
  m_topExtra = node.Get(c_Xml_TopExtra, 4.0f);
  m_bottomExtra = node.Get(c_Xml_BottomExtra, 3.0f);
  m_minHeight = node.Get(c_Xml_MinHeight, 4.0f);
  m_loadStart = node.Get(c_Xml_LoadStartTime, 12.0f);
  m_loadFadeInRate = DelveCore::RateOfTime(node, c_Xml_LoadFadeInTime, 1.0f);
  m_loadFillRate = DelveCore::RateOfTime(node, c_Xml_LoadFillTime, 1.0f);
  m_fadeInEvent = node.GetString(c_Xml_LoadFadeInEvent, L"");
  m_brushDropEvent = node.GetString(c_Xml_LoadBrushDropEvent, L"");
  const tsr::RefCounterPtr<tsr::SettingsNode> hint = tsr::EasySettings(c_HintSettings);
  m_fillRate = DelveCore::RateOfTime(*hint, c_Xml_FillTime, 3.0f);
  m_fullTime = DelveCore::SecondsOfTime(*hint, c_Xml_FullTime, 3.0f);
  // Negated because AnimateWater adds rate times dt, and draining has to lower the level.
  m_emptyRate = -DelveCore::RateOfTime(*hint, c_Xml_EmptyTime, 10.0f);
  m_fullRemaining = m_fullTime;

  // PlaceWaitingBrush divides by the travel time, so this has to be read before the call.
  m_brushTravelTime = DelveCore::SecondsOfTime(node, c_Xml_LoadBrushTravelTime, 1.0f);
  PlaceWaitingBrush();

  // The sounds are optional, unlike the images above: a missing one stays null and PlaySound skips
  // it.
  if (!objects.GetObject(L"HintWaterFillSound", m_fillSound))
    m_fillSound = nullptr;
  if (!objects.GetObject(L"HintReadySound", m_readySound))
    m_readySound = nullptr;
  if (!objects.GetObject(L"HintInactiveSound", m_inactiveSound))
    m_inactiveSound = nullptr;
  m_hintShow.SetListener(this);
}

// The show is a member and dies after this body, and the button is shared with the panel and may
// outlive the tank. Both are cut loose first so that neither calls back into a destroyed tank.
HintTank::~HintTank() {
  m_hintShow.SetListener(nullptr);
  m_front->RemoveSink(*this);
}

float HintTank::GetHintTankWaterLevel() const {
  if (m_pending)
    return m_pendingLevel;
  // A used hint fills the tank once its show is over: it counts as full
  // already, so that a save during the show does not give the hint back.
  if (m_rate > 0 || m_hintSpent)
    return 1.0f;
  // Reached while draining or ready: a tank drained down to 0.4 reports 0.4, and a ready one 0.
  return m_level;
}

// Values outside the range are cut, so 1.7 becomes 1, and a NaN counts as 0.
void HintTank::SetHintTankWaterLevel(float level) {
  m_pendingLevel = std::isnan(level) ? 0.0f : std::min(1.0f, std::max(0.0f, level));
  m_pending = true;
  // A tank not yet shown fades in with the level it keeps.
  if (!m_loadOver && m_front->GetAlpha() == 0)
    m_level = m_pendingLevel;
}

void HintTank::PlaceWaitingBrush() {
  if (m_brushDropping)
    return;
  // The brush waits above the screen, as the panel now stands, and drops into the tank while loading.
  tsr::RectT<float> screen;
  m_panel->GetScreen().GetScreenRect(screen);
  const tsr::RefCounterPtr<tsr::SpriteBase> brush = m_brush->GetSprite();
  // Taking the current translation off gives the bottom edge at rest, so repeated calls do not add
  // up. With the screen top at 0, a rest bottom of 200 and a travel time of 1, the brush waits at
  // -200 and falls 200 pixels a second.
  const float bottom = brush->GetPlacementRect(true).bottom - brush->Placement().GetTranslation().y;
  brush->Placement().SetTranslationY(screen.top - bottom);
  m_brushSpeed = bottom / m_brushTravelTime;
}

// The timer value 0 makes the next CalcScene outside a show hide the highlights once more. That
// frame's time pushes the timer below 0, and the water moves again from the following frame.
void HintTank::SetHOTask(DelveCore::LocationScreen* screen, DelveCore::HOCollector* task) {
  m_locationScreen = screen;
  m_task = task;
  m_hideTimer = 0;
  m_hintShow.CheatHideObjects();
}

tsr::RefCounterPtr<DelveCore::HOCollector> HintTank::GetHOTask() const {
  return m_task;
}

void HintTank::SetFadeShield(DelveCore::FadeShieldScreen* shield) {
  m_fadeShield = shield;
}

// The button's gray state is itself the ready flag; no separate one is kept.
bool HintTank::IsHintReady() const {
  return !m_front->IsGrayed();
}

void HintTank::CalcScene() {
  m_hintShow.CalcScene();
  // The water stands still during a show, so a refill begins only after OnHintShowOver has cleared
  // the flag.
  if (m_hintShowRunning)
    return;
  const float dt = m_panel->GetScreen().GetClock().GetTimeDelta();
  if (m_hideTimer >= 0) {
    m_hideTimer -= dt;
    if (m_hideTimer <= 0)
      m_hintShow.CheatHideObjects();
    return;
  }
  AnimateWater(dt);
}

// Moves the level by one step. The rate is chosen anew at the ends of the cycle, while loading or
// while a level is pending; in between, the rate of the last frame goes on. A ready tank, with its
// button not grayed, hides its water and does nothing else.
void HintTank::AnimateWater(float dt) {
  if (!m_front->IsGrayed()) {
    m_waterFront->SetEnabled(false);
    m_waterBody->SetEnabled(false);
    m_waterBack->SetEnabled(false);
    return;
  }
  m_waterFront->SetEnabled(true);
  m_waterBack->SetEnabled(true);
  // A full tank waits here until the hold time is used up; the level stays at 1, and only then
  // does the branch below turn the rate to draining.
  if (!m_pending && m_fullRemaining > 0 && m_level >= 1) {
    m_fullRemaining -= dt;
    return;
  }
  m_waterBody->SetEnabled(true);
  if (!m_loadOver) {
    m_rate = m_loadFillRate;
  } else if (m_pending) {
    m_rate = m_pendingLevel > m_level ? m_loadFillRate : -m_loadFillRate;
  } else if (m_level >= 1) {
    m_rate = m_emptyRate;
    if (m_fillSound)
      m_fillSound->StopSound();
  } else if (m_level <= 0) {
    m_rate = m_fillRate;
    // The hold is renewed at the start of each refill, ready for when the level reaches 1.
    m_fullRemaining = m_fullTime;
    PlaySound(m_fillSound.Get());
  }
  m_level += m_rate * dt;
  if (m_loadOver && m_pending) {
    // The step may overshoot the goal, so the level is set to it exactly: from 0.38 towards 0.4, a
    // step of 0.05 gives 0.43 and ends at 0.4. The drain rate is then put in place, because a
    // level between 0 and 1 chooses no rate of its own on the next frame.
    if ((m_rate > 0 && m_level >= m_pendingLevel) || (m_rate <= 0 && m_level <= m_pendingLevel)) {
      m_level = m_pendingLevel;
      m_pending = false;
      m_rate = m_emptyRate;
    }
  } else {
    m_level = std::min(1.0f, std::max(0.0f, m_level));
  }
  // Comparing with exactly 0 works because the level was just clamped or set to the pending value.
  // During loading the button stays grayed whatever the level.
  m_front->SetGrayed(!(m_loadOver && m_level == 0 && !m_pending));
  // True on the frame the drain ends. The button is no longer grayed then, so the next call
  // returns early and the sound is not repeated.
  if (m_rate < 0 && m_level <= 0)
    PlaySound(m_readySound.Get());
  DrawWater();
}

// Places the water for m_level. With a height of 100 and extras of 4, 3 and 4 the span is 89; at
// level 0.5 the offset is 44.5, the body shows from row 53 down, and the surface strip of 9 rows
// is shifted to 44.5. The added 1 makes the strip overlap the body by about a pixel, so no gap
// opens between them.
void HintTank::DrawWater() {
  const tsr::RefCounterPtr<tsr::Sprite> body = m_waterBody->GetSprite();
  const float w = static_cast<float>(body->GetWidth());
  const float h = static_cast<float>(body->GetHeight());
  const float span = h - (m_topExtra + m_bottomExtra + m_minHeight);
  const float offset = m_level * span;
  const auto round = [](float value) { return static_cast<int>(std::floor(value + 0.5f)); };
  body->SetClipRect(tsr::RectT<int>(0, round(h - m_bottomExtra - offset), round(w), round(h)));
  m_waterFront->GetSprite()->SetClipRect(
      tsr::RectT<int>(0, 0, round(w), round(m_topExtra + m_minHeight + 1)));
  m_waterFront->GetSprite()->Placement().SetTranslationY(span - offset);
  m_waterBack->GetSprite()->Placement().SetTranslationY(span - offset);
}

// The brush is left out, as it enters by falling. The front's alpha also serves as the measure of
// the fade for CalcLoadAnimation and SetHintTankWaterLevel.
void HintTank::SetPartsAlpha(float alpha) {
  m_front->SetAlpha(alpha);
  for (const tsr::RefCounterPtr<tsr::TImage>& image : {m_tankBack, m_waterBack, m_waterBody, m_waterFront})
    image->GetSprite()->SetAlpha(alpha);
}

// Goes through waiting, fading in, the brush's fall and the filling in that order. Each call works
// on one stage and returns, so a stage begins only once the one before has finished.
void HintTank::CalcLoadAnimation(float step) {
  if (m_loadOver)
    return;
  m_loadElapsed += step;
  if (m_loadElapsed < m_loadStart)
    return;
  const float alpha = m_front->GetAlpha();
  if (alpha < 1) {
    // Alpha is still 0 only before the first fade step, which ties the event to the start of the
    // fade.
    if (alpha == 0)
      SendEvent(m_fadeInEvent);
    SetPartsAlpha(std::min(1.0f, alpha + step * m_loadFadeInRate));
    AnimateWater(0);
    return;
  }
  // From here on PlaceWaitingBrush leaves the brush alone; a layout change would otherwise throw
  // it back above the screen.
  m_brushDropping = true;
  tsr::RectPlacement& brush = m_brush->GetSprite()->Placement();
  tsr::PointT<float> translation = brush.GetTranslation();
  if (std::fabs(translation.x) > 0.00001f || std::fabs(translation.y) > 0.00001f) {
    // A brush placed below its rest lands at once.
    translation.y = translation.y < 0 ? std::min(0.0f, translation.y + step * m_brushSpeed) : 0.0f;
    if (translation.y == 0)
      translation.x = 0;
    brush.SetTranslation(translation);
    return;
  }
  if (!m_brushDropSent) {
    m_brushDropSent = true;
    SendEvent(m_brushDropEvent);
  }
  // A kept level fills no further than itself: only a new game's tank fills up.
  const float top = m_pending ? m_pendingLevel : 1.0f;
  // The gray test keeps loading from hanging: AnimateWater does not raise the level of a tank
  // whose button is not grayed.
  if (m_level < top && m_front->IsGrayed())
    AnimateWater(step);
  else
    m_loadOver = true;
}

// Leaves m_level and m_hintSpent alone, so the show is not counted as a used hint. Without a task,
// a screen or any object to show, nothing changes.
void HintTank::RunCheat() {
  if (!m_task || !m_locationScreen)
    return;
  HintShow::Objects objects;
  m_task->GetAllObjectsForSearchHelp(objects);
  if (objects.empty())
    return;
  m_front->SetGrayed(true);
  m_hintShowRunning = true;
  m_hintShow.CheatShowObjects(*m_locationScreen, objects);
}

void HintTank::CancelCheat() {
  if (m_hintShow.IsShowingHint())
    m_hintShow.StopHintShow();
}

bool HintTank::CanClick(tsr::e_MouseButton mouseButton) const {
  if (mouseButton != tsr::e_MouseButton_Left || !m_loadOver || m_state->IsGamePlayBlocked())
    return false;
  if (m_fadeShield && !m_fadeShield->IsFadedIn())
    return false;
  return !m_locationScreen || m_locationScreen->GetLocation().IsInLoop();
}

void HintTank::OnButtonClickEx(tsr::TButton& /*button*/, tsr::e_MouseButton mouseButton) {
  if (!CanClick(mouseButton))
    return;
  // Readiness is tested before the task, so a tank still filling or draining answers "not ready"
  // even where no hint is needed.
  if (m_front->IsGrayed()) {
    m_remark->ShowRemark(L"common/SearchHelp/NotReady", false, c_PlainRemark);
    PlaySound(m_inactiveSound.Get());
    return;
  }
  if (!m_task || m_task->IsHOTaskSolved()) {
    std::wstring id;
    if (m_state->GetHintRemark(id)) {
      m_remark->ShowRemark(id, false, c_HintRemark);
      m_state->SetStateFlag(L"HintUsed", true);
      m_front->SetGrayed(true);
      m_level = 0;
    } else {
      // Nothing was shown, so the hint is kept: the button stays ready and the level is untouched.
      m_remark->ShowRemark(L"common/SearchHelp/NotNeeded", false, c_PlainRemark);
    }
    return;
  }
  if (!m_locationScreen)
    return;
  UseHint();
}

// All state is set before ShowHint, so that a show ending at once would still have its
// OnHintShowOver come last and clear the flags.
void HintTank::UseHint() {
  m_state->SetStateFlag(L"HintUsed", true);
  if (m_state->HasCurrentLocation())
    m_state->GetCurrentLocation()->GameState().LevelState().SetHintWasUsed(true);
  tsr::ApplicationStatistics::LogEvent(L"Hint used", false);
  m_front->SetGrayed(true);
  m_level = 0;
  m_hintShowRunning = true;
  m_hintSpent = true;
  m_hintShow.ShowHint(*m_locationScreen, *m_task);
}

// With missing objects the button becomes ready again without a refill. Otherwise it stays grayed,
// and after a used hint the level 0 makes AnimateWater begin to fill.
void HintTank::OnHintShowOver(HintShow& show) {
  m_hintShowRunning = false;
  m_hintSpent = false;
  if (show.HasMissingObjects()) {
    m_front->SetGrayed(false);
    m_level = 0;
  }
}

void HintTank::PlaySound(tsr::TSonoSound* sound) const {
  if (sound)
    sound->PlaySound(false);
}

// An empty name, the default when the panel's data has no such key, sends nothing.
void HintTank::SendEvent(const std::wstring& name) const {
  if (!name.empty())
    m_panel->GetScreen().GetSound().SonoEngine().SonoEvent(name, 5);
}

} // namespace Mirewood
