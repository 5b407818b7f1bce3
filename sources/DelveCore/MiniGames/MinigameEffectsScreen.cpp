/*
 * Runs the countdown to the skip button around a puzzle screen, then the solved effects and the
 * wait before the wrapper counts as over. CalcScene drives it: while the puzzle is open it counts
 * down and stores the progress in the puzzle's state, and on a solve or a skip it sets m_done and
 * starts the ending. A confirmed click on skip solves the puzzle and sets m_skipped, which the
 * next CalcScene acts on. With a location, the wrapper's own objects are drawn in that location's
 * overlay pass, apart from the puzzle.
 */
#include <DelveCore/MiniGames/MinigameEffectsScreen.h>

#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/MiniGames/MinigameState.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TMessage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/Objects/TSpriteAni.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/TObject.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Particles/ParticleEmitter.h>
#include <Tessera/Tools/ApplicationStatistics.h>

#include <algorithm>

namespace DelveCore {

namespace {
const wchar_t* const c_Path = L"project/Screens/MiniGames/MinigameEffects";
const wchar_t* const c_GameSolved = L"GameSolved";
// The location's overlay-top pass.
const int c_OverlayTopPass = 4;
} // namespace

MinigameEffectsScreen::MinigameEffectsScreen(Location* location, InstructionsShower& remark,
                                             tsr::ScreenManager& manager, MinigameScreen& game)
    : tsr::TCompositeScreen(game.GetContext(), tsr::ProgressInfo::NoProgress(),
                            tsr::TScreenSettings(c_Path, tsr::e_TScreenType_Popup, nullptr)),
      m_manager(&manager), m_location(location), m_game(&game) {
  game.SetInstructionsShower(remark);
  game.ShowInstructions(1.0f);
  GetScreens().AddScreen(game);

  const tsr::TObjectList& objects = GetObjects();
  objects.GetExistingObject(L"Skip", m_skip);
  objects.GetExistingObject(L"Undo", m_undo);
  objects.GetExistingObject(L"SkipEmpty", m_skipEmpty);
  objects.GetExistingObject(L"SkipFilled", m_skipFilled);
  objects.GetObject(L"Skip1", m_skip1);
  objects.GetObject(L"Skip2", m_skip2);
  objects.GetObject(L"ConfirmSkip", m_confirmSkip);
  // One layout name serves three kinds of object, and each may be absent, so they are tested
  // before use.
  objects.GetObject(c_GameSolved, m_solvedEmitter);
  objects.GetObject(c_GameSolved, m_solvedAnimation);
  objects.GetObject(c_GameSolved, m_solvedSound);

  m_undo->SetEnabled(game.IsUndoSupported());
  HideSolvedEffects();
  if (m_solvedEmitter && m_solvedAnimation) {
    // The emitter is scaled to the animation: a scaled width of 600 against a Size of 400 gives
    // 1.5.
    const float size = m_solvedEmitter->GetObjectNode().Get(L"Size", 400.0f);
    if (size > 0)
      m_solvedEmitter->GetEmitter().SetScaling(
          m_solvedAnimation->GetSprite()->GetScaledRect(true).GetWidth() / size);
  }

  const tsr::RefCounterPtr<tsr::SettingsNode> parameters =
      tsr::EasySettings(L"project/GameParameters/Minigames");
  m_timeBeforeSkip = parameters->Get(L"TimeBeforeSkip", 5.0f);
  // Written as a negation so that NaN is refused too; the time is a divisor in GetSkipProgress.
  if (!(m_timeBeforeSkip > 0))
    parameters->ThrowInvalidChildException(L"TimeBeforeSkip");
  m_timeAfterSkip = parameters->Get(L"TimeAfterSkip", 3.0f);
  m_timeAfterSkipLeft = m_timeAfterSkip;

  const float width = static_cast<float>(m_skipEmpty->GetSprite()->GetWidth());
  // The border becomes a share of the bar's width: 10 of 200 gives 0.05.
  m_barBorder = width > 0 ? m_skipEmpty->GetObjectNode().Get(L"Border", 0.0f) / width : 0.0f;
  // Picks up the stored countdown. It multiplies by m_timeBeforeSkip, so it has to follow the
  // settings.
  SetSkipProgress(game.GetGameState().GetSkipProgress());

  if (m_location)
    m_location->GetRootLayer().GetEvents().AddSink(*this);
}

// Pairs with AddSink in the constructor: the root layer must not call a destroyed wrapper.
MinigameEffectsScreen::~MinigameEffectsScreen() {
  if (m_location)
    m_location->GetRootLayer().GetEvents().RemoveSink(*this);
}

void MinigameEffectsScreen::HideSolvedEffects() {
  if (m_solvedEmitter)
    m_solvedEmitter->SetEnabled(false);
  if (m_solvedAnimation) {
    m_solvedAnimation->SetEnabled(false);
    // IsSolvedWithEffects reads the alpha as the sign that the animation has been shown, so it has
    // to start from 0.
    m_solvedAnimation->GetSprite()->SetAlpha(0.0f);
  }
}

float MinigameEffectsScreen::GetSkipProgress() const {
  // With 2 of 5 seconds left this is 0.6; once the count has run below zero it lies slightly above
  // 1.
  return 1.0f - m_timeBeforeSkipLeft / m_timeBeforeSkip;
}

void MinigameEffectsScreen::SetSkipProgress(float progress) {
  // A progress above 1 acts as 1; a broken one as 0.
  if (!(progress >= 0))
    progress = 0;
  // The inverse of GetSkipProgress: 0.6 of 5 seconds leaves 2.
  m_timeBeforeSkipLeft = std::max(1.0f - progress, 0.0f) * m_timeBeforeSkip;
}

void MinigameEffectsScreen::OnInitScreenLoop(bool /*continued*/) {
  // Taken from the puzzle on entry, so one that is already solved starts no effects, sound or
  // statistics event in CalcScene.
  m_done = m_game->IsSolved();
  if (!m_done)
    HideSolvedEffects();
  m_skip->SetEnabled(!m_done);
  m_undo->SetEnabled(m_game->IsUndoSupported() && !m_done);
}

void MinigameEffectsScreen::CountDown(float dt) {
  // The time left before this frame is a, and b is the time left after it; a above 0 with b at or
  // below 0 marks the frame in which the count runs out.
  const float a = m_timeBeforeSkipLeft;
  float b = a;
  if (a > 0) {
    m_timeBeforeSkipLeft = a - dt;
    b = m_timeBeforeSkipLeft;
  }
  m_skip->SetEnabled(b <= 0);
  m_skipEmpty->SetEnabled(b > 0);
  m_skipFilled->SetEnabled(b > 0);
  const float progress = GetSkipProgress();
  // Kept in the puzzle's state, so that a wrapper made for that state later resumes the count.
  m_game->GetGameState().SetSkipProgress(progress);
  if (b > 0) {
    // The bar fills between its borders: progress 0.6 with a border of 0.05 gives 0.05 + 0.6 * 0.9
    // = 0.59.
    tsr::MakeProgressBar(tsr::e_ProgressBarDirection_LeftRight,
                         m_barBorder + progress * (1.0f - 2.0f * m_barBorder), *m_skipFilled->GetSprite());
    return;
  }
  // True just in the frame that ends the count, so the emitters are started once; a progress
  // restored as complete shows the button without them.
  if (a > 0) {
    for (tsr::TParticleEmitter* emitter : {m_skip1.Get(), m_skip2.Get()}) {
      if (emitter)
        emitter->GetEmitter().SetEmitting(true);
    }
  }
}

bool MinigameEffectsScreen::LoadRemarkPlace(tsr::RectPlacement& placement) const {
  tsr::RefCounterPtr<tsr::SettingsNode> place;
  if (!m_game->GetObjectNode().GetChild(L"RemarkPlace", false, place) || !place)
    return false;
  tsr::LoadRectPlacement(*place, placement);
  return true;
}

void MinigameEffectsScreen::CalcScene() {
  tsr::TCompositeScreen::CalcScene();
  const float dt = GetClock().GetTimeDelta();
  if (m_done) {
    m_skip->SetEnabled(false);
    m_undo->SetEnabled(false);
  } else {
    CountDown(dt);
  }
  // A skip ends the puzzle at once; play ends once the screen has shown its
  // ending.
  if (!m_done && (m_skipped || m_game->IsSolved())) {
    // Latches the end, so that the effects, the event and the sound below are not started again in
    // the next frame.
    m_done = true;
    // A skip gets the sound but neither the emitter nor the animation.
    if (!m_skipped) {
      if (m_solvedEmitter)
        m_solvedEmitter->SetEnabled(true);
      if (m_solvedAnimation)
        m_solvedAnimation->SetEnabled(true);
    }
    tsr::ApplicationStatistics::LogEvent(m_skipped ? L"Minigame skipped" : L"Minigame solved",
                                         {m_game->GetGameName()}, false);
    if (m_solvedSound)
      m_solvedSound->PlaySound(true);
  }
  // Starts in the frame that handles the skip; IsSolvedWithEffects waits for it to run out.
  if (m_skipped)
    m_timeAfterSkipLeft -= dt;
}

bool MinigameEffectsScreen::IsSolvedWithEffects() const {
  // The state turns solved before the screen's closing show (and during a
  // hint): only the screen's word counts.
  if (!m_done)
    return false;
  // A missing effect counts as finished, so a layout with neither is over as soon as m_done is
  // set.
  const bool animationShown = !m_solvedAnimation || m_solvedAnimation->GetSprite()->GetAlpha() >= 1.0f;
  const bool emitterDone = !m_solvedEmitter || !m_solvedEmitter->GetEmitter().IsAlive();
  if (animationShown && emitterDone)
    return true;
  // After a skip the animation is not started, so this wait ends the wrapper instead.
  return m_skipped && m_timeAfterSkipLeft <= 0;
}

void MinigameEffectsScreen::OnButtonClick(tsr::TButton& button) {
  const std::wstring& name = button.GetObjectName();
  if (name == L"Skip") {
    // An answer other than yes returns at once and leaves the instructions as they are; without a
    // ConfirmSkip message the skip happens unasked.
    if (m_confirmSkip && m_manager->ShowMessage(m_confirmSkip->GetMessageDefinition(), 0.0, tsr::mr_Cancel,
                                                true) != tsr::mr_Yes)
      return;
    m_game->SetSolved();
    m_skipped = true;
  } else if (name == L"Undo") {
    m_game->UndoStep();
  }
  m_game->HideInstructions();
}

bool MinigameEffectsScreen::GetRectBinding(tsr::RectT<float>& rect) const {
  rect = GetCoordConv().WorldToWindowFloat(m_skip->GetPlacementRect(true));
  // The left edge stays and the right one moves in: from 100 with a width of 50, right becomes
  // 135.
  rect.right = rect.left + rect.GetWidth() * 0.7f;
  return true;
}

void MinigameEffectsScreen::RenderScene() {
  if (!m_location) {
    tsr::TCompositeScreen::RenderScene();
    return;
  }
  // Drawn in the location's pass, the puzzle draws and hit-tests with the
  // projection of that pass.
  m_game->TakeDrawingProjection();
  std::vector<tsr::ScreenRefCounterPtr<tsr::Screen>> children;
  GetScreens().GetScreenVector(children);
  for (const auto& child : children)
    child->RenderScene();
}

void MinigameEffectsScreen::OnRenderScene(LocLayer& /*layer*/, e_RenderZOrder order) {
  // This calls the plain screen's drawing and not the composite's, so the puzzle, which
  // RenderScene draws, is not drawn a second time.
  if (static_cast<int>(order) == c_OverlayTopPass)
    tsr::TScreen::RenderScene();
}

void MinigameEffectsScreen::Recreate(tsr::ProgressInfo /*progress*/) {
  // The wrapper keeps its puzzle, which follows its own replacement.
}

} // namespace DelveCore
