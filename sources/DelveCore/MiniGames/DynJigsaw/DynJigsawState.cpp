/*
 * Saves and restores the tile groups of a game as XML and decides whether they form the solved
 * row. Loading collects groups in a local list, checks them as it goes and hands them to the state
 * only if no problem turned up; otherwise the state ends up empty with a damage note. Saving
 * writes the numbered nodes that loading looks for. The solved test serves both the loader, which
 * refuses an assembled layout, and the state's own solved query.
 */
#include <DelveCore/MiniGames/DynJigsaw/DynJigsawState.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iterator>
#include <locale>
#include <sstream>

namespace DelveCore {

namespace {

const wchar_t* const c_Xml_TileGroup = L"TileGroup";
const wchar_t* const c_Xml_ColumnsCount = L"ColumnsCount";
const wchar_t* const c_Xml_Column = L"Column";
const wchar_t* const c_Xml_PreferredPosition = L"PreferredPosition";
const wchar_t* const c_Xml_InitialPosition = L"InitialPosition";
const wchar_t* const c_Xml_Position = L"Position";
const wchar_t* const c_Xml_InitialRotation = L"InitialRotation";
const wchar_t* const c_Xml_Rotation = L"Rotation";

using PointF = tsr::PointT<float>;

// Enough digits that the value reads back unchanged.
std::wstring ExactText(float value) {
  std::wostringstream stream;
  // The classic locale writes a point as decimal mark; a locale with a decimal comma would blur
  // with the comma that separates x from y.
  stream.imbue(std::locale::classic());
  // Nine significant digits are enough to tell any two floats apart.
  stream << std::setprecision(9) << value;
  return stream.str();
}

std::wstring ExactText(const PointF& p) {
  return ExactText(p.x) + L", " + ExactText(p.y);
}

// Reads one tile; false when a value does not convert or is out of bounds.
bool ReadTile(const tsr::XmlNode& node, DynJigsawTile& tile) {
  int count = 0;
  if (!ReadSavedValue(node, c_Xml_ColumnsCount, count) || count < 1 || count > DynJigsawState::c_MaxColumns)
    return false;
  for (int j = 1; j <= count; ++j) {
    std::vector<std::wstring> names;
    tsr::StringUtilityT<wchar_t>::Tokenize(node.GetExistingString(c_Xml_Column + std::to_wstring(j)), names);
    // The column limit also bounds the names within one column, so 64 names pass and 65 fail.
    if (names.empty() || names.size() > static_cast<std::size_t>(DynJigsawState::c_MaxColumns))
      return false;
    tile.columns.push_back(std::move(names));
  }
  // Every value is read, whether or not one before it failed.
  const bool reads[] = {ReadSavedValue(node, c_Xml_PreferredPosition, tile.preferredPosition),
                        ReadSavedValue(node, c_Xml_InitialPosition, tile.initialPosition),
                        ReadSavedValue(node, c_Xml_Position, tile.position),
                        ReadSavedValue(node, c_Xml_InitialRotation, tile.initialRotation),
                        ReadSavedValue(node, c_Xml_Rotation, tile.rotation)};
  const bool read = std::all_of(std::begin(reads), std::end(reads), [](bool ok) { return ok; });
  // NaN or infinity would upset the position comparisons, since a NaN coordinate never counts as
  // the same place as anything.
  const float values[] = {
      tile.preferredPosition.x, tile.preferredPosition.y, tile.initialPosition.x, tile.initialPosition.y,
      tile.position.x,          tile.position.y,          tile.initialRotation,   tile.rotation};
  for (float v : values) {
    if (!std::isfinite(v))
      return false;
  }
  return read;
}

} // namespace

bool IsDynJigsawSamePlace(const PointF& a, const PointF& b) {
  // The comparison is strict: x values 100 and 100.25 match, while 100 and 100.5 do not.
  return std::fabs(a.x - b.x) < c_DynJigsawSamePlace && std::fabs(a.y - b.y) < c_DynJigsawSamePlace;
}

bool IsDynJigsawAssembled(const std::vector<DynJigsawGroup>& groups) {
  if (groups.size() != 1 || groups[0].empty())
    return false;
  // Finds the leftmost slot among all tiles rather than trusting the first tile's own preferred
  // position. With slots at x 300, 100 and 200, the first tile must lie at 100, whichever slot it
  // was made for.
  PointF first = groups[0][0].preferredPosition;
  for (const DynJigsawTile& tile : groups[0]) {
    if (tile.preferredPosition.x < first.x)
      first = tile.preferredPosition;
  }
  return IsDynJigsawSamePlace(groups[0][0].position, first);
}

int DynJigsawState::GetTileCount() const {
  std::size_t count = 0;
  for (const DynJigsawGroup& group : groups)
    count += group.size();
  return static_cast<int>(count);
}

void DynJigsawState::LoadImpl(const tsr::XmlNode& node) {
  std::vector<DynJigsawGroup> loaded;
  std::wstring problem;
  int tiles = 0;
  tsr::RefCounterPtr<tsr::XmlNode> groupNode;
  // Groups are numbered from 1 and reading ends at the first missing number, so TileGroup3 is not
  // reached without TileGroup2. A node with no groups loads as empty without damage.
  for (int k = 1; problem.empty() && node.GetChild(c_Xml_TileGroup + std::to_wstring(k), groupNode); ++k) {
    DynJigsawGroup group;
    for (tsr::RefCounterPtr<tsr::XmlNode> tileNode = groupNode->GetFirstChild(); tileNode;
         tileNode = tileNode->GetNextSibling()) {
      // The count runs across all groups, not per group: tile 256 is accepted and tile 257 stops
      // the load.
      if (++tiles > c_MaxTiles) {
        problem = L"too many tiles";
        break;
      }
      DynJigsawTile tile;
      if (!ReadTile(*tileNode, tile)) {
        problem = L"a tile's value is not readable";
        break;
      }
      group.push_back(std::move(tile));
    }
    if (problem.empty() && group.empty())
      problem = L"an empty group";
    // A partly read group may land here too, but the recorded problem ends the loop and the whole
    // list is dropped below.
    loaded.push_back(std::move(group));
  }
  if (problem.empty() && IsDynJigsawAssembled(loaded))
    problem = L"an unsolved game holds the solved layout";
  damage = problem;
  groups = problem.empty() ? std::move(loaded) : std::vector<DynJigsawGroup>();
}

void DynJigsawState::SaveImpl(tsr::XmlNode& node) const {
  for (std::size_t k = 0; k < groups.size(); ++k) {
    tsr::RefCounterPtr<tsr::XmlNode> groupNode;
    node.AddChild(c_Xml_TileGroup + std::to_wstring(k + 1), groupNode);
    for (std::size_t n = 0; n < groups[k].size(); ++n) {
      const DynJigsawTile& tile = groups[k][n];
      tsr::RefCounterPtr<tsr::XmlNode> tileNode;
      // Loading walks the siblings in order and ignores these names, so the order of the nodes is
      // what keeps the tiles left to right.
      groupNode->AddChild(L"Tile" + std::to_wstring(n + 1), tileNode);
      tileNode->Set(c_Xml_ColumnsCount, static_cast<int>(tile.columns.size()));
      for (std::size_t j = 0; j < tile.columns.size(); ++j) {
        const std::wstring text = JoinList(tile.columns[j], [](const std::wstring& cell) { return cell; });
        tileNode->SetString(c_Xml_Column + std::to_wstring(j + 1), text, false);
      }
      tileNode->SetString(c_Xml_PreferredPosition, ExactText(tile.preferredPosition), false);
      tileNode->SetString(c_Xml_InitialPosition, ExactText(tile.initialPosition), false);
      tileNode->SetString(c_Xml_Position, ExactText(tile.position), false);
      tileNode->SetString(c_Xml_InitialRotation, ExactText(tile.initialRotation), false);
      tileNode->SetString(c_Xml_Rotation, ExactText(tile.rotation), false);
    }
  }
}

bool DynJigsawState::IsSolvedImpl() const {
  // A damaged load leaves no groups, so it does not count as solved on either condition.
  return damage.empty() && IsDynJigsawAssembled(groups);
}

} // namespace DelveCore
