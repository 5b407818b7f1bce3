// The demo garden on a location screen, as the location benchmarks set it up.
#pragma once

#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <filesystem>
#include <memory>
#include <string>

namespace gardenbench {

// The data folder the build assembles beside the programs' folder.
inline std::filesystem::path DataFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "data";
}

// The demo data in English with a scratch application folder; undone when it goes.
class DemoData {
public:
  explicit DemoData(const char* scratchName) : temp_(std::filesystem::temp_directory_path() / scratchName) {
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(temp_.wstring() + L"/appdata");
    tsr::ResourceLoader::Instance().SetDataDirectory(DataFolder().wstring());
    tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
  }
  ~DemoData() {
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    std::error_code ignored;
    std::filesystem::remove_all(temp_, ignored);
  }
  DemoData(const DemoData&) = delete;
  DemoData& operator=(const DemoData&) = delete;

private:
  std::filesystem::path temp_;
};

// The garden, reset and in its loop, on a location screen of the context.
// When it cannot be loaded, `screen` is null and `error` says why.
struct Garden {
  explicit Garden(tsr::GameContext& context) {
    try {
      locations = std::make_unique<DelveCore::LocationManager>(tsr::ProgressInfo::NoProgress());
      location = locations->FindLocation(L"garden");
      if (!location) {
        error = "the garden did not load";
        return;
      }
      location->GameState().ResetGameState();
      DelveCore::LocationScreen::Create(context, nullptr, *location, tsr::ProgressInfo::NoProgress(), screen);
      location->BeginLocationLoop();
    } catch (const tsr::Exception& e) {
      error = tsr::CharConv::WToA(e.GetText());
      screen = nullptr;
    }
    if (!screen && error.empty())
      error = "the garden did not load";
  }
  ~Garden() {
    if (location && location->IsInLoop())
      location->EndLocationLoop();
    if (screen)
      screen->Dispose(false);
  }
  Garden(const Garden&) = delete;

  // One frame of the screen: calculation and drawing into the renderer.
  void Frame(tsr::Renderer& renderer) const {
    screen->CalcScene();
    renderer.Begin2DScene();
    screen->RenderScene();
    renderer.End2DScene();
  }

  Garden& operator=(const Garden&) = delete;

  std::unique_ptr<DelveCore::LocationManager> locations;
  tsr::RefCounterPtr<DelveCore::Location> location;
  tsr::ScreenRefCounterPtr<DelveCore::LocationScreen> screen;
  std::string error;
};

} // namespace gardenbench
