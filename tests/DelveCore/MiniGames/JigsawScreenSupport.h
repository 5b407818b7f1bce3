#pragma once
// A Jigsaw or Tangram screen over the demo data on the fake renderer with
// the recording sound library, and a player that solves it with mouse
// events fired at the window.
#include "DelveCore/MiniGames/PuzzleScreenSupport.h"
#include "Tessera/Game/Objects/RecordingSoundSupport.h"

#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleScreen.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <tuple>

namespace jigsawtest {

using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;
using PointF = tsr::PointT<float>;

// Per group: tile names, top-left and turn.
using Layout = std::vector<std::tuple<std::vector<std::wstring>, float, float, int>>;

// Whether one of the screen's own images outlines the target area, where
// the pieces go: it covers the area exactly.
inline bool OutlinesTarget(DelveCore::JigsawPuzzleScreen& screen) {
  const tsr::RectT<float> target = screen.GetJigsawEngine().GetTargetArea();
  for (const tsr::RefCounterPtr<tsr::TObject>& object : screen.GetObjects().GetObjectVector()) {
    const auto* image = dynamic_cast<const tsr::TImage*>(object.Get());
    if (!image || !image->IsEnabled())
      continue;
    const tsr::RectT<float> r = image->GetSprite()->GetPlacementRect(true);
    if (std::abs(r.left - target.left) < 0.5f && std::abs(r.top - target.top) < 0.5f &&
        std::abs(r.right - target.right) < 0.5f && std::abs(r.bottom - target.bottom) < 0.5f)
      return true;
  }
  return false;
}

inline Layout Snapshot(const DelveCore::JigsawState& state) {
  Layout layout;
  for (const DelveCore::JigsawTileGroup& group : state.gameField) {
    std::vector<std::wstring> names;
    for (const DelveCore::JigsawTile& tile : group.tiles)
      names.push_back(tile.name);
    layout.emplace_back(names, group.rect.left, group.rect.top, group.turn);
  }
  return layout;
}

class JigsawScreenFixture : public objtest::RecordingSoundFixture {
protected:
  void SetUp() override {
    RecordingSoundFixture::SetUp();
    manager = new tsr::ScreenManager(*context, nullptr);
    tsr::GameRandom::Seed(5);
  }
  void TearDown() override {
    Close();
    manager->ReleaseScreens();
    manager = nullptr;
    RecordingSoundFixture::TearDown();
  }
  void CopyDemoData(const std::vector<std::string>& more = {}) {
    std::vector<std::string> files = minitest::PuzzleData();
    files.insert(files.end(), more.begin(), more.end());
    minitest::CopyDemoData(m_temp.Path(), files);
  }
  // The demo data with a plain dot for the tangram's effect.
  void CopyTangramData(const std::vector<std::string>& more = {}) {
    CopyDemoData(more);
    Put("GameData/particles/tangram.kiln", minitest::DotEffect("tangram"));
    tsr::ResourceLoader::Instance().ClearCache();
  }
  // Shows the screen with the fixture's state (a fresh one unless kept).
  void Open(DelveCore::JigsawPuzzleScreen* screen, bool freshState = true) {
    puzzle = screen;
    if (freshState || !state)
      state = new DelveCore::JigsawState;
    puzzle->SetGameState(*state);
    puzzle->SetActive(true);
    minitest::EnterMouse(*window);
    Frame();
  }
  void Close() {
    if (puzzle)
      puzzle->SetActive(false);
    puzzle = nullptr;
  }
  void Frame() { minitest::RunFrame(*renderer, *puzzle); }
  DelveCore::JigsawPuzzleEngine& Engine() { return puzzle->GetJigsawEngine(); }
  Point WindowPoint(const PointF& world) const {
    const PointF p = puzzle->GetCoordConv().WorldToWindowFloat(world);
    return Point(static_cast<int>(p.x + 0.5f), static_cast<int>(p.y + 0.5f));
  }
  void MoveTo(const PointF& world) { window->GetMouseInput().FireMouseMove(WindowPoint(world)); }
  void Click(tsr::e_MouseButton button) {
    window->GetMouseInput().FireMouseButtonDown(button);
    window->GetMouseInput().FireMouseButtonUp(button);
  }
  // A point on the group's first tile, wherever the turn shows it.
  PointF PointOn(const DelveCore::JigsawTileGroup& group) {
    const tsr::RectT<float> r = group.tiles[0].image->GetSprite()->GetPlacementRect(false);
    const PointF centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return DelveCore::Transform(Engine().GetPivotPoint(group), centre,
                                static_cast<float>(group.turn) * 45.0f);
  }
  // Turns the topmost loose group one step, or drags it to its place when
  // unturned; no frame follows.
  bool PlayOneStep() {
    const std::vector<DelveCore::JigsawTileGroup>& field = state->gameField;
    for (int i = static_cast<int>(field.size()) - 1; i >= 0; --i) {
      const DelveCore::JigsawTileGroup group = field[static_cast<size_t>(i)];
      if (Engine().IsAtHome(group))
        continue;
      const PointF on = PointOn(group);
      MoveTo(on);
      if (group.turn != 0) {
        Click(tsr::e_MouseButton_Right);
      } else {
        window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
        MoveTo(PointF(on.x + 30, on.y + 30));
        MoveTo(PointF(on.x + group.destination.x - group.rect.left,
                      on.y + group.destination.y - group.rect.top));
        window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
      }
      return true;
    }
    return false;
  }
  bool SolveByMouse() {
    for (int step = 0; step < 200 && PlayOneStep() && !state->IsSolved(); ++step)
      Frame();
    return state->IsSolved();
  }

  RefCounterPtr<tsr::ScreenManager> manager;
  RefCounterPtr<DelveCore::JigsawPuzzleScreen> puzzle;
  RefCounterPtr<DelveCore::JigsawState> state;
};

} // namespace jigsawtest
