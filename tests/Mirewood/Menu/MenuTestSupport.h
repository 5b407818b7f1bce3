#pragma once
// The title's screens over a copy of the built demo data whose settings a
// test may edit, in a real window on the fixed-step clock, with an audio
// engine that sends its events to the recording library.
#include "Support/DemoWindowFixture.h"
#include "Support/LocaleDoubles.h"
#include "Support/SoundScreens.h"
#include "Tessera/Sound/SoundTestSupport.h"

#include <Tessera/Data/Locale.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/MenuScreen.h>
#include <Tessera/Sound/SonoLibrary.h>
#include <Tessera/Sound/SonoSoundEngine.h>

#include <filesystem>
#include <string>

namespace menutest {

class MenuFixture : public demotest::DemoWindowFixture {
protected:
  void SetUp() override {
    DemoWindowFixture::SetUp();
    if (HasFatalFailure())
      return;
    data = temp.Path() + "/data";
    std::filesystem::copy(std::string(std::getenv("MW_BINARY_DIR")) + "/data", data,
                          std::filesystem::copy_options::recursive);
    UseData();
    mwtest::TwoLanguages persist;
    tsr::Locale::Instance().LoadLocale(persist);
    tsr::SonoLibrary::Replace(&library);
    ASSERT_NO_FATAL_FAILURE(mwtest::OpenSoundScreens(*window, *renderer, engine, context, manager));
    // No message box over the menu under test.
    tsr::MenuScreen::c_ShowSoundMessage = false;
  }
  void TearDown() override {
    mwtest::CloseSoundScreens(engine, context, manager);
    tsr::SonoLibrary::Replace(nullptr);
    DemoWindowFixture::TearDown();
  }
  void UseData() const {
    tsr::ResourceLoader::Instance().SetDataDirectory(tsr::CharConv::U8ToW(data));
    tsr::ResourceLoader::Instance().ClearCache();
  }
  // Replaces the one occurrence of a text in the copied framework settings.
  void Patch(const std::string& from, const std::string& to) const {
    const std::string path = data + "/GameData/xml/framework.xml";
    std::string xml = mwtest::ReadFile(path);
    const size_t at = xml.find(from);
    ASSERT_NE(std::string::npos, at) << from;
    ASSERT_EQ(std::string::npos, xml.find(from, at + 1)) << "not unique: " << from;
    xml.replace(at, from.size(), to);
    mwtest::WriteFile(path, xml);
    UseData();
  }
  // The event names heard since the last call.
  std::vector<std::string> Heard() {
    std::vector<std::string> names = library.Names();
    names.erase(names.begin(), names.begin() + static_cast<long>(std::min(heard, names.size())));
    heard = library.calls.size();
    return names;
  }

  std::string data;
  soundtest::RecordingLibrary library;
  size_t heard = 0;
  tsr::RefCounterPtr<tsr::SonoSoundEngine> engine;
  tsr::RefCounterPtr<tsr::ScreenManager> manager;
};

// One frame of the screen's clock (the first after its creation is swallowed).
inline void Frame(tsr::Screen& screen) {
  screen.GetClock().SetFrameTime(1.0f / 60.0f);
  screen.CalcScene();
}

} // namespace menutest
