#include "Support/FlashStandInMovie.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <Tessera/Flash/FlashPlayer.h>
#include <Tessera/Game/CursorManager.h>
#include <Tessera/Game/Objects/TFlash.h>
#include <Tessera/Graphics/CoordConv.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

using namespace objtest;
using tsr::PointT;
using tsr::RectT;
using tsr::RefCounterPtr;
using tsr::TFlash;
using tsr::TObjectList;

namespace {

// The TFlash child inside TFlash makes no object; it supplies the Source for siblings that name
// none, such as Own, which leaves six objects. NoSource lies outside that group and so gets no
// default.
const char* const c_ProjectXml = R"(<project>
  <Screens><Movies>
    <TFlash>
      <TFlash><Source>movies/intro.mwfm</Source></TFlash>
      <Own/>
      <Sized><Width>320</Width><Height>200</Height></Sized>
      <Fit><FitToScreen>true</FitToScreen></Fit>
      <Kept><FitToScreen>true</FitToScreen><KeepAspectRatio>true</KeepAspectRatio>
        <Width>400</Width><Height>300</Height><Position>left+10,top+20</Position></Kept>
      <Placed><Position>left+100,top+50</Position><Loop>true</Loop></Placed>
      <Local><Source>movies/intro_{lng}.mwfm</Source></Local>
    </TFlash>
  </Movies></Screens>
  <Pointer><TFlash><Placed><Source>movies/intro.mwfm</Source><Position>left+100,top+50</Position></Placed>
  </TFlash></Pointer>
  <NoSource><TFlash><Movie/></TFlash></NoSource>
  <EmptySource><TFlash><Movie><Source></Source></Movie></TFlash></EmptySource>
  <NoMovie><TFlash><Movie><Source>movies/missing.mwfm</Source></Movie></TFlash></NoMovie>
</project>)";

std::string Movie(int width, int height, int frames) {
  return mwtest::FlashStandInMovie(width, height, frames, 4096);
}

// A plain screen whose rectangle the test sets.
class SizedScreen : public TestScreen {
public:
  using TestScreen::TestScreen;
  // The rectangle is read anew on each call, so a test can resize the screen by assigning to the
  // member; this-> tells it from the parameter of the same name.
  bool GetScreenRect(RectT<float>& rect) const override {
    rect = this->rect;
    return true;
  }
  RectT<float> rect{0, 0, 800, 500};
};

// Counts the system-cursor requests.
class CursorRecorder : public tsr::impl::CursorManagerImpl {
public:
  bool SetSpriteCursor(const std::wstring&) override { return true; }
  std::wstring GetSpriteCursor() const override { return L""; }
  // Requests to turn the system cursor off add nothing.
  void SetSystemCursor(bool system) override { systemRequests += system ? 1 : 0; }
  bool IsSystemCursor() const override { return false; }
  void ShowCursor(bool) override {}
  bool IsCursorShown() const override { return true; }
  int systemRequests = 0;
};

class TFlashTest : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    // Two handles on one object: screen is what the fixture works with, sized gives access to the
    // rectangle. This must come before Load, which builds the objects for the screen.
    sized = new SizedScreen(*context);
    screen = sized;
    Put("GameData/xml/project.xml", c_ProjectXml);
    Put("GameData/movies/intro.mwfm", Movie(160, 90, 30));
    Put("GameData/movies/intro_EN.mwfm", Movie(160, 90, 30));
    // The German movie has 12 frames instead of 30, so the frame total tells which file was
    // loaded.
    Put("GameData/movies/intro_DE.mwfm", Movie(160, 90, 12));
    UsePlugin(mwtest::BuiltPath("FlashStandIn.so"));
    context->GetCursorManager().SetCursorManagerImpl(nullptr, &cursors);
    const bool buttons[tsr::MouseInput::c_ButtonCount] = {};
    window->GetMouseInput().FireMouseEnter(PointT<int>(0, 0), buttons);
  }
  void TearDown() override {
    // Reverses the call in SetUp, so the context no longer points to cursors, which goes away with
    // this fixture.
    context->GetCursorManager().SetCursorManagerImpl(&cursors, nullptr);
    list = nullptr;
    sized = nullptr;
    // The loader is a singleton, so a language set by one test would otherwise carry over into the
    // next.
    tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
    ObjectFixture::TearDown();
  }
  // Has to run before Load. A later call overwrites the settings, which lets a test replace the
  // plugin chosen in SetUp.
  void UsePlugin(const std::string& path) {
    Put("GameData/xml/framework.xml",
        "<framework><FlashPlugin><Path>" + path + "</Path></FlashPlugin></framework>");
    tsr::ResourceLoader::Instance().ClearCache(); // the context read the framework settings
  }
  RefCounterPtr<TFlash> Flash(const std::wstring& name) {
    RefCounterPtr<TFlash> flash;
    EXPECT_TRUE(list->GetObject(name, flash)) << name;
    return flash;
  }
  void Frame() {
    // CalcScene comes last, so what it works out is drawn by the following Frame; this is one
    // reason why tests run several frames.
    renderer->NextScreenZPosition();
    list->Render();
    renderer->Display();
    list->CalcScene();
  }
  void MoveMouseToWorld(const PointT<float>& point) {
    // Mouse events carry window coordinates, while the placement rectangles are in world
    // coordinates.
    const tsr::CoordConv conv = renderer->GetWorldProjection().GetCoordConv(*window);
    window->GetMouseInput().FireMouseMove(conv.WorldToWindow(point));
  }
  // When the load succeeds the text is "no error", which contains none of the expected words, so
  // the comparison fails with a readable message.
  std::wstring ErrorOf(const std::wstring& path) {
    try {
      Load(path);
    } catch (const tsr::Exception& e) {
      return e.GetText();
    }
    return L"no error";
  }

  RefCounterPtr<SizedScreen> sized;
  RefCounterPtr<TObjectList> list;
  CursorRecorder cursors;
};

TEST_F(TFlashTest, SizeComesFromKeysMovieOrScreen) {
  list = Load(L"project/Screens/Movies");
  struct Case {
    const wchar_t* name;
    PointT<int> built, screenChanged;
  };
  // The screen then changes from 800 x 500 to 1024 x 600.
  const Case cases[] = {{L"Own", {160, 90}, {160, 90}},
                        {L"Sized", {320, 200}, {320, 200}},
                        {L"Fit", {800, 500}, {1024, 600}},
                        {L"Kept", {666, 500}, {800, 600}}};
  // Kept holds the 4:3 shape of its 400 x 300 keys. In 800 x 500 the height is the limit: 500 *
  // 400 / 300 = 666.67, cut to 666.
  for (const Case& c : cases)
    EXPECT_EQ(c.built, Flash(c.name)->GetFlashPlayer()->GetMovieSize()) << c.name;
  const PointT<float> position = Flash(L"Kept")->GetFlashPlayer()->Placement().GetPosition(true);

  // The sides round to 1024 x 600, and Kept becomes 600 * 4 / 3 = 800 wide. One Frame is enough
  // for the objects to take up the new size.
  sized->rect = RectT<float>(0, 0, 1023.6f, 600.2f);
  Frame();
  for (const Case& c : cases)
    EXPECT_EQ(c.screenChanged, Flash(c.name)->GetFlashPlayer()->GetMovieSize()) << c.name;
  EXPECT_EQ(position, Flash(L"Kept")->GetFlashPlayer()->Placement().GetPosition(true))
      << "fitting never moves it";
}

TEST_F(TFlashTest, StartsOnTheFirstFrameAndDrawsThePlayer) {
  list = Load(L"project/Screens/Movies");
  const RefCounterPtr<TFlash> own = Flash(L"Own");
  const RefCounterPtr<TFlash> looped = Flash(L"Placed");
  // Loading alone does not start the movie; it is playing once the frames below have run.
  EXPECT_FALSE(own->GetFlashPlayer()->IsPlaying());
  EXPECT_EQ(own->GetFlashPlayer().Get(), own->GetGraphic().Get());
  for (int i = 0; i < 3; ++i)
    Frame();
  EXPECT_TRUE(own->GetFlashPlayer()->IsPlaying());
  EXPECT_TRUE(looped->GetFlashPlayer()->IsPlaying());
  EXPECT_EQ(30, own->GetFlashPlayer()->GetTotalFrames()) << "the movie is fed on each frame";

  // The copy gets a player of its own, which knows the movie's size without a single frame having
  // run.
  const RefCounterPtr<TFlash> copy(static_cast<TFlash*>(own->Clone()));
  EXPECT_NE(own->GetFlashPlayer().Get(), copy->GetFlashPlayer().Get());
  EXPECT_EQ(PointT<int>(160, 90), copy->GetFlashPlayer()->GetMovieSize());
}

TEST_F(TFlashTest, AsksForTheSystemCursorOnlyWhileTheMouseIsOverIt) {
  list = Load(L"project/Pointer");
  Frame();
  const RectT<float> rect = Flash(L"Placed")->GetFlashPlayer()->GetPlacementRect(true);
  ASSERT_EQ(160.f, rect.GetWidth());
  struct Case {
    PointT<float> mouse;
    bool over;
  };
  // The left and top edges belong to the movie, the right and bottom ones do not: with a width of
  // 160, left + 159 is over it and left + 160 is not.
  const Case cases[] = {{{rect.left, rect.top}, true},
                        {{rect.left + 80, rect.top + 45}, true},
                        {{rect.right - 1, rect.bottom - 1}, true},
                        {{rect.right, rect.top + 10}, false},
                        {{rect.left + 10, rect.bottom}, false},
                        {{rect.left - 1, rect.top + 10}, false}};
  for (const Case& c : cases) {
    MoveMouseToWorld(c.mouse);
    // Cleared after the move, so two frames must give exactly two requests: the object asks again
    // on each frame, not just when the mouse arrives.
    cursors.systemRequests = 0;
    Frame();
    Frame();
    EXPECT_EQ(c.over ? 2 : 0, cursors.systemRequests) << c.mouse.x << "," << c.mouse.y;
  }
}

TEST_F(TFlashTest, LanguageChangeReloadsOnlyALocalisedMovie) {
  list = Load(L"project/Screens/Movies");
  const RefCounterPtr<TFlash> local = Flash(L"Local");
  const RefCounterPtr<TFlash> own = Flash(L"Own");
  Frame();
  tsr::ResourceLoader::Instance().SetLanguageId(L"DE");
  // Both objects get the call, but only Local has {lng} in its Source, so Own must keep its 30
  // frames.
  local->UpdateLocalizedResources();
  own->UpdateLocalizedResources();
  for (int i = 0; i < 3; ++i)
    Frame();
  EXPECT_EQ(12, local->GetFlashPlayer()->GetTotalFrames());
  EXPECT_EQ(30, own->GetFlashPlayer()->GetTotalFrames());
}

TEST_F(TFlashTest, BrokenSettingsFailTheBuild) {
  struct Case {
    const wchar_t* path;
    const wchar_t* error;
  };
  const Case cases[] = {{L"project/NoSource", L"Source{os}"},
                        {L"project/EmptySource", L"Source{os}"},
                        {L"project/NoMovie", L"movies/missing.mwfm"}};
  // The second path leads to no plugin. Wrong settings and a missing movie must be reported in the
  // same way with or without one.
  for (const std::string& plugin : {mwtest::BuiltPath("FlashStandIn.so"), std::string("/nowhere/Flash.so")}) {
    UsePlugin(plugin);
    for (const Case& c : cases) {
      const std::wstring error = ErrorOf(c.path);
      EXPECT_NE(std::wstring::npos, error.find(c.error)) << plugin << " " << tsr::CharConv::WToU8(error);
    }
  }
}

TEST_F(TFlashTest, WithoutAPluginItStaysInert) {
  UsePlugin("/nowhere/Flash.so");
  list = Load(L"project/Screens/Movies");
  ASSERT_EQ(6u, list->GetObjectVector().size()) << "the screen still builds";
  const RefCounterPtr<TFlash> placed = Flash(L"Placed");
  EXPECT_FALSE(placed->GetFlashPlayer());
  EXPECT_FALSE(placed->GetGraphic());
  // This point would lie on the movie, which is 160 x 90 at left+100,top+50, so the zero below
  // comes from the missing player and not from a mouse that is elsewhere.
  MoveMouseToWorld(PointT<float>(120, 70));
  for (int i = 0; i < 3; ++i)
    Frame();
  EXPECT_EQ(0, cursors.systemRequests);
  // Changing the language and cloning must both cope with an object that has no player.
  placed->UpdateLocalizedResources();
  const RefCounterPtr<tsr::TObject> copy(placed->Clone());
  EXPECT_FALSE(static_cast<TFlash&>(*copy).GetFlashPlayer());
}

} // namespace
