/*
 * Reads, writes and checks the data of an activator lock: which pistons each activator flips,
 * where the pistons stand and which activators are inserted. ReadState serves both level settings
 * and saved games; a required element that is missing throws, while a malformed count or
 * connection list is noted in damage and leaves the three lists empty. CheckLock reports that
 * damage first, then tests sizes and indices, and finally whether some set of turns can open the
 * lock.
 */
#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorState.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace DelveCore {

namespace {

const wchar_t* const c_Xml_PistonsCount = L"PistonsCount";
const wchar_t* const c_Xml_ActivatorConnections = L"ActivatorConnections";
const wchar_t* const c_Xml_ActivatorsStates = L"ActivatorsStates";
const wchar_t* const c_Xml_PistonStates = L"PistonStates";

// Path of one activator's list below the connections element; its last part must match the name
// that SaveImpl writes.
std::wstring ActivatorKey(std::size_t index) {
  return std::wstring(c_Xml_ActivatorConnections) + L"/Activator" + std::to_wstring(index);
}

std::vector<std::wstring> Tokens(const std::wstring& text) {
  std::vector<std::wstring> tokens;
  tsr::StringUtilityT<wchar_t>::Tokenize(text, tokens);
  return tokens;
}

// Reads the keys into state; throws (leaving state as it was) for the
// missing elements the format requires.
template <class Node> void ReadState(const Node& node, InfluenceActivatorState& state) {
  bool missing = false;
  const std::wstring countText = node.GetString(c_Xml_PistonsCount, std::wstring(), &missing);
  int count = 0;
  std::wstring damage;
  // A missing count is no damage: it stays 0 and yields an empty lock. Text that is not a number,
  // or a count over c_MaxPistons, is damage.
  if (!missing && !FromXml(countText, count))
    damage = L"the piston count is not a number";
  else if (count > InfluenceActivatorState::c_MaxPistons)
    damage = L"more pistons than activator keys";

  std::vector<std::vector<int>> connections;
  std::vector<e_PistonState> pistons;
  std::vector<bool> inserted;
  if (damage.empty() && count > 0) {
    node.GetString(c_Xml_ActivatorConnections, std::wstring(), &missing);
    if (missing)
      node.ThrowInvalidChildException(c_Xml_ActivatorConnections);
    const std::size_t n = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < n; ++i) {
      const std::wstring key = ActivatorKey(i);
      std::vector<int> list;
      // An empty list throws, while text that does not parse is recorded as damage. The loop goes
      // on after damage, so an empty list further down still throws.
      const bool parsed = ParseIntList(node.GetExistingString(key), list);
      if (parsed && list.empty())
        node.ThrowInvalidChildException(key);
      if (!parsed && damage.empty())
        damage = L"an activator's pistons are not integers";
      connections.push_back(std::move(list));
    }
    // Both lists may be missing or short: with three pistons and the positions "Open closed", the
    // third piston is closed as well, and an activator without a flag is not inserted.
    const std::vector<std::wstring> states = Tokens(node.GetString(c_Xml_ActivatorsStates, std::wstring()));
    const std::vector<std::wstring> positions = Tokens(node.GetString(c_Xml_PistonStates, std::wstring()));
    for (std::size_t i = 0; i < n; ++i) {
      bool in = false;
      if (i < states.size() && !FromXml(states[i], in))
        in = false;
      inserted.push_back(in);
      const bool open = i < positions.size() && tsr::CharConv::ToLower(positions[i]) == L"open";
      pistons.push_back(open ? e_PistonState_Open : e_PistonState_Closed);
    }
  }
  // Damage empties the lists so that no half-read lock is left to play.
  if (!damage.empty()) {
    connections.clear();
    pistons.clear();
    inserted.clear();
  }
  state.connections = std::move(connections);
  state.pistons = std::move(pistons);
  state.inserted = std::move(inserted);
  state.damage = damage;
}

std::wstring PistonText(const e_PistonState& piston) {
  return piston == e_PistonState_Open ? L"open" : L"closed";
}

} // namespace

void InfluenceActivatorState::LoadSettings(const tsr::SettingsNode& node) {
  ReadState(node, *this);
}

void InfluenceActivatorState::LoadImpl(const tsr::XmlNode& node) {
  // Read apart from ReadState, which empties inserted on damage: these flags survive it, and the
  // engine's CopyGameTo merges them into the lock that replaces this one.
  insertedWhenSaved.clear();
  for (const std::wstring& token : Tokens(node.GetString(c_Xml_ActivatorsStates, std::wstring()))) {
    bool in = false;
    insertedWhenSaved.push_back(FromXml(token, in) && in);
  }
  ReadState(node, *this);
  // A game saved unsolved never holds an open lock.
  if (damage.empty() && IsSolvedImpl()) {
    damage = L"an unsolved game holds an open lock";
    connections.clear();
    pistons.clear();
    inserted.clear();
  }
}

void InfluenceActivatorState::SaveImpl(tsr::XmlNode& node) const {
  node.Set(c_Xml_PistonsCount, GetPistonCount());
  tsr::RefCounterPtr<tsr::XmlNode> lists;
  node.AddChild(c_Xml_ActivatorConnections, lists);
  for (std::size_t i = 0; i < connections.size(); ++i)
    lists->SetString(L"Activator" + std::to_wstring(i), JoinIntList(connections[i]), false);
  // insertedWhenSaved and damage are not written; on the next load these flags fill both inserted
  // and insertedWhenSaved.
  node.SetString(c_Xml_ActivatorsStates, JoinFlagList(inserted), false);
  node.SetString(c_Xml_PistonStates, JoinList(pistons, &PistonText), false);
}

bool InfluenceActivatorState::IsSolvedImpl() const {
  // Without this an empty lock would count as open, since the loop below finds no closed piston.
  if (pistons.empty())
    return false;
  for (e_PistonState piston : pistons) {
    if (piston != e_PistonState_Open)
      return false;
  }
  return true;
}

std::wstring InfluenceActivatorState::CheckLock() const {
  if (!damage.empty())
    return damage;
  const std::size_t n = pistons.size();
  if (n == 0)
    return L"no pistons";
  if (n > static_cast<std::size_t>(c_MaxPistons))
    return L"more pistons than activator keys";
  // The search below reads flips up to the piston count, so the lists must be equally long.
  if (connections.size() != n || inserted.size() != n)
    return L"the activators do not match the pistons";
  // Each activator as the bit set of the pistons it flips.
  std::vector<unsigned> flips;
  for (const std::vector<int>& list : connections) {
    unsigned bits = 0;
    for (int p : list) {
      if (p < 0 || static_cast<std::size_t>(p) >= n)
        return L"an activator names a piston out of range";
      const unsigned bit = 1u << static_cast<unsigned>(p);
      // A piston named twice would flip back again in play, while the bit set can hold it only
      // once, so the two would disagree.
      if (bits & bit)
        return L"an activator names a piston twice";
      bits |= bit;
    }
    if (!bits)
      return L"an activator flips no piston";
    flips.push_back(bits);
  }
  unsigned closed = 0;
  for (std::size_t p = 0; p < n; ++p) {
    if (pistons[p] == e_PistonState_Closed)
      closed |= 1u << p;
  }
  // Some set of activators, each turned once, must open every piston.
  for (unsigned subset = 0; subset < (1u << n); ++subset) {
    unsigned flipped = 0;
    for (std::size_t a = 0; a < n; ++a) {
      if (subset & (1u << a))
        flipped ^= flips[a];
    }
    if (flipped == closed)
      return std::wstring();
  }
  // Reached, for example, when two activators both flip pistons 0 and 1 and only piston 0 is
  // closed: the subsets give 0 or 3, never 1.
  return L"no turns open the lock";
}

} // namespace DelveCore
