/*
 * Drives the drawn mouse cursor frame by frame: requests go to the context's CursorManager, then
 * the CursorScreen is calculated and rendered. TestCursor replaces the normal cursor type in the
 * object registry and writes its calls to the fixture's log, which the tests compare with the
 * expected drawing. Where nothing is drawn, loopWindow->cursorShown tells whether the system
 * cursor stands in. The settings must be written before the CursorScreen is made, so the tests go
 * through Open for both.
 */
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/CursorScreen.h>
#include <Tessera/Game/Objects/TCursor.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/TObjectTypeFactory.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>

using namespace objtest;
using tsr::CursorManager;
using tsr::RefCounterPtr;
using tsr::impl::CursorScreen;

namespace {

// A drawn cursor that logs its frame calls.
class TestCursor : public tsr::TCursor {
public:
  TestCursor(tsr::Screen& screen, tsr::SettingsNode& node, Log& log) : TCursor(screen, node), m_log(log) {}
  void CalcScene() override { m_log.push_back(L"calc " + GetObjectName()); }
  void Render() override { m_log.push_back(L"render " + GetObjectName()); }

private:
  Log& m_log;
};

// Turns a comma-separated list into framework settings with an empty element for each name;
// "CursorStd,Hand" gives two cursors that share the one Source picture.
std::string Cursors(const std::string& names) {
  std::string xml = "<framework><TCursor><TCursor><Source>gfx/cursor.bmp</Source></TCursor>";
  std::string name;
  // The added comma closes the last name as well. Empty names are skipped, so an empty list leaves
  // the Source alone and defines no cursor.
  for (char c : names + ",") {
    if (c != ',') {
      name += c;
    } else if (!name.empty()) {
      xml += "<" + name + "/>";
      name.clear();
    }
  }
  return xml + "</TCursor></framework>";
}

class CursorScreenTest : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    // From here on TCursor elements are built as logging cursors. The registry outlives the test,
    // so TearDown has to put the normal factory back.
    tsr::TObjectRegistry::Instance().UnregisterFactory(L"TCursor");
    tsr::TObjectRegistry::Instance().RegisterFactory(new TestFactory<TestCursor>(L"TCursor", log));
    Put("GameData/gfx/cursor.bmp", spritetest::WhiteBmp(8, 8));
    const bool buttons[tsr::MouseInput::c_ButtonCount] = {};
    window->GetMouseInput().FireMouseEnter(tsr::PointT<int>(5, 5), buttons);
  }
  void TearDown() override {
    // The screen is released while the context it was made with still exists.
    cursors = nullptr;
    tsr::TObjectRegistry::Instance().UnregisterFactory(L"TCursor");
    tsr::TObjectRegistry::Instance().RegisterFactory(
        new tsr::impl::TObjectTypeFactoryT<tsr::TCursor>(tsr::c_TObjectTypeTCursor));
    // Undoes the debug mode that one of the tests switches on.
    tsr::RuntimeEnvironment::Init(false, false);
    ObjectFixture::TearDown();
  }
  void Open(const std::string& frameworkXml) {
    Put("GameData/xml/framework.xml", frameworkXml);
    // Without this the loader could still answer with the settings of an earlier Open.
    tsr::ResourceLoader::Instance().ClearCache();
    cursors = new CursorScreen(*context);
  }
  CursorManager& Manager() { return context->GetCursorManager(); }
  // One frame: the standard request, then the frame's own, calculation and
  // drawing; what was drawn.
  Log Frame(tsr::e_Cursor cursor = tsr::e_Cursor_Standard, const std::wstring& name = L"") {
    // The standard request comes first, so a frame without a request of its own goes back to the
    // standard cursor instead of keeping the last one.
    Manager().SetCursor(tsr::e_Cursor_Standard);
    if (cursor != tsr::e_Cursor_Standard)
      Manager().SetCursor(cursor, name);
    cursors->CalcScene();
    // Drops the "calc" entries; what is returned holds nothing but the drawing.
    log.clear();
    cursors->RenderScene();
    renderer->Display();
    return log;
  }

  RefCounterPtr<CursorScreen> cursors;
};

TEST_F(CursorScreenTest, TheLastRequestOfAFrameIsShown) {
  Open(Cursors("CursorStd,CursorAni,Hand"));
  EXPECT_EQ(cursors.Get(), Manager().GetCursorManagerImpl());
  struct Case {
    tsr::e_Cursor request;
    const wchar_t* name;
    Log drawn;
    tsr::e_Cursor reported;
    bool systemShown;
  } cases[] = {
      {tsr::e_Cursor_Standard, L"", {L"render CursorStd"}, tsr::e_Cursor_Standard, false},
      {tsr::e_Cursor_Animated, L"", {L"render CursorAni"}, tsr::e_Cursor_Animated, false},
      {tsr::e_Cursor_Standard, L"", {L"render CursorStd"}, tsr::e_Cursor_Standard, false},
      {tsr::e_Cursor_ByName, L"Hand", {L"render Hand"}, tsr::e_Cursor_System, false},
      {tsr::e_Cursor_ByName, L"Nobody", {L"render CursorStd"}, tsr::e_Cursor_Standard, false},
      {tsr::e_Cursor_System, L"", {}, tsr::e_Cursor_System, true},
  };
  // The rows share one screen and run in order, so they also cover the way back from one cursor to
  // another. A drawn named cursor reports e_Cursor_System although the system cursor stays hidden;
  // an unknown name falls back to the standard cursor.
  for (const Case& c : cases) {
    EXPECT_EQ(c.drawn, Frame(c.request, c.name)) << c.request << c.name;
    EXPECT_EQ(c.reported, Manager().GetCursor()) << c.request << c.name;
    EXPECT_EQ(c.systemShown, loopWindow->cursorShown) << c.request << c.name;
  }
}

TEST_F(CursorScreenTest, FallbacksWhenCursorsAreMissing) {
  Open(Cursors("CursorStd"));
  EXPECT_EQ(Log{L"render CursorStd"}, Frame(tsr::e_Cursor_Animated));
  cursors = nullptr;
  EXPECT_EQ(nullptr, Manager().GetCursorManagerImpl());
  // No standard cursor: after a system request a standard one changes nothing.
  Open(Cursors("Hand"));
  EXPECT_EQ(Log{L"render Hand"}, Frame(tsr::e_Cursor_ByName, L"Hand"));
  // Done by hand instead of with Frame, which would put a standard request before the system one;
  // here the standard request has to come last.
  Manager().SetCursor(tsr::e_Cursor_System);
  Manager().SetCursor(tsr::e_Cursor_Standard);
  cursors->CalcScene();
  log.clear();
  cursors->RenderScene();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(tsr::e_Cursor_System, Manager().GetCursor());
  EXPECT_TRUE(loopWindow->cursorShown);
}

TEST_F(CursorScreenTest, WithoutDrawnCursorsTheSystemCursorIsUsed) {
  for (const std::string& xml : {Cursors(""), std::string("<framework/>")}) {
    // The old screen goes before Open makes the next; a plain assignment would build the new one
    // while the old one still lives.
    cursors = nullptr;
    Open(xml);
    EXPECT_TRUE(Frame(tsr::e_Cursor_ByName, L"Hand").empty());
    EXPECT_EQ(tsr::e_Cursor_System, Manager().GetCursor());
    EXPECT_TRUE(loopWindow->cursorShown);
  }
}

TEST_F(CursorScreenTest, SystemCursorModeNeverDrawsACursor) {
  Open(Cursors("CursorStd,CursorAni"));
  Manager().SetSystemCursorMode(true);
  // The name belongs to an existing cursor, so the by-name request fails to draw because of the
  // mode and not because of a missing cursor.
  for (tsr::e_Cursor request : {tsr::e_Cursor_Standard, tsr::e_Cursor_Animated, tsr::e_Cursor_ByName}) {
    EXPECT_TRUE(Frame(request, L"CursorAni").empty()) << request;
    EXPECT_TRUE(loopWindow->cursorShown);
  }
  Manager().SetSystemCursorMode(false);
  EXPECT_EQ(Log{L"render CursorStd"}, Frame());
  EXPECT_FALSE(loopWindow->cursorShown);
}

TEST_F(CursorScreenTest, HidingAndLeavingTheWindow) {
  Open(Cursors("CursorStd"));
  EXPECT_EQ(Log{L"render CursorStd"}, Frame());
  const RefCounterPtr<tsr::TCursor> shown = cursors->GetCursor();
  ASSERT_TRUE(shown);
  // The reference stays good after the cursor is no longer current, because "shown" holds the
  // object. The priority is raised while the cursor is in use and is back at 0 once the system
  // cursor is requested.
  tsr::Texture& texture = shown->GetSprite()->GetTexture();
  EXPECT_EQ(0x7FFF, texture.GetTexturePriority());
  Manager().ShowCursor(false);
  EXPECT_FALSE(Manager().IsCursorShown());
  EXPECT_TRUE(Frame().empty());
  EXPECT_FALSE(loopWindow->cursorShown); // shown neither
  Manager().ShowCursor(true);
  window->GetMouseInput().FireMouseLeave();
  EXPECT_TRUE(Frame().empty());
  Manager().SetCursor(tsr::e_Cursor_System);
  EXPECT_EQ(0, texture.GetTexturePriority());
}

TEST_F(CursorScreenTest, DebugModeShowsTheFrameRate) {
  tsr::RuntimeEnvironment::Init(true, false);
  // Holds the characters that the rate text can contain: digits, point and space. With 12 glyphs
  // of 8 pixels the font picture is 96 pixels wide.
  const std::wstring glyphs = L"0123456789. ";
  Put("GameData/gfx/framework/fonts/FPS14.txt", spritetest::Describe(spritetest::Row(glyphs, 8, 8, 10)));
  Put("GameData/gfx/framework/fonts/_FPS14.bmp",
      spritetest::WhiteBmp(8 * static_cast<int>(glyphs.size()), 10));
  Open(Cursors(""));
  // The second number of the text comes from the calculation time set here: 1 / 0.004 = 250.0.
  for (int i = 0; i < 30; ++i) {
    cursors->SetCalcSceneTime(0.004);
    Frame();
  }
  EXPECT_EQ(L"60.0 250.0", cursors->FormatFrameRate());
  renderer->draws.clear();
  cursors->RenderScene();
  EXPECT_FALSE(renderer->draws.empty()); // the rate's glyphs
  // The streams are closed so that the log file is complete before it is read.
  tsr::DebugLog::Instance().CloseStreams();
  EXPECT_NE(std::string::npos,
            mwtest::ReadFile(m_temp.File("appdata/ProgramLog/Current/tsr1-debug.log")).find("FrameRate: "));
}

TEST_F(CursorScreenTest, ARecreatedScreenTakesOverTheManager) {
  Open(Cursors("CursorStd,CursorAni"));
  EXPECT_EQ(Log{L"render CursorAni"}, Frame(tsr::e_Cursor_Animated));
  // This pointer follows a screen through its recreation. With "cursors" cleared it is the holder
  // that counts, and the bare pointer "old" must not be used once Recreate has returned.
  tsr::ScreenRefCounterPtr<tsr::Screen> held = cursors.Get();
  CursorScreen* old = cursors.Get();
  cursors = nullptr;
  old->Recreate(tsr::ProgressInfo::NoProgress()); // the old one goes when the pointer follows
  ASSERT_NE(nullptr, held.Get());
  EXPECT_EQ(dynamic_cast<CursorScreen*>(held.Get()), Manager().GetCursorManagerImpl());
  cursors = dynamic_cast<CursorScreen*>(held.Get());
  EXPECT_EQ(Log{L"render CursorStd"}, Frame()); // from the settings again
}

} // namespace
