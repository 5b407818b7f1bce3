// The Interlocked engine on a plain screen: a 240 x 240 field at (80, 80)
// with pieces made of the demo pictures, moved through its drag operations
// in world coordinates.
#include "DelveCore/MiniGames/MiniGameTestSupport.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <DelveCore/MiniGames/Interlocked/InterlockedPuzzleEngine.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace {

using tsr::RefCounterPtr;
using PointF = tsr::PointT<float>;
using DelveCore::InterlockedState;
using Action = std::pair<DelveCore::e_InterlockedAction, int>;
using Actions = std::vector<Action>;

class Recorder : public DelveCore::InterlockedActionListener {
public:
  void OnAction(DelveCore::e_InterlockedAction action, int piece) override {
    actions.emplace_back(action, piece);
  }
  Actions actions;
};

struct Piece {
  std::string name;
  std::string image; // top, bottom, left, right, bolt or core
  std::string position;
  std::string direction;
  std::string blockedBy;
  std::string stoppedBy;
};

// The pieces in drawing order; `keys` are further keys of the level.
std::string Level(const std::vector<Piece>& pieces, const std::string& keys = "") {
  std::string xml = "<Level><GameFieldSize>240, 240</GameFieldSize>"
                    "<GameFieldCenter><Position>200,200</Position></GameFieldCenter>" +
                    keys + "<Pieces>";
  for (const Piece& p : pieces) {
    xml += "<" + p.name + "><Source>gfx/minigames/interlocked_" + p.image + "</Source><Position>" +
           p.position + "</Position><Direction>" + p.direction + "</Direction><BlockedBy>" + p.blockedBy +
           "</BlockedBy><StoppedBy>" + p.stoppedBy + "</StoppedBy></" + p.name + ">";
  }
  return xml + "</Pieces></Level>";
}

// The demo frame: top, left, right, bottom, bolt, core.
std::string Frame() {
  return Level({{"top", "top", "0,0", "up", "", ""},
                {"left", "left", "0,0", "left", "top", ""},
                {"right", "right", "200,0", "right", "top", ""},
                {"bottom", "bottom", "0,200", "down", "left, right", ""},
                {"bolt", "bolt", "40,100", "right", "", "right"},
                {"core", "core", "80,40", "up", "bolt", "top"}});
}

enum { c_Top, c_Left, c_Right, c_Bottom, c_Bolt, c_Core };

// Two blocks drawn b first, a over it where they overlap: a slides right, b down.
std::vector<Piece> Pair() {
  return {{"b", "core", "0,0", "down", "", ""}, {"a", "core", "40,0", "right", "", ""}};
}

class InterlockedEngineTest : public objtest::ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    minitest::CopyDemoData(m_temp.Path(), {"gfx/minigames"});
    tsr::GameRandom::Seed(3);
    // The screen's clock runs while it is active.
    screen->SetActive(true);
  }
  void TearDown() override {
    engine.reset();
    ObjectFixture::TearDown();
  }
  void Load(const std::string& levels, const std::string& extra = "") {
    engine = std::make_unique<DelveCore::InterlockedPuzzleEngine>(*screen);
    engine->LoadConfiguration(*minitest::Config("<C>" + extra + "<Levels>" + levels + "</Levels></C>"));
    engine->SetActionListener(&recorder);
  }
  PointF Centre(int piece) const {
    const tsr::RectT<float> r = engine->GetPieceRect(piece);
    return PointF((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Presses the piece's centre and pulls it by (dx, dy) in steps of one
  // unit, without letting go.
  void Pull(int piece, float dx, float dy) {
    const PointF from = Centre(piece);
    const int index = engine->HitTest(from);
    if (index < 0)
      return;
    engine->StartDrag(from, index);
    const int steps = std::max(1, static_cast<int>(std::max(std::fabs(dx), std::fabs(dy))));
    for (int k = 1; k <= steps && engine->IsDragging(); ++k)
      engine->DragTo(PointF(from.x + dx * k / steps, from.y + dy * k / steps));
  }
  void Release() {
    if (engine->IsDragging())
      engine->StopDrag(true);
  }
  PointF Position(int piece) const {
    return engine->GetState().pieceStates[static_cast<size_t>(piece)].position;
  }
  bool Released(int piece) const {
    return engine->GetState().pieceStates[static_cast<size_t>(piece)].released;
  }
  bool Enabled(int piece) const { return engine->GetPieces()[static_cast<size_t>(piece)].image->IsEnabled(); }
  // Frames until no piece slides or fades; bounded.
  void Settle() {
    for (int frame = 0; frame < 600; ++frame) {
      renderer->Display();
      engine->CalcScene();
    }
  }
  // Pulls a piece out and lets it slide away.
  void Free(int piece, float dx, float dy) {
    Pull(piece, dx, dy);
    Release();
    Settle();
  }

  std::unique_ptr<DelveCore::InterlockedPuzzleEngine> engine;
  Recorder recorder;
};

TEST_F(InterlockedEngineTest, LevelsAreReadWithHomesInTheField) {
  Load(Frame(), "<AutoSlideOffset>40</AutoSlideOffset>");
  EXPECT_EQ(tsr::RectT<float>(80, 80, 320, 320), engine->GetGameField());
  EXPECT_EQ(PointF(280, 80), engine->GetPieces()[c_Right].home);
  EXPECT_EQ(PointF(1, 0), engine->GetPieces()[c_Right].direction);
  EXPECT_EQ((std::vector<std::wstring>{L"left", L"right"}), engine->GetPieces()[c_Bottom].blockedBy);
  EXPECT_EQ(40.0f, engine->GetAutoSlideOffset());
  EXPECT_EQ(0, engine->GetState().selectedConfiguration);
  EXPECT_EQ(6u, engine->GetState().pieceStates.size());
  EXPECT_FALSE(engine->IsSolved());
  EXPECT_EQ(tsr::RectT<float>(0, 0, 0, 0), engine->GetPieceRect(6));
}

TEST_F(InterlockedEngineTest, BadConfigurationsAreRefused) {
  struct Case {
    std::string levels;
    std::wstring message;
  } cases[] = {
      {"", L"No levels specified for Interlocked puzzle minigame."},
      {Level({{"a", "top", "0,0", "Sideways", "", ""}}), L"Invalid direction: sideways"},
      // It would start solved.
      {Level({}), L"Pieces"},
      // The saved order names every piece once.
      {Level(Pair(), "<SaveOrder>a</SaveOrder>"), L"SaveOrder"},
      {Level(Pair(), "<SaveOrder>a, a</SaveOrder>"), L"SaveOrder"},
      {Level(Pair(), "<SaveOrder>a, c</SaveOrder>"), L"SaveOrder"},
      {Level(Pair(), "<SaveOrder>a, b, c</SaveOrder>"), L"SaveOrder"},
  };
  for (const Case& c : cases) {
    try {
      Load(c.levels);
      ADD_FAILURE() << c.levels;
    } catch (const tsr::Exception& e) {
      EXPECT_NE(std::wstring::npos, e.GetText().find(c.message)) << c.levels;
    }
  }
}

TEST_F(InterlockedEngineTest, BlockedPiecesCannotBePickedUpOrMoved) {
  Load(Frame());
  // The left bar is held by the top bar over its corner.
  Pull(c_Left, -30, 0);
  EXPECT_EQ(Action(DelveCore::e_InterlockedAction_Blocked, c_Left), recorder.actions.back());
  EXPECT_FALSE(engine->IsDragging());
  EXPECT_EQ(PointF(0, 0), Position(c_Left));

  // A piece moved off home whose blocker still overlaps its home: it may be
  // picked up where it lies, but it does not move.
  Load(Level({{"a", "bolt", "40,100", "right", "b", ""}, {"b", "core", "80,40", "up", "", ""}}));
  RefCounterPtr<InterlockedState> state = new InterlockedState;
  state->Load(*loctest::ParseXml("<S><SelectedConfguration>0</SelectedConfguration><PieceStates>"
                                 "<Piece1><Position>120, 0</Position></Piece1><Piece2/></PieceStates></S>"));
  engine->SetGameState(*state);
  EXPECT_EQ(PointF(120, 0), Position(0));
  recorder.actions.clear();
  Pull(0, 20, 0);
  EXPECT_EQ(Action(DelveCore::e_InterlockedAction_PickUp, 0), recorder.actions.front());
  EXPECT_EQ(PointF(120, 0), Position(0));
  EXPECT_EQ(1u, recorder.actions.size());
}

TEST_F(InterlockedEngineTest, PullingBackPastHomeLeavesThePieceOffHome) {
  Load(Frame(), "<AutoSlideOffset>500</AutoSlideOffset>");
  const PointF from = Centre(c_Top);
  engine->StartDrag(from, engine->HitTest(from));
  engine->DragTo(PointF(from.x, from.y - 20));
  EXPECT_EQ(PointF(0, -20), Position(c_Top));
  // Sideways movement is ignored; past home the clamped move is dropped.
  engine->DragTo(PointF(from.x + 30, from.y - 10));
  EXPECT_EQ(PointF(0, -10), Position(c_Top));
  engine->DragTo(PointF(from.x, from.y + 15));
  EXPECT_EQ(PointF(0, -10), Position(c_Top));
  EXPECT_EQ(PointF(0, -10), engine->GetPieces()[c_Top].image->GetSprite()->Placement().GetTranslation());
}

TEST_F(InterlockedEngineTest, StopRules) {
  // a moves right towards b; c lists a as its blocker.
  const auto level = [](const std::string& cPosition) {
    return Level({{"a", "core", "0,0", "right", "", "b"},
                  {"b", "core", "160,0", "down", "", ""},
                  {"c", "core", cPosition, "up", "a", ""}});
  };
  // Named in a's stopped-by list: a moves up to b and no further.
  Load(level("0,170"), "<AutoSlideOffset>500</AutoSlideOffset>");
  Pull(0, 100, 0);
  EXPECT_EQ(PointF(80, 0), Position(0));
  // c at home lists a as its blocker, in a's way: it does not stop a.
  Load(level("90,0") + "", "<AutoSlideOffset>500</AutoSlideOffset>");
  Pull(0, 40, 0);
  EXPECT_EQ(PointF(40, 0), Position(0));
  // Once c has left home, it stops a.
  Load(level("90,100"), "<AutoSlideOffset>500</AutoSlideOffset>");
  Release();
  Pull(2, 0, -70);
  Release();
  ASSERT_EQ(PointF(0, -70), Position(2));
  Pull(0, 60, 0);
  EXPECT_EQ(PointF(10, 0), Position(0));
}

TEST_F(InterlockedEngineTest, AutoSlideOnlyWithAFreeWayToTheEdge) {
  // b lies on a's way to the edge, beyond the offset.
  Load(Level({{"a", "core", "0,0", "right", "", "b"},
              {"b", "core", "160,0", "down", "", ""},
              {"c", "core", "0,170", "right", "", ""}}),
       "<AutoSlideOffset>50</AutoSlideOffset><AutoSlideSpeed>600</AutoSlideSpeed><FadeTime>0.25</FadeTime>");
  Pull(0, 60, 0);
  EXPECT_TRUE(engine->IsDragging());
  EXPECT_FALSE(Released(0));
  Release();
  // Once b has gone, a is freed by the same pull.
  Free(1, 0, 60);
  ASSERT_TRUE(Released(1));
  EXPECT_FALSE(Enabled(1));
  recorder.actions.clear();
  Pull(0, 60, 0);
  EXPECT_FALSE(engine->IsDragging());
  EXPECT_TRUE(Released(0));
  EXPECT_TRUE(engine->IsSliding(0));
  EXPECT_EQ(-1, engine->HitTest(Centre(0)));
  // It slides from where it was released; the stored position stays.
  const PointF at = engine->GetPieces()[0].image->GetSprite()->Placement().GetPosition(false);
  renderer->Display();
  engine->CalcScene();
  EXPECT_GT(engine->GetPieces()[0].image->GetSprite()->Placement().GetPosition(false).x, at.x);
  Settle();
  EXPECT_FALSE(Enabled(0));
  EXPECT_FALSE(engine->IsSliding(0));
  ASSERT_GE(recorder.actions.size(), 2u);
  const Actions tail(recorder.actions.end() - 2, recorder.actions.end());
  EXPECT_EQ((Actions{{DelveCore::e_InterlockedAction_Stop, 0}, {DelveCore::e_InterlockedAction_Gone, 0}}),
            tail);
  EXPECT_FALSE(engine->IsSolved());
  Free(2, 60, 0);
  EXPECT_TRUE(engine->IsSolved());
}

TEST_F(InterlockedEngineTest, TheFrameIsSolvedInItsOrder) {
  Load(Frame(), "<AutoSlideSpeed>600</AutoSlideSpeed><FadeTime>0.25</FadeTime>");
  // Held pieces first: nothing moves.
  Pull(c_Bottom, 0, 60);
  Release();
  Pull(c_Core, 0, -60);
  Release();
  Pull(c_Bolt, 60, 0);
  Release();
  EXPECT_EQ(PointF(0, 0), Position(c_Bottom));
  EXPECT_EQ(PointF(0, 0), Position(c_Core));
  EXPECT_EQ(PointF(0, 0), Position(c_Bolt));
  Free(c_Top, 0, -60);
  Free(c_Left, -60, 0);
  Free(c_Right, 60, 0);
  Free(c_Bottom, 0, 60);
  Free(c_Bolt, 60, 0);
  EXPECT_FALSE(engine->IsSolved());
  Free(c_Core, 0, -60);
  EXPECT_TRUE(engine->IsSolved());
}

TEST_F(InterlockedEngineTest, SavedStatesRestoreExactly) {
  Load(Frame(), "<AutoSlideSpeed>600</AutoSlideSpeed><FadeTime>0.25</FadeTime>");
  Free(c_Top, 0, -60);
  Pull(c_Left, -12.3456f, 0);
  Release();
  const PointF left = Position(c_Left);
  engine->GetState().SetTutorShown();
  RefCounterPtr<InterlockedState> copy = new InterlockedState;
  minitest::RoundTrip(engine->GetState(), *copy);
  EXPECT_EQ((std::vector<std::wstring>{L"SkipProgress", L"Solved", L"TutorShown", L"SelectedConfguration",
                                       L"PieceStates"}),
            minitest::ChildNames(*minitest::Saved(engine->GetState())));

  Load(Frame());
  engine->SetGameState(*copy);
  EXPECT_EQ(copy.Get(), &engine->GetState());
  EXPECT_TRUE(copy->WasTutorShown());
  EXPECT_EQ(left, Position(c_Left));
  EXPECT_EQ(left, engine->GetPieces()[c_Left].image->GetSprite()->Placement().GetTranslation());
  // Freed pieces are hidden at once, without sliding.
  EXPECT_FALSE(Enabled(c_Top));
  EXPECT_FALSE(engine->IsSliding(c_Top));
  EXPECT_TRUE(Enabled(c_Left));
  EXPECT_EQ(0, minitest::CountLogged(m_temp, "puzzle state discarded"));

  // The skip frees everything at once.
  engine->SetSolved();
  EXPECT_TRUE(engine->IsSolved());
  for (int i = 0; i < 6; ++i)
    EXPECT_FALSE(Enabled(i)) << i;
  EXPECT_EQ(std::vector<std::wstring>({L"SkipProgress", L"Solved"}),
            minitest::ChildNames(*minitest::Saved(engine->GetState())));
}

// A level whose pieces are drawn in another order than saved games number
// them: each piece keeps its number, and so its saved place; the data's
// order says which piece lies on top, where it is drawn and pressed.
TEST_F(InterlockedEngineTest, ASaveOrderNumbersThePiecesTheDataOrderLaysThem) {
  const std::string saved = "<S><SelectedConfguration>0</SelectedConfguration><PieceStates>"
                            "<Piece1><Position>30, 0</Position></Piece1><Piece2/></PieceStates></S>";
  for (const bool numbered : {false, true}) {
    SCOPED_TRACE(numbered ? "with a save order" : "in the data's order");
    Load(Level(Pair(), numbered ? "<SaveOrder>a, b</SaveOrder>" : ""),
         "<AutoSlideOffset>500</AutoSlideOffset>");
    const int a = numbered ? 0 : 1, b = 1 - a;
    ASSERT_EQ(L"a", engine->GetPieces()[static_cast<size_t>(a)].image->GetObjectName());
    tsr::SpriteDrawLog::SetEnabled(true);
    renderer->Begin2DScene();
    engine->RenderScene();
    renderer->End2DScene();
    tsr::SpriteDrawing drawnA, drawnB;
    const bool drawn =
        tsr::SpriteDrawLog::Find(*engine->GetPieces()[static_cast<size_t>(a)].image->GetSprite(), drawnA) &&
        tsr::SpriteDrawLog::Find(*engine->GetPieces()[static_cast<size_t>(b)].image->GetSprite(), drawnB);
    tsr::SpriteDrawLog::SetEnabled(false);
    ASSERT_TRUE(drawn);
    EXPECT_GT(drawnA.sequence, drawnB.sequence) << "a is drawn over b";
    // Where they overlap, the press takes a, drawn on top.
    const tsr::RectT<float> r = engine->GetPieceRect(b);
    EXPECT_EQ(a, engine->HitTest(PointF(r.right - 10, r.top + 10)));
    EXPECT_EQ(b, engine->HitTest(PointF(r.left + 10, r.top + 10)));

    RefCounterPtr<InterlockedState> state = new InterlockedState;
    state->Load(*loctest::ParseXml(saved));
    engine->SetGameState(*state);
    if (!numbered) {
      // The first saved piece is now b, which cannot lie off its way.
      EXPECT_EQ(PointF(0, 0), Position(0));
      continue;
    }
    EXPECT_EQ(PointF(30, 0), Position(a));
    EXPECT_EQ(PointF(30, 0),
              engine->GetPieces()[static_cast<size_t>(a)].image->GetSprite()->Placement().GetTranslation());
    EXPECT_EQ(PointF(0, 0), Position(b));
    Pull(a, 10, 0);
    Release();
    EXPECT_EQ(PointF(40, 0), Position(a));
    RefCounterPtr<InterlockedState> copy = new InterlockedState;
    minitest::RoundTrip(engine->GetState(), *copy);
    EXPECT_EQ(PointF(40, 0), copy->pieceStates[0].position) << "a is saved first";
  }
}

TEST_F(InterlockedEngineTest, StatesThatDoNotFitAreReplacedWithAWarning) {
  const auto state = [](const std::string& index, const std::string& pieces) {
    return "<S><Solved>false</Solved><TutorShown>true</TutorShown><SelectedConfguration>" + index +
           "</SelectedConfguration><PieceStates>" + pieces + "</PieceStates></S>";
  };
  // A state never saved is taken silently.
  Load(Frame());
  RefCounterPtr<InterlockedState> fresh = new InterlockedState;
  engine->SetGameState(*fresh);
  EXPECT_EQ(6u, fresh->pieceStates.size());
  const std::string five = "<P/><P/><P/><P/><P/>";
  const std::string tampered[] = {
      state("1", five + "<P/>"),                                // no such level
      state("-3", five + "<P/>"),                               // no such level
      state("0", five),                                         // a piece missing
      state("0", five + "<P/><P/>"),                            // one too many
      state("0", five + "<P><Position>nan, 0</Position></P>"),  // not finite
      state("0", five + "<P><Position>0, x</Position></P>"),    // not a point
      state("0", five + "<P><Position>0, 30</Position></P>"),   // against its way (core goes up)
      state("0", five + "<P><Position>20, 0</Position></P>"),   // sideways
      state("0", five + "<P><Position>0, -500</Position></P>"), // outside the field
      state("x", five + "<P/>"),                                // not a number
  };
  for (const std::string& xml : tampered) {
    Load(Frame());
    RefCounterPtr<InterlockedState> s = new InterlockedState;
    ASSERT_NO_THROW(s->Load(*loctest::ParseXml(xml))) << xml;
    engine->SetGameState(*s);
    EXPECT_EQ(0, s->selectedConfiguration) << xml;
    ASSERT_EQ(6u, s->pieceStates.size()) << xml;
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(PointF(0, 0), Position(i)) << xml;
      EXPECT_TRUE(Enabled(i)) << xml;
    }
    EXPECT_FALSE(engine->IsSolved()) << xml;
  }
  EXPECT_EQ(static_cast<int>(std::size(tampered)), minitest::CountLogged(m_temp, "puzzle state discarded"));
}

} // namespace
