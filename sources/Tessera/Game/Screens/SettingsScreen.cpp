/*
 * Runs a settings dialog whose changes mostly take effect while it is open, so closing with OK has
 * little left to do and Cancel has to undo. Controls are fetched by name and may be missing, which
 * is why they are tested before use. The saved members hold the state from before the user's
 * changes; they are filled on construction and again when the screen loop starts. Check boxes,
 * sliders and the resolution dropdown then act directly on the window mode controller, the cursor
 * manager and the global sound. Switching to full screen or to another video mode is applied first
 * and confirmed afterwards, and is taken back unless the answer is yes.
 */
#include <Tessera/Game/Screens/SettingsScreen.h>

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Data/Locale.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/ConfirmVideoModeScreen.h>
#include <Tessera/Game/Screens/FormatVideoMode.h>
#include <Tessera/Game/TSonoSoundList.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Sound/Sound.h>

namespace tsr {

namespace {

// A path without a slash comes back whole, because find then yields npos and substr takes
// everything.
std::wstring FirstElement(const std::wstring& path) {
  return path.substr(0, path.find(L'/'));
}

} // namespace

SettingsScreen::SettingsScreen(ScreenManager& manager, ProgressInfo progress, const XmlPath& path)
    : TModalScreen(manager.GetContext(), progress, TScreenSettings(path, e_TScreenType_Popup, nullptr)),
      m_manager(manager) {
  const TObjectList& objects = GetObjects();
  objects.GetObject(L"Fullscreen", m_fullScreen);
  objects.GetObject(L"FullscreenText", m_fullScreenText);
  objects.GetObject(L"FullscreenHeldBack", m_fullScreenHeldBack);
  objects.GetObject(L"Cursor", m_cursor);
  objects.GetObject(L"LeftHanded", m_leftHanded);
  objects.GetObject(L"MusicVolume", m_musicVolume);
  objects.GetObject(L"SoundVolume", m_soundVolume);
  objects.GetObject(L"Language", m_language);
  objects.GetObject(L"ResolutionLabel", m_resolutionLabel);
  objects.GetObject(L"ResolutionRatioLabel", m_resolutionRatioLabel);
  objects.GetObject(L"Resolution", m_resolution);
  const std::wstring own = GetObjectNode().GetPath();
  if (m_resolution)
    m_dropdown = new impl::ResolutionDropdown(manager, progress, XmlPath(own + L"/ResolutionDropdown"));
  // The popup is looked up below the first element of this screen's path, not below the screen
  // itself. With a path of "Game/Popups/Settings" it is "Game/Popups/ConfirmVideoMode", while the
  // dropdown would be "Game/Popups/Settings/ResolutionDropdown".
  m_confirmation = new impl::ConfirmVideoModeScreen(GetContext(), ProgressInfo::NoProgress(),
                                                    XmlPath(FirstElement(own) + L"/Popups/ConfirmVideoMode"));
  m_savedVideoMode = GetContext().GetWindowModeController().GetPreferredVideoMode();
  m_savedFullScreen = GetWindow().IsFullScreen();
  m_savedHeldBack = GetContext().GetWindowModeController().IsFullScreenHeldBack();
  m_savedCursorMode = GetCursorManager().IsSystemCursorMode();
  InitControls();
}

SettingsScreen::~SettingsScreen() = default;

void SettingsScreen::Recreate(ProgressInfo progress) {
  const RefCounterPtr<SettingsScreen> replacement =
      new SettingsScreen(m_manager, progress, XmlPath(GetObjectNode().GetPath()));
  // The replacement's constructor has just saved the state in force now, which may include changes
  // made in this dialog. The earlier saved values therefore overwrite it before the hand-over.
  replacement->m_savedFullScreen = m_savedFullScreen;
  replacement->m_savedHeldBack = m_savedHeldBack;
  replacement->m_savedCursorMode = m_savedCursorMode;
  replacement->m_volumeSnapshot = m_volumeSnapshot;
  replacement->m_savedVideoMode = m_savedVideoMode;
  HandleRecreate(replacement.Get());
}

void SettingsScreen::OnInitScreenLoop(bool /*continued*/) {
  // The snapshot is first taken here and not in the constructor, so OnCancel has to allow for a
  // null one.
  m_volumeSnapshot = GameSound::GlobalSound().CreateVolumeSnapshot();
  WindowModeController& controller = GetContext().GetWindowModeController();
  m_savedVideoMode = controller.GetPreferredVideoMode();
  m_savedFullScreen = GetWindow().IsFullScreen();
  m_savedHeldBack = controller.IsFullScreenHeldBack();
  m_savedCursorMode = GetCursorManager().IsSystemCursorMode();
  // With no design modes to choose from the dropdown would have nothing to offer, so its button is
  // disabled.
  if (m_resolution)
    m_resolution->SetEnabled(!controller.GetDesignModes().empty());
  InitControls();
}

// Fills the controls from the live state, not from the saved members, so it can be called whenever
// the two may differ.
void SettingsScreen::InitControls() {
  // Showing a held-back choice checked switches nothing.
  SyncFullScreenBox();
  // The box has the opposite sense of the setting: checked means that system cursor mode is off.
  // OnCheckBoxChange inverts it in the same way.
  if (m_cursor)
    m_cursor->SetChecked(!GetCursorManager().IsSystemCursorMode());
  if (m_leftHanded) {
    const RefCounterPtr<Player> player = PlayerManager::Instance().GetActivePlayer();
    // Without an active player the box is shown unchecked.
    m_leftHanded->SetChecked(player && player->IsLeftHanded());
  }
  Sound& sound = GameSound::GlobalSound();
  const bool enabled = sound.IsSoundEnabled();
  if (m_musicVolume) {
    m_musicVolume->SetValue(sound.GetVolume(e_SoundVolume_Music));
    m_musicVolume->SetGrayed(!enabled);
  }
  if (m_soundVolume) {
    m_soundVolume->SetValue(sound.GetVolume(e_SoundVolume_SoundEffects));
    m_soundVolume->SetGrayed(!enabled);
  }
  if (m_language) {
    const bool active = Locale::Instance().IsLanguageSelectionActive();
    m_language->SetEnabled(active);
    m_language->SetGrayed(!active);
  }
  UpdateResolutionLabels();
}

// The present label texts are handed to FormatVideoMode as its starting strings, and what it
// leaves in them is written back. The ratio text is read only if the resolution label exists;
// otherwise both strings start empty.
void SettingsScreen::UpdateResolutionLabels() {
  std::wstring resolution, ratio;
  const VideoMode mode = GetContext().GetWindowModeController().GetPreferredVideoMode();
  if (m_resolutionLabel) {
    resolution = m_resolutionLabel->GetText().GetText();
    ratio = m_resolutionRatioLabel ? m_resolutionRatioLabel->GetText().GetText() : std::wstring();
  }
  FormatVideoMode(mode, resolution, ratio);
  if (m_resolutionLabel) {
    m_resolutionLabel->SetDetachedFromXml(true);
    m_resolutionLabel->GetText().SetText(resolution);
  }
  if (m_resolutionRatioLabel) {
    m_resolutionRatioLabel->SetDetachedFromXml(true);
    m_resolutionRatioLabel->GetText().SetText(ratio);
  }
}

void SettingsScreen::ShowSwitchError() {
  m_manager.ShowErrorMessage(TextResourceLoader::Current().Framework().GetText(L"Errors/FullScreenSwitch"));
}

// Updates the box without switching the window: while m_syncing is set, OnCheckBoxChange ignores
// the full-screen box. The former value is put back instead of false, so a nested call does not
// end the guard of an outer one.
void SettingsScreen::SyncFullScreenBox() {
  const bool previous = m_syncing;
  m_syncing = true;
  ShowFullScreenChoice();
  m_syncing = previous;
}

void SettingsScreen::ShowFullScreenChoice() {
  const bool heldBack = GetContext().GetWindowModeController().IsFullScreenHeldBack();
  // A held-back choice counts as checked although the window is not full screen, so the box shows
  // what the user chose and not just what the window does.
  if (m_fullScreen)
    m_fullScreen->SetChecked(GetWindow().IsFullScreen() || heldBack);
  // The two texts stand in for each other: the held-back one is enabled exactly when the normal
  // one is not. If there is no held-back text, the normal one is left as it is.
  if (m_fullScreenHeldBack) {
    m_fullScreenHeldBack->SetEnabled(heldBack);
    if (m_fullScreenText)
      m_fullScreenText->SetEnabled(!heldBack);
  }
}

// Returns whether the change just made may stay. With no popup, or while this screen is not
// active, nobody can be asked and the change stands. Once asked, any result other than mr_Yes
// counts as a refusal.
bool SettingsScreen::Confirm(bool& asked) {
  asked = false;
  if (!m_confirmation || !IsActive())
    return true;
  asked = true;
  m_manager.ShowPopupModal(*m_confirmation, false, 0.0);
  return m_confirmation->GetModalResult() == mr_Yes;
}

// Switches the window first and asks afterwards, so the user judges the real result. Only going to
// full screen is confirmed; returning to a window ends early. A failed switch shows the error and
// sets the box back to the actual state.
void SettingsScreen::SetFullScreen(bool fullScreen) {
  WindowModeController& controller = GetContext().GetWindowModeController();
  // Unchecking a held-back choice clears it; the window is already one.
  if (!fullScreen && controller.IsFullScreenHeldBack()) {
    controller.DropHeldBackFullScreen();
    SyncFullScreenBox();
  }
  if (!controller.SetFullScreen(fullScreen)) {
    ShowSwitchError();
    SyncFullScreenBox();
    return;
  }
  if (!fullScreen || m_confirming)
    return;
  // While the popup is open, a nested call may still switch the window, but it returns above and
  // does not open a second popup.
  m_confirming = true;
  bool asked = false;
  if (!Confirm(asked)) {
    controller.SetFullScreen(false);
    if (m_fullScreen)
      m_fullScreen->SetChecked(false);
  }
  m_confirming = false;
}

void SettingsScreen::OnSelectResolution() {
  if (!m_dropdown)
    return;
  if (m_resolution)
    m_resolution->SetDepressed(true);
  // The call returns once the dropdown is closed, so the button stays depressed for as long as the
  // list is open, and the result can be read right after.
  m_manager.ShowPopupModal(*m_dropdown, false, 0.0);
  if (m_resolution)
    m_resolution->SetDepressed(false);
  if (m_dropdown->GetModalResult() != mr_OK)
    return;
  WindowModeController& controller = GetContext().GetWindowModeController();
  const VideoMode chosen = m_dropdown->GetSelectedVideoMode();
  // Read before the change, since it is what a refusal goes back to. Going from 1920x1080 to
  // 1280x720, the smaller mode is set, the question is shown, and anything but yes sets 1920x1080
  // again. The labels need no update then, as they still show the old mode.
  const VideoMode previous = controller.GetPreferredVideoMode();
  if (chosen == previous)
    return;
  if (!controller.SetPreferredVideoMode(chosen, GetWindow().IsFullScreen())) {
    ShowSwitchError();
    SyncFullScreenBox();
    return;
  }
  bool asked = false;
  if (!Confirm(asked)) {
    controller.SetPreferredVideoMode(previous, GetWindow().IsFullScreen());
    SyncFullScreenBox();
    return;
  }
  UpdateResolutionLabels();
}

// The left-handed box has no branch in OnCheckBoxChange; its state reaches the active player only
// through this method. Without an active player it is dropped.
void SettingsScreen::StoreLeftHanded() {
  if (!m_leftHanded)
    return;
  const RefCounterPtr<Player> player = PlayerManager::Instance().GetActivePlayer();
  if (player)
    player->SetLeftHanded(m_leftHanded->IsChecked());
}

void SettingsScreen::OnOK() {
  StoreLeftHanded();
  QuitScreenLoop(ModalResult(mr_OK));
}

void SettingsScreen::OnCancel() {
  WindowModeController& controller = GetContext().GetWindowModeController();
  // Mode and full-screen state go back in one call, using the pair that was saved together.
  controller.SetPreferredVideoMode(m_savedVideoMode, m_savedFullScreen);
  // The user may have dropped a held-back choice by unchecking the box. It is put back after the
  // video mode, and only if it is not there already.
  if (m_savedHeldBack && !controller.IsFullScreenHeldBack())
    controller.HoldBackFullScreen();
  GetCursorManager().SetSystemCursorMode(m_savedCursorMode);
  if (m_volumeSnapshot)
    m_volumeSnapshot->Restore();
  SyncFullScreenBox();
  QuitScreenLoop(ModalResult(mr_Cancel));
}

void SettingsScreen::OnKeyDown(KeyboardInput& /*input*/, e_Key key) {
  if (key == e_Key_VirtualReturn)
    OnOK();
  else if (key == e_Key_Escape)
    OnCancel();
}

void SettingsScreen::OnButtonClick(TButton& button) {
  // OK and Cancel are told by name, the resolution button by identity. Other buttons go to the
  // base class, after the left-handed choice has been stored.
  const std::wstring& name = button.GetObjectName();
  if (name == L"OK")
    OnOK();
  else if (name == L"Cancel")
    OnCancel();
  else if (&button == m_resolution.Get())
    OnSelectResolution();
  else
    HandleUnknownButtonClick(button);
}

void SettingsScreen::HandleUnknownButtonClick(TButton& button) {
  StoreLeftHanded();
  TModalScreen::HandleUnknownButtonClick(button);
}

// The empty override keeps an outside click from reaching the base class, so it has no effect on
// the dialog.
void SettingsScreen::HandleOutsideMouseClick(const MouseInputButtonEvent& /*event*/) {}

void SettingsScreen::OnCheckBoxChange(TCheckBox& box) {
  if (&box == m_fullScreen.Get()) {
    if (!m_syncing)
      SetFullScreen(box.IsChecked());
  } else if (&box == m_cursor.Get()) {
    GetCursorManager().SetSystemCursorMode(!box.IsChecked());
  }
}

// Music follows the slider while it moves. The sound slider is left out here and takes effect on
// release, in OnSliderStopDragging.
void SettingsScreen::OnSliderValueChange(TSlider& slider) {
  if (&slider == m_musicVolume.Get())
    GameSound::GlobalSound().SetVolume(e_SoundVolume_Music, slider.GetValue());
}

void SettingsScreen::OnSliderStopDragging(TSlider& slider) {
  if (&slider != m_soundVolume.Get())
    return;
  Sound& sound = GameSound::GlobalSound();
  // One slider drives both effects and environments, while InitControls reads back just the
  // effects volume. Both are set before the test sound, so that it plays at the new level.
  sound.SetVolume(e_SoundVolume_SoundEffects, slider.GetValue());
  sound.SetVolume(e_SoundVolume_Environments, slider.GetValue());
  GetObjects().GetSounds().PlaySound(L"SoundVolumeTest", true);
}

} // namespace tsr
