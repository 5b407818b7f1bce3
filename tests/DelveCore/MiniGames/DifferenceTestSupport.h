#pragma once
// The Difference puzzle's demo data (settings and pictures) in the data
// folder of the recording-sound object fixture, with a short burst made by
// kilnmake in place of the demo's found-difference effect.
#include "DelveCore/MiniGames/MiniGameTestSupport.h"
#include "Tessera/Game/Objects/KilnEffectSupport.h"
#include "Tessera/Game/Objects/RecordingSoundSupport.h"

#include <Tessera/Game/ScreenManager.h>

#include <filesystem>

namespace difftest {

class DifferenceFixture : public objtest::RecordingSoundFixture {
protected:
  void SetUp() override {
    RecordingSoundFixture::SetUp();
    minitest::CopyDemoData(m_temp.Path(), minitest::PuzzleDataWithControls());
    std::string puff = objtest::c_PuffEmitter;
    puff.replace(puff.find("Puff"), 4, "SearchObjectVanishBang");
    const std::string burst = objtest::MakeKilnEffect(std::string(objtest::c_DotShape) + puff);
    ASSERT_FALSE(burst.empty());
    Put("GameData/particles/finding.kiln", burst);
    tsr::ResourceLoader::Instance().ClearCache();
    manager = new tsr::ScreenManager(*context, nullptr);
  }
  void TearDown() override {
    manager->ReleaseScreens();
    manager = nullptr;
    RecordingSoundFixture::TearDown();
  }
  // How many saved puzzle states the log says were discarded.
  size_t Discarded() { return static_cast<size_t>(minitest::CountLogged(m_temp, "puzzle state discarded")); }

  tsr::RefCounterPtr<tsr::ScreenManager> manager;
};

} // namespace difftest
