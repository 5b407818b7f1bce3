/*
 * Writes a jigsaw layout to an XML node and reads it back. SaveImpl stores the level index, the
 * group count and the numbered groups; LoadImpl reads the same names and passes each group through
 * ReadGroup, which answers with a reason when the group cannot be used. One such group discards
 * the whole field and leaves the reason in damage. Fields that are not saved, such as pivot and
 * locked, come back at their defaults.
 */
#include <DelveCore/MiniGames/Jigsaw/JigsawState.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Config/XmlValue.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <cmath>
#include <sstream>

namespace DelveCore {

namespace {
const wchar_t* const c_Xml_SelectedConfiguration = L"SelectedConfiguration";
// The exact spelling is the key in layouts already saved; with another one their group count would
// not be found.
const wchar_t* const c_Xml_GroupsCount = L"GoupsCount";
const wchar_t* const c_Xml_GameField = L"GameField";
const wchar_t* const c_Xml_Group = L"Group";
const wchar_t* const c_Xml_Position = L"Position";
const wchar_t* const c_Xml_Destination = L"Destination";
const wchar_t* const c_Xml_Rotation = L"Rotation";
const wchar_t* const c_Xml_Tiles = L"Tiles";

// Positions far off any screen are not a layout this game wrote.
const float c_MaxCoordinate = 1.0e6f;

// The point form "x, y" with every digit a float needs, so that a resumed
// layout is the saved one exactly.
std::wstring ExactText(const tsr::PointT<float>& p) {
  // The default of six digits would turn 1234.5678 into 1234.57.
  std::wostringstream text;
  text.precision(9);
  text << p.x << L", " << p.y;
  return text.str();
}

bool IsPlausible(const tsr::PointT<float>& p) {
  // The bounds are exclusive on both sides of zero: 999999 passes, 1000000 does not.
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < c_MaxCoordinate &&
         std::fabs(p.y) < c_MaxCoordinate;
}

// Reads one group; the reason it cannot be used, or empty.
std::wstring ReadGroup(const tsr::XmlNode& node, JigsawTileGroup& group) {
  tsr::PointT<float> position;
  tsr::PointT<float> destination;
  int turn = 0;
  const bool positionRead = ReadSavedValue(node, c_Xml_Position, position);
  const bool destinationRead = ReadSavedValue(node, c_Xml_Destination, destination);
  const bool turnRead = ReadSavedValue(node, c_Xml_Rotation, turn);
  std::vector<std::wstring> names;
  tsr::StringUtilityT<wchar_t>::Tokenize(node.GetExistingString(c_Xml_Tiles), names);
  if (!positionRead || !destinationRead || !IsPlausible(position) || !IsPlausible(destination))
    return L"a position is not a finite point";
  if (!turnRead || turn < 0 || turn > 7)
    return L"a rotation is not 0 to 7";
  group = JigsawTileGroup();
  // Only the top-left corner is saved, so the rect starts with zero width and height.
  group.rect = tsr::RectT<float>(position.x, position.y, position.x, position.y);
  group.destination = destination;
  group.turn = turn;
  for (const std::wstring& name : names) {
    if (name.empty())
      return L"an empty tile name";
    group.tiles.push_back(JigsawTile{name, nullptr});
  }
  if (group.tiles.empty())
    return L"a group without tiles";
  return std::wstring();
}

} // namespace

void JigsawState::LoadImpl(const tsr::XmlNode& node) {
  int index = -1;
  int count = 0;
  const bool indexRead = ReadSavedValue(node, c_Xml_SelectedConfiguration, index);
  const bool countRead = ReadSavedValue(node, c_Xml_GroupsCount, count);
  tsr::RefCounterPtr<tsr::XmlNode> fieldNode;
  if (!node.GetChild(c_Xml_GameField, fieldNode))
    node.ThrowInvalidChildException(c_Xml_GameField);
  std::wstring problem;
  std::vector<JigsawTileGroup> field;
  if (!indexRead || !countRead)
    problem = L"the level index or the group count is not a number";
  else if (count < 1 || count > c_MaxGroups)
    problem = L"group count out of range";
  else {
    // Numbering starts at 1 to match SaveImpl: a count of 2 reads Group1 and Group2. The loop ends
    // at the first problem, so damage holds the first reason found.
    for (int n = 1; n <= count && problem.empty(); ++n) {
      tsr::RefCounterPtr<tsr::XmlNode> groupNode;
      const std::wstring name = c_Xml_Group + std::to_wstring(n);
      if (!fieldNode->GetChild(name, groupNode))
        fieldNode->ThrowInvalidChildException(name);
      JigsawTileGroup group;
      problem = ReadGroup(*groupNode, group);
      // A refused group is added too, but a problem drops the whole field below.
      field.push_back(group);
    }
  }
  // The members are assigned only after all reading, so an exception for a missing child leaves
  // the layout as it was. The index is stored even when the groups are refused.
  selectedConfiguration = index;
  gameField = problem.empty() ? field : std::vector<JigsawTileGroup>();
  damage = problem;
}

void JigsawState::SaveImpl(tsr::XmlNode& node) const {
  node.Set(c_Xml_SelectedConfiguration, selectedConfiguration);
  // An empty field is written as count 0, which LoadImpl refuses as out of range.
  node.Set(c_Xml_GroupsCount, static_cast<int>(gameField.size()));
  tsr::RefCounterPtr<tsr::XmlNode> fieldNode;
  node.AddChild(c_Xml_GameField, fieldNode);
  int n = 0;
  for (const JigsawTileGroup& group : gameField) {
    tsr::RefCounterPtr<tsr::XmlNode> groupNode;
    fieldNode->AddChild(c_Xml_Group + std::to_wstring(++n), groupNode);
    groupNode->SetString(c_Xml_Position, ExactText(tsr::PointT<float>(group.rect.left, group.rect.top)),
                         false);
    groupNode->SetString(c_Xml_Destination, ExactText(group.destination), false);
    groupNode->Set(c_Xml_Rotation, group.turn);
    std::wstring names;
    // A comma goes before each name but the first: tiles A, B and C become "A,B,C".
    for (const JigsawTile& tile : group.tiles)
      names += (names.empty() ? L"" : L",") + tile.name;
    groupNode->SetString(c_Xml_Tiles, names, false);
  }
}

bool JigsawState::IsSolvedImpl() const {
  // Only the stored flag counts; the layout alone never reports solved.
  return false;
}

} // namespace DelveCore
