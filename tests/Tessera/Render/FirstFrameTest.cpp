#include "Support/TestSupport.h"

#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace tsr;

namespace {

// The back buffer's pixel at window coordinates (top-left origin).
Color Pixel(int x, int y, int height) {
  uint8_t p[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return Color(p[0], p[1], p[2], 255);
}

// The very first frame of a new window covers the whole window, with no
// event handled or buffer swapped before it.
TEST(FirstFrame, ClearsTheWholeWindow) {
  setenv("SDL_VIDEODRIVER", "x11", 0);
  mwtest::TempDir temp;
  FrameworkSingletonFactory::DeleteAllObjects();
  ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/root");
  {
    RefCounterPtr<Window> window;
    Desktop::Instance().CreateNewWindow(nullptr, VideoMode(800, 600, 32), false, false, L"First frame",
                                        window);
    RefCounterPtr<Renderer> renderer;
    RendererFactory::Instance().CreateRenderer(*window, {e_RendererTrait_UseOpenGL}, renderer);
    ASSERT_TRUE(renderer);
    renderer->Begin2DScene();
    renderer->ClearScene(Color::Red());
    renderer->End2DScene();
    EXPECT_EQ(Color::Red(), Pixel(0, 0, 600));
    EXPECT_EQ(Color::Red(), Pixel(799, 0, 600));
    EXPECT_EQ(Color::Red(), Pixel(799, 599, 600));
    renderer->Display();
  }
  FrameworkSingletonFactory::DeleteAllObjects();
}

} // namespace
