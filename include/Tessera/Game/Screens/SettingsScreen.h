#pragma once

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TCheckBox.h>
#include <Tessera/Game/Objects/TSlider.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/Screens/ResolutionDropdown.h>
#include <Tessera/Game/TModalScreen.h>
#include <Tessera/Sound/SoundVolumeSnapshot.h>
#include <Tessera/Window/VideoMode.h>

namespace tsr {

class ScreenManager;

// The options popup: full screen, cursor, left-handed play, music and sound
// volumes, resolution and the way to the language choice. Mode, cursor and
// volumes change at once; a new full-screen state or resolution must be
// confirmed; Cancel restores what was there when the popup opened. A choice
// of full screen that the display cannot give shows checked, with the text
// "FullscreenHeldBack" in place of "FullscreenText"; unchecking drops it.
class SettingsScreen : public TModalScreen {
public:
  SettingsScreen(ScreenManager& manager, ProgressInfo progress, const XmlPath& path);
  ~SettingsScreen() override;

  void Recreate(ProgressInfo progress) override;

  void OnOK();
  void OnCancel();
  void SetFullScreen(bool fullScreen);
  void OnSelectResolution();
  void InitControls();

  impl::ResolutionDropdown* GetDropdown() const { return m_dropdown.Get(); }
  TModalScreen* GetConfirmation() const { return m_confirmation.Get(); }

protected:
  void OnInitScreenLoop(bool continued) override;
  void OnKeyDown(KeyboardInput& input, e_Key key) override;
  void OnButtonClick(TButton& button) override;
  void OnCheckBoxChange(TCheckBox& box) override;
  void OnSliderValueChange(TSlider& slider) override;
  void OnSliderStopDragging(TSlider& slider) override;
  void HandleUnknownButtonClick(TButton& button) override;
  void HandleOutsideMouseClick(const MouseInputButtonEvent& event) override;

private:
  void StoreLeftHanded();
  void UpdateResolutionLabels();
  // Shows the confirmation when it can; true when the player said Yes or
  // no confirmation could be asked.
  bool Confirm(bool& asked);
  void ShowSwitchError();
  // Sets the box to the window's real state without switching.
  void SyncFullScreenBox();
  // Checked for full screen, also when it is held back; the label says which.
  void ShowFullScreenChoice();

  ScreenManager& m_manager;
  RefCounterPtr<TCheckBox> m_fullScreen;
  RefCounterPtr<TText> m_fullScreenText;
  RefCounterPtr<TText> m_fullScreenHeldBack;
  RefCounterPtr<TCheckBox> m_cursor;
  RefCounterPtr<TCheckBox> m_leftHanded;
  RefCounterPtr<TSlider> m_musicVolume;
  RefCounterPtr<TSlider> m_soundVolume;
  RefCounterPtr<TButton> m_language;
  RefCounterPtr<TText> m_resolutionLabel;
  RefCounterPtr<TText> m_resolutionRatioLabel;
  RefCounterPtr<TButton> m_resolution;
  ScreenRefCounterPtr<impl::ResolutionDropdown> m_dropdown;
  ScreenRefCounterPtr<TModalScreen> m_confirmation;
  bool m_confirming = false;
  bool m_syncing = false;
  RefCounterPtr<SoundVolumeSnapshot> m_volumeSnapshot;
  VideoMode m_savedVideoMode;
  bool m_savedFullScreen = false;
  bool m_savedHeldBack = false;
  bool m_savedCursorMode = false;
};

} // namespace tsr
