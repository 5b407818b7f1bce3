// Every standard screen of the assembled data folder builds on the OpenGL
// renderer of a real window, where textures are cut into frames for real.
#include "Support/TestSupport.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/StandardScreens.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using tsr::RefCounterPtr;

TEST(DemoScreensOnGL, EveryStandardScreenBuilds) {
  ASSERT_NE(nullptr, std::getenv("DISPLAY")) << "this test needs a display";
  const char* binary = std::getenv("MW_BINARY_DIR");
  ASSERT_NE(nullptr, binary) << "MW_BINARY_DIR names the build folder with the demo data";
  mwtest::TempDir temp;
  // Starts without singletons left by earlier tests, so the locations set next apply to fresh
  // ones.
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
  tsr::ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/appdata");
  tsr::ResourceLoader::Instance().SetDataDirectory(tsr::CharConv::AToW(std::string(binary) + "/data"));
  tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
  {
    // The block makes the window, renderer, context and manager go away before the singletons are
    // deleted below. The clock is declared first, so it is there before the renderer is made and
    // is destroyed after it.
    tsr::FixedStepClock clock;
    RefCounterPtr<tsr::Window> window;
    tsr::Desktop::Instance().CreateNewWindow(nullptr, tsr::VideoMode(1024, 768, 32), false, false, L"Screens",
                                             window);
    RefCounterPtr<tsr::Renderer> renderer;
    tsr::RendererFactory::Instance().CreateRenderer(*window, {tsr::e_RendererTrait_UseOpenGL}, renderer);
    ASSERT_TRUE(renderer);
    clock.Attach(*renderer);
    const RefCounterPtr<tsr::GameContext> context = new tsr::GameContext(*renderer, nullptr);
    const RefCounterPtr<tsr::ScreenManager> manager = new tsr::ScreenManager(*context, nullptr);
    for (int type = 0; type < tsr::e_StandardScreenType_Count; ++type) {
      // A new pointer for each type, so no screen from the previous pass can satisfy the check.
      tsr::ScreenRefCounterPtr<tsr::Screen> screen;
      // Caught for each screen separately: a screen that throws is reported with its number and
      // text, and the remaining ones are still tried.
      try {
        EXPECT_TRUE(
            manager->GetStandardScreens().GetScreen(static_cast<tsr::e_StandardScreenType>(type), screen))
            << type;
      } catch (const tsr::Exception& e) {
        ADD_FAILURE() << "screen " << type << ": " << tsr::CharConv::WToU8(e.GetText());
      }
    }
    // The screens are released and the clock detached while the renderer still exists; leaving the
    // block then destroys the manager, context, renderer and window in that order.
    manager->ReleaseScreens();
    clock.Detach();
  }
  tsr::ResourceLoader::Instance().SetDataDirectory(L"");
  // Leaves no singleton set up for this test to later ones. The temporary folder is declared
  // outside the block and still exists at this point.
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
}

} // namespace
