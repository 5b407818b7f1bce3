/*
 * Gives each test a window, a renderer and a game context on top of newly reset framework
 * singletons. SetUp checks the environment, points the singletons at their folders and then
 * creates the objects; a failed assertion returns early and leaves later members null, so a
 * derived SetUp has to check for that before it uses them.
 */
#pragma once
// A real window with the OpenGL renderer on the fixed-step clock, over the
// demo data of the build folder (MW_BINARY_DIR) and a fresh user folder.
// System input is dropped, so that only injected SDL events arrive.
#include "Support/TestSupport.h"
#include "Tessera/Window/SdlTestSupport.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace demotest {

class DemoWindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(nullptr, std::getenv("DISPLAY")) << "these tests need a display";
    const char* binary = std::getenv("MW_BINARY_DIR");
    ASSERT_NE(nullptr, binary) << "MW_BINARY_DIR names the build folder with the demo data";
    // Drops what an earlier test left, before the folders below are set.
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/appdata");
    // With MW_BINARY_DIR as /b the data comes from /b/data.
    tsr::ResourceLoader::Instance().SetDataDirectory(tsr::CharConv::AToW(std::string(binary) + "/data"));
    tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
    clock = std::make_unique<tsr::FixedStepClock>();
    tsr::Desktop::Instance().CreateNewWindow(nullptr, tsr::VideoMode(1024, 600, 32), false, false, L"Demo",
                                             window);
    tsr::RendererFactory::Instance().CreateRenderer(*window, {tsr::e_RendererTrait_UseOpenGL}, renderer);
    ASSERT_TRUE(renderer);
    clock->Attach(*renderer);
    context = new tsr::GameContext(*renderer, nullptr);
    windowId = SDL_GetWindowID(static_cast<SDL_Window*>(window->GetHandle()));
    wintest::DropSystemInput(true);
    wintest::Pump(3);
  }
  // GoogleTest calls this even after SetUp failed, so it has to cope with null members.
  void TearDown() override {
    // The context refers to the renderer and the renderer to the window, so each is let go before
    // what it was built on.
    context = nullptr;
    clock.reset();
    renderer = nullptr;
    window = nullptr;
    wintest::DropSystemInput(false);
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }

  // As a member it outlives TearDown, and so the singletons that were given its path.
  mwtest::TempDir temp;
  std::unique_ptr<tsr::FixedStepClock> clock;
  tsr::RefCounterPtr<tsr::Window> window;
  tsr::RefCounterPtr<tsr::Renderer> renderer;
  tsr::RefCounterPtr<tsr::GameContext> context;
  uint32_t windowId = 0;
};

} // namespace demotest
