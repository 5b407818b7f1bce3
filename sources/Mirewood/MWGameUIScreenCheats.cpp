// The cheat console of the interface screen.
#include <Mirewood/HintTank.h>
#include <Mirewood/MWGameUIScreen.h>
#include <Mirewood/TextInputPopup.h>

#include <DelveCore/Game/GameCheat.h>
#include <DelveCore/Game/GameCheatDebug.h>
#include <DelveCore/Game/GameCheatFlag.h>
#include <DelveCore/Game/GameCheatGrind.h>
#include <DelveCore/Game/GameNavigate.h>
#include <DelveCore/Game/GameScreenLoopController.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/TrophyList.h>
#include <DelveCore/Level/HOCollector.h>

#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>

namespace Mirewood {

namespace {

// Both prefixes are six characters long, and RunCheatCommand relies on that when it cuts the
// argument off with substr(6). A word that merely starts the same way, such as "debugger", does
// not match.
bool IsDebugCommand(const std::wstring& command) {
  return command == L"debug" || command.compare(0, 6, L"debug_") == 0 ||
         command.compare(0, 6, L"debug ") == 0;
}

// Only the first four characters count, so "goto" alone matches too and yields an empty level
// name.
bool IsGotoCommand(const std::wstring& command) {
  return command.compare(0, 4, L"goto") == 0;
}

} // namespace

void MWGameUIScreen::ShowCheatScreen() {
  // Lower-casing the input below is what lets RunCheatCommand and CanRunCheat compare against
  // plain lower-case literals.
  if (!m_cheatsEnabled || !IsLoadAnimationReady())
    return;
  std::wstring input;
  if (!RunCheatInputPopup(input))
    return;
  RunCheatCommand(tsr::CharConv::ToLower(input));
}

// The result is read straight after ShowPopupModal, so the call has to last until the popup is
// closed. The command argument stays untouched unless the popup ended with OK.
bool MWGameUIScreen::RunCheatInputPopup(std::wstring& command) {
  const tsr::ScreenRefCounterPtr<TextInputPopup> popup =
      new TextInputPopup(GetContext(), tsr::ProgressInfo::NoProgress());
  popup->SetCaption(tsr::TextResourceLoader::Current().Framework().GetText(L"Common/CheatInputCaption"));
  GetScreenManager().ShowPopupModal(*popup, false, 0.0);
  if (popup->GetModalResult() != tsr::mr_OK)
    return false;
  command = popup->GetInput();
  return true;
}

// CanRunCheat comes first because it also clears away cheats that conflict with the new one. It
// accepts words it does not know; those are logged and then match no branch.
void MWGameUIScreen::RunCheatCommand(const std::wstring& command) {
  if (!CanRunCheat(command))
    return;
  tsr::LogStream(tsr::e_LogRecord_Info) << L"Cheat: '" << command << L"'";
  DelveCore::GameState& state = GetGameState();
  if (command == L"ineedhelp") {
    m_hintTank->SetHintTankWaterLevel(0.0f);
  } else if (command == L"showmeall") {
    // The hint tank is itself the cheat here, so it joins m_runningCheats like the others and can
    // be cancelled by its name.
    RunGameCheat(m_hintTank.Get());
  } else if (command == L"grind") {
    // Without a current task nothing starts, although CanRunCheat may already have cancelled the
    // hint tank's cheat.
    if (DelveCore::HOCollector* task = m_hintTank->GetHOTask().Get())
      RunGameCheat(new DelveCore::GameCheatGrind(*task));
  } else if (command == L"flag") {
    if (GetLocationScreen())
      RunGameCheat(new DelveCore::GameCheatFlag(GetScreenManager(), *GetLocationScreen(), state));
  } else if (command == L"unflag") {
    CancelGameCheat(L"flag");
  } else if (command == L"saveflags") {
    // The cast gives null both when no cheat named "flag" runs and when the one found has another
    // type.
    if (auto* flag = dynamic_cast<DelveCore::GameCheatFlag*>(FindRunningGameCheat(L"flag")))
      flag->SaveFlaggedObjects();
  } else if (command == L"iamawinner") {
    if (DelveCore::HOCollector* task = m_hintTank->GetHOTask().Get())
      task->CheatSolve();
  } else if (command == L"debug") {
    // This exact match must stay ahead of the IsDebugCommand branch: "debug" has five characters,
    // and substr(6) on it would throw std::out_of_range.
    RunGameCheat(new DelveCore::GameCheatDebug(GetLoopController(), state, *this, std::wstring()));
  } else if (command == L"resetachievements") {
    if (DelveCore::TrophyList* trophies = state.GetTrophyList())
      trophies->ClearTrophies();
  } else if (IsDebugCommand(command)) {
    // Drops the prefix with its separator: "debug_foo" and "debug foo" both pass on "foo".
    RunGameCheat(new DelveCore::GameCheatDebug(GetLoopController(), state, *this, command.substr(6)));
  } else if (IsGotoCommand(command)) {
    ShowGameBoard(DelveCore::e_GameBoard_None);
    // "goto workshop_6" names the level without the blanks around it.
    GetLoopController().QuitScreenLoop(DelveCore::e_GameNavigate_GotoLevel,
                                       tsr::StringUtilityT<wchar_t>::Trim(command.substr(4), L" "));
  }
}

// Together the branches keep "showmeall", "grind" and "flag" from running side by side: the first
// gives way to the other two, while a running "grind" is replaced by "flag" but not the reverse. A
// debug cheat tolerates those started after it, yet starting one cancels whatever runs.
bool MWGameUIScreen::CanRunCheat(const std::wstring& command) {
  // A copy of the names, because CancelGameCheat erases from m_runningCheats while the loops below
  // are still going through them.
  const std::vector<std::wstring> running = GetRunningGameCheats();
  const bool hintRunning = m_hintTank->IsCheatRunning();
  const std::wstring hintName = m_hintTank->GetCheatName();
  if (command == L"showmeall") {
    if (hintRunning)
      return false;
    return std::none_of(running.begin(), running.end(),
                        [](const std::wstring& name) { return name == L"grind" || name == L"flag"; });
  }
  if (command == L"grind") {
    if (hintRunning)
      m_hintTank->CancelCheat();
    // The hint tank was stopped above, but its entry may still be listed; CancelGameCheat then
    // takes it out and removes the sink, and does nothing if the entry is already gone.
    for (const std::wstring& name : running) {
      if (name == hintName)
        CancelGameCheat(name);
      else if (name == L"grind" || name == L"flag")
        return false;
    }
    return true;
  }
  if (command == L"flag") {
    if (hintRunning)
      m_hintTank->CancelCheat();
    for (const std::wstring& name : running) {
      if (name == L"flag")
        return false;
      if (name != L"debug")
        CancelGameCheat(name);
    }
    return true;
  }
  if (IsDebugCommand(command)) {
    if (hintRunning)
      m_hintTank->CancelCheat();
    for (const std::wstring& name : running)
      CancelGameCheat(name);
    return true;
  }
  if (IsGotoCommand(command)) {
    for (const std::wstring& name : running)
      CancelGameCheat(name);
  }
  return true;
}

// The sink is added after RunCheat, so a cheat that finishes at once is dropped without ever being
// listed or reporting to OnCheatOver.
void MWGameUIScreen::RunGameCheat(const tsr::RefCounterPtr<DelveCore::GameCheat>& cheat) {
  cheat->RunCheat();
  if (!cheat->IsCheatRunning())
    return;
  cheat->AddSink(*this);
  m_runningCheats.push_back(cheat);
}

void MWGameUIScreen::CancelGameCheat(const std::wstring& name) {
  for (auto cheat = m_runningCheats.begin(); cheat != m_runningCheats.end(); ++cheat) {
    if ((*cheat)->GetCheatName() != name)
      continue;
    // This reference keeps the cheat alive once its entry is gone. Erasing before CancelCheat
    // means that an OnCheatOver call arriving from inside it finds no entry and leaves the list
    // alone. The erase invalidates the iterator, hence the return right after.
    const tsr::RefCounterPtr<DelveCore::GameCheat> held = *cheat;
    m_runningCheats.erase(cheat);
    held->CancelCheat();
    held->RemoveSink(*this);
    return;
  }
}

// The list keeps ownership: the pointer is good for as long as something still holds the cheat, so
// don't store it.
DelveCore::GameCheat* MWGameUIScreen::FindRunningGameCheat(const std::wstring& name) const {
  for (const tsr::RefCounterPtr<DelveCore::GameCheat>& cheat : m_runningCheats) {
    if (cheat->GetCheatName() == name)
      return cheat.Get();
  }
  return nullptr;
}

std::vector<std::wstring> MWGameUIScreen::GetRunningGameCheats() const {
  std::vector<std::wstring> names;
  for (const tsr::RefCounterPtr<DelveCore::GameCheat>& cheat : m_runningCheats)
    names.push_back(cheat->GetCheatName());
  return names;
}

// Counterpart of CancelGameCheat for a cheat that ends by itself, so CancelCheat is not called.
// The entry is found by name, and a cheat that is not listed changes nothing.
void MWGameUIScreen::OnCheatOver(DelveCore::GameCheat& cheat) {
  const std::wstring name = cheat.GetCheatName();
  for (auto running = m_runningCheats.begin(); running != m_runningCheats.end(); ++running) {
    if ((*running)->GetCheatName() != name)
      continue;
    const tsr::RefCounterPtr<DelveCore::GameCheat> held = *running;
    m_runningCheats.erase(running);
    held->RemoveSink(*this);
    return;
  }
}

} // namespace Mirewood
