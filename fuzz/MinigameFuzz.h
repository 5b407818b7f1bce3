// Helpers of the mini-game state targets: the input parsed as XML, settings
// from a literal, and the check that a state read without damage saves and
// reads back as the same game.
#pragma once

#include <DelveCore/MiniGames/MinigameEngine.h>
#include <DelveCore/MiniGames/MinigameState.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace minifuzz {

inline tsr::RefCounterPtr<tsr::XmlNode> Parse(const std::string& text) {
  tsr::RefCounterPtr<tsr::InputStream> stream =
      new tsr::MemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), L"fuzz.xml");
  tsr::RefCounterPtr<tsr::XmlNode> root;
  tsr::XmlFactory::LoadFromStream(*stream, root);
  return root;
}

// The input as a document; null when it is too long or does not parse.
inline tsr::RefCounterPtr<tsr::XmlNode> ParseInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20))
    return nullptr;
  try {
    return Parse(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const tsr::Exception&) {
    return nullptr;
  }
}

inline tsr::RefCounterPtr<tsr::SettingsNode> Config(const char* xml) {
  return new tsr::SettingsNode(tsr::SettingsNode::DataNodes{Parse(xml)});
}

inline std::string SavedText(const DelveCore::MinigameState& state) {
  tsr::RefCounterPtr<tsr::XmlNode> out;
  tsr::XmlFactory::CreateNewRoot(L"out", out);
  state.Save(*out);
  tsr::RefCounterPtr<tsr::MemoryOutputStream> stream = new tsr::MemoryOutputStream(L"out");
  tsr::XmlFactory::SaveToStream(*stream, *out);
  return std::string(stream->GetData().begin(), stream->GetData().end());
}

// A state without damage saves; what it saved reads without damage, as
// solved or not as before, and saves the text it read. The first text may
// differ from the second: the reader condenses runs of blanks that the
// writer keeps (blanks from character references or invalid UTF-8).
template <class State> void CheckSavedAgain(const DelveCore::MinigameState& state) {
  const std::string saved = SavedText(state);
  if (!state.damage.empty())
    return;
  tsr::RefCounterPtr<State> again = new State;
  again->Load(*Parse(saved));
  if (!again->damage.empty() || again->IsSolved() != state.IsSolved())
    std::abort();
  const std::string savedAgain = SavedText(*again);
  tsr::RefCounterPtr<State> third = new State;
  third->Load(*Parse(savedAgain));
  if (!third->damage.empty() || SavedText(*third) != savedAgain)
    std::abort();
}

// The node read as a state of the kind, then checked as above.
template <class State> tsr::RefCounterPtr<State> Read(const tsr::XmlNode& node) {
  tsr::RefCounterPtr<State> state = new State;
  state->Load(node);
  state->IsSolved();
  CheckSavedAgain<State>(*state);
  return state;
}

// The node read as a state and handed to the engine, which keeps it as its
// own; the game the engine then holds saves and reads back.
template <class State> void Adopt(DelveCore::MinigameEngine& engine, const tsr::XmlNode& node) {
  tsr::RefCounterPtr<State> state = Read<State>(node);
  engine.SetGameState(*state);
  if (&engine.GetGameState() != state.Get())
    std::abort();
  engine.IsSolved();
  CheckSavedAgain<State>(engine.GetGameState());
}

// The engine configured with the given settings, then given the state.
template <class State>
void ConfigureAndAdopt(DelveCore::MinigameEngine& engine, const char* configXml, const tsr::XmlNode& node) {
  engine.LoadConfiguration(*Config(configXml));
  Adopt<State>(engine, node);
}

} // namespace minifuzz
