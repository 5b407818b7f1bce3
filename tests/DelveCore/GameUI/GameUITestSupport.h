#pragma once
// The smallest "project/Screens/GameUI" on which the interface screen builds:
// the four task panels, the inventory panel with its scroll buttons, the
// equipment panel, the remark bubble with its arrows, the story view, and the
// one glyph font "Main" their texts use.
#include "Support/WhiteBmp.h"

#include <string>
#include <utility>
#include <vector>

namespace gameuitest {

inline std::string MinimalGameUIXml(const std::string& extra = std::string()) {
  std::string texts;
  std::string strikes;
  for (int i = 1; i <= 9; ++i) {
    const std::string n = std::to_string(i);
    texts += "<ItemText" + n + "><Source>Main</Source><Text>-</Text></ItemText" + n + ">";
    strikes += "<ItemStrike" + n + "><Source>gfx/white.bmp</Source></ItemStrike" + n + ">";
  }
  const std::string task = "<TText><Task><Source>Main</Source><Text>-</Text></Task></TText>";
  // The title's remark bubble and the eight tutorial-arrow samples.
  std::string arrows;
  for (const char* word :
       {"north", "south", "east", "west", "northeast", "southeast", "northwest", "southwest"})
    arrows += std::string("<") + word + "><Source>gfx/white.bmp</Source></" + word + ">";
  const std::string remark =
      "<RemarkUI><SourceTop>gfx/white.bmp</SourceTop><SourceBottom>gfx/white.bmp</SourceBottom>"
      "<TText><Message><Source>Main</Source><Text>-</Text></Message></TText>"
      "<ArrowSamples>" +
      arrows + "</ArrowSamples></RemarkUI>";
  // The story view: its caption, remark template and Skip button.
  const std::string story = "<StoryUI><TText><Caption><Source>Main</Source><Text>-</Text></Caption>"
                            "<Remark><Source>Main</Source><Text>-</Text></Remark></TText>"
                            "<TButton><Skip><Source>gfx/white.bmp</Source></Skip></TButton></StoryUI>";
  return "<GameUI><HOModi><TPanel><WordList><TText>" + texts + "</TText><TImage>" + strikes +
         "</TImage></WordList><PictureList><SampleImage><Position>left,top</Position></SampleImage>"
         "</PictureList><WordTask>" +
         task + "</WordTask><DragDrop>" + task +
         "</DragDrop></TPanel></HOModi>"
         "<Inventory><TPanel><InventoryUIPanel><Width>100</Width><Height>20</Height>"
         "<Position>left,bottom-20</Position><TButton><Left><Source>gfx/white</Source>"
         "<Position>left,top</Position></Left><Right><Source>gfx/white</Source>"
         "<Position>right-8,top</Position></Right></TButton></InventoryUIPanel></TPanel></Inventory>"
         "<Equipment><TPanel><EquipmentUIPanel><Width>20</Width><Height>20</Height>"
         "<Position>right-20,bottom-20</Position></EquipmentUIPanel></TPanel></Equipment>" +
         remark + story + extra + "</GameUI>";
}

// Relative to the data folder, with their contents.
inline std::vector<std::pair<std::string, std::string>> MinimalGameUIFiles() {
  return {{"GameData/gfx/project/fonts/Main.txt",
           "Define CharList\n( '-' )\nDefine WidthList\n(4)\n"
           "Define RectList\n((0,0,4,4))\nDefine OffsetList\n((0,0))\n"},
          {"GameData/gfx/project/fonts/_Main.bmp", mwtest::WhiteBmp(4, 4)},
          {"GameData/gfx/white.bmp", mwtest::WhiteBmp(8, 8)},
          {"GameData/gfx/white_s.bmp", mwtest::WhiteBmp(8, 8)}};
}

} // namespace gameuitest
