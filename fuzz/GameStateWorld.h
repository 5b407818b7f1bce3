// The game state of a small world for the saved-game targets: two locations
// with a passage each and one level, in the process's resource folder.
#pragma once

#include "FuzzDataRoot.h"

#include <DelveCore/Game/GameState.h>

#include <string>

namespace gamefuzz {

// Writes the XML of two locations, a and b, whose passages lead to each other, and builds one game
// state over it. PutLocation gives a location its object tree and its settings; World adds the
// lists of locations and levels, and constructs the state only after the last file is written.
// Later calls return the same object, so what one input changes stays for the next unless the
// caller resets it.
inline void PutLocation(const FuzzDataRoot& root, const std::string& name, const std::string& target) {
  root.PutData("xml/locations/" + name + ".xml",
               "<Location><Group><Type>Folder</Type><Name>root</Name><Group><Type>Folder</Type><Name>level0"
               "</Name><Group><Type>LocationPassage</Type><Name>p" +
                   name +
                   "</Name><ExtractId>1</ExtractId><Position>100, 150, 0, 50</Position></Group>"
                   "</Group></Group></Location>");
  root.PutData("xml/locations/" + name + "_settings.xml",
               "<Settings><Object1><GotoLocation>" + target +
                   "</GotoLocation><InitiallyOpen>true</InitiallyOpen></Object1></Settings>");
}

// Made once a process.
inline DelveCore::GameState& World() {
  static const tsr::RefCounterPtr<DelveCore::GameState> world = [] {
    // Asking for the root in here completes its construction before that of the static state, so
    // at exit the state is released first and the folder removed after it.
    const FuzzDataRoot& root = FuzzDataRoot::ForResources();
    root.PutData("xml/locations.xml", "<Locations><StartLocation>a</StartLocation><Location><Name>a</Name>"
                                      "<Source>a.loc</Source></Location><Location><Name>b</Name><Source>b.loc"
                                      "</Source></Location></Locations>");
    PutLocation(root, "a", "b");
    PutLocation(root, "b", "a");
    root.PutData("xml/levels.xml", "<levels><Location1><LocationName>a</LocationName><Level1><LevelName>a_1"
                                   "</LevelName></Level1></Location1></levels>");
    root.PutData("xml/text_levels.xml", "<text_levels><Location1><Level1/></Location1></text_levels>");
    return tsr::RefCounterPtr<DelveCore::GameState>(
        new DelveCore::GameState(tsr::ProgressInfo(nullptr, "fuzz")));
  }();
  return *world;
}

} // namespace gamefuzz
