#pragma once
// Controls on an active plain screen: frames drawn on the fake renderer and
// mouse events fired at window points after the frame.
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/TControlList.h>
#include <Tessera/Game/TControlListEventSink.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <initializer_list>
#include <string>

namespace objtest {

// What a screen hears of its controls, in order.
class ControlListener : public tsr::TControlListEventSink {
public:
  void OnButtonStateChanged(tsr::TButton& /*button*/, tsr::e_TButtonState state) override {
    log.push_back(L"state " + std::to_wstring(state));
  }
  void OnButtonClick(tsr::TButton& /*button*/) override { log.push_back(L"click"); }
  void OnButtonRightClick(tsr::TButton& /*button*/) override { log.push_back(L"right click"); }
  void OnButtonClickEx(tsr::TButton& /*button*/, tsr::e_MouseButton mouse) override {
    log.push_back(L"click ex " + std::to_wstring(mouse));
  }
  void OnButtonLongPress(tsr::TButton& /*button*/) override { log.push_back(L"long press"); }
  void OnCheckBoxChange(tsr::TCheckBox& /*checkBox*/) override { log.push_back(L"check box"); }
  void OnSliderValueChange(tsr::TSlider& /*slider*/) override { log.push_back(L"slider value"); }
  void OnSliderStopDragging(tsr::TSlider& /*slider*/) override { log.push_back(L"slider stop"); }
  // Only the clicks and long presses.
  Log Clicks() const {
    Log clicks;
    for (const std::wstring& entry : log) {
      if (entry.rfind(L"state", 0) != 0)
        clicks.push_back(entry);
    }
    return clicks;
  }
  Log log;
};

class ControlFixture : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    screen->SetActive(true);
    renderer->Display(); // frame numbers from 0: earlier claims lose to no claim
    const bool buttons[tsr::MouseInput::c_ButtonCount] = {};
    window->GetMouseInput().FireMouseEnter(tsr::PointT<int>(0, 0), buttons);
  }
  void TearDown() override {
    if (list)
      list->GetControls().RemoveSink(listener);
    list = nullptr;
    ObjectFixture::TearDown();
  }
  // Builds the screen's objects and listens to its controls.
  void Build(const std::wstring& path) {
    list = Load(path);
    list->GetControls().AddSink(listener);
  }
  // Builds the objects at path of these project settings.
  void BuildProject(const std::string& projectXml, const std::wstring& path) {
    Put("GameData/xml/project.xml", projectXml);
    tsr::ResourceLoader::Instance().ClearCache();
    Build(path);
  }
  // White pictures "gfx/<name><suffix>.bmp" of one size.
  void PutPictures(const std::string& name, std::initializer_list<const char*> suffixes, int width,
                   int height) {
    for (const char* suffix : suffixes)
      Put("GameData/gfx/" + name + suffix + ".bmp", spritetest::WhiteBmp(width, height));
  }
  // Draws, displays (the clocks tick) and calculates one frame.
  void Frame() {
    renderer->NextScreenZPosition();
    list->Render();
    renderer->Display();
    list->CalcScene();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      Frame();
  }
  // A bitmap font of the glyphs a-z, A-Z and the blank, glyphs 10 high and
  // advance apart.
  void PutFont(const std::string& name, int advance) {
    const std::wstring glyphs = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";
    Put("GameData/gfx/project/fonts/" + name + ".txt",
        spritetest::Describe(spritetest::Row(glyphs, advance, 8, 10)));
    Put("GameData/gfx/project/fonts/_" + name + ".bmp",
        spritetest::WhiteBmp(8 * static_cast<int>(glyphs.size()), 10));
  }
  tsr::MouseInput& Mouse() { return window->GetMouseInput(); }
  void MoveTo(int x, int y) { Mouse().FireMouseMove(tsr::PointT<int>(x, y)); }
  void Press(tsr::e_MouseButton button = tsr::e_MouseButton_Left) { Mouse().FireMouseButtonDown(button); }
  void Release(tsr::e_MouseButton button = tsr::e_MouseButton_Left) { Mouse().FireMouseButtonUp(button); }
  void ClickAt(int x, int y, tsr::e_MouseButton button = tsr::e_MouseButton_Left) {
    MoveTo(x, y);
    Press(button);
    Release(button);
  }
  template <class T> tsr::RefCounterPtr<T> Get(const std::wstring& name) {
    tsr::RefCounterPtr<T> object;
    tsr::GetExistingObjectDeep(*list, name, object);
    return object;
  }
  std::string MainLog() {
    tsr::DebugLog::Instance().CloseStreams();
    const std::string file = m_temp.File("appdata/ProgramLog/Current/tsr1-debug.log");
    return mwtest::FileExists(file) ? mwtest::ReadFile(file) : std::string();
  }

  tsr::RefCounterPtr<tsr::TObjectList> list;
  ControlListener listener;
};

} // namespace objtest
