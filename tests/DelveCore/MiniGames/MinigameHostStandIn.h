#pragma once
// Stands in for the game runner, the game state and the location screen
// around a mini-game's waited operation: stored states, flags, score and
// the extra screen of the location.
#include <DelveCore/MiniGames/MinigameHost.h>
#include <DelveCore/MiniGames/MinigameLoader.h>
#include <DelveCore/MiniGames/MinigameScreen.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Game/ProgressInfo.h>

#include <functional>
#include <map>
#include <string>

namespace minitest {

class NoRemark : public DelveCore::InstructionsShower {
public:
  void ShowRemark(const std::wstring&) override {}
  void CloseRemark() override {}
};

class StandInHost : public DelveCore::MinigameHost {
public:
  // Makes the kind's screen; the host hands it the loader's state.
  using MakeScreen = std::function<DelveCore::MinigameScreen*(tsr::ScreenManager&)>;

  StandInHost(tsr::ScreenManager& manager, MakeScreen make)
      : m_manager(manager), m_make(std::move(make)), m_remark(new NoRemark) {}
  bool GetMinigameState(const std::wstring& id, tsr::RefCounterPtr<tsr::XmlNode>& node) const override {
    auto it = stored.find(id);
    if (it == stored.end())
      return false;
    node = it->second;
    return true;
  }
  void SetMinigameState(const std::wstring& id, tsr::XmlNode& node) override { stored[id] = &node; }
  void SetStateFlag(const std::wstring& name, bool value) override { flags[name] = value; }
  DelveCore::Location* GetCurrentLocation() const override { return nullptr; }
  tsr::ScreenManager& GetScreenManager() const override { return m_manager; }
  DelveCore::InstructionsShower& GetRemark() const override { return *m_remark; }
  void SetScoreCalculator(DelveCore::ScoreCalculator* calculator) override { score = calculator; }
  void CreateGameScreen(DelveCore::MinigameLoader& loader,
                        tsr::ScreenRefCounterPtr<DelveCore::MinigameScreen>& out) override {
    ++screensMade;
    tsr::RefCounterPtr<DelveCore::MinigameScreen> screen = m_make(m_manager);
    out = screen.Get();
    screen->SetGameState(loader.GetMinigameState());
  }
  void AddExtraScreen(const std::wstring& name, tsr::Screen& screen) override {
    extraName = name;
    extra = &screen;
  }

  std::map<std::wstring, tsr::RefCounterPtr<tsr::XmlNode>> stored;
  std::map<std::wstring, bool> flags;
  DelveCore::ScoreCalculator* score = nullptr;
  int screensMade = 0;
  std::wstring extraName;
  tsr::RefCounterPtr<tsr::Screen> extra;

private:
  tsr::ScreenManager& m_manager;
  MakeScreen m_make;
  tsr::RefCounterPtr<NoRemark> m_remark;
};

} // namespace minitest
