#pragma once
// Stands in for the game runner, the game state and the location screen
// around a mini-game's waited operation: stored states, flags, score and
// the extra screen of the location, over made screens or a real location.
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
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

// The stored states and flags of the game state, and a remark that shows nothing.
class StoringHost : public DelveCore::MinigameHost {
public:
  explicit StoringHost(tsr::ScreenManager& manager) : m_manager(manager), m_remark(new NoRemark) {}
  bool GetMinigameState(const std::wstring& id, tsr::RefCounterPtr<tsr::XmlNode>& node) const override {
    auto it = stored.find(id);
    if (it == stored.end())
      return false;
    node = it->second;
    return true;
  }
  void SetMinigameState(const std::wstring& id, tsr::XmlNode& node) override { stored[id] = &node; }
  void SetStateFlag(const std::wstring& name, bool value) override { flags[name] = value; }
  void SetNextLevelHint(const std::wstring& id) override { nextLevelHint = id; }
  tsr::ScreenManager& GetScreenManager() const override { return m_manager; }
  DelveCore::InstructionsShower& GetRemark() const override { return *m_remark; }
  void SetScoreCalculator(DelveCore::ScoreCalculator* calculator) override { score = calculator; }

  std::map<std::wstring, tsr::RefCounterPtr<tsr::XmlNode>> stored;
  std::map<std::wstring, bool> flags;
  std::wstring nextLevelHint;
  DelveCore::ScoreCalculator* score = nullptr;
  int screensMade = 0;

protected:
  tsr::ScreenManager& m_manager;

private:
  tsr::RefCounterPtr<NoRemark> m_remark;
};

class StandInHost final : public StoringHost {
public:
  // Makes the kind's screen; the host hands it the loader's state.
  using MakeScreen = std::function<DelveCore::MinigameScreen*(tsr::ScreenManager&)>;

  StandInHost(tsr::ScreenManager& manager, MakeScreen make) : StoringHost(manager), m_make(std::move(make)) {}
  DelveCore::Location* GetCurrentLocation() const override { return nullptr; }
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
  void RemoveExtraScreen(const std::wstring& name, tsr::Screen& screen) override {
    if (name == extraName && extra.Get() == &screen) {
      extraName.clear();
      extra = nullptr;
    }
  }

  std::wstring extraName;
  tsr::RefCounterPtr<tsr::Screen> extra;

private:
  MakeScreen m_make;
};

// The runner's part over a real location and game state: the loader builds
// the screen, and the wrapper goes to the location screen's "minigame" layer
// when there is a location screen.
class LocationHost : public StoringHost {
public:
  LocationHost(tsr::ScreenManager& manager, DelveCore::Location& location, DelveCore::GameState& state,
               DelveCore::LocationScreen* screen = nullptr)
      : StoringHost(manager), m_location(location), m_state(state), m_screen(screen) {}
  // Tests own hosts of derived classes through this one.
  virtual ~LocationHost() = default;
  DelveCore::Location* GetCurrentLocation() const override { return &m_location; }
  void CreateGameScreen(DelveCore::MinigameLoader& loader,
                        tsr::ScreenRefCounterPtr<DelveCore::MinigameScreen>& out) override {
    ++screensMade;
    loader.CreateGameScreen(m_location, m_state, m_manager, tsr::ProgressInfo::NoProgress(), out);
  }
  void AddExtraScreen(const std::wstring& name, tsr::Screen& screen) override {
    if (m_screen)
      m_screen->AddExtraScreen(name, screen, L"minigame");
  }
  void RemoveExtraScreen(const std::wstring& name, tsr::Screen& screen) override {
    if (m_screen && m_screen->GetExtraScreen(name) == &screen)
      m_screen->RemoveExtraScreen(name);
  }

private:
  DelveCore::Location& m_location;
  DelveCore::GameState& m_state;
  DelveCore::LocationScreen* m_screen;
};

} // namespace minitest
