/*
 * Builds sound definitions from small XML texts or plain names and checks which events a player
 * sends for them. Node parses the text into settings, SonoSoundXml reads the definition from
 * these, and SonoSoundPlayer turns Play, Stop and its own destruction into engine events, which
 * the recording library collects.
 */
#include "SoundTestSupport.h"

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Sound/SonoSoundPlayer.h>

using tsr::RefCounterPtr;

namespace {

RefCounterPtr<tsr::SettingsNode> Node(const std::string& xml) {
  // The stream reads from the string's own buffer, and parsing is finished before this function
  // returns.
  tsr::MemoryInputStream stream(xml.data(), static_cast<uint32_t>(xml.size()), L"sound.xml");
  RefCounterPtr<tsr::XmlNode> root;
  tsr::XmlFactory::LoadFromStream(stream, root);
  return new tsr::SettingsNode(tsr::SettingsNode::DataNodes{root});
}

using SonoSoundXmlTest = soundtest::SoundFixture;

// Each case plays (P) and stops (S) one player of the definition and then
// destroys it (~); the names the library then received, in order.
TEST_F(SonoSoundXmlTest, PlayersSendTheirDefinitionsEvents) {
  // With a stop event, plays are counted: in "PPSS~" the first P sends Rain, the second nothing,
  // the first S nothing, the second S Rain Off, and destruction sends Rain Off once more. Without
  // a stop event each play sends its start. In "SP" the early stop sends nothing and does not
  // cancel the play after it.
  const struct {
    const char* xml;
    const char* actions;
    std::vector<std::string> sent;
  } cases[] = {
      {"<Sound>Bell</Sound>", "P~", {"Bell"}},
      {"<Sound><Start>A</Start><StartList><Event>B</Event><Event>C</Event></StartList></Sound>",
       "P~",
       {"A", "B", "C"}},
      {"<Sound><Start>Rain</Start><Stop>Rain Off</Stop></Sound>", "PPS", {"Rain"}},
      {"<Sound><Start>Rain</Start><Stop>Rain Off</Stop></Sound>", "PPSS~", {"Rain", "Rain Off", "Rain Off"}},
      {"<Sound><Start>Tick</Start></Sound>", "PPS~", {"Tick", "Tick"}},
      {"<Sound><Start>Rain</Start><StopList><Event>Off</Event></StopList></Sound>", "~", {"Off"}},
      {"<Sound><Start>Rain</Start><Stop>Rain Off</Stop></Sound>", "SP", {"Rain"}},
  };
  for (const auto& c : cases) {
    RefCounterPtr<tsr::SonoSoundEngine> engine = new tsr::SonoSoundEngine(L"data", *window);
    // The start of the engine has already recorded calls, which must not count as the player's.
    library.calls.clear();
    RefCounterPtr<tsr::SonoSoundXml> definition =
        new tsr::SonoSoundXml(tsr::e_SonoEventType_Loop, *Node(c.xml));
    RefCounterPtr<tsr::SonoSoundPlayer> player = new tsr::SonoSoundPlayer(*engine, *definition);
    for (const char* a = c.actions; *a; ++a) {
      if (*a == 'P')
        player->Play();
      else if (*a == 'S')
        player->Stop();
      else
        player = nullptr;
    }
    EXPECT_EQ(c.sent, library.Names()) << c.xml << " " << c.actions;
    // The player was built on the engine, so it is released first. This comes after the check,
    // because destroying it can send a stop event.
    player = nullptr;
    engine = nullptr;
  }
}

TEST_F(SonoSoundXmlTest, DefinitionsFromNamesAndSettings) {
  tsr::SonoSoundXml fromNames(tsr::e_SonoEventType_Music, "Theme", "");
  // A definition is continuous when it has a stop event: the empty name here gives false, the X
  // below true.
  EXPECT_FALSE(fromNames.IsContinuous());
  EXPECT_EQ("Theme", fromNames.GetStartEvent());
  RefCounterPtr<tsr::SonoSoundXml> read = new tsr::SonoSoundXml(
      tsr::e_SonoEventType_Music, *Node("<M><PlayOnLoad>true</PlayOnLoad><Stop>X</Stop></M>"));
  EXPECT_TRUE(read->IsPlayOnLoad());
  EXPECT_TRUE(read->IsContinuous());
  // A missing Start element reads as an empty name and is not an error.
  EXPECT_EQ("", read->GetStartEvent());
}

} // namespace
