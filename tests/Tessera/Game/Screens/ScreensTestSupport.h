/*
 * Supplies the common ground for screen tests: a window that can refuse full screen, a hook called
 * on each frame, and a fixture that ties both to a game context and a screen manager. SetUp puts
 * its own window, renderer and context in place of the base fixture's and writes a font and
 * pictures. A derived fixture then adds its project XML, calls MakeManager and builds its screens;
 * on the way down it drops those screens and calls ReleaseManager before the base TearDown.
 */
#pragma once
// Standard screens over the object fixture: a font, plain pictures, a
// window whose full-screen switch can be refused, and a monitor with
// several modes behind the context's window-mode controller.
#include "Tessera/Game/ManagerFixtureOf.h"
#include "Tessera/Game/Objects/ControlTestSupport.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Game/ScreenTreeSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TCheckBox.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/ScreenManagerEventSink.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Sound/SonoSoundEngine.h>
#include <Tessera/Window/DesignVideoModes.h>

#include <functional>
#include <string>

namespace screentest {

// Remembers whether it is full screen; can refuse the switch into it.
class ModeWindow : public gametest::LoopWindow {
public:
  // A refused switch is counted too, but it throws before the base call, so the mode and
  // m_fullScreen keep their values and IsFullScreen reports the last switch that succeeded.
  void SetVideoMode(const tsr::VideoMode& mode, bool fullScreen) override {
    ++switches;
    if (fullScreen && refuseFullScreen)
      tsr::ExceptionStream() << L"Full screen refused." << tsr::ExceptionEnd;
    LoopWindow::SetVideoMode(mode, fullScreen);
    m_fullScreen = fullScreen;
  }
  bool IsFullScreen() const override { return m_fullScreen; }

  bool refuseFullScreen = false;
  int switches = 0;

private:
  bool m_fullScreen = false;
};

// Runs a function before every calculation of the root, in nested loops too.
class FrameScript : public tsr::ScreenManagerEventSink {
public:
  void OnSuperCalcScene(tsr::ScreenManager& manager, float) override {
    ++frames;
    // Stops a modal loop that would not end by itself. The settings tests count 600 frames for ten
    // seconds, so 3000 frames are 50 seconds. The count runs through the whole test, not per loop.
    if (frames > 3000) {
      ADD_FAILURE() << "frame limit reached";
      manager.GetContext().QuitGameLoop();
      return;
    }
    if (onFrame)
      onFrame(frames);
  }
  // Gets the frame number, starting at 1. It may capture a test's locals by reference, so it has
  // to be replaced or cleared before they go out of scope.
  std::function<void(int)> onFrame;
  int frames = 0;
};

class ScreenFixture : public objtest::ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    monitor->modes = {tsr::VideoMode(1024, 768, 32), tsr::VideoMode(1280, 800, 32),
                      tsr::VideoMode(1280, 1024, 32)};
    monitor->current = tsr::VideoMode(1280, 1024, 32);
    monitor->area = tsr::RectT<int>(0, 0, 1280, 1000);
    // The old context is released before the window and renderer are replaced.
    context = nullptr;
    modeWindow = new ModeWindow;
    window = modeWindow.Get();
    renderer = new objtest::ObjectRenderer(*window);
    clock->Attach(*renderer);
    // Sounds go to the recording library.
    engine = new tsr::SonoSoundEngine(L"data", *window);
    context = new tsr::GameContext(*renderer, engine);
    screen = new objtest::TestScreen(*context);
    context->GetWindowModeController().ChangeDesignModes(tsr::DesignVideoModes(800, 1280, 600, 1024, 32));
    Put("GameData/xml/text_project.xml", "<Texts/>");
    PutFont("Main");
    PutPicture("gfx/plain_s.bmp", 40, 20);
    PutPicture("gfx/box_true_s.bmp", 20, 20);
    PutPicture("gfx/box_false_s.bmp", 20, 20);
    PutPicture("gfx/row_light.bmp", 200, 30);
    PutPicture("gfx/row_dark.bmp", 200, 30);
    // At 34 against 30, the last row differs in height from the others.
    PutPicture("gfx/row_bottom.bmp", 200, 34);
    PutPicture("gfx/top.bmp", 300, 400);
    PutPicture("gfx/bottom.bmp", 300, 20);
    PutPicture("gfx/knob_s.bmp", 10, 10);
  }
  // Users are released before what they use: manager, screen and context, then the engine and the
  // window.
  void TearDown() override {
    manager = nullptr;
    screen = nullptr;
    context = nullptr;
    engine = nullptr;
    modeWindow = nullptr;
    ObjectFixture::TearDown();
  }
  // Writes a glyph description and a matching bitmap strip. The 69 characters at 8 pixels each
  // give a sheet of 552 by 10.
  void PutFont(const std::string& name) {
    const std::wstring glyphs = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:{}.,x ";
    Put("GameData/gfx/project/fonts/" + name + ".txt",
        spritetest::Describe(spritetest::Row(glyphs, 8, 8, 10)));
    Put("GameData/gfx/project/fonts/_" + name + ".bmp",
        spritetest::WhiteBmp(8 * static_cast<int>(glyphs.size()), 10));
  }
  void PutPicture(const std::string& name, int width, int height) {
    Put("GameData/" + name, spritetest::WhiteBmp(width, height));
  }
  void MakeManager() {
    manager = new tsr::ScreenManager(*context, nullptr);
    manager->GetManagerEvents().AddSink(script);
  }
  void ReleaseManager() { gametest::DropManager(manager, script); }
  // The log streams are closed first so that buffered lines reach the file before it is read.
  // Without a file the result is empty.
  std::string MainLog() {
    tsr::DebugLog::Instance().CloseStreams();
    const std::string file = m_temp.File("appdata/ProgramLog/Current/tsr1-debug.log");
    return mwtest::FileExists(file) ? mwtest::ReadFile(file) : std::string();
  }
  template <class T> static tsr::RefCounterPtr<T> Find(const tsr::TScreen& owner, const std::wstring& name) {
    tsr::RefCounterPtr<T> object;
    tsr::GetExistingObjectDeep(owner.GetObjects(), name, object);
    return object;
  }
  // Signals the sinks directly, without mouse input, so it also reaches a disabled button. A modal
  // loop started by the handler has ended by the time this returns.
  static void Click(tsr::TButton& button) { button.Signal(&tsr::TButtonEventSink::OnButtonClick, button); }
  static std::wstring Shown(const tsr::TText& text) { return text.GetText().GetText(); }

  tsr::RefCounterPtr<tsr::SonoSoundEngine> engine;
  tsr::RefCounterPtr<ModeWindow> modeWindow;
  tsr::RefCounterPtr<tsr::ScreenManager> manager;
  FrameScript script;
};

using gametest::ManagerFixtureOf;

// TEST_F needs a plain class name, which this gives to the template instance.
class ManagerFixture : public ManagerFixtureOf<objtest::ControlFixture> {};

} // namespace screentest
