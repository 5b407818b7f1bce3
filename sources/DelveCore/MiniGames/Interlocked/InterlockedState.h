#pragma once

#include <DelveCore/MiniGames/MinigameState.h>

#include <Tessera/Graphics/Point.h>

#include <string>
#include <vector>

namespace DelveCore {

struct InterlockedPieceState {
  // Offset from home.
  tsr::PointT<float> position;
  // Freed and out of play.
  bool released = false;
};

// The interlocked frame's saved layout.
class InterlockedState : public MinigameState {
public:
  // Loaded piece counts above this are not read.
  static constexpr int c_MaxPieces = 4096;

  std::vector<InterlockedPieceState> pieceStates;
  int selectedConfiguration = -1;

  void SetTutorShown() { m_tutorShown = true; }
  bool WasTutorShown() const { return m_tutorShown; }

protected:
  void LoadImpl(const tsr::XmlNode& node) override;
  void SaveImpl(tsr::XmlNode& node) const override;
  bool IsSolvedImpl() const override;

private:
  bool m_tutorShown = false;
};

} // namespace DelveCore
