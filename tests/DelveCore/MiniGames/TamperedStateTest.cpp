/*
 * Feeds broken saved states to several mini-games and checks that the harm is noticed and never
 * played or taken for a win. The fixture loads a bad text into a state object, hands it to an
 * engine that is already configured, and expects that same object to end up holding a new game,
 * with one log warning per state. The last test uses no engine: it parses sample keys into a small
 * element tree, derives the damaged forms of it, and asks the loader of that kind whether the
 * result reads as solved.
 */
#include "DelveCore/MiniGames/MiniGameTestSupport.h"

#include <DelveCore/MiniGames/Calculate/CalculatePuzzleEngine.h>
#include <DelveCore/MiniGames/Collapse/CollapsePuzzleEngine.h>
#include <DelveCore/MiniGames/Maze/MazePuzzleEngine.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>
#include <DelveCore/MiniGames/Sliding/SlidingPuzzleEngine.h>

#include <Tessera/Imaging/Image.h>

#include <gtest/gtest.h>

namespace {

using namespace minitest;

class TamperedStateTest : public loctest::DataFolderTest {
protected:
  // Loads each state and hands it to a fresh engine: it must come back as
  // the engine's own new game, with one warning each.
  template <class Engine, class State, class Same>
  void ExpectReplaced(const std::vector<std::string>& states, const std::function<void(Engine&)>& load,
                      Same same) {
    // A new engine per state keeps one game's result from hiding the next one's failure. The
    // configuration goes in first, because the index, size and cells of a state can be judged only
    // against it.
    for (const std::string& xml : states) {
      Engine engine;
      load(engine);
      tsr::RefCounterPtr<State> state = new State;
      // Load must swallow the damage, since it is SetGameState that replaces the game. A throw
      // ends this method at once, so the warning count below is then not checked.
      ASSERT_NO_THROW(state->Load(*loctest::ParseXml(xml))) << xml;
      // Asked before the engine has seen the state as well as after, so a broken text may not pass
      // for a win at either moment.
      EXPECT_FALSE(state->IsSolved()) << xml;
      engine.SetGameState(*state);
      // Compares addresses: the engine must adopt the object it was given and refill it, so
      // whoever else holds that state sees the new game too.
      EXPECT_EQ(&engine.GetGameState(), state.Get());
      EXPECT_TRUE(same(engine)) << xml;
      EXPECT_FALSE(state->IsSolved()) << xml;
    }
    // Counted once after the loop, so a state that was accepted silently or warned about twice
    // shows up as a wrong total.
    ExpectWarnings(states.size());
  }
  // Counts over the whole text that Log() returns, whichever state caused a warning, so the
  // expected number has to cover the entire test.
  void ExpectWarnings(size_t count) {
    const std::string log = Log();
    size_t found = 0;
    // Searching again from one character past a hit keeps the same hit from being found forever;
    // npos ends the loop.
    for (size_t at = log.find("puzzle state discarded"); at != std::string::npos;
         at = log.find("puzzle state discarded", at + 1))
      ++found;
    EXPECT_EQ(count, found) << log;
  }
};

// One element of a saved state: its name, its text and its children.
struct Element {
  // The bare tag name; Xml() writes it into both the opening and the closing tag.
  std::string name;
  // All text runs directly inside the element, joined. Where text and children are mixed, their
  // relative order is lost, and Xml() puts the text first.
  std::string text;
  // Kept in document order, which DamagedForms preserves when it swaps a child.
  std::vector<Element> children;

  // Plain elements only: no attributes, no declaration, no comments.
  static Element Parse(const std::string& xml) {
    // The first character must be the '<' of the root element; whatever follows the root's closing
    // tag is not looked at.
    std::size_t at = 0;
    return Parse(xml, at);
  }
  // Recursive descent over a shared position: on entry at is on the '<' of an opening tag, on
  // return just past the matching closing tag. For "<a>x</a>" the name ends at 2, the text is read
  // from 3 to 4, and at returns as 8.
  static Element Parse(const std::string& xml, std::size_t& at) {
    Element element;
    const std::size_t close = xml.find('>', at);
    element.name = xml.substr(at + 1, close - at - 1);
    at = close + 1;
    // Children consume their own closing tags in the recursive call, so a "</" met here belongs to
    // this element. The loop relies on well-formed text.
    while (xml.compare(at, 2, "</") != 0) {
      if (xml[at] == '<') {
        element.children.push_back(Parse(xml, at));
      } else {
        const std::size_t next = xml.find('<', at);
        element.text += xml.substr(at, next - at);
        at = next;
      }
    }
    // Skips the closing tag without comparing its name with the opening one.
    at = xml.find('>', at) + 1;
    return element;
  }

  // Nothing is escaped, so names and texts must be free of markup characters. An empty element
  // comes out as an opening and a closing tag, never in the short form, and callers that cut off
  // the root tags count on that.
  std::string Xml() const {
    std::string inner = text;
    for (const Element& child : children)
      inner += child.Xml();
    return "<" + name + ">" + inner + "</" + name + ">";
  }
};

// Every form of the element with one element below it damaged: left out,
// emptied, or holding a text that reads as nothing.
std::vector<Element> DamagedForms(const Element& root) {
  // A child yields three forms of its own plus one for each damaged form of the child, so the
  // total is three times the number of elements below the root. A leaf yields none. The Maze keys,
  // with one element, give 3 forms; the Collapse keys, with seven, give 21.
  std::vector<Element> forms;
  for (std::size_t i = 0; i < root.children.size(); ++i) {
    // Works on a copy of the root and puts the replacement at the index of the removed child, so
    // the siblings keep their order. A null pointer means the child is left out.
    const auto with = [&](const Element* replacement) {
      Element form = root;
      form.children.erase(form.children.begin() + static_cast<std::ptrdiff_t>(i));
      if (replacement)
        form.children.insert(form.children.begin() + static_cast<std::ptrdiff_t>(i), *replacement);
      forms.push_back(form);
    };
    with(nullptr);
    // The key is still present but has neither text nor children, which a reader may treat
    // differently from a missing key.
    const Element empty{root.children[i].name, "", {}};
    with(&empty);
    // Swapping in bare text also drops any children, so a container such as GameField loses its
    // rows here.
    const Element garbage{root.children[i].name, "#?", {}};
    with(&garbage);
    // Carries damage from deeper levels up: the child is replaced by a version of itself with a
    // single fault inside, while the rest of the tree stays whole.
    for (const Element& inner : DamagedForms(root.children[i]))
      with(&inner);
  }
  return forms;
}

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += text;
  return out;
}

TEST_F(TamperedStateTest, Collapse) {
  // One level of three columns by two rows, so 0 is the sole level index in range and 3, 2 the
  // sole matching size.
  const char* config = "<C><FieldSize>3, 2</FieldSize><Levels><Level><Row1>a,a,fixed</Row1><Row2>b,b</Row2>"
                       "</Level></Levels></C>";
  const std::string head = "<S><Solved>false</Solved>";
  // A layout that fits the level, with one b already gone. The states built on it are wrong in
  // their index, size or history instead.
  const std::string good = "<GameField><Row1>a,a,fixed</Row1><Row2>b</Row2></GameField>";
  // In order: three bad level indexes, three bad sizes, a missing row, an unknown colour, a fixed
  // cell overwritten by a colour, and a history of 1001 steps. Two billion still fits a 32-bit
  // int, but the product of the two sides does not, so a cell count worked out in int would
  // overflow.
  std::vector<std::string> states = {
      head + "<LevelIndex>1</LevelIndex><GameFieldSize>3, 2</GameFieldSize>" + good + "</S>",
      head + "<LevelIndex>x</LevelIndex><GameFieldSize>3, 2</GameFieldSize>" + good + "</S>",
      head + "<LevelIndex>-5</LevelIndex><GameFieldSize>3, 2</GameFieldSize>" + good + "</S>",
      head + "<LevelIndex>0</LevelIndex><GameFieldSize>4, 2</GameFieldSize>" + good + "</S>",
      head + "<LevelIndex>0</LevelIndex><GameFieldSize>2000000000, 2000000000</GameFieldSize>" + good +
          "</S>",
      head + "<LevelIndex>0</LevelIndex><GameFieldSize>3, -2</GameFieldSize>" + good + "</S>",
      head + "<LevelIndex>0</LevelIndex><GameFieldSize>3, "
             "2</GameFieldSize><GameField><Row1>a</Row1></GameField></S>",
      head + "<LevelIndex>0</LevelIndex><GameFieldSize>3, 2</GameFieldSize>"
             "<GameField><Row1>a,zz,fixed</Row1><Row2>b</Row2></GameField></S>",
      head + "<LevelIndex>0</LevelIndex><GameFieldSize>3, 2</GameFieldSize>"
             "<GameField><Row1>a,a,a</Row1><Row2>b</Row2></GameField></S>",
      head + "<LevelIndex>0</LevelIndex><GameFieldSize>3, 2</GameFieldSize>" + good + "<UndoHistory>" +
          Repeat("<S><Row1>a</Row1><Row2>a</Row2></S>", 1001) + "</UndoHistory></S>",
  };
  ExpectReplaced<DelveCore::CollapsePuzzleEngine, DelveCore::CollapseState>(
      states, [&](DelveCore::CollapsePuzzleEngine& e) { e.LoadConfiguration(*Config(config)); },
      [](DelveCore::CollapsePuzzleEngine& e) {
        // The level's own colours at the start of both rows and an empty history show that neither
        // the unknown colour nor the long history survived.
        return e.GetState().levelIndex == 0 && e.GetState().history.empty() &&
               e.GetGameField()[0][0].colour == L"a" && e.GetGameField()[1][0].colour == L"b";
      });
}

TEST_F(TamperedStateTest, CollapseMillionStepHistoryIsNotRead) {
  // The steps are tiny, so the text is long through their number alone: a million elements of four
  // characters each.
  std::string xml =
      "<S><LevelIndex>0</LevelIndex><GameFieldSize>1, 1</GameFieldSize><GameField><Row1>a</Row1>"
      "</GameField><UndoHistory>" +
      Repeat("<s/>", 1000000) + "</UndoHistory></S>";
  // No engine takes part, so it is the state's own Load that has to refuse the history and record
  // the damage, before any level is known.
  tsr::RefCounterPtr<DelveCore::CollapseState> state = new DelveCore::CollapseState;
  state->Load(*loctest::ParseXml(xml));
  EXPECT_FALSE(state->damage.empty());
  EXPECT_TRUE(state->history.empty());
}

TEST_F(TamperedStateTest, Calculate) {
  // Two drums with four positions each, so a good state has two values from 0 to 3. The winning
  // positions 1, 2 differ from the 0, 0 of a new game.
  const char* config =
      "<C><Levels><Level><DrumPositionsCount>4</DrumPositionsCount><WinningPositions>1, 2"
      "</WinningPositions><Connections><Drum1>1</Drum1><Drum2>2</Drum2></Connections></Level>"
      "</Levels></C>";
  // The value 4 is one past the last position, and 99999999999 is too large for a 32-bit int. The
  // counts are wrong in both directions, with one value for two drums and then thousands of them.
  const std::vector<std::string> states = {
      "<S><SelectedConfiguration>3</SelectedConfiguration><DrumPositions>0,0</DrumPositions></S>",
      "<S><SelectedConfiguration>-2</SelectedConfiguration><DrumPositions>0,0</DrumPositions></S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><DrumPositions>0</DrumPositions></S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><DrumPositions>0,4</DrumPositions></S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><DrumPositions>-1,0</DrumPositions></S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><DrumPositions>0,99999999999</DrumPositions></S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><DrumPositions>0,x</DrumPositions></S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><DrumPositions>" + Repeat("0,", 5000) +
          "</DrumPositions></S>",
      // A key missing altogether is damage too.
      "<S><SelectedConfiguration>0</SelectedConfiguration></S>",
      "<S><DrumPositions>0,0</DrumPositions></S>",
  };
  ExpectReplaced<DelveCore::CalculatePuzzleEngine, DelveCore::CalculateState>(
      states, [&](DelveCore::CalculatePuzzleEngine& e) { e.LoadConfiguration(*Config(config)); },
      [](DelveCore::CalculatePuzzleEngine& e) {
        // A new game has both drums at 0, whatever values the state brought along.
        return e.GetState().selectedConfiguration == 0 &&
               e.GetState().drumPositions == std::vector<int>{0, 0};
      });
}

TEST_F(TamperedStateTest, Sliding) {
  // A field of two by two with three tiles and the gap, which the config names "empty".
  const char* config =
      "<C><Levels><Level><GameFieldSize>2, 2</GameFieldSize><MinShuffleSteps>2</MinShuffleSteps>"
      "<GameField><Row1>a, b</Row1><Row2>c, empty</Row2></GameField></Level></Levels></C>";
  // Each tile name is a key whose value is column, then row. These are exactly the configured
  // places, that is the solved layout, so an engine that kept them would fail the unsolved check
  // at the end.
  const std::string cells = "<a>0, 0</a><b>1, 0</b><c>0, 1</c><empty>1, 1</empty>";
  // The first three have a wrong index or size around good cells. The others have good keys around
  // bad cells: no gap, an unknown tile z, a cell outside the field, a twice on one cell with b
  // absent, and a place that is not a number. 99999 squared is 9999800001, more than a 32-bit int
  // holds.
  const std::vector<std::string> states = {
      "<S><SelectedConfiguration>1</SelectedConfiguration><GameFieldSize>2, 2</GameFieldSize><GameField>" +
          cells + "</GameField></S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><GameFieldSize>3, 2</GameFieldSize><GameField>" +
          cells + "</GameField></S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><GameFieldSize>99999, "
      "99999</GameFieldSize><GameField>" +
          cells + "</GameField></S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><GameFieldSize>2, 2</GameFieldSize><GameField>"
      "<a>0, 0</a><b>1, 0</b><c>0, 1</c></GameField></S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><GameFieldSize>2, 2</GameFieldSize><GameField>"
      "<b>0, 0</b><a>1, 0</a><z>0, 1</z><empty>1, 1</empty></GameField></S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><GameFieldSize>2, 2</GameFieldSize><GameField>"
      "<a>0, 0</a><b>1, 0</b><c>-1, 7</c><empty>1, 1</empty></GameField></S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><GameFieldSize>2, 2</GameFieldSize><GameField>"
      "<a>0, 0</a><a>0, 0</a><c>0, 1</c><empty>1, 1</empty></GameField></S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><GameFieldSize>2, 2</GameFieldSize><GameField>"
      "<a>x</a><b>1, 0</b><c>0, 1</c><empty>1, 1</empty></GameField></S>",
  };
  ExpectReplaced<DelveCore::SlidingPuzzleEngine, DelveCore::SlidingState>(
      states, [&](DelveCore::SlidingPuzzleEngine& e) { e.LoadConfiguration(*Config(config)); },
      [](DelveCore::SlidingPuzzleEngine& e) {
        // Four entries means the gap is stored as well as the three tiles.
        return e.GetState().selectedConfiguration == 0 && e.GetState().gameField.size() == 4 && !e.IsSolved();
      });
}

TEST_F(TamperedStateTest, Maze) {
  // Three positions lie far off or are not finite; the last, 0, 0, is an ordinary number that
  // fails merely because the mask has no free pixel there.
  const std::vector<std::string> states = {
      "<S><CurrentPosition>-50, 3</CurrentPosition></S>",
      "<S><CurrentPosition>1e30, 3</CurrentPosition></S>",
      "<S><CurrentPosition>inf, 3</CurrentPosition></S>",
      "<S><CurrentPosition>0, 0</CurrentPosition></S>",
  };
  // Byte 3 of an RGBA pixel is its alpha, so after the zero fill this makes a player of one opaque
  // pixel.
  tsr::RefCounterPtr<tsr::Image> player = new tsr::Image(1, 1, tsr::e_PixelType_RGBA8);
  player->FillWithZeroes();
  player->GetPixels()[3] = 255;
  tsr::RefCounterPtr<DelveCore::PieceMask> click = new DelveCore::PieceMask(*player, false);
  // Free pixels only in the rectangle (2, 2) to (20, 10).
  class Area : public DelveCore::MazeMask {
  public:
    bool HitTest(const tsr::PointT<float>& p) const override { return HitTestExact(p); }
    bool HitTestExact(const tsr::PointT<float>& p) const override {
      // Half-open bounds: 2 is inside, 20 and 10 are not. Infinity fails the upper comparison and
      // so counts as blocked.
      return p.x >= 2 && p.y >= 2 && p.x < 20 && p.y < 10;
    }
  };
  for (const std::string& xml : states) {
    DelveCore::MazeArea area;
    area.mask = new Area;
    area.start = tsr::RectT<float>(2, 2, 6, 8);
    area.finish = tsr::RectT<float>(16, 2, 20, 10);
    DelveCore::MazePuzzleEngine engine(area);
    engine.SetPlayer(L"player", *player, *click);
    tsr::RefCounterPtr<DelveCore::MazeState> state = new DelveCore::MazeState;
    state->Load(*loctest::ParseXml(xml));
    engine.SetGameState(*state);
    // The centre of the start rectangle: (2 + 6) / 2 is 4 and (2 + 8) / 2 is 5.
    EXPECT_EQ(tsr::PointT<float>(4, 5), state->currentPosition) << xml;
  }
  ExpectWarnings(states.size());
}

// What the mini-game's operation asks before any engine sees the state: a
// stored unsolved puzzle whose keys are damaged must not read as solved, or
// it is never shown and the level goes on without it. The saved keys of
// every kind, each damaged in every way, and layouts that claim a finished
// game under an unsolved flag.
TEST(DamagedStoredStateTest, NoDamagedUnsolvedStateOfAnyKindReadsAsSolved) {
  // One group whose position 1, 2 differs from its destination 0, 0. Two kinds below share these
  // keys.
  const std::string jigsaw = "<SelectedConfiguration>0</SelectedConfiguration><GoupsCount>1</GoupsCount>"
                             "<GameField><Group1><Position>1, 2</Position><Destination>0, 0</Destination>"
                             "<Rotation>0</Rotation><Tiles>a</Tiles></Group1></GameField>";
  // The tile lies at 5, 5 while its preferred place is 0, 0. Both groups of the DynJigsaw entry
  // reuse it.
  const std::string tile =
      "<Tile1><ColumnsCount>1</ColumnsCount><Column1>a</Column1><PreferredPosition>0, 0"
      "</PreferredPosition><InitialPosition>5, 5</InitialPosition><Position>5, 5</Position>"
      "<InitialRotation>0</InitialRotation><Rotation>0</Rotation></Tile1>";
  // Whole, unfinished games without a Solved key, which expectUnsolved adds itself. Their layouts
  // agree with the unsolved flag, so a solved answer for a damaged form must come from the damage.
  const std::pair<const wchar_t*, std::string> kinds[] = {
      {L"Collapse", "<LevelIndex>0</LevelIndex><GameFieldSize>2, 1</GameFieldSize><GameField><Row1>a,a</Row1>"
                    "</GameField><UndoHistory><Step1><Row1>a,a</Row1></Step1></UndoHistory>"},
      {L"Way", "<SelectedConfiguration>0</SelectedConfiguration><GameFieldSize>2, 1</GameFieldSize>"
               "<GameField><Row1>0,1</Row1></GameField>"},
      {L"Maze", "<CurrentPosition>3, 4</CurrentPosition>"},
      {L"SlidingPuzzle", "<SelectedConfiguration>0</SelectedConfiguration><GameFieldSize>2, 1</GameFieldSize>"
                         "<GameField><empty>1, 0</empty><a>0, 0</a></GameField>"},
      {L"Difference", "<SelectedConfiguration>0</SelectedConfiguration><LeftPane>0:false</LeftPane>"
                      "<RightPane>1:true</RightPane>"},
      {L"DynJigsaw", "<TileGroup1>" + tile + "</TileGroup1><TileGroup2>" + tile + "</TileGroup2>"},
      {L"Jigsaw", jigsaw},
      {L"Interlocked",
       "<TutorShown>true</TutorShown><SelectedConfguration>0</SelectedConfguration><PieceStates>"
       "<Piece1><Position>0, 0</Position><Released>false</Released></Piece1>"
       "<Piece2><Position>0, -20</Position><Released>true</Released></Piece2></PieceStates>"},
      {L"Pivot", "<KeyStates>true,false</KeyStates><DiskPositions>1,0</DiskPositions>"},
      {L"InfluenceActivator",
       "<PistonsCount>2</PistonsCount><ActivatorConnections><Activator0>0,1</Activator0>"
       "</ActivatorConnections><ActivatorsStates>true</ActivatorsStates>"
       "<PistonStates>open,closed</PistonStates>"},
      {L"Calculate", "<SelectedConfiguration>0</SelectedConfiguration><DrumPositions>0,1</DrumPositions>"},
      {L"JigsawTangram", jigsaw},
  };
  // Finished layouts saved as unsolved.
  const std::pair<const wchar_t*, std::string> finished[] = {
      {L"Collapse", "<LevelIndex>0</LevelIndex><GameFieldSize>2, 1</GameFieldSize><GameField>"
                    "<Row1>empty,fixed</Row1></GameField>"},
      {L"SlidingPuzzle", "<SelectedConfiguration>0</SelectedConfiguration><GameFieldSize>2, 1</GameFieldSize>"
                         "<GameField><a>0, 0</a><empty>1, 0</empty></GameField>"},
      {L"Difference", "<SelectedConfiguration>0</SelectedConfiguration><LeftPane>0:true</LeftPane>"
                      "<RightPane>1:true</RightPane>"},
      {L"Interlocked", "<SelectedConfguration>0</SelectedConfguration><PieceStates><Piece1><Released>true"
                       "</Released></Piece1></PieceStates>"},
      {L"Pivot", "<KeyStates>true,true</KeyStates><DiskPositions>0,0</DiskPositions>"},
      {L"InfluenceActivator",
       "<PistonsCount>2</PistonsCount><ActivatorConnections><Activator0>0,1</Activator0>"
       "</ActivatorConnections><ActivatorsStates>true</ActivatorsStates>"
       "<PistonStates>open,open</PistonStates>"},
  };
  int checked = 0;
  const auto expectUnsolved = [&](const wchar_t* keyword, const Element& keys) {
    std::string xml = keys.Xml();
    // The root is always named S, so its tags take 3 characters in front and 4 at the back, 7 in
    // all; what lies between is wrapped in a new root. Because the flag is added here, it is never
    // among the damaged keys.
    xml = "<State><Solved>false</Solved>" + xml.substr(3, xml.size() - 7) + "</State>";
    RefCounterPtr<DelveCore::MinigameLoader> loader;
    // A failed ASSERT leaves just this lambda, before checked is raised, so the other states are
    // still tried.
    ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(keyword, loader));
    EXPECT_NO_THROW(loader->LoadGameState(*loctest::ParseXml(xml))) << xml;
    EXPECT_FALSE(loader->GetMinigameState().IsSolved()) << keyword << ": " << xml;
    ++checked;
  };
  for (const auto& kind : kinds) {
    const Element keys = Element::Parse("<S>" + kind.second + "</S>");
    // The whole keys go first, which shows that the sample itself is read as unsolved.
    expectUnsolved(kind.first, keys);
    for (const Element& damaged : DamagedForms(keys))
      expectUnsolved(kind.first, damaged);
  }
  // These are tried undamaged, as the contradiction between the finished layout and the flag is
  // the whole point.
  for (const auto& kind : finished)
    expectUnsolved(kind.first, Element::Parse("<S>" + kind.second + "</S>"));
  // Guards against passing with hardly any input, for example if DamagedForms came back empty. The
  // samples above give 228 states from the kinds, whole and damaged, and 6 finished ones, 234 in
  // all.
  EXPECT_GT(checked, 200);
}

} // namespace
