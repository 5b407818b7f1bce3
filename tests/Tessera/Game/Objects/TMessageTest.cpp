/*
 * Checks how a message definition gathers its header, text, buttons, sound and image from settings
 * and text tables. The first part of a path, framework or project, picks the table, and the rest
 * becomes the key, with Header or Message appended. Definitions are loaded from a node, from a
 * path, or through an object list, which uses a declared message object or else builds the path
 * itself. Whenever a settings file is rewritten, the loader's cache has to be cleared before the
 * next lookup.
 */
#include "Support/WhiteBmp.h"
#include "Tessera/Game/Objects/MessageButtonNames.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/MessageDefinition.h>
#include <Tessera/Game/Objects/TMessage.h>

using namespace objtest;
using tsr::e_MessageButton;
using tsr::MessageDefinition;
using tsr::RefCounterPtr;

namespace {

// The entries differ in where their texts come from: ExistingPlayer is empty and relies on the
// default keys, Explicit points into the project's texts, Dangling has ids that name nothing
// there, and Silent has no texts at all. Loose is absent here and exists in the text table alone.
const char* const c_FrameworkXml = R"(<framework>
  <Messages>
    <ExistingPlayer/>
    <Explicit><Header><TextId>project/Titles/Warning</TextId></Header>
      <Message><TextId>project/Bodies/Sure</TextId></Message><Buttons>yes,no</Buttons></Explicit>
    <Dangling><Header><TextId>project/Titles/Gone</TextId></Header>
      <Message><TextId>project/Bodies/Gone</TextId></Message></Dangling>
    <Silent/>
  </Messages>
</framework>)";

// Leave is declared as an object, while Stay appears in the project's texts only and has to be
// found by path.
const char* const c_ProjectXml = R"(<project><Screens><Quiz>
  <TMessage>
    <Leave><Buttons> Yes , NO </Buttons><Sound>Bell Ring</Sound><SourceImage>gfx/pic_{lng}</SourceImage></Leave>
  </TMessage>
</Quiz></Screens></project>)";

const char* const c_FrameworkTexts = R"(<Texts>
  <Messages>
    <ExistingPlayer><Header><EN>Name taken</EN><DE>Name vergeben</DE></Header>
      <Message><EN>Choose another name</EN><DE>Anderen Namen</DE></Message></ExistingPlayer>
    <Dangling><Header><EN>Fallback header</EN></Header><Message><EN>Fallback text</EN></Message></Dangling>
    <Loose><Header><EN>Loose header</EN></Header><Message><EN>Loose text</EN></Message></Loose>
  </Messages>
</Texts>)";

const char* const c_ProjectTexts = R"(<Texts>
  <Titles><Warning><EN>Warning</EN></Warning></Titles>
  <Bodies><Sure><EN>Are you sure?</EN></Sure></Bodies>
  <Screens><Quiz><TMessage><Leave><Header><EN>Leave?</EN><DE>Gehen?</DE></Header>
    <Message><EN>Leave the quiz</EN><DE>Quiz verlassen</DE></Message></Leave>
    <Stay><Message><EN>Stay a while</EN></Message></Stay></TMessage></Quiz></Screens>
</Texts>)";

class TMessageTest : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    Put("GameData/xml/framework.xml", c_FrameworkXml);
    Put("GameData/xml/project.xml", c_ProjectXml);
    Put("GameData/xml/text_framework.xml", c_FrameworkTexts);
    Put("GameData/xml/text_project.xml", c_ProjectTexts);
    Put("GameData/gfx/pic_EN.bmp", mwtest::WhiteBmp(30, 20));
    Put("GameData/gfx/pic_DE.bmp", mwtest::WhiteBmp(50, 40));
    // Settings cached before the files above were written would otherwise still be used.
    tsr::ResourceLoader::Instance().ClearCache();
  }
  // Callers dereference the result at once, so the path must name an existing node.
  static RefCounterPtr<tsr::SettingsNode> Node(const std::wstring& path) {
    RefCounterPtr<tsr::SettingsNode> node;
    tsr::ResourceLoader::Instance().Settings().GetSettingsNode(path, node);
    return node;
  }
  // The loader's language is set first, so sinks that reload during the signal read the new one.
  // The flag is handed on to them and decides whether a message reloads.
  static void ChangeLanguage(const wchar_t* language, bool temporary) {
    tsr::ResourceLoader::Instance().SetLanguageId(language);
    tsr::Locale& locale = tsr::Locale::Instance();
    locale.GetEventSource(true).Signal(&tsr::LocaleEventSink::OnLanguageChange, locale, temporary);
    locale.GetEventSource(false).Signal(&tsr::LocaleEventSink::OnLanguageChange, locale, temporary);
  }
  // The definition must have an image, as the pointer is dereferenced unchecked.
  static std::wstring ImageName(const MessageDefinition& definition) {
    return dynamic_cast<const ImageTexture&>(definition.image->GetTexture()).name;
  }
};

// The bits are OK 1, Yes 2, No 4 and Cancel 8, and the buttons come out in that order: 13 = 1 + 4
// + 8 gives OK, No, Cancel. Other bits are ignored, so 6 | 32 gives the same as 6.
TEST(MessageButtonsTest, ListsAndMasksGiveButtonsInOrder) {
  struct Case {
    unsigned mask;
    ButtonList buttons;
  } const masks[] = {{13, {OK, No, Cancel}}, {0, {}}, {15, {OK, Yes, No, Cancel}}, {6 | 32, {Yes, No}}};
  for (const Case& c : masks)
    EXPECT_EQ(c.buttons, tsr::MessageButtons(c.mask)) << c.mask;

  e_MessageButton button = OK;
  // The variable starts as OK, so reading Cancel afterwards proves that the call wrote it.
  EXPECT_TRUE(MessageDefinition::ConvertButton(L"CaNcEl", button));
  EXPECT_EQ(Cancel, button);
  EXPECT_FALSE(MessageDefinition::ConvertButton(L"okay", button));
  EXPECT_FALSE(MessageDefinition::ConvertButton(L"", button));
}

// Unlike a mask, a list keeps its written order and its repeats. Empty and unknown words are
// dropped, so "yes,,maybe,Cancel" leaves Yes and Cancel. If nothing is left, as with "Maybe,
// later", the result is OK alone.
TEST_F(TMessageTest, ButtonListsAreTrimmedCaseBlindAndFallBackToOK) {
  struct Case {
    const char* list;
    ButtonList buttons;
  } const cases[] = {
      {"Yes, NO", {Yes, No}},
      {" cancel ,ok ", {Cancel, OK}},
      {"no,no", {No, No}},
      {"Maybe, later", {OK}},
      {"", {OK}},
      {"yes,,maybe,Cancel", {Yes, Cancel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Put("GameData/xml/framework.xml",
        std::string("<framework><Box><Buttons>") + c.list + "</Buttons></Box></framework>");
    // The cases rewrite the same file, so a cached copy would give a later case the buttons of an
    // earlier one.
    tsr::ResourceLoader::Instance().ClearCache();
    // The Cancel put in beforehand must vanish, since the call replaces the list and does not
    // append to it.
    ButtonList buttons{Cancel};
    MessageDefinition::GetMessageButtons(*Node(L"framework/Box"), buttons);
    EXPECT_EQ(c.buttons, buttons);
  }
}

TEST_F(TMessageTest, TextsComeFromTheirIdsOrFromTheKeysBelowTheNodePath) {
  MessageDefinition plain;
  // The node is empty, so the keys come from its path: framework/Messages/ExistingPlayer leads to
  // Messages/ExistingPlayer/Header and Messages/ExistingPlayer/Message in the framework's texts.
  EXPECT_TRUE(plain.Load(*Node(L"framework/Messages/ExistingPlayer"), nullptr));
  EXPECT_EQ(L"Name taken", plain.header);
  EXPECT_EQ(L"Choose another name", plain.text);
  EXPECT_EQ(ButtonList{OK}, plain.buttons);
  EXPECT_TRUE(plain.sound.empty());
  EXPECT_FALSE(plain.image);

  // An explicit id names its table itself.
  const MessageDefinition explicitIds(*Node(L"framework/Messages/Explicit"), nullptr);
  EXPECT_EQ(L"Warning", explicitIds.header);
  EXPECT_EQ(L"Are you sure?", explicitIds.text);
  // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
  // inside the braces.
  EXPECT_EQ((ButtonList{Yes, No}), explicitIds.buttons);

  // Ids that name nothing fall back to the default keys.
  MessageDefinition dangling;
  EXPECT_TRUE(dangling.Load(*Node(L"framework/Messages/Dangling"), nullptr));
  EXPECT_EQ(L"Fallback header", dangling.header);
  EXPECT_EQ(L"Fallback text", dangling.text);

  MessageDefinition silent;
  EXPECT_FALSE(silent.Load(*Node(L"framework/Messages/Silent"), nullptr)) << "the message text is missing";
  // Even after a failed load the fields are filled, with the key that was tried between question
  // marks.
  EXPECT_EQ(L"?Messages/Silent/Message?", silent.text);
  EXPECT_EQ(L"?Messages/Silent/Header?", silent.header);
}

TEST_F(TMessageTest, APathWithoutNodeTakesTheTextsAndTheButtonOK) {
  // The old texts, button and sound must not survive the load, although there is no node to supply
  // new ones.
  MessageDefinition loose(L"Kept", L"Kept", {Yes}, nullptr, "Old");
  EXPECT_TRUE(loose.Load(tsr::XmlPath(L"framework/Messages/Loose"), screen.Get()));
  EXPECT_EQ(L"Loose header", loose.header);
  EXPECT_EQ(L"Loose text", loose.text);
  EXPECT_EQ(ButtonList{OK}, loose.buttons);
  EXPECT_TRUE(loose.sound.empty());
  EXPECT_FALSE(loose.image);

  // The path constructor: an empty list keeps the loaded buttons, a list wins.
  EXPECT_EQ((ButtonList{Yes, No}), MessageDefinition(L"framework/Messages/Explicit", {}, nullptr).buttons);
  EXPECT_EQ(ButtonList{Cancel}, MessageDefinition(L"framework/Messages/Explicit", {Cancel}, nullptr).buttons);
  EXPECT_EQ((ButtonList{OK, Cancel}),
            MessageDefinition(L"framework/Messages/Loose", {OK, Cancel}, nullptr).buttons);
}

TEST_F(TMessageTest, TheObjectListFindsDeclaredMessagesAndLoadsOthersByPath) {
  const RefCounterPtr<tsr::TObjectList> list = Load(L"project/Screens/Quiz");
  RefCounterPtr<tsr::TMessage> object;
  list->GetExistingObject(L"Leave", object);
  EXPECT_FALSE(object->GetGraphic());

  MessageDefinition leave;
  EXPECT_TRUE(list->GetMessage(L"Leave", leave));
  EXPECT_EQ(L"Leave?", leave.header);
  EXPECT_EQ(L"Leave the quiz", leave.text);
  EXPECT_EQ((ButtonList{Yes, No}), leave.buttons);
  EXPECT_EQ("Bell Ring", leave.sound);
  // The checks below dereference the image, so a missing one has to end the test here.
  ASSERT_TRUE(leave.image);
  // The setting gives no extension: gfx/pic_{lng} becomes pic_EN, and the bitmap is found for it.
  EXPECT_EQ(L"pic_EN.bmp", ImageName(leave));
  EXPECT_EQ(0, dynamic_cast<const ImageTexture&>(leave.image->GetTexture()).traits);
  EXPECT_EQ(30, leave.image->GetWidth());

  // Not declared: read from the list's path below TMessage.
  MessageDefinition stay;
  // Stay has a text but no header, and the text is enough for success.
  EXPECT_TRUE(list->GetMessage(L"Stay", stay));
  EXPECT_EQ(L"Stay a while", stay.text);
  EXPECT_EQ(ButtonList{OK}, stay.buttons);
  MessageDefinition none;
  EXPECT_FALSE(list->GetMessage(L"Nothing", none));
  // The key is the list's path without its leading project, followed by TMessage, the name and
  // Message.
  EXPECT_EQ(L"?Screens/Quiz/TMessage/Nothing/Message?", none.text);
}

TEST_F(TMessageTest, LastingLanguageChangesReloadTheTextsAndALocalisedImage) {
  const RefCounterPtr<tsr::TObjectList> list = Load(L"project/Screens/Quiz");
  RefCounterPtr<tsr::TMessage> object;
  list->GetExistingObject(L"Leave", object);

  // The loader is already set to DE here, so it is the flag that keeps the English text.
  ChangeLanguage(L"DE", true);
  EXPECT_EQ(L"Leave the quiz", object->GetMessageDefinition().text) << "a temporary change keeps the texts";
  ChangeLanguage(L"DE", false);
  // This refers to the object's own definition, so it is read before the next change reloads it.
  const MessageDefinition& german = object->GetMessageDefinition();
  EXPECT_EQ(L"Gehen?", german.header);
  EXPECT_EQ(L"Quiz verlassen", german.text);
  EXPECT_EQ(L"pic_DE.bmp", ImageName(german));
  EXPECT_EQ((ButtonList{Yes, No}), german.buttons);
  // This also puts the shared loader back to EN, which the fixture does not do itself.
  ChangeLanguage(L"EN", false);

  const RefCounterPtr<tsr::TObject> clone = object->Clone();
  EXPECT_EQ(L"Leave the quiz", dynamic_cast<tsr::TMessage&>(*clone).GetMessageDefinition().text);
}

} // namespace
