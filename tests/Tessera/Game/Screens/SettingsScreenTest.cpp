/*
 * Checks the settings popup together with the two popups it opens, the resolution dropdown and the
 * video mode confirmation. Changes to volumes, cursor and video mode take effect while the popup
 * is open, and cancelling puts back the state found at opening; the left-handed choice is stored
 * only on leaving by OK or Language. Since the confirmation and the dropdown run nested modal
 * loops inside the triggering call, a test has to install its frame script, mostly through Answer,
 * before it ticks a box or clicks a button. The script then acts from within those loops.
 */
#include "Tessera/Game/Screens/ScreensTestSupport.h"

#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/Objects/TSlider.h>
#include <Tessera/Game/Screens/ConfirmVideoModeScreen.h>
#include <Tessera/Game/Screens/FormatVideoMode.h>
#include <Tessera/Game/Screens/SettingsScreen.h>
#include <Tessera/Sound/Sound.h>

using namespace screentest;
using tsr::RefCounterPtr;
using tsr::SettingsScreen;
using tsr::TButton;
using tsr::TCheckBox;
using tsr::VideoMode;
using tsr::impl::ConfirmVideoModeScreen;

namespace {

// ConfirmVideoMode gives no DisplayTime, so the countdown tests see the default of ten seconds.
// Bare holds nothing but an OK button: enough for the settings popup, too little for the
// confirmation.
const char* const c_ProjectXml = R"(<project>
  <TText><Source>Main</Source></TText>
  <TButton><Source>gfx/plain</Source></TButton>
  <TCheckBox><Source>gfx/box</Source></TCheckBox>
  <TSlider><Source>gfx/knob</Source><Width>200</Width><Height>20</Height></TSlider>
  <Popups>
    <ConfirmVideoMode>
      <SourceTop>gfx/top</SourceTop><SourceBottom>gfx/bottom</SourceBottom>
      <TText><Message><Text>Keep it {time} s</Text><Position>10,10</Position><Width>280</Width></Message></TText>
      <TButton><Yes><Position>20,10</Position></Yes><No><Position>150,10</Position></No></TButton>
    </ConfirmVideoMode>
    <Settings>
      <Width>600</Width><Height>400</Height><Position>50,50</Position>
      <TSonoSound><SoundVolumeTest><Start>Volume Test</Start></SoundVolumeTest></TSonoSound>
      <TCheckBox><Fullscreen><Position>10,10</Position></Fullscreen><Cursor><Position>10,40</Position></Cursor>
        <LeftHanded><Position>10,70</Position></LeftHanded></TCheckBox>
      <TSlider><MusicVolume><Position>10,100</Position></MusicVolume><SoundVolume><Position>10,130</Position></SoundVolume></TSlider>
      <TButton><OK><Position>10,300</Position></OK><Cancel><Position>100,300</Position></Cancel>
        <Language><Position>200,300</Position></Language><Resolution><Position>300,10</Position></Resolution></TButton>
      <TText><ResolutionLabel><Text>-</Text><Position>300,40</Position></ResolutionLabel>
        <ResolutionRatioLabel><Text>-</Text><Position>400,40</Position></ResolutionRatioLabel></TText>
      <ResolutionDropdown>
        <Width>400</Width><Height>300</Height><Position>100,100</Position>
        <TPanel><Resolution>
          <Position>20,20</Position><Width>300</Width><Height>200</Height>
          <Dropdown><Source>gfx/row</Source></Dropdown>
          <TText><Dropdown><Position>40,5</Position></Dropdown><RatioDropdown><Position>150,5</Position></RatioDropdown></TText>
          <TCheckBox><Dropdown><Position>5,5</Position></Dropdown></TCheckBox>
        </Resolution></TPanel>
      </ResolutionDropdown>
    </Settings>
    <Bare><TButton><OK/></TButton></Bare>
  </Popups>
</project>)";

class SettingsScreenTest : public ScreenFixture {
protected:
  // The order matters: both XML files are written and the cache cleared before the popup reads
  // them, and 1024x768 is made the preferred mode first, so that it is the state each test starts
  // from. The settings popup creates its own confirmation, which is only looked up here.
  void SetUp() override {
    ScreenFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    Put("GameData/xml/text_framework.xml",
        "<Texts><Errors><FullScreenSwitch><EN>No full screen here.</EN></FullScreenSwitch></Errors></Texts>");
    tsr::ResourceLoader::Instance().ClearCache();
    ASSERT_TRUE(context->GetWindowModeController().SetPreferredVideoMode(VideoMode(1024, 768, 32), false));
    MakeManager();
    settings = new SettingsScreen(*manager, tsr::ProgressInfo::NoProgress(), L"project/Popups/Settings");
    confirmation = static_cast<ConfirmVideoModeScreen*>(settings->GetConfirmation());
  }
  // The frame script goes first because its closure holds this fixture and perhaps locals of a
  // finished test. The screens are then released before their manager.
  void TearDown() override {
    script.onFrame = nullptr;
    confirmation = nullptr;
    settings = nullptr;
    ReleaseManager();
    ScreenFixture::TearDown();
  }
  // Reopening makes the popup read the current state again and take it as the one to restore on
  // cancel, so tests call this after changing volumes or modes from outside.
  void Open() {
    settings->QuitScreenLoop();
    settings->SetActive(true);
    settings->InitScreenLoop(false);
  }
  template <class T> RefCounterPtr<T> Get(const std::wstring& name) { return Find<T>(*settings, name); }
  // Answers the confirmation with the button at its first frame, and
  // chooses the dropdown row showing the mode.
  void Answer(const wchar_t* button, const VideoMode& row = VideoMode()) {
    script.onFrame = [this, button, row](int) {
      if (confirmation->IsScreenLoopRunning()) {
        // The click ends the confirmation's loop, so this counts questions rather than frames. The
        // count adds up over the whole test.
        asked++;
        Click(*Find<TButton>(*confirmation, button));
      }
      tsr::impl::ResolutionDropdown* dropdown = settings->GetDropdown();
      if (dropdown->IsScreenLoopRunning()) {
        for (size_t i = 0; i < dropdown->GetRowTexts().size(); ++i) {
          std::wstring text, ratio;
          tsr::FormatVideoMode(row, text, ratio);
          if (Shown(*static_cast<tsr::TText*>(dropdown->GetRowTexts()[i].Get())) == text) {
            auto* box = static_cast<TCheckBox*>(dropdown->GetRowBoxes()[i].Get());
            // Toggling works for either state: a ticked row is unticked, which the dropdown also
            // takes as a choice.
            box->SetChecked(!box->IsChecked()); // as a click does
          }
        }
      }
    };
  }
  VideoMode Preferred() const { return context->GetWindowModeController().GetPreferredVideoMode(); }
  std::wstring Labels() {
    return Shown(*Get<tsr::TText>(L"ResolutionLabel")) + L" " +
           Shown(*Get<tsr::TText>(L"ResolutionRatioLabel"));
  }
  static tsr::Sound& Volumes() { return tsr::GameSound::GlobalSound(); }

  RefCounterPtr<SettingsScreen> settings;
  RefCounterPtr<ConfirmVideoModeScreen> confirmation;
  int asked = 0;
};

TEST_F(SettingsScreenTest, FullScreenIsUndoneUnlessConfirmed) {
  Open();
  const RefCounterPtr<TCheckBox> box = Get<TCheckBox>(L"Fullscreen");
  EXPECT_FALSE(box->IsChecked());
  std::wstring first;
  bool wasFullScreen = false;
  // Runs inside the confirmation's loop while SetChecked below is still waiting. Only the first
  // frame is recorded, when the message still shows the full time.
  script.onFrame = [&](int) {
    if (first.empty()) {
      first = Shown(confirmation->GetMessage());
      wasFullScreen = modeWindow->IsFullScreen();
      context->PauseGame(true); // a paused game does not stop the countdown
    }
  };
  const int before = script.frames;
  // Returns only after the countdown has run out. Nobody answers, so the switch is undone and the
  // result is a cancel.
  box->SetChecked(true);
  context->PauseGame(false);
  EXPECT_TRUE(wasFullScreen) << "switched before asking";
  EXPECT_EQ(L"Keep it 10 s", first);
  // Ten seconds at sixty frames a second are 600 frames; two either way are allowed for opening
  // and closing.
  EXPECT_NEAR(600, script.frames - before, 2) << "ten seconds of frames";
  EXPECT_FALSE(modeWindow->IsFullScreen());
  EXPECT_FALSE(box->IsChecked());
  EXPECT_TRUE(confirmation->GetModalResult() == tsr::mr_Cancel);

  Answer(L"No");
  box->SetChecked(true);
  EXPECT_EQ(1, asked);
  EXPECT_FALSE(modeWindow->IsFullScreen());
  EXPECT_FALSE(box->IsChecked());

  Answer(L"Yes");
  box->SetChecked(true);
  EXPECT_EQ(2, asked);
  EXPECT_TRUE(modeWindow->IsFullScreen());
  EXPECT_TRUE(box->IsChecked());
  // Leaving full screen takes effect without a question, so the count stays at 2.
  box->SetChecked(false);
  EXPECT_EQ(2, asked) << "windowed mode is not confirmed";
  EXPECT_FALSE(modeWindow->IsFullScreen());
}

// When the window throws on the switch, the popup catches it, logs the text from
// text_framework.xml and sets the box back to the window's real state. The confirmation is never
// reached, although the script stands ready to answer Yes.
TEST_F(SettingsScreenTest, ARefusedSwitchShowsTheErrorAndTheRealState) {
  Open();
  modeWindow->refuseFullScreen = true;
  Answer(L"Yes");
  const RefCounterPtr<TCheckBox> box = Get<TCheckBox>(L"Fullscreen");
  box->SetChecked(true);
  EXPECT_EQ(0, asked);
  EXPECT_FALSE(modeWindow->IsFullScreen());
  EXPECT_FALSE(box->IsChecked()) << "the box shows the window";
  EXPECT_NE(std::string::npos, MainLog().find("No full screen here.")) << MainLog();
}

TEST_F(SettingsScreenTest, AnotherResolutionMustBeConfirmed) {
  Open();
  const RefCounterPtr<TButton> resolution = Get<TButton>(L"Resolution");
  EXPECT_TRUE(resolution->IsEnabled());
  EXPECT_EQ(L"1024x768 4:3", Labels());
  // Picks the row that is already ticked. The dropdown closes with OK, but the mode equals the
  // preferred one, so no question follows.
  Answer(L"Yes", VideoMode(1024, 768, 32));
  Click(*resolution);
  EXPECT_EQ(0, asked) << "the preferred mode changes nothing";

  Answer(L"No", VideoMode(1280, 800, 32));
  Click(*resolution);
  EXPECT_EQ(1, asked);
  EXPECT_EQ(VideoMode(1024, 768, 32), Preferred());
  // The window is checked as well as the preference, since the new mode is already in use while
  // the question is shown.
  EXPECT_EQ(VideoMode(1024, 768, 32), window->GetVideoMode());
  EXPECT_EQ(L"1024x768 4:3", Labels());

  Answer(L"Yes", VideoMode(1280, 800, 32));
  Click(*resolution);
  EXPECT_EQ(2, asked);
  EXPECT_EQ(VideoMode(1280, 800, 32), Preferred());
  EXPECT_EQ(L"1280x800 16:10", Labels());

  // Without monitor modes there is nothing to choose from, and the button's state is worked out
  // again on opening.
  monitor->modes.clear();
  Open();
  EXPECT_FALSE(resolution->IsEnabled()) << "no design modes";
}

TEST_F(SettingsScreenTest, CancelRestoresWhatWasThere) {
  Volumes().SetVolume(tsr::e_SoundVolume_SoundEffects, 0.5f);
  Volumes().SetVolume(tsr::e_SoundVolume_Environments, 0.5f);
  Volumes().SetVolume(tsr::e_SoundVolume_Music, 0.5f);
  Open();
  const RefCounterPtr<tsr::TSlider> music = Get<tsr::TSlider>(L"MusicVolume");
  const RefCounterPtr<tsr::TSlider> sound = Get<tsr::TSlider>(L"SoundVolume");
  EXPECT_FLOAT_EQ(0.5f, music->GetValue());
  EXPECT_FALSE(music->IsGrayed());
  // The sliders turn gray only on the next opening. Sound is then enabled and the popup opened
  // once more, so that the state to restore is taken with all three volumes at 0.5.
  Volumes().EnableSound(false);
  Open();
  EXPECT_TRUE(music->IsGrayed()) << "sound is disabled";
  EXPECT_TRUE(sound->IsGrayed());
  Volumes().EnableSound(true);
  Open();
  music->SetValue(0.25f);
  EXPECT_FLOAT_EQ(0.25f, Volumes().GetVolume(tsr::e_SoundVolume_Music)) << "music follows at once";
  sound->SetValue(0.75f);
  EXPECT_FLOAT_EQ(0.5f, Volumes().GetVolume(tsr::e_SoundVolume_SoundEffects))
      << "sound waits for the release";
  // Marks the end of the recorded library calls, so that only those made by the release below are
  // searched for the test sound.
  const size_t heard = library.calls.size();
  // The qualified call names the slider's own event source as the base whose Signal is used.
  // Ending the drag applies 0.75 to both effects and environments, as one slider drives the two
  // volumes.
  sound->tsr::EventSourceT<tsr::TSliderEventSink>::Signal(&tsr::TSliderEventSink::OnSliderStopDragging,
                                                          *sound);
  EXPECT_FLOAT_EQ(0.75f, Volumes().GetVolume(tsr::e_SoundVolume_SoundEffects));
  EXPECT_FLOAT_EQ(0.75f, Volumes().GetVolume(tsr::e_SoundVolume_Environments));
  const std::vector<std::string> events = Events(heard);
  EXPECT_NE(events.end(), std::find(events.begin(), events.end(), "Volume Test")) << "the test sound plays";
  Get<TCheckBox>(L"Cursor")->SetChecked(false);
  EXPECT_TRUE(context->GetCursorManager().IsSystemCursorMode());
  // One script answers both changes: the full-screen question first, then the dropdown row and the
  // question about 1280x800, which makes two.
  Answer(L"Yes", VideoMode(1280, 800, 32));
  Get<TCheckBox>(L"Fullscreen")->SetChecked(true);
  Click(*Get<TButton>(L"Resolution"));
  ASSERT_EQ(2, asked);
  EXPECT_TRUE(modeWindow->IsFullScreen());
  Get<TCheckBox>(L"LeftHanded")->SetChecked(true);

  // Escape has to undo everything applied so far: three volumes, the cursor mode, full screen and
  // the preferred resolution. The left-handed tick is simply dropped, as it never reached the
  // player.
  window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Escape, false);
  EXPECT_FALSE(settings->IsScreenLoopRunning());
  EXPECT_TRUE(settings->GetModalResult() == tsr::mr_Cancel);
  EXPECT_FLOAT_EQ(0.5f, Volumes().GetVolume(tsr::e_SoundVolume_Music));
  EXPECT_FLOAT_EQ(0.5f, Volumes().GetVolume(tsr::e_SoundVolume_SoundEffects));
  EXPECT_FLOAT_EQ(0.5f, Volumes().GetVolume(tsr::e_SoundVolume_Environments));
  EXPECT_FALSE(context->GetCursorManager().IsSystemCursorMode());
  EXPECT_FALSE(modeWindow->IsFullScreen());
  EXPECT_EQ(VideoMode(1024, 768, 32), Preferred());
  EXPECT_FALSE(Get<TCheckBox>(L"Fullscreen")->IsChecked());
  EXPECT_FALSE(tsr::PlayerManager::Instance().GetActivePlayer()->IsLeftHanded()) << "stored only by OK";
}

TEST_F(SettingsScreenTest, OkAndLanguageStoreLeftHanded) {
  Open();
  const RefCounterPtr<tsr::Player> player = tsr::PlayerManager::Instance().GetActivePlayer();
  const RefCounterPtr<TButton> language = Get<TButton>(L"Language");
  EXPECT_TRUE(language->IsGrayed()) << "fewer than two languages";
  EXPECT_FALSE(language->IsEnabled());
  Get<TCheckBox>(L"LeftHanded")->SetChecked(true);
  EXPECT_FALSE(player->IsLeftHanded());
  // Return acts as OK, and only now does the tick reach the player.
  window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Return, false);
  EXPECT_TRUE(settings->GetModalResult() == tsr::mr_OK);
  EXPECT_TRUE(player->IsLeftHanded());

  Open();
  EXPECT_TRUE(Get<TCheckBox>(L"LeftHanded")->IsChecked());
  Get<TCheckBox>(L"LeftHanded")->SetChecked(false);
  // The button is disabled here, but Click signals its sinks directly, so the handler still runs.
  // It closes the popup with the custom result Language and stores the left-handed choice just as
  // OK does.
  Click(*language);
  EXPECT_FALSE(settings->IsScreenLoopRunning());
  EXPECT_TRUE(settings->GetModalResult() == std::wstring(L"Language"));
  EXPECT_EQ(tsr::mr_Custom, settings->GetModalResult().GetCode());
  EXPECT_FALSE(player->IsLeftHanded());

  // A popup without any of the controls works too.
  const RefCounterPtr<SettingsScreen> bare =
      new SettingsScreen(*manager, tsr::ProgressInfo::NoProgress(), L"project/Popups/Bare");
  // Without a ResolutionDropdown node no dropdown is created, so callers must be ready for a null
  // pointer.
  EXPECT_EQ(nullptr, bare->GetDropdown());
  bare->SetActive(true);
  bare->InitScreenLoop(false);
  Click(*Find<TButton>(*bare, L"OK"));
  EXPECT_TRUE(bare->GetModalResult() == tsr::mr_OK);
}

// Rebuilding replaces the popup object in the middle of a session. The replacement has to inherit
// the state taken at the first opening: had it taken its own, cancelling would restore a music
// volume of 0.1 instead of 0.5.
TEST_F(SettingsScreenTest, ARebuiltPopupStillCancelsToTheOpeningState) {
  Volumes().SetVolume(tsr::e_SoundVolume_Music, 0.5f);
  Open();
  Get<tsr::TSlider>(L"MusicVolume")->SetValue(0.1f);
  Get<TCheckBox>(L"Cursor")->SetChecked(false);
  // This pointer moves on to the replacement, while settings keeps the old object alive, so the
  // two can be compared.
  const tsr::ScreenRefCounterPtr<SettingsScreen> followed = settings.Get();
  settings->Recreate(tsr::ProgressInfo::NoProgress());
  ASSERT_NE(settings.Get(), followed.Get()) << "the pointer follows the replacement";
  EXPECT_NE(settings->GetConfirmation(), followed->GetConfirmation()) << "with a confirmation of its own";
  followed->OnCancel();
  EXPECT_FLOAT_EQ(0.5f, Volumes().GetVolume(tsr::e_SoundVolume_Music));
  EXPECT_FALSE(context->GetCursorManager().IsSystemCursorMode());
  EXPECT_TRUE(followed->GetModalResult() == tsr::mr_Cancel);
}

// Takes over the settings fixture unchanged, because its popup already owns a confirmation built
// from the same XML.
class ConfirmVideoModeTest : public SettingsScreenTest {};

TEST_F(ConfirmVideoModeTest, LayoutAndShortCountdowns) {
  // The buttons sit below the one line of text; the frame ends below them.
  const tsr::TText& message = confirmation->GetMessage();
  const float textBottom =
      message.GetText().GetPlacementRect(false).top + message.GetText().GetMeasuredHeight();
  // The button's own y of 10 is measured from the bottom of the text, so the layout moves with the
  // message's height.
  EXPECT_FLOAT_EQ(10.0f + textBottom, Find<TButton>(*confirmation, L"Yes")->Placement().GetPosition(false).y);
  tsr::RectT<float> rect;
  confirmation->GetScreenRect(rect);
  EXPECT_FLOAT_EQ(300.0f, rect.right - rect.left);
  // Adds the button offset of 10, the text bottom, the button height of 20 and the bottom
  // picture's 20. A text bottom of 20 would give 70.
  EXPECT_FLOAT_EQ(10.0f + textBottom + 20.0f + 20.0f, rect.bottom - rect.top);

  // Replacing zero characters inserts the DisplayTime node in front of SourceTop. The cache has to
  // be cleared afterwards, or the new screen could still be built from the earlier document.
  Put("GameData/xml/project.xml",
      std::string(c_ProjectXml)
          .replace(std::string(c_ProjectXml).find("<SourceTop>"), 0, "<DisplayTime>0</DisplayTime>"));
  tsr::ResourceLoader::Instance().ClearCache();
  const RefCounterPtr<ConfirmVideoModeScreen> instant = new ConfirmVideoModeScreen(
      *context, tsr::ProgressInfo::NoProgress(), L"project/Popups/ConfirmVideoMode");
  const int before = script.frames;
  manager->ShowPopupModal(*instant, false, 0.0);
  // A display time of zero still runs one frame before the popup cancels itself.
  EXPECT_EQ(1, script.frames - before);
  EXPECT_TRUE(instant->GetModalResult() == tsr::mr_Cancel);
  EXPECT_THROW(ConfirmVideoModeScreen(*context, tsr::ProgressInfo::NoProgress(), L"project/Popups/Bare"),
               tsr::Exception);
}

} // namespace
