#pragma once
// A puzzle screen of the demo data over a fresh state, on the fake renderer
// with the fixed-step clock, and the frame and mouse steps the screen tests
// share.
#include "DelveCore/MiniGames/MiniGameTestSupport.h"
#include "Support/KilnEffectFile.h"
#include "Support/TestSupport.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Window/MouseInput.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace minitest {

// Draws, displays (the clock ticks) and calculates one frame of the screen.
template <class Renderer> void RunFrame(Renderer& renderer, tsr::Screen& screen) {
  renderer.NextScreenZPosition();
  screen.RenderScene();
  renderer.Display();
  screen.CalcScene();
}

// The mouse enters the window at its corner with no button held.
inline void EnterMouse(tsr::Window& window) {
  const bool buttons[tsr::MouseInput::c_ButtonCount] = {};
  window.GetMouseInput().FireMouseEnter(tsr::PointT<int>(0, 0), buttons);
}

// Moves the mouse to the window point and clicks the left button there.
inline void LeftClick(tsr::Window& window, const tsr::PointT<int>& at) {
  window.GetMouseInput().FireMouseMove(at);
  window.GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
  window.GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
}

// The demo's particle effect of that name, built, with its sparkle picture
// swapped for a dot.
inline std::string DotEffect(const std::string& name) {
  std::string effects = mwtest::ReadFile(mwtest::SourceDir() + "/data/GameData/particles/" + name + ".txt");
  for (size_t at = effects.find("sparkle.png"); at != std::string::npos; at = effects.find("sparkle.png"))
    effects.replace(at, 11, "dot.png");
  return mwtest::MakeKilnEffect(effects);
}

// A built effect of two emitters: "Burst", a single short burst, and "Glow".
inline std::string BurstAndGlowEffect() {
  return mwtest::MakeKilnEffect(std::string(mwtest::c_KilnDotShape) + R"(emitter "Burst"
  layer burst
    shape 1
    life 10
    single_burst
    burst_count 5
  end
end
)" + mwtest::c_KilnGlowEmitter);
}

// Copies the demo data and makes a screen manager; Show hands a screen its
// state and runs its first frame.
template <class Screen, class State, class Base = objtest::ObjectFixture>
class PuzzleScreenFixture : public Base {
protected:
  void SetUp() override {
    Base::SetUp();
    CopyDemoData(this->m_temp.Path(), DemoFiles());
    manager = new tsr::ScreenManager(*this->context, nullptr);
  }
  void TearDown() override {
    ReleasePuzzle();
    Base::TearDown();
  }
  virtual std::vector<std::string> DemoFiles() const { return PuzzleData(); }
  // Drops the screens before the context goes.
  virtual void ReleasePuzzle() {
    puzzle = nullptr;
    manager->ReleaseScreens();
    manager = nullptr;
  }

  // The screen over the state, active, with the mouse in the window.
  void Show(Screen* screen, State* given) {
    puzzle = screen;
    state = given;
    puzzle->SetGameState(*state);
    puzzle->SetActive(true);
    EnterMouse(*this->window);
    Frame();
  }
  virtual void Frame() { RunFrame(*this->renderer, *puzzle); }

  tsr::RefCounterPtr<tsr::ScreenManager> manager;
  tsr::RefCounterPtr<Screen> puzzle;
  tsr::RefCounterPtr<State> state;
};

// Takes the first element of that name out of the copied demo project.
inline void DropFromProject(const std::string& root, const std::string& name) {
  const std::string file = root + "/data/GameData/xml/project.xml";
  std::string xml = mwtest::ReadFile(file);
  const size_t at = xml.find("<" + name + ">");
  const size_t end = xml.find("</" + name + ">");
  ASSERT_NE(std::string::npos, at) << name;
  xml.erase(at, end + name.size() + 3 - at);
  mwtest::WriteFile(file, xml);
  tsr::ResourceLoader::Instance().ClearCache();
}

// The copied demo project with the text of the first element of that name
// (the key of a time or the like) set to text.
inline void SetInProject(const std::string& root, const std::string& name, const std::string& text) {
  const std::string file = root + "/data/GameData/xml/project.xml";
  std::string xml = mwtest::ReadFile(file);
  const size_t at = xml.find("<" + name + ">");
  ASSERT_NE(std::string::npos, at) << name;
  const size_t from = at + name.size() + 2;
  xml.replace(from, xml.find("</" + name + ">", from) - from, text);
  mwtest::WriteFile(file, xml);
  tsr::ResourceLoader::Instance().ClearCache();
}

// Takes the skip question out of the copied demo data: a skip goes through
// at once, as when the player answers "Yes".
inline void DropSkipQuestion(const std::string& root) {
  DropFromProject(root, "ConfirmSkip");
}

// Takes the wrapper's solved glow and sparks out of the copied demo data: a
// skipped puzzle ends at once.
inline void DropSolvedGlow(const std::string& root) {
  DropFromProject(root, "GameSolved");
  DropFromProject(root, "GameSolved");
}

// A layer of a location's layer tree.
inline std::string LayerGroup(const std::string& type, const std::string& name, const std::string& inner) {
  return "<Group><Type>" + type + "</Type><Name>" + name + "</Name>" + inner + "</Group>";
}

// A puzzle over a location and a game state, built as
// Screen(location, gameState, manager, path, progress); the derived fixture
// makes the location and fills the inventory.
template <class Screen, class State> class LocationPuzzleFixture : public PuzzleScreenFixture<Screen, State> {
protected:
  void SetUp() override {
    PuzzleScreenFixture<Screen, State>::SetUp();
    this->Put("GameData/xml/locations.xml", "<Locations/>");
    tsr::ResourceLoader::Instance().ClearCache();
    gameState = new DelveCore::GameState(tsr::ProgressInfo(nullptr, "test"));
  }
  void ReleasePuzzle() override {
    PuzzleScreenFixture<Screen, State>::ReleasePuzzle();
    location = nullptr;
    gameState = nullptr;
  }
  std::vector<std::string> DemoFiles() const override {
    std::vector<std::string> files = PuzzleData();
    files.push_back("xml/inventory.xml");
    return files;
  }
  // A new screen at the path over the given state, shown in place of the last.
  void Open(const wchar_t* path, State* given) {
    if (this->puzzle)
      this->puzzle->SetActive(false);
    this->Show(new Screen(*location, *gameState, *this->manager, path, tsr::ProgressInfo::NoProgress()),
               given);
  }
  DelveCore::Inventory& Inventory() const { return *gameState->GetInventory(); }

  tsr::RefCounterPtr<DelveCore::GameState> gameState;
  tsr::RefCounterPtr<DelveCore::Location> location;
};

// Recreates the screen (as a change of video mode does): the one that
// follows is another, active screen, and the pointer moves to it.
template <class Screen> void RecreateAndFollow(tsr::RefCounterPtr<Screen>& puzzle) {
  tsr::ScreenRefCounterPtr<Screen> followed(puzzle.Get());
  puzzle->Recreate(tsr::ProgressInfo::NoProgress());
  ASSERT_NE(puzzle.Get(), followed.Get());
  EXPECT_TRUE(followed->IsActive());
  puzzle = followed.Get();
}

} // namespace minitest
