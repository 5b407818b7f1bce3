/*
 * Stores the common values of a puzzle state itself and leaves the arrangement to the kind's
 * SaveImpl and LoadImpl.
 */
#include <DelveCore/MiniGames/MinigameState.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/Exception.h>

#include <cmath>

namespace DelveCore {

namespace {
const wchar_t* const c_Xml_SkipProgress = L"SkipProgress";
const wchar_t* const c_Xml_Solved = L"Solved";
} // namespace

void MinigameState::Save(tsr::XmlNode& node) const {
  node.Set(c_Xml_SkipProgress, m_skipProgress);
  const bool solved = IsSolved();
  node.Set(c_Xml_Solved, solved);
  // Load skips LoadImpl for a solved state, so these keys would not be read.
  if (!solved)
    SaveImpl(node);
}

void MinigameState::Load(const tsr::XmlNode& node) {
  const bool solved = node.Get(c_Xml_Solved, false);
  float progress = node.Get(c_Xml_SkipProgress, 0.0f);
  // Text can yield NaN or infinity, which would spoil later arithmetic.
  if (!std::isfinite(progress))
    progress = 0.0f;
  if (!solved) {
    try {
      LoadImpl(node);
    } catch (const tsr::Exception& e) {
      damage = e.GetText();
    }
  }
  m_solved = solved;
  m_skipProgress = progress;
}

} // namespace DelveCore
