/*
 * Reads and writes the interlocked layout as a settings tree and decides whether that layout
 * counts as solved. Loading gathers everything into locals, stops at the first value that does not
 * convert, and then sets the fields together with a damage text. Piece states are kept only when
 * the whole list was good, so a caller sees either the full layout or none. IsSolvedImpl depends
 * on the damage text, which is why loading sets it before asking.
 */
#include <DelveCore/MiniGames/Interlocked/InterlockedState.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Config/XmlValue.h>

#include <cmath>
#include <sstream>

namespace DelveCore {

namespace {
// Loading and saving share these keys. Changing one makes existing saves lack it, and a missing
// key quietly reads as the default.
const wchar_t* const c_Xml_TutorShown = L"TutorShown";
const wchar_t* const c_Xml_SelectedConfiguration = L"SelectedConfguration";
const wchar_t* const c_Xml_PieceStates = L"PieceStates";
const wchar_t* const c_Xml_Piece = L"Piece";
const wchar_t* const c_Xml_Position = L"Position";
const wchar_t* const c_Xml_Released = L"Released";

// Every digit a float needs, so that a resumed layout is the saved one.
std::wstring ExactText(const tsr::PointT<float>& p) {
  std::wostringstream text;
  // At 9 digits 1234.5678f is written as 1234.56775 and reads back as the same float; the stream's
  // default of 6 would write 1234.57.
  text.precision(9);
  text << p.x << L", " << p.y;
  return text.str();
}

// The value of an optional key; false when it is there but does not convert.
template <class T> bool ReadOptional(const tsr::XmlNode& node, const wchar_t* key, T& value) {
  bool missing = false;
  const std::wstring text = node.GetString(key, std::wstring(), &missing);
  // A missing key leaves the caller's default in value.
  if (missing)
    return true;
  return FromXml(text, value);
}

} // namespace

void InterlockedState::LoadImpl(const tsr::XmlNode& node) {
  bool tutor = false;
  int index = -1;
  std::wstring problem;
  if (!ReadOptional(node, c_Xml_TutorShown, tutor))
    problem = L"the tutor flag is not a boolean";
  else if (!ReadOptional(node, c_Xml_SelectedConfiguration, index))
    problem = L"the level index is not a number";
  std::vector<InterlockedPieceState> states;
  tsr::RefCounterPtr<tsr::XmlNode> list;
  if (problem.empty() && node.GetChild(c_Xml_PieceStates, list)) {
    for (tsr::RefCounterPtr<tsr::XmlNode> child = list->GetFirstChild(); child && problem.empty();
         child = child->GetNextSibling()) {
      if (states.size() >= static_cast<std::size_t>(c_MaxPieces)) {
        problem = L"too many pieces";
        break;
      }
      InterlockedPieceState piece;
      // A number can convert and still be infinite or not a number, so both coordinates are
      // checked after the conversion.
      if (!ReadOptional(*child, c_Xml_Position, piece.position) || !std::isfinite(piece.position.x) ||
          !std::isfinite(piece.position.y))
        problem = L"a position is not a finite point";
      else if (!ReadOptional(*child, c_Xml_Released, piece.released))
        problem = L"a released flag is not a boolean";
      states.push_back(piece);
    }
  }
  m_tutorShown = tutor;
  selectedConfiguration = index;
  pieceStates = problem.empty() ? states : std::vector<InterlockedPieceState>();
  damage = problem;
  // A game saved unsolved always has a piece in play: a missing or empty
  // list is damage, not a freed frame.
  if (damage.empty() && IsSolvedImpl()) {
    // With a level chosen and no pieces, the loop in IsSolvedImpl finds nothing unreleased and
    // answers true, so that case ends up here too.
    damage = L"an unsolved game holds no piece in play";
    pieceStates.clear();
  }
}

void InterlockedState::SaveImpl(tsr::XmlNode& node) const {
  node.Set(c_Xml_TutorShown, m_tutorShown);
  node.Set(c_Xml_SelectedConfiguration, selectedConfiguration);
  tsr::RefCounterPtr<tsr::XmlNode> list;
  node.AddChild(c_Xml_PieceStates, list);
  int n = 0;
  for (const InterlockedPieceState& piece : pieceStates) {
    tsr::RefCounterPtr<tsr::XmlNode> child;
    // Names run Piece1, Piece2 and so on; loading ignores the numbers and takes the children in
    // order.
    list->AddChild(c_Xml_Piece + std::to_wstring(++n), child);
    child->SetString(c_Xml_Position, ExactText(piece.position), false);
    child->Set(c_Xml_Released, piece.released);
  }
}

bool InterlockedState::IsSolvedImpl() const {
  // Damaged keys never count as a freed frame.
  if (selectedConfiguration == -1 || !damage.empty())
    return false;
  for (const InterlockedPieceState& piece : pieceStates) {
    if (!piece.released)
      return false;
  }
  return true;
}

} // namespace DelveCore
