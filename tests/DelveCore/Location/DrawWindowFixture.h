#pragma once
// A real 800 × 600 window with the OpenGL renderer and a game context over a
// temporary data folder, and the back buffer's pixels of the last frame.
#include "DelveCore/Location/BackBufferPixels.h"
#include "DelveCore/Location/LocationTestSupport.h"
#include "Support/TestSupport.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/MessageLoop.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace loctest {

class DrawWindowFixture : public ::testing::Test {
protected:
  // A fresh framework, then the test's own Open.
  void SetUp() override {
    FreshFramework();
    if (HasFatalFailure())
      return;
    Guarded([this] { Open(); });
  }
  virtual void Open() {}
  // Runs a set-up step; a tsr::Exception it throws fails the test with its text.
  template <class Step> void Guarded(Step step) {
    try {
      step();
    } catch (const tsr::Exception& e) {
      FAIL() << tsr::CharConv::WToA(e.GetText());
    }
  }
  // A fresh framework whose application data lies in the temporary folder.
  void FreshFramework() {
    ASSERT_NE(nullptr, std::getenv("DISPLAY")) << "these tests need a display";
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/appdata");
  }
  // The data folder holds the location locmake makes of the description and
  // the framework settings.
  void UseLocation(const std::string& description, const std::string& frameworkXml,
                   const std::string& shapes = std::string()) {
    MakeLocation(temp, description, temp.File("data/GameData"), shapes);
    mwtest::WriteFile(temp.File("data/GameData/xml/framework.xml"), frameworkXml);
    tsr::ResourceLoader::Instance().SetDataDirectory(temp.WPath() + L"/data");
  }
  void OpenWindow(const wchar_t* title) {
    tsr::Desktop::Instance().CreateNewWindow(nullptr, tsr::VideoMode(800, 600, 32), false, false, title,
                                             window);
    tsr::RendererFactory::Instance().CreateRenderer(*window, {tsr::e_RendererTrait_UseOpenGL}, renderer);
    context = new tsr::GameContext(*renderer, nullptr);
  }
  // After the test's own objects are gone.
  void TearDown() override {
    context = nullptr;
    renderer = nullptr;
    window = nullptr;
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }
  // One frame drawn by draw on the cleared back buffer, whose pixels are read
  // before it is displayed.
  template <class Draw> void DrawFrame(const tsr::Color& clear, Draw draw) {
    tsr::MessageLoop loop(false);
    loop.ProcessMessages(false);
    renderer->Begin2DScene();
    renderer->ClearScene(clear);
    draw();
    renderer->End2DScene();
    pixels.Read();
    renderer->Display();
  }

  mwtest::TempDir temp;
  tsr::RefCounterPtr<tsr::Window> window;
  tsr::RefCounterPtr<tsr::Renderer> renderer;
  tsr::RefCounterPtr<tsr::GameContext> context;
  BackBufferPixels pixels;
};

} // namespace loctest
