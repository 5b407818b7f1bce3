/*
 * Checks how help items are read from an XML file, looked up by id and kept or replaced by later
 * loads. The first test runs one loader through a good file, two failing ones and one with a
 * different root, so its steps depend on their order. The second checks which path the default
 * constructor looks at.
 */
#include "Support/TestSupport.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Tools/XmlHelpLoader.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace tsr;

namespace {

TEST(XmlHelpLoaderTest, ReadsItemsByIdFirstOneWins) {
  mwtest::TempDir dir;
  mwtest::WriteFile(dir.File("help.xml"), R"(<HelpFile>
    <HelpItem><Id>save</Id><Topic>Saving</Topic><Message><![CDATA[Line one<br>Line two</br>]]></Message></HelpItem>
    <HelpItem><Id>save</Id><Topic>Second</Topic><Message>never</Message></HelpItem>
    <HelpItem><Id>quit</Id></HelpItem>
    <HelpItem><Topic>No id</Topic></HelpItem>
    <Other><Id>other</Id></Other>
  </HelpFile>)");
  XmlHelpLoader help(dir.WPath() + L"/help.xml");
  struct Case {
    const wchar_t* id;
    bool found;
    const wchar_t* topic;
    const wchar_t* message;
  };
  // An item without topic and message is found with the topic "Help" and an empty message. Ids are
  // case-sensitive, the item without an id is not found under an empty one, and elements other
  // than HelpItem are ignored. A miss must leave both outputs as they were, hence the "untouched"
  // start values.
  const Case cases[] = {
      {L"save", true, L"Saving", L"Line one\nLine two"}, {L"quit", true, L"Help", L""},
      {L"Save", false, L"untouched", L"untouched"},      {L"other", false, L"untouched", L"untouched"},
      {L"", false, L"untouched", L"untouched"},
  };
  for (const Case& c : cases) {
    std::wstring topic = L"untouched", message = L"untouched";
    EXPECT_EQ(c.found, help.FindHelp(c.id, topic, message)) << c.id;
    EXPECT_EQ(c.topic, topic) << c.id;
    EXPECT_EQ(c.message, message) << c.id;
  }

  // A failed load keeps what was loaded; another root empties the table.
  EXPECT_THROW(help.Load(dir.WPath() + L"/missing.xml"), Exception);
  mwtest::WriteFile(dir.File("broken.xml"), "<HelpFile><HelpItem>");
  EXPECT_THROW(help.Load(dir.WPath() + L"/broken.xml"), Exception);
  std::wstring topic, message;
  EXPECT_TRUE(help.FindHelp(L"save", topic, message));
  mwtest::WriteFile(dir.File("other.xml"), "<Help><HelpItem><Id>save</Id></HelpItem></Help>");
  help.Load(dir.WPath() + L"/other.xml");
  EXPECT_FALSE(help.FindHelp(L"save", topic, message));
}

TEST(XmlHelpLoaderTest, ApplicationHelpFileLiesBesideTheProgram) {
  // The link names the running test binary, so the expected path holds wherever it was built.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string expected = program + ".Help.xml";
  try {
    XmlHelpLoader help;
    // The constructor must throw here, as no such file lies beside the binary; the error text must
    // then contain the full path.
    ADD_FAILURE() << "no help file was expected at " << expected;
  } catch (const Exception& e) {
    EXPECT_NE(std::wstring::npos, e.GetText().find(CharConv::U8ToW(expected)))
        << CharConv::WToU8(e.GetText());
  }
}

} // namespace
