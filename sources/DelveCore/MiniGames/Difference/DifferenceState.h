#pragma once

#include <DelveCore/MiniGames/MinigameState.h>

#include <map>
#include <string>

namespace DelveCore {

// Piece index to found flag, for the pieces drawn over one pane.
using PaneStatus = std::map<unsigned long, bool>;

// Reads "0:false,3:true": an entry without a colon, or with an empty flag,
// is not found; a later entry of an index wins. False, with the map empty,
// when an index is not a decimal number up to max or the text is too long.
bool ParsePaneStatus(const std::wstring& text, PaneStatus& status, unsigned long max = 0xFFFFFFFFul);
std::wstring WritePaneStatus(const PaneStatus& status);

class DifferenceState : public MinigameState {
public:
  // Higher stored piece indices are not read.
  static constexpr unsigned long c_MaxPieces = 4096;

  int selectedConfiguration = -1;
  PaneStatus leftPaneStatus;
  PaneStatus rightPaneStatus;

protected:
  void LoadImpl(const tsr::XmlNode& node) override;
  void SaveImpl(tsr::XmlNode& node) const override;
  // False without a level or a piece: an empty game is never solved.
  bool IsSolvedImpl() const override;
};

} // namespace DelveCore
