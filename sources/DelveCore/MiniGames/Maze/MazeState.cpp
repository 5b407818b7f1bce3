/*
 * Loads and saves the player's position in the maze; a text that is no point is reported through
 * damage rather than thrown.
 */
#include <DelveCore/MiniGames/Maze/MazeState.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/XmlNode.h>

namespace DelveCore {

namespace {
const wchar_t* const c_Xml_CurrentPosition = L"CurrentPosition";
} // namespace

void MazeState::LoadImpl(const tsr::XmlNode& node) {
  tsr::PointT<float> position(-1.0f, -1.0f);
  const bool read = ReadSavedValue(node, c_Xml_CurrentPosition, position);
  // Whatever a failed conversion wrote is replaced by the unset position.
  currentPosition = read ? position : tsr::PointT<float>(-1.0f, -1.0f);
  damage = read ? std::wstring() : L"the position is not a point";
}

void MazeState::SaveImpl(tsr::XmlNode& node) const {
  node.Set(c_Xml_CurrentPosition, currentPosition);
}

bool MazeState::IsSolvedImpl() const {
  // Only the stored flag counts, which IsSolved reads first.
  return false;
}

} // namespace DelveCore
