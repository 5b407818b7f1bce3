/*
 * Runs the frames of play on one composite screen and turns what happens in them into a quit code
 * that the running level script reads. Each frame adds game time, moves the two effects, announces
 * a held-back trophy and then looks through the waited operations, whose end quits the loop.
 * Changing the location drops the waits, moves the event sink to the new location and rebuilds the
 * list of screens. Passages, portals and the debug key end the loop through the same
 * QuitScreenLoop.
 */
#include <DelveCore/Game/GameScreen.h>

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/TrophyList.h>
#include <DelveCore/GameUI/FadeShieldScreen.h>
#include <DelveCore/GameUI/GameUIFactory.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/CursorManager.h>
#include <Tessera/Game/ScreenList.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>

#include <algorithm>

namespace DelveCore {

// The shield is created before the two effects that take it, which the order of the fields in the
// class ensures; with m_shield declared below them they would be given a pointer not yet set.
GameScreen::GameScreen(GameState& state, tsr::ScreenManager& manager, GameUIFactory& factory,
                       tsr::ProgressInfo progress)
    : tsr::TCompositeScreen(
          manager.GetContext(), tsr::ProgressInfo::NoProgress(),
          tsr::TScreenSettings(L"project/Screens/Game", tsr::e_TScreenType_Screen, nullptr)),
      m_state(&state), m_manager(&manager), m_factory(&factory), m_shield(new FadeShieldScreen(*this)),
      m_passageEffect(*m_shield), m_parallaxEffect(manager, *m_shield, *this),
      m_trophyPresenter(std::make_unique<TrophyPresenter>(*this)) {
  m_factory->CreateGameUI(*m_state, *m_manager, *this, progress.GetSubProgress(0.0f, 0.85f, "GameUI"),
                          m_gameUI);
  m_objectCache = tsr::TObjectList::Create(*this, GetObjectNode().GetPath() + L"/Cache",
                                           progress.GetSubProgress(0.91f, 1.0f, "ObjectCache"));
  SetCompositeScreens();
  tsr::RefCounterPtr<tsr::SettingsNode> trophyPopup;
  // Without this settings node no popup is created, and AddTrophy then collects trophies without
  // announcing them.
  if (tsr::ProjectSettings()->GetChild(L"Popups/Trophy", true, trophyPopup))
    m_trophyPopup = new TrophyPopup(manager.GetContext(), tsr::ProgressInfo::NoProgress());
}

GameScreen::~GameScreen() {
  if (m_locationScreen)
    m_locationScreen->GetLocation().RemoveSink(*this);
}

Location* GameScreen::GetLocation() const {
  return m_locationScreen ? &m_locationScreen->GetLocation() : nullptr;
}

void GameScreen::Recreate(tsr::ProgressInfo progress) {
  // Keeps this screen alive to the end of the function, even if the last other reference goes when
  // the replacement takes over.
  tsr::RefCounterPtr<GameScreen> self(this);
  Dispose();
  tsr::RefCounterPtr<GameScreen> replacement = new GameScreen(*m_state, *m_manager, *m_factory, progress);
  HandleRecreate(replacement.Get());
  // This code makes the script's run call GameRunner::Recreate and resume at the checkpoint it had
  // reached.
  replacement->QuitScreenLoop(e_GameNavigate_Recreated, std::wstring());
}

void GameScreen::CalcScene() {
  tsr::TCompositeScreen::CalcScene();
  m_state->AddGameTime(GetClock().GetTimeDelta());
  m_passageEffect.CalcScene();
  m_parallaxEffect.CalcScene();
  if (!m_pendingTrophies.empty())
    ShowPendingTrophies();
  CheckWaitList();
}

void GameScreen::RenderScene() {
  tsr::TCompositeScreen::RenderScene();
  // Drawn after the composite, so this part of the location screen lies over the interface too.
  if (m_locationScreen)
    m_locationScreen->RenderUITop();
}

void GameScreen::OnInitScreenLoop(bool continued) {
  tsr::TCompositeScreen::OnInitScreenLoop(continued);
  m_quitReason = e_GameNavigate_WaitedOpOver;
}

void GameScreen::QuitScreenLoop(e_GameNavigate reason, const std::wstring& info) {
  m_quitReason = reason;
  m_quitInfo = info;
  if (reason == e_GameNavigate_GotoLocation || reason == e_GameNavigate_ParallaxChanged)
    GetCursorManager().SetCursor(tsr::e_Cursor_System, std::wstring());
  tsr::TCompositeScreen::QuitScreenLoop();
}

void GameScreen::FadeQuitScreenLoop(e_GameNavigate reason, const std::wstring& /*info*/) {
  m_parallaxEffect.StartEffect(reason);
}

void GameScreen::OnPassageEntered(Location& /*location*/, LocPassage* passage) {
  // The destination travels as the quit info; a null passage leaves it empty.
  QuitScreenLoop(e_GameNavigate_GotoLocation, passage ? passage->GetGotoLocation() : std::wstring());
}

void GameScreen::OnPortalEntered(Location& /*location*/, LocPortal* /*portal*/) {
  QuitScreenLoop(e_GameNavigate_Portal, std::wstring());
}

void GameScreen::BeginScreenLoop() {
  m_quitReason = e_GameNavigate_WaitedOpOver;
  m_quitInfo.clear();
  m_waitList.clear();
}

void GameScreen::EndScreenLoop() {
  m_waitList.clear();
}

void GameScreen::AddWaitedOp(GameWaitedOp& op) {
  m_waitList.emplace_back(&op);
}

bool GameScreen::IsOpWaited(const std::wstring& id) const {
  if (id.empty())
    return !m_waitList.empty();
  return std::any_of(m_waitList.begin(), m_waitList.end(),
                     [&](const tsr::RefCounterPtr<GameWaitedOp>& op) { return id == op->GetWaitedOpId(); });
}

// Unlike in IsOpWaited, an empty id is no wildcard here: it removes only operations whose own id
// is empty.
void GameScreen::CancelWaitedOp(const std::wstring& id) {
  m_waitList.erase(
      std::remove_if(m_waitList.begin(), m_waitList.end(),
                     [&](const tsr::RefCounterPtr<GameWaitedOp>& op) { return id == op->GetWaitedOpId(); }),
      m_waitList.end());
}

void GameScreen::CheckWaitList() {
  // Without this return, a frame with nothing to wait for would quit the loop with the code for
  // all operations over.
  if (m_waitList.empty())
    return;
  // A quit may run code that changes the list, so walk by index over a held operation.
  for (std::size_t i = 0; i < m_waitList.size();) {
    const tsr::RefCounterPtr<GameWaitedOp> op = m_waitList[i];
    if (op->IsWaitedOpOver()) {
      // Erased before the quit, with the index left alone because the next operation moves into
      // this place. With two operations over in the same frame the quits are 0, 0 and then 1 after
      // the walk, and the last one counts; with one of two over, the code stays 0.
      m_waitList.erase(m_waitList.begin() + static_cast<std::ptrdiff_t>(i));
      QuitScreenLoop(e_GameNavigate_WaitedOpOver, std::wstring());
    } else {
      ++i;
    }
  }
  if (m_waitList.empty())
    QuitScreenLoop(e_GameNavigate_AllWaitedOpsOver, std::wstring());
}

void GameScreen::SetLocation(LocationScreen* screen) {
  // The script's loops set the location again on each pass; with the same screen the waits and the
  // bound search must survive.
  if (screen == m_locationScreen.Get())
    return;
  m_waitList.clear();
  if (m_gameUI) {
    m_gameUI->GetRemark().CloseRemark();
    m_gameUI->GetStory().FinishStory();
  }
  // A switch to the flat or deep twin of the place keeps a solved search on
  // show: its level has ended, so no script binds it again.
  HOCollector* solved = m_gameUI ? m_gameUI->GetHOTask() : nullptr;
  if (!solved || !solved->IsHOTaskSolved() || !screen || !m_locationScreen ||
      m_locationScreen->GetLocation().GetParallaxBuddy() != &screen->GetLocation())
    solved = nullptr;
  if (m_locationScreen)
    m_locationScreen->GetLocation().RemoveSink(*this);
  m_locationScreen = screen;
  if (m_gameUI) {
    m_gameUI->SetLocationScreen(screen);
    if (!solved)
      m_gameUI->SetHOTask(nullptr);
  }
  if (!solved)
    m_trophyPresenter->SetHOTask(nullptr);
  m_passageEffect.SetLocation(screen);
  SetCompositeScreens();
  if (m_locationScreen)
    m_locationScreen->GetLocation().AddSink(*this);
}

void GameScreen::SetCompositeScreens() {
  tsr::ScreenList& screens = GetScreens();
  screens.Clear();
  if (m_locationScreen)
    screens.AddScreen(*m_locationScreen);
  // Later screens lie above earlier ones, so the shield covers the location but not the interface.
  screens.AddScreen(*m_shield);
  if (m_gameUI)
    screens.AddScreen(*m_gameUI);
}

void GameScreen::BindHOTask(HOCollector* collector) {
  m_trophyPresenter->SetHOTask(collector);
  if (m_gameUI)
    m_gameUI->SetHOTask(collector);
}

void GameScreen::SetScoreCalculator(ScoreCalculator* calculator) {
  if (m_gameUI)
    m_gameUI->SetScoreCalculator(calculator);
}

void GameScreen::AddTrophy(const std::wstring& id) {
  TrophyList* trophies = m_state->GetTrophyList();
  // The trophy is collected before a popup is considered, so it counts even if it is not
  // announced.
  if (!trophies || !trophies->CollectTrophy(id))
    return;
  tsr::RefCounterPtr<TrophyInfo> trophy;
  if (!m_trophyPopup || !m_locationScreen || !trophies->GetTrophyInfo(id, trophy) || !trophy->IsWithPopup())
    return;
  m_pendingTrophies.push_back(trophy);
  ShowPendingTrophies();
}

void GameScreen::ShowPendingTrophies() {
  // A popup would take the clicks meant for the things a search wants.
  const HOCollector* task = m_gameUI ? m_gameUI->GetHOTask() : nullptr;
  // One popup at a time: the frames under a modal popup come back here. The
  // next one waits for a frame of its own.
  if (!m_trophyPopup || !m_locationScreen || (task && !task->IsHOTaskSolved()) || m_showingTrophies ||
      m_pendingTrophies.empty())
    return;
  m_showingTrophies = true;
  // Clears the flag even if the popup throws; left set, it would hold back every later trophy.
  struct Done {
    bool& showing;
    ~Done() { showing = false; }
  } done{m_showingTrophies};
  // Held by a pointer of its own, because the queue lets go of it before the popup and the texts
  // are still needed afterwards.
  const tsr::RefCounterPtr<TrophyInfo> trophy = m_pendingTrophies.front();
  m_pendingTrophies.erase(m_pendingTrophies.begin());
  const tsr::ScreenRefCounterPtr<TrophyPopup> popup = m_trophyPopup->CreateTrophyPopup(*trophy);
  m_manager->ShowPopupModal(*popup, true, 0.0);
  if (popup->GetModalResult() == std::wstring(L"Facebook"))
    tsr::Facebook::Instance().PublishAchievement(GetWindow(), trophy->GetFacebookTitle(),
                                                 trophy->GetFacebookText(), trophy->GetFacebookIconURL());
}

void GameScreen::Dispose() {
  SetLocation(nullptr);
  // SetLocation returns at once when no location is set, so the waits are dropped here as well.
  m_waitList.clear();
  if (m_gameUI)
    m_gameUI->Dispose();
}

void GameScreen::OnKeyDown(tsr::KeyboardInput& input, tsr::e_Key key) {
  tsr::TCompositeScreen::OnKeyDown(input, key);
  if (key == tsr::e_Key_F8 && tsr::RuntimeEnvironment::IsDebugMode())
    QuitScreenLoop(e_GameNavigate_DebugKey, std::wstring());
}

} // namespace DelveCore
