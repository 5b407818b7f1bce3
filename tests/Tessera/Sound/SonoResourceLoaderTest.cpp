/*
 * Loads a sound folder step by step, from empty to complete, and checks the errors and the
 * resulting list of event names. A folder needs both an archive and the project document beside
 * it.
 */
#include "SoundTestSupport.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Sound/SonoResourceLoader.h>

namespace {

using SonoResourceLoaderTest = soundtest::SoundFixture;

TEST_F(SonoResourceLoaderTest, ListsTheMixerEventsOfTheProjectBesideTheArchive) {
  mwtest::TempDir folder;
  tsr::SonoResourceLoader loader;
  const std::wstring path = folder.WPath();
  try {
    loader.Load(path);
    ADD_FAILURE() << "an empty folder was accepted";
  } catch (const tsr::Exception& e) {
    EXPECT_EQ(L"No SONO file(s) found in '" + path + L"'.", e.GetText());
  }
  // The archive holds just a placeholder word and the load below still succeeds, so the event
  // names come from the XML document.
  mwtest::WriteFile(folder.File("Demo.SNO"), "archive");
  EXPECT_THROW(loader.Load(path), tsr::Exception) << "no project document";
  mwtest::WriteFile(folder.File("Demo.xml"), mwtest::ReadFile(mwtest::SourceDir() + "/data/sound/Demo.xml"));
  loader.Load(path);
  // The root mixer's list, the two exclusive mixers', then the effects from "Click" to "Wrong Click".
  const std::vector<std::string> events = loader.GetEventsList();
  const std::vector<std::string> mixers{
      "Sfx Channel", "Environments Channel", "Music Channel", "Environments Mixer", "Sfx Mixer",
      "Ambience",    "Stop Environments",    "Sfx Effects",   "Stop Sfx",           "Stop Sfx Done",
      "Click"};
  // The list must be longer than the expected beginning, or the range taken from it below would
  // run past its end.
  ASSERT_GT(events.size(), mixers.size());
  EXPECT_EQ(mixers, std::vector<std::string>(events.begin(), events.begin() + mixers.size()));
  EXPECT_EQ("Wrong Click", events.back());
  // An empty path is not an error, unlike an empty folder: it clears the list loaded before.
  loader.Load(L"");
  EXPECT_TRUE(loader.GetEventsList().empty());
}

} // namespace
