/*
 * Draws one cursor through a real renderer and reads single pixels back, to prove that the picture
 * is shifted by its click point. The mouse has to be inside the window, the scene is calculated
 * after the last mouse move, and the pixels are read before the second Display ends the frame.
 */
#include "Tessera/Game/ScreenTreeSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/CursorScreen.h>
#include <Tessera/Window/Window.h>

namespace {

class CursorPixelTest : public gametest::GLContextFixture {};

// A white 32 x 32 cursor with its click point at 16, 16 on a black screen.
TEST_F(CursorPixelTest, TheClickPointLiesOnTheMouse) {
  Put("GameData/xml/framework.xml", "<framework><TCursor><CursorStd><Source>gfx/cursor.bmp</Source>"
                                    "<ClickPoint>16, 16</ClickPoint></CursorStd></TCursor></framework>");
  Put("GameData/gfx/cursor.bmp", spritetest::WhiteBmp(32, 32));
  tsr::ResourceLoader::Instance().ClearCache();
  const bool buttons[tsr::MouseInput::c_ButtonCount] = {};
  glWindow->GetMouseInput().FireMouseEnter(tsr::PointT<int>(200, 150), buttons);
  {
    const tsr::RefCounterPtr<tsr::impl::CursorScreen> cursors = new tsr::impl::CursorScreen(*context);
    context->GetCursorManager().SetCursor(tsr::e_Cursor_Standard);
    glRenderer->Display();
    // The display pumps the window's events, which may move the mouse.
    glWindow->GetMouseInput().SetMousePosition(tsr::PointT<int>(200, 150));
    cursors->CalcScene();
    glRenderer->Begin2DScene();
    glRenderer->ClearViewport(tsr::Color::Black());
    cursors->RenderScene();
    glRenderer->End2DScene();
    ASSERT_TRUE(cursors->GetCursor());
    // The 32 x 32 picture starts at 200 - 16 = 184 and 150 - 16 = 134, so it covers 184 to 215
    // across and 134 to 165 down. The cases take two corners and the mouse position, then the
    // pixel just outside each side.
    struct Case {
      int x, y;
      bool white;
    } cases[] = {{184, 134, true},  {215, 165, true},  {200, 150, true}, {183, 150, false},
                 {216, 150, false}, {200, 133, false}, {200, 166, false}};
    for (const Case& c : cases)
      EXPECT_EQ(c.white ? tsr::Color::White() : tsr::Color::Black(), Pixel(c.x, c.y)) << c.x << "," << c.y;
    glRenderer->Display();
  }
}

} // namespace
