#pragma once

#include <DelveCore/MiniGames/DynJigsaw/DynJigsawState.h>
#include <DelveCore/MiniGames/MinigameEngine.h>
#include <DelveCore/MiniGames/PieceMask.h>
#include <DelveCore/MiniGames/PointerDragInput.h>

#include <Tessera/Graphics/Rect.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tsr {
class Screen;
class TImage;
} // namespace tsr

namespace DelveCore {

// One element picture of the strip.
struct DynJigsawElementSample {
  tsr::RefCounterPtr<tsr::TImage> image;
  tsr::RefCounterPtr<PieceMask> mask;
  std::set<e_DynJigsawConnection> connections;
  // Names of the samples that may stand to the right of this one.
  std::vector<std::wstring> compatibleTiles;
  bool flat = false;
};

// A strip of tiles composed from element samples, scattered over an area and
// assembled by dragging into the row of slots; dropped groups bond with their
// compatible neighbours while the puzzle can still be finished.
class DynJigsawPuzzleEngine final : public MinigameEngine, public PointerDragInput {
public:
  using PointF = tsr::PointT<float>;
  using RectF = tsr::RectT<float>;
  using Groups = std::vector<DynJigsawGroup>;

  // Joins the look-ahead tries before a bond is made without it.
  static constexpr int c_MaxLookAheadSteps = 100000;
  // Centres drawn for one tile before it goes to the middle of the range.
  static constexpr int c_MaxScatterTries = 10000;
  // Whole strips composed before a dead end counts as missing samples.
  static constexpr int c_MaxComposeTries = 100;

  explicit DynJigsawPuzzleEngine(tsr::Screen& screen);
  ~DynJigsawPuzzleEngine();
  DynJigsawPuzzleEngine(const DynJigsawPuzzleEngine&) = delete;
  DynJigsawPuzzleEngine& operator=(const DynJigsawPuzzleEngine&) = delete;

  void SetTileActionListener(DynJigsawTileActionListener* listener) { m_listener = listener; }

  // A failed read throws and leaves the engine as it was.
  void LoadConfiguration(const tsr::SettingsNode& node) override;
  MinigameState& GetGameState() const override { return *m_state; }
  // Keeps stored groups that fit this configuration and can still be
  // finished; otherwise fills the state with a new strip (and warns when it
  // held a damaged one).
  void SetGameState(MinigameState& state) override;
  void StartNewGame() override;
  void RestartGame() override;
  bool IsSolved() const override;
  void SetSolved() override;

  void Shuffle();
  void CreateGameTiles(std::vector<DynJigsawTile>& tiles) const;
  void ShuffleGameTiles(std::vector<DynJigsawTile> tiles);
  // The samples, in name order, whose connections are exactly the wanted set.
  std::vector<std::wstring> FindSamplesByConnections(const std::set<e_DynJigsawConnection>& wanted,
                                                     bool flatOnly) const;
  // The samples, in name order, that the named sample accepts to its right.
  std::vector<std::wstring> FindCompatibleElementSamples(const std::wstring& left) const;
  // Every row of the left column accepts the right column's element.
  bool AreColumnsCompatible(const std::vector<std::wstring>& left,
                            const std::vector<std::wstring>& right) const;
  void EnsureVisible();

  RectF GetWholeAreaRect() const;
  RectF GetTileRect(const DynJigsawTile& tile) const;
  RectF GetTileElementRect(const DynJigsawTile& tile, const tsr::PointT<int>& element) const;
  RectF GetGroupRect(const DynJigsawGroup& group) const;
  PointF GetRelativePos(const PointF& point, const DynJigsawTile& tile) const;
  PointF GetSlotPosition(int slot) const;
  // The index of the topmost group under the point, or -1.
  int HitTest(const PointF& point) const;
  bool FindTileByPosition(const DynJigsawGroup& group, const PointF& point,
                          const DynJigsawTile** found = nullptr) const;

  void StartDrag(const PointF& point, int group);
  void DragTo(const PointF& point);
  // 1 with the slot for the dragged group's first tile, or 0.
  int CanAcceptDrag(const PointF& point, int& slot) const;
  void AcceptDrag(int slot);
  void CancelDrag();
  void FinishDrag(const PointF& point);

  // Joins the dragged (last) group with every touching, compatible group
  // after which the puzzle can still be finished; true when any joined.
  bool Merge(Groups& groups) const;
  // Touching side by side, the left group's last tile followed in the
  // composed strip by the right group's first, their columns compatible.
  bool CanMergeGroups(const DynJigsawGroup& dragged, const DynJigsawGroup& other) const;
  // Whether the strip of these tiles, as composed, has a tile that looks like
  // the left one followed by one that looks like the right one: tiles bond
  // only where the strip joins them, so a wrong order never sets.
  bool FollowsInStrip(const Groups& all, const DynJigsawTile& left, const DynJigsawTile& right) const;
  // Whether the groups can still become one. Gives up after
  // c_MaxLookAheadSteps joins tried and then answers true.
  bool HasMoreMoves(const Groups& groups) const;
  // The same, joining only as in the composed strip when asked.
  bool CanFinish(const Groups& groups, bool asInStrip) const;

  void OnPointerPress(const tsr::MouseHitTestInfo& info) override;
  void OnPointerMove(const tsr::MouseHitTestInfo& info) override;
  void OnPointerRelease(const tsr::MouseHitTestInfo& info) override;
  void OnPointerCancel(e_CancelCause cause) override;
  void CalcScene();
  void RenderScene();

  DynJigsawState& GetState() const { return *m_state; }
  int GetGameFieldSize() const { return m_config.gameFieldSize; }
  tsr::PointT<int> GetTileSize() const { return m_config.tileSize; }
  const RectF& GetTileRect() const { return m_config.tileRect; }
  const RectF& GetTargetArea() const { return m_config.targetArea; }
  const std::map<std::wstring, DynJigsawElementSample>& GetElementSamples() const { return m_config.samples; }
  bool IsDragging() const { return m_dragging; }
  bool IsDragConfirmed() const { return m_dragConfirmed; }

  // A lifted touch moves to its last point before it releases.
  void OnTouchesEnded(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;

private:
  bool ComposeStrip(std::vector<std::vector<std::wstring>>& strip) const;
  // Why the groups cannot be played with this configuration; empty when
  // they can.
  std::wstring CheckGroups(const Groups& groups) const;
  void Notify(e_DynJigsawTileAction action);
  void EndDrag();
  PointF ToWorld(const tsr::MouseHitTestInfo& info) const;

  struct Configuration {
    int gameFieldSize = 0;
    tsr::PointT<int> tileSize;
    RectF tileRect;
    PointF elementSize;
    RectF targetArea;
    float marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    std::map<std::wstring, DynJigsawElementSample> samples;
    tsr::RefCounterPtr<PieceMask> initialLocationMask;
  };

  tsr::Screen& m_screen;
  DynJigsawTileActionListener* m_listener = nullptr;
  Configuration m_config;
  tsr::RefCounterPtr<DynJigsawState> m_state;
  bool m_dragging = false;
  bool m_dragConfirmed = false;
  PointF m_dragStart{-1.0f, -1.0f};
};

} // namespace DelveCore
