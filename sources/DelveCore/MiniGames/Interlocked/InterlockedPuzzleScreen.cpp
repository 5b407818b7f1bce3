/*
 * Hosts the puzzle engine in a popup and adds sound, dust and the instruction remarks. The engine
 * reports through OnAction, which plays sounds and keeps one dust emitter per piece index in
 * m_dust. CalcScene advances the remark countdown, then the engine, then the dust, whose emitters
 * it removes once they have died out. The goal remark comes first, and OnRemarkClosed starts a new
 * countdown for the tutorial if it has not been shown yet.
 */
#include <DelveCore/MiniGames/Interlocked/InterlockedPuzzleScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Particles/MagicParticleEmitter.h>

namespace DelveCore {

namespace {

const wchar_t* const c_TutorRemark = L"instructions/InterlockedPuzzle/Tutor";
const wchar_t* const c_SkipControl = L"minigame_skip";

tsr::PointT<float> Centre(const tsr::RectT<float>& r) {
  return tsr::PointT<float>((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
}

// Gives null for no shower and for one without tutorial support, so callers need a single test.
TutorRemark* AsTutor(InstructionsShower* shower) {
  return dynamic_cast<TutorRemark*>(shower);
}

} // namespace

InterlockedPuzzleScreen::InterlockedPuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path,
                                                 tsr::ProgressInfo progress)
    : MinigameScreen(manager, progress, tsr::TScreenSettings(path, tsr::e_TScreenType_Popup, nullptr)),
      m_path(path), m_engine(*this) {
  // The sounds are fetched before the listener is set, because OnAction uses them without a null
  // check.
  GetObjects().GetExistingObject(L"PieceSelect", m_select);
  GetObjects().GetExistingObject(L"PieceMove", m_move);
  GetObjects().GetExistingObject(L"PieceFree", m_free);
  GetObjects().GetExistingObject(L"PieceBlocked", m_blocked);
  m_engine.LoadConfiguration(*tsr::EasySettings(L"minigames/InterlockedPuzzle"));
  m_engine.SetActionListener(this);
  // Dust is optional: without the sample node m_dustSample stays null and moves make sound only.
  tsr::RefCounterPtr<tsr::SettingsNode> dust;
  if (GetObjectNode().GetChild(L"EmitterSamples/Dust", false, dust))
    m_dustSample = new tsr::TParticleEmitter(*this, *dust);
}

InterlockedPuzzleScreen::~InterlockedPuzzleScreen() {
  // The shower holds this screen as a sink, so it must be left while the screen still exists.
  LeaveShower();
  m_engine.SetActionListener(nullptr);
  m_dust.clear();
  m_dustSample = nullptr;
}

void InterlockedPuzzleScreen::LeaveShower() {
  if (TutorRemark* tutor = AsTutor(GetInstructionsShower()))
    tutor->RemoveRemarkSink(*this);
}

void InterlockedPuzzleScreen::SetInstructionsShower(InstructionsShower& shower) {
  // Must come before the base call, which replaces the shower that LeaveShower looks up.
  LeaveShower();
  MinigameScreen::SetInstructionsShower(shower);
  if (TutorRemark* tutor = AsTutor(&shower))
    tutor->AddRemarkSink(*this);
}

void InterlockedPuzzleScreen::ShowInstructions(float delay) {
  MinigameScreen::ShowInstructions(delay);
  // Kept for the tutorial's countdown. CalcRemarks counts down through the base method instead, so
  // this full value survives.
  m_instructionsDelay = delay;
}

void InterlockedPuzzleScreen::Recreate(tsr::ProgressInfo progress) {
  RecreateWith<InterlockedPuzzleScreen>(GetScreenManager(), m_path, progress);
}

void InterlockedPuzzleScreen::OnAction(e_InterlockedAction action, int piece) {
  switch (action) {
  case e_InterlockedAction_PickUp:
    m_select->PlaySound(true);
    break;
  case e_InterlockedAction_Move: {
    // Move arrives for each accepted drag step; restarting the sound every time would make it
    // stutter.
    if (!m_move->IsPlayingSound())
      m_move->PlaySound(true);
    if (!m_dustSample)
      break;
    // The state still holds the position before this move.
    const tsr::PointT<float> centre = Centre(m_engine.GetPieceRect(piece));
    auto it = m_dust.find(piece);
    if (it != m_dust.end()) {
      it->second->GetEmitter().Placement().SetPosition(centre);
      break;
    }
    tsr::RefCounterPtr<tsr::TParticleEmitter> dust =
        static_cast<tsr::TParticleEmitter*>(m_dustSample->Clone());
    tsr::ParticleEmitter& emitter = dust->GetEmitter();
    emitter.Placement().SetPositionOrigin(tsr::RelPosOrigin()).SetPosition(centre);
    const tsr::RectT<float> r = m_engine.GetPieceRect(piece);
    // A piece wider than tall, such as 200 by 40, sets the direction; others keep the sample's
    // own.
    if (tsr::MagicParticleEmitter* magic = dynamic_cast<tsr::MagicParticleEmitter*>(&emitter)) {
      if (r.GetWidth() > r.GetHeight())
        magic->SetDirection(90.0f);
    }
    emitter.SetEmitting(true);
    m_dust[piece] = dust;
    break;
  }
  case e_InterlockedAction_Stop: {
    m_move->StopSound();
    auto it = m_dust.find(piece);
    // The emitter stays in the map so that its last particles can play out; CalcScene removes it.
    // A drag that never moved has none.
    if (it != m_dust.end())
      it->second->GetEmitter().SetEmitting(false);
    break;
  }
  case e_InterlockedAction_Gone:
    m_free->PlaySound(true);
    break;
  case e_InterlockedAction_Blocked:
    m_move->StopSound();
    m_blocked->PlaySound(true);
    break;
  }
}

void InterlockedPuzzleScreen::OnRemarkClosed() {
  // The goal comes first; on a first play the tutorial follows once it is read.
  if (m_gameInstructionsShown && !m_engine.GetState().WasTutorShown())
    MinigameScreen::ShowInstructions(m_instructionsDelay);
}

void InterlockedPuzzleScreen::CalcRemarks() {
  float delay = GetInstructionsDelay();
  // A negative delay means no remark is due. With a delay of 1.0 and frames of 0.4 s it goes 0.6,
  // 0.2, then below zero, and the remark shows in the third frame.
  if (delay < 0)
    return;
  delay -= FrameTime();
  if (delay > 0) {
    MinigameScreen::ShowInstructions(delay);
    return;
  }
  InterlockedState& state = m_engine.GetState();
  InstructionsShower* shower = GetInstructionsShower();
  if (!m_gameInstructionsShown) {
    if (shower) {
      std::wstring id;
      GetInstructionsId(id);
      shower->ShowRemark(id);
    }
    // Set even without a shower, so the order of goal and tutorial does not depend on one being
    // present.
    m_gameInstructionsShown = true;
  } else if (!state.WasTutorShown()) {
    if (shower) {
      shower->ShowRemark(c_TutorRemark);
      if (TutorRemark* tutor = AsTutor(shower))
        tutor->ShowTutorArrow(c_SkipControl, 0);
    }
    // Marked in the engine's state when shown, so closing the tutorial does not bring it up again.
    state.SetTutorShown();
  }
  // Ends the countdown; otherwise the next frame would go on to the next remark at once.
  MinigameScreen::ShowInstructions(-1.0f);
}

void InterlockedPuzzleScreen::CalcScene() {
  tsr::TScreen::CalcScene();
  CalcRemarks();
  m_engine.CalcScene();
  for (auto it = m_dust.begin(); it != m_dust.end();) {
    tsr::TParticleEmitter& dust = *it->second;
    dust.CalcScene();
    const tsr::PointT<float> at = dust.GetEmitter().Placement().GetPosition(false);
    // Emission ends when the emitter's point is no longer inside the piece. An index the current
    // level lacks gives an empty rectangle, which contains no point, so its dust ends too.
    const tsr::RectT<float> r = m_engine.GetPieceRect(it->first);
    if (at.x < r.left || at.x >= r.right || at.y < r.top || at.y >= r.bottom)
      dust.GetEmitter().SetEmitting(false);
    if (dust.GetEmitter().IsAlive())
      ++it;
    else
      it = m_dust.erase(it);
  }
}

void InterlockedPuzzleScreen::RenderScene() {
  tsr::TScreen::RenderScene();
  // Drawn before the engine's pieces, so the dust lies beneath them.
  for (const auto& dust : m_dust)
    dust.second->GetEmitter().Render();
  m_engine.RenderScene();
}

} // namespace DelveCore
