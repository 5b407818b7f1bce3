#pragma once

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Data/Player.h>
#include <Tessera/Game/MessageDefinition.h>
#include <Tessera/Game/TModalScreen.h>

#include <string>
#include <vector>

namespace tsr {

class PlayerListenerFailure;
class ScreenManager;
class TButton;
class TCheckBox;
class TSlider;
class TText;

// The popup that lists the created players in check-box lines cloned from a
// template line, makes the chosen one active, deletes one after asking and
// opens the new-player popup. It ends with OK when a player was chosen or
// created, with cancel when it was cancelled.
class SelectPlayerScreen : public TModalScreen {
public:
  SelectPlayerScreen(ScreenManager& manager, ProgressInfo progress, const XmlPath& path);
  ~SelectPlayerScreen() override;

  void Recreate(ProgressInfo progress) override;
  void OnInitScreenLoop(bool continued) override;

  void OnOK();
  void OnCancel();
  void OnNext();
  void OnPrev();
  void OnDelete();
  void OnNewPlayer();
  void OnSelect(int index);
  void OnSliderChange(bool driven);
  void UpdateControls();

  // Tells a change of the players that was made, but that a listener failed
  // to follow: the text of the id, then the listener's words.
  static void ShowMadeBut(ScreenManager& manager, const std::wstring& textId,
                          const PlayerListenerFailure& failure);

  int GetSelectedIndex() const { return m_selected; }
  int GetFirstShown() const { return m_firstShown; }
  unsigned GetLineCount() const { return m_lineCount; }
  const std::vector<RefCounterPtr<Player>>& GetPlayers() const { return m_players; }

protected:
  void OnKeyDown(KeyboardInput& input, e_Key key) override;
  void OnButtonClick(TButton& button) override;
  void OnCheckBoxChange(TCheckBox& checkBox) override;
  void OnSliderValueChange(TSlider& slider) override;
  void OnSliderStopDragging(TSlider& slider) override;
  void HandleOutsideMouseClick(const MouseInputButtonEvent& event) override;
  void OnTouchesBegan(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchesMoved(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchesEnded(TouchInput& input, const TouchInfoList& touches) override;

  // The confirmation of a deletion; only yes deletes.
  virtual e_ModalResult AskToDelete(const MessageDefinition& definition);

private:
  void CreateExtraLines();
  // The manager's players, the active one selected.
  void ReadPlayers();
  // The screen's own "DeletePlayer" message, else the framework's.
  void GetDeleteMessage(MessageDefinition& definition);
  bool IsUsable(const RefCounterPtr<TButton>& button) const;
  void OnClick(const MouseHitTestInfo& info);
  void OnMove(const MouseHitTestInfo& info);
  void OnRelease();
  // The line under a window point, from the top of the list.
  int LineAt(const PointT<int>& windowPoint, RectT<float>* area) const;

  RefCounterPtr<ScreenManager> m_manager;
  std::vector<RefCounterPtr<Player>> m_players;
  int m_selected = -1;
  int m_firstShown = 0;
  unsigned m_lineCount = 0;
  float m_lineSpacing = 0;
  bool m_updating = false;
  bool m_sliderDriven = false;
  bool m_dragging = false;
  int m_dragAnchor = 0;
  RefCounterPtr<TButton> m_scrollUp;
  RefCounterPtr<TButton> m_scrollDown;
  RefCounterPtr<TButton> m_ok;
  RefCounterPtr<TButton> m_cancel;
  RefCounterPtr<TButton> m_delete;
  RefCounterPtr<TButton> m_newPlayer;
  RefCounterPtr<TSlider> m_slider;
  RefCounterPtr<TCheckBox> m_templateCheckBox;
  RefCounterPtr<TText> m_templateText;
  std::vector<RefCounterPtr<TObject>> m_lineCheckBoxes;
  std::vector<RefCounterPtr<TObject>> m_lineTexts;
};

} // namespace tsr
