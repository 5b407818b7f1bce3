// The location modes as their screen sees them: shades and their fades,
// and the registry that applies them by id.
#include "DelveCore/Location/LocationTestSupport.h"

#include <DelveCore/Location/LocEffectList.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocDarkMode.h>
#include <DelveCore/LocationScreen/LocModeRegistry.h>
#include <DelveCore/LocationScreen/LocModeScreen.h>
#include <DelveCore/LocationScreen/LocSpiritGogglesMode.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace {

using DelveCore::LocModeRegistry;
using tsr::RefCounterPtr;

// Records what the modes ask of the screen.
class ModeScreen : public DelveCore::LocModeScreen {
public:
  // Each call becomes one line of text, with the shade as its enum's number and the duration in
  // the stream's default form: half a second reads 0.5, two seconds read 2.
  void SetShade(DelveCore::e_LocationScreenShade shade, const tsr::Color& color, float duration) override {
    std::ostringstream s;
    s << "shade " << shade << " " << int(color.r) << "," << int(color.g) << "," << int(color.b) << ","
      << int(color.a) << " " << duration;
    calls.push_back(s.str());
  }
  void SetShadeAlphaDelta(DelveCore::e_LocationScreenShade shade, float delta, float duration) override {
    std::ostringstream s;
    s << "delta " << shade << " " << delta << " " << duration;
    calls.push_back(s.str());
  }
  // A reference leaves no null to return; throwing fails any test whose mode reaches for the
  // drawer.
  DelveCore::LocationNightDrawer& GetNightDrawer() override {
    throw std::logic_error("no night drawer here");
  }
  std::vector<std::string> calls;
};

// Writes its own calls, so the registry's order shows.
class NamedMode : public DelveCore::LocMode {
public:
  NamedMode(std::wstring id, std::vector<std::string>& log) : m_id(std::move(id)), m_log(log) {}
  std::wstring GetModeId() const override { return m_id; }
  void ApplyMode(DelveCore::LocModeScreen&, DelveCore::LocEffectList&, bool on) override {
    m_log.push_back(tsr::CharConv::WToA(m_id) + (on ? " on" : " off"));
  }

private:
  std::wstring m_id;
  // In the registry test the vector is declared after the registry and destroyed before it, so a
  // mode may write here from ApplyMode but not from a destructor.
  std::vector<std::string>& m_log;
};

class LocModesTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(temp.File("data/GameData/xml"));
    tsr::ResourceLoader::Instance().SetDataDirectory(temp.WPath() + L"/data");
  }
  void TearDown() override {
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }
  // The effects settings of the project; a fresh framework reads them.
  void Effects(const std::string& xml) {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    mwtest::WriteFile(temp.File("data/GameData/xml/project.xml"),
                      "<project><Effects>" + xml + "</Effects></project>");
    // Set anew after the deletion, so that the loader in use from here on finds the file just
    // written.
    tsr::ResourceLoader::Instance().SetDataDirectory(temp.WPath() + L"/data");
  }
  // One fresh screen takes all the states in turn, so the result holds this run's calls alone; the
  // effect list is the fixture's and is shared between runs.
  std::vector<std::string> Apply(DelveCore::LocMode& mode, std::initializer_list<bool> states) {
    ModeScreen screen;
    for (bool on : states)
      mode.ApplyMode(screen, *effects, on);
    return screen.calls;
  }

  mwtest::TempDir temp;
  RefCounterPtr<DelveCore::LocEffectList> effects = new DelveCore::LocEffectList;
};

// Dark shows its shade at once and fades it out over the default fade time;
// its alpha stays within a byte whatever the settings say.
TEST_F(LocModesTest, DarkShowsAtOnceAndFadesOut) {
  struct Case {
    const char* settings;
    std::vector<std::string> calls;
  };
  // The calls answer on, off and off again: the second off asks for the same fade once more. Alpha
  // is a fraction scaled to a byte, so 1 gives 255, while 3.5 is held to 255 and -2 to 0. Only the
  // second case sets a fade time, and its 2 replaces the 0.5 of the others.
  const Case cases[] = {
      {"", {"shade 1 0,0,0,127 0", "shade 1 0,0,0,0 0.5", "shade 1 0,0,0,0 0.5"}},
      {"<DarkMode><Alpha>1</Alpha></DarkMode><LocationFade><DefaultFadeDuration>2</DefaultFadeDuration></"
       "LocationFade>",
       {"shade 1 0,0,0,255 0", "shade 1 0,0,0,0 2", "shade 1 0,0,0,0 2"}},
      {"<DarkMode><Alpha>3.5</Alpha></DarkMode>",
       {"shade 1 0,0,0,255 0", "shade 1 0,0,0,0 0.5", "shade 1 0,0,0,0 0.5"}},
      {"<DarkMode><Alpha>-2</Alpha></DarkMode>",
       {"shade 1 0,0,0,0 0", "shade 1 0,0,0,0 0.5", "shade 1 0,0,0,0 0.5"}},
  };
  for (const Case& c : cases) {
    Effects(c.settings);
    DelveCore::LocDarkMode dark;
    EXPECT_EQ(c.calls, Apply(dark, {true, false, false})) << c.settings;
  }
}

// The goggles fade the ghost world's shade away and back over their fade time.
TEST_F(LocModesTest, GogglesFadeTheGhostShade) {
  Effects("");
  DelveCore::LocSpiritGogglesMode goggles;
  EXPECT_EQ((std::vector<std::string>{"delta 0 -1 0", "delta 0 0 0"}), Apply(goggles, {true, false}));
  // The same goggles object reports 0 before and 0.25 now, so the fade time is read when the mode
  // is applied, not kept from construction. Switching on twice sends -1 twice: the delta is a
  // target, not a step that adds up.
  Effects("<GhostWorldNoGoggles><FadeDuration>0.25</FadeDuration></GhostWorldNoGoggles>");
  EXPECT_EQ((std::vector<std::string>{"delta 0 -1 0.25", "delta 0 -1 0.25"}), Apply(goggles, {true, true}));
}

// Known ids, replacement by id, unknown ids ignored; a bound location's modes
// in its order, and recreation off-then-current in order of id.
TEST_F(LocModesTest, RegistryAppliesByIdInTheLocationsOrder) {
  LocModeRegistry registry;
  registry.RegisterKnownModes();
  std::vector<std::string> ids;
  for (const auto& mode : registry.GetModes()) {
    EXPECT_EQ(mode.first, mode.second->GetModeId());
    ids.push_back(tsr::CharConv::WToA(mode.first));
  }
  EXPECT_EQ((std::vector<std::string>{"dark", "flashlight", "ghost", "night", "spiritgoggles"}), ids);

  ModeScreen screen;
  registry.ApplyMode(L"moon", true, screen, *effects);
  // Ids are matched by case: this one differs from a known id only in its first letter and finds
  // no mode.
  registry.ApplyMode(L"Dark", true, screen, *effects);
  EXPECT_TRUE(screen.calls.empty()) << "ids without a mode change nothing";
  registry.ApplyMode(L"dark", true, screen, *effects);
  EXPECT_EQ(1u, screen.calls.size());

  std::vector<std::string> log;
  // Registering under a known id puts the new mode in the old one's place. The ghost mode is not
  // replaced, so the expected logs below have no ghost entry.
  for (const wchar_t* id : {L"dark", L"night", L"flashlight", L"spiritgoggles"})
    registry.RegisterLocationMode(*new NamedMode(id, log));
  const std::string xml = "<Location><Group><Type>Folder</Type><Name>root</Name></Group></Location>";
  const RefCounterPtr<DelveCore::Location> location =
      new DelveCore::Location(L"cellar", *loctest::LayerTree(xml), new DelveCore::LocVocabulary(L"", false));
  location->SetMode(L"night", true);
  location->SetMode(L"dark", false);
  location->SetMode(L"moon", true);
  location->SetMode(L"flashlight", true);
  // The log comes out sorted by id, not in the order of the SetMode calls. Dark was set to off and
  // is applied as off, moon has no mode and is skipped, and spiritgoggles, not set on this
  // location, is left alone.
  registry.ApplyLocationModes(*location, screen, *effects);
  EXPECT_EQ((std::vector<std::string>{"dark off", "flashlight on", "night on"}), log);

  log.clear();
  // Each logged mode gets the opposite of its state and then its state: dark is off, so it goes on
  // and then off, while night goes off and then on. Here the registered modes are gone through, so
  // spiritgoggles appears too, with off as its state.
  registry.RecreateModes(*location, screen, *effects);
  EXPECT_EQ((std::vector<std::string>{"dark on", "dark off", "flashlight off", "flashlight on", "night off",
                                      "night on", "spiritgoggles on", "spiritgoggles off"}),
            log);
}

} // namespace
