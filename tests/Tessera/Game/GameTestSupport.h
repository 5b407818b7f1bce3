#pragma once
// Doubles of the game-layer tests: the sound fixture's recording audio
// library with a data folder holding the framework settings.
#include "Tessera/Sound/SoundTestSupport.h"

#include <Tessera/Data/ResourceLoader.h>

#include <filesystem>
#include <string>

namespace gametest {

inline const char* const c_FrameworkXml =
    "<framework><TSonoMusic><MainMusic><Start>Garden Theme</Start><Stop>Garden Theme Stop</Stop></MainMusic>"
    "</TSonoMusic></framework>";

class GameFixture : public soundtest::SoundFixture {
protected:
  void SetUp() override {
    soundtest::SoundFixture::SetUp();
    Put("GameData/xml/framework.xml", c_FrameworkXml);
    tsr::ResourceLoader::Instance().SetDataDirectory(m_temp.WPath() + L"/data");
  }
  void TearDown() override {
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
    soundtest::SoundFixture::TearDown();
  }
  void Put(const std::string& relative, const std::string& content) const {
    const std::string path = m_temp.Path() + "/data/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    mwtest::WriteFile(path, content);
  }
  // Event names the library heard after the engine's start-up.
  std::vector<std::string> Events(size_t from) const {
    const std::vector<std::string> all = library.Names();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
  }
};

} // namespace gametest
