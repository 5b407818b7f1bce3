/*
 * Sets up the files, the manager and the input helpers that tests of the menu and player popups
 * share. SetUp writes settings, texts and pictures, empties the loader's cache and only then
 * creates the manager, which gets two sinks: a frame limit and the hook. Showing a screen blocks
 * until its loop ends, so a test puts its reactions into hook.onFrame, and the helpers for keys,
 * text and clicks feed the window from there. TearDown undoes this in reverse, with the manager
 * going last.
 */
#pragma once
// The standard menu and player popups over a screen manager on the fake
// renderer: framework settings and texts, a font of letters, plain button,
// check-box and knob pictures, and a hook into every frame of every loop.
#include "Tessera/Game/Objects/ControlTestSupport.h"
#include "Tessera/Game/ScreenTreeSupport.h"

#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TCheckBox.h>
#include <Tessera/Game/Objects/TEdit.h>
#include <Tessera/Game/Objects/TSlider.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/MenuScreen.h>
#include <Tessera/Game/Screens/NewPlayerScreen.h>
#include <Tessera/Game/Screens/SelectPlayerScreen.h>
#include <Tessera/Graphics/Text.h>

#include <functional>
#include <string>
#include <vector>

namespace screentest {

// The welcome text has its placeholder twice, so replacing only the first one is noticed. Play is
// a button the menu gives no meaning to. SelectPlayerWithNew limits the list to three entries and
// offers a new player. The layouts from NoEdit to NoEntryText each leave out a part, such as the
// edit field, the OK button or the entry offset.
inline const char* const c_FrameworkXml = R"(<framework>
  <TButton><Source>gfx/button</Source></TButton>
  <Screens><Menu>
    <TText>
      <Welcome1><Source>Main</Source><Text>Hello {PlayerName} and {PlayerName}</Text><Position>left+10,top+10</Position></Welcome1>
      <Version><Source>Main</Source><Text>v{GameMajor}.{GameMinor}.{GameBuild}</Text><Position>left+10,top+40</Position></Version>
    </TText>
    <TButton>
      <ChangePlayer><Position>left+10,top+100</Position></ChangePlayer>
      <Exit><Position>left+10,top+130</Position></Exit>
      <Play><Position>left+10,top+160</Position></Play>
    </TButton>
  </Menu></Screens>
  <Popups>
    <NewPlayer><Width>400</Width><Height>200</Height><Position>center,center</Position><Center>0.5</Center>
      <TEdit><Edit><Source>Main</Source><Width>300</Width><Height>20</Height><Position>left+10,top+10</Position></Edit></TEdit>
      <TButton>
        <OK><Position>left+10,top+100</Position></OK>
        <Cancel><Position>left+100,top+100</Position></Cancel>
      </TButton>
    </NewPlayer>
    <SelectPlayer><Width>400</Width><Height>400</Height><Position>center,center</Position><Center>0.5</Center>
      <OffsetEntries>20</OffsetEntries>
      <TCheckBox><Entry><Source>gfx/box</Source><SourceMask>rect:16,16</SourceMask><Position>left+10,top+10</Position></Entry></TCheckBox>
      <TText><Entry><Source>Main</Source><Width>200</Width><Height>20</Height><Position>left+40,top+10</Position></Entry></TText>
      <TButton>
        <OK><Position>left+10,top+360</Position></OK>
        <Cancel><Position>left+60,top+360</Position></Cancel>
        <Delete><Position>left+110,top+360</Position></Delete>
        <ScrollUp><Position>left+300,top+10</Position></ScrollUp>
        <ScrollDown><Position>left+300,top+300</Position></ScrollDown>
      </TButton>
      <TSlider><Slider><Source>gfx/knob</Source><SourceMask>rect:10,10</SourceMask><Width>10</Width><Height>200</Height>
        <Position>left+320,top+40</Position></Slider></TSlider>
    </SelectPlayer>
    <SelectPlayerWithNew><Width>400</Width><Height>400</Height><Position>center,center</Position><Center>0.5</Center>
      <OffsetEntries>20</OffsetEntries><EntriesCount>3</EntriesCount>
      <TCheckBox><Entry><Source>gfx/box</Source><SourceMask>rect:16,16</SourceMask><Position>left+10,top+10</Position></Entry></TCheckBox>
      <TText><Entry><Source>Main</Source><Width>200</Width><Height>20</Height><Position>left+40,top+10</Position></Entry></TText>
      <TButton><NewPlayer><Position>left+10,top+360</Position></NewPlayer></TButton>
    </SelectPlayerWithNew>
    <NoEdit><TButton><OK/></TButton></NoEdit>
    <NoOK><TEdit><Edit><Source>Main</Source></Edit></TEdit></NoOK>
    <NoOffset>
      <TCheckBox><Entry><Source>gfx/box</Source><SourceMask>rect:16,16</SourceMask></Entry></TCheckBox>
      <TText><Entry><Source>Main</Source></Entry></TText>
    </NoOffset>
    <NoEntryText><OffsetEntries>20</OffsetEntries>
      <TCheckBox><Entry><Source>gfx/box</Source><SourceMask>rect:16,16</SourceMask></Entry></TCheckBox>
    </NoEntryText>
  </Popups>
  <Messages><DeletePlayer><Buttons>Yes, No</Buttons></DeletePlayer></Messages>
</framework>)";

// Only English is given, so the fixture has to select EN before a screen reads its texts. Each
// error has its own wording, which lets a test tell from the log which one was reported.
inline const char* const c_TextFrameworkXml = R"(<Texts>
  <DefaultPlayerName><EN>Guest</EN></DefaultPlayerName>
  <Common><Attention><EN>Attention</EN></Attention></Common>
  <Messages>
    <ExistingPlayer><EN>That name is taken</EN></ExistingPlayer>
    <DeletePlayer><Header><EN>Delete</EN></Header><Message><EN>Delete {PlayerName} for good</EN></Message></DeletePlayer>
  </Messages>
  <Errors><NoSoundcard><EN>No sound output was found</EN></NoSoundcard>
    <PlayerCreate><EN>No new player</EN></PlayerCreate><PlayerActivate><EN>Made but not chosen</EN></PlayerActivate>
    <PlayerChange><EN>Not changed</EN></PlayerChange><PlayerDelete><EN>Not deleted</EN></PlayerDelete>
    <PlayerDeleteFiles><EN>Deleted but files stayed</EN></PlayerDeleteFiles>
    <PlayerChangedBut><EN>Changed but</EN></PlayerChangedBut><PlayerDeletedBut><EN>Deleted but</EN></PlayerDeletedBut>
    <PlayerListNotDurable><EN>List not confirmed.</EN></PlayerListNotDurable>
    <PlayerDeleteFilesKept><EN>Files kept.</EN></PlayerDeleteFilesKept>
    <SettingsSave><EN>Settings not saved</EN></SettingsSave>
    <File><EN>File: {File}</EN></File><Folder><EN>Folder: {Folder}</EN></Folder></Errors>
</Texts>)";

// Runs a function in every frame of every loop of the manager.
class FrameHook : public tsr::ScreenManagerEventSink {
public:
  void OnSuperCalcScene(tsr::ScreenManager& /*manager*/, float /*timeDelta*/) override {
    // Counted before the call, so the first frame a function sees is 1 and a test can use 0 for
    // never.
    ++frames;
    if (onFrame)
      onFrame(frames);
  }
  // A test's function usually captures locals by reference. It must not run after the test body is
  // over, which is why TearDown takes the hook out first.
  std::function<void(int)> onFrame;
  int frames = 0;
};

class PlayerScreensFixture : public objtest::ControlFixture {
protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Put("GameData/xml/framework.xml", c_FrameworkXml);
    Put("GameData/xml/text_framework.xml", c_TextFrameworkXml);
    // The settings name only gfx/button or gfx/box. The files carry the suffix _s, and a check box
    // needs one picture for each of its two states.
    Put("GameData/gfx/button_s.bmp", spritetest::WhiteBmp(40, 20));
    Put("GameData/gfx/box_true_s.bmp", spritetest::WhiteBmp(16, 16));
    Put("GameData/gfx/box_false_s.bmp", spritetest::WhiteBmp(16, 16));
    Put("GameData/gfx/knob_s.bmp", spritetest::WhiteBmp(10, 10));
    PutFont("Main", 8);
    // Must follow the writes above and come before the manager, or files cached by an earlier test
    // would be used in place of the new ones.
    tsr::ResourceLoader::Instance().ClearCache();
    tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
    manager = new tsr::ScreenManager(*context, nullptr);
    // Ends a loop that no test input ends, so a popup left unanswered fails its test instead of
    // hanging the run.
    manager->GetManagerEvents().AddSink(limit);
    manager->GetManagerEvents().AddSink(hook);
    // The flag is static and is used up by the first menu shown without sound, so each test needs
    // it set again.
    tsr::MenuScreen::c_ShowSoundMessage = true;
  }
  // The sinks are members of the fixture and leave the events while the manager still exists. Its
  // screens are released before the manager pointer is cleared.
  void TearDown() override {
    manager->GetManagerEvents().RemoveSink(hook);
    manager->GetManagerEvents().RemoveSink(limit);
    manager->ReleaseScreens();
    manager = nullptr;
    ControlFixture::TearDown();
  }

  template <class T> tsr::ScreenRefCounterPtr<T> Standard(tsr::e_StandardScreenType type) {
    tsr::ScreenRefCounterPtr<T> screen;
    // EXPECT is used because ASSERT cannot leave a function that returns a value; a caller has to
    // check the pointer itself before going on.
    EXPECT_TRUE(manager->GetStandardScreens().GetScreen(type, screen));
    return screen;
  }
  // Searches nested objects too, so a control is found by name wherever the layout puts it.
  // Failure is not reported here, so a caller that uses the result at once must be sure of the
  // name.
  template <class T> static tsr::RefCounterPtr<T> Find(const tsr::TScreen& screen, const std::wstring& name) {
    tsr::RefCounterPtr<T> object;
    tsr::GetObjectDeep(screen.GetObjects(), name, object);
    return object;
  }
  static tsr::PlayerManager& Players() { return tsr::PlayerManager::Instance(); }
  static tsr::RefCounterPtr<tsr::Player> AddPlayer(const std::wstring& name) {
    tsr::RefCounterPtr<tsr::Player> player;
    Players().CreateNewPlayer(name, player);
    return player;
  }
  static std::vector<std::wstring> PlayerNames() {
    std::vector<tsr::RefCounterPtr<tsr::Player>> players;
    // With false the default player is left out, so the list is empty as long as no player has
    // been added.
    Players().GetAllPlayers(false, players);
    std::vector<std::wstring> names;
    for (const auto& player : players)
      names.push_back(player->GetName());
    return names;
  }
  // Sends characters as text input without key events, so the edit field that should take them
  // must already be active.
  void Type(const std::wstring& text) {
    for (wchar_t c : text)
      window->GetKeyboardInput().FireTextInput(c, false);
  }
  void Key(tsr::e_Key key) {
    window->GetKeyboardInput().FireKeyDown(key, false);
    window->GetKeyboardInput().FireKeyUp(key);
  }
  // A press and release at a window point that no object takes.
  void ClickNowhere() { ClickAt(1, 1); }
  static int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    // Goes on one character after each match, so overlapping matches count: "aa" occurs twice in
    // "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++n;
    return n;
  }
  // The players' list document as stored.
  std::string PlayerDocument() const { return m_temp.File("appdata/UserData/PlayerManager.xml"); }
  // A file where the players' folder belongs: every write of the list fails.
  void BreakPlayerStorage() const {
    // The whole folder has to go before a file can take its name, so players stored until then are
    // lost on disk.
    std::filesystem::remove_all(m_temp.File("appdata/UserData"));
    mwtest::WriteFile(m_temp.File("appdata/UserData"), "not a folder");
  }
  // Only removes the blocking file, so that the folder can be made again; what was stored in it
  // before does not come back.
  void MendPlayerStorage() const { std::filesystem::remove(m_temp.File("appdata/UserData")); }

  tsr::RefCounterPtr<tsr::ScreenManager> manager;
  gametest::FrameLimit limit{1000};
  FrameHook hook;
};

} // namespace screentest
