/*
 * Shows the players in a fixed set of lines that scroll over a longer list, and lets the user
 * choose, delete or create one. m_players is this screen's own list, m_selected an index into it
 * or -1, and m_firstShown the index on the top line. Handlers change these values and then call
 * UpdateControls, which writes them to the lines, buttons and slider. ReadPlayers refills the list
 * when the loop starts. Selecting a line changes nothing in PlayerManager until OnOK, and the loop
 * ends with mr_OK once a player has been made active.
 */
#include <Tessera/Game/Screens/SelectPlayerScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/PlayerListenerFailure.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TCheckBox.h>
#include <Tessera/Game/Objects/TSlider.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/NewPlayerScreen.h>
#include <Tessera/Graphics/CoordConv.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>

namespace tsr {

namespace {

const wchar_t* const c_EntriesCount = L"EntriesCount";
const wchar_t* const c_OffsetEntries = L"OffsetEntries";
const wchar_t* const c_Entry = L"Entry";
const wchar_t* const c_OK = L"OK";
const wchar_t* const c_Cancel = L"Cancel";
const wchar_t* const c_ScrollUp = L"ScrollUp";
const wchar_t* const c_ScrollDown = L"ScrollDown";
const wchar_t* const c_Delete = L"Delete";
const wchar_t* const c_NewPlayer = L"NewPlayer";
const wchar_t* const c_Slider = L"Slider";
const wchar_t* const c_DeletePlayer = L"DeletePlayer";
const wchar_t* const c_DefaultDeletePlayerPath = L"framework/Messages/DeletePlayer";
const wchar_t* const c_PlayerNamePlaceholder = L"{PlayerName}";
const wchar_t* const c_ListFailedText = L"Errors/PlayerListShow";
const wchar_t* const c_DeleteFailedText = L"Errors/PlayerDelete";
const wchar_t* const c_DeleteLeftFilesText = L"Errors/PlayerDeleteFiles";
const wchar_t* const c_ChangeFailedText = L"Errors/PlayerChange";
const wchar_t* const c_ChangedButText = L"Errors/PlayerChangedBut";
const wchar_t* const c_DeletedButText = L"Errors/PlayerDeletedBut";

} // namespace

SelectPlayerScreen::SelectPlayerScreen(ScreenManager& manager, ProgressInfo progress, const XmlPath& path)
    : TModalScreen(manager.GetContext(), progress, TScreenSettings(path, e_TScreenType_Popup, nullptr)),
      m_manager(&manager) {
  const TObjectList& objects = GetObjects();
  GetObjectDeep(objects, c_ScrollUp, m_scrollUp);
  GetObjectDeep(objects, c_ScrollDown, m_scrollDown);
  GetObjectDeep(objects, c_OK, m_ok);
  GetObjectDeep(objects, c_Cancel, m_cancel);
  GetObjectDeep(objects, c_Delete, m_delete);
  GetObjectDeep(objects, c_NewPlayer, m_newPlayer);
  GetObjectDeep(objects, c_Slider, m_slider);
  // The order matters: CreateExtraLines looks at m_newPlayer to choose the layout, and
  // UpdateControls loops over the lines it creates.
  CreateExtraLines();
  UpdateControls();
}

SelectPlayerScreen::~SelectPlayerScreen() = default;

// Builds the lines for two kinds of layout. With a NewPlayer button the "Entry" template becomes
// the first line; without one it stays a separate check box that opens the new player popup. An
// EntriesCount of 8 therefore gives nine lines with the button and eight without.
void SelectPlayerScreen::CreateExtraLines() {
  const SettingsNode& node = GetObjectNode();
  // At least one line is made, because LineAt reads the first text without checking.
  const int entries = std::max(1, node.Get(c_EntriesCount, 8));
  m_lineSpacing = node.GetExisting<float>(c_OffsetEntries);
  GetExistingObjectDeep(GetObjects(), c_Entry, m_templateCheckBox);
  GetExistingObjectDeep(GetObjects(), c_Entry, m_templateText);
  const PointT<float> boxPosition = m_templateCheckBox->Placement().GetPosition(false);
  const PointT<float> textPosition = m_templateText->GetText().Placement().GetPosition(false);

  const bool templateIsFirstLine = !m_newPlayer.IsNull();
  if (templateIsFirstLine) {
    m_lineCheckBoxes.push_back(m_templateCheckBox.Get());
    m_lineTexts.push_back(m_templateText.Get());
    // The template is released here because AddObjects puts it back below together with the
    // clones. The line vectors keep it alive in between.
    GetObjects().ReleaseObject(m_templateCheckBox.Get());
    GetObjects().ReleaseObject(m_templateText.Get());
  }
  for (int k = 0; k < entries; ++k) {
    // Clones start one step below the template. With the template at y 100 and a spacing of 20,
    // they stand at 120, 140 and so on.
    const float down = static_cast<float>(k + 1) * m_lineSpacing;
    const RefCounterPtr<TCheckBox> box = static_cast<TCheckBox*>(m_templateCheckBox->Clone());
    box->Placement().SetPosition(PointT<float>(boxPosition.x, boxPosition.y + down));
    const RefCounterPtr<TText> text = static_cast<TText*>(m_templateText->Clone());
    text->GetText().Placement().SetPosition(PointT<float>(textPosition.x, textPosition.y + down));
    m_lineCheckBoxes.push_back(box.Get());
    m_lineTexts.push_back(text.Get());
  }
  if (templateIsFirstLine) {
    // Cleared so that UpdateControls and OnCheckBoxChange do not take the first line for the new
    // player box.
    m_templateCheckBox = nullptr;
    m_templateText = nullptr;
  }
  m_lineCount = static_cast<unsigned>(m_lineCheckBoxes.size());
  std::vector<RefCounterPtr<TObject>> lines = m_lineCheckBoxes;
  lines.insert(lines.end(), m_lineTexts.begin(), m_lineTexts.end());
  GetObjects().AddObjects(lines, nullptr);
}

void SelectPlayerScreen::Recreate(ProgressInfo progress) {
  const RefCounterPtr<SelectPlayerScreen> replacement =
      new SelectPlayerScreen(*m_manager, progress, XmlPath(GetObjectNode().GetPath()));
  // The list is filled before the replacement is handed over. It is read afresh, so the selection
  // starts at the active player and not at the line selected here.
  replacement->OnInitScreenLoop(false);
  HandleRecreate(replacement.Get());
}

void SelectPlayerScreen::OnInitScreenLoop(bool continued) {
  TModalScreen::OnInitScreenLoop(continued);
  m_dragging = false;
  ReadPlayers();
}

void SelectPlayerScreen::ReadPlayers() {
  m_players.clear();
  RefCounterPtr<Player> active;
  try {
    PlayerManager& players = PlayerManager::Instance();
    players.GetAllPlayers(false, m_players);
    active = players.GetActivePlayer();
  } catch (const Exception& e) {
    // After a failure the screen goes on with whatever the list holds. If the active player was
    // not reached, active stays null and nothing is selected.
    PlayerNotices::ShowNow(*m_manager, c_ListFailedText, e);
  }
  const auto found = std::find(m_players.begin(), m_players.end(), active);
  m_selected = found == m_players.end() ? -1 : static_cast<int>(found - m_players.begin());
  m_firstShown = 0;
  // Scrolls just far enough to put the active player on the bottom line. With nine lines and index
  // 11 the first shown is 3, so the lines cover 3 to 11.
  if (m_selected >= static_cast<int>(m_lineCount))
    m_firstShown = m_selected - static_cast<int>(m_lineCount) + 1;
  UpdateControls();
}

void SelectPlayerScreen::UpdateControls() {
  // Setting check boxes and the slider can call back into this screen. OnCheckBoxChange and
  // OnSliderChange return at once while this flag is up, so the selection is not changed by its
  // own display.
  m_updating = true;
  if (m_templateCheckBox)
    m_templateCheckBox->SetChecked(false);
  const int count = static_cast<int>(m_players.size());
  for (unsigned i = 0; i < m_lineCount; ++i) {
    TCheckBox& box = static_cast<TCheckBox&>(*m_lineCheckBoxes[i]);
    TText& text = static_cast<TText&>(*m_lineTexts[i]);
    const int index = m_firstShown + static_cast<int>(i);
    const bool valid = index >= 0 && index < count;
    // Lines past the end of the list are disabled and keep their old text and check mark; both are
    // written again when the line gets a player.
    box.SetEnabled(valid);
    text.SetEnabled(valid);
    if (!valid)
      continue;
    text.SetDetachedFromXml(true);
    text.GetText().SetText(m_players[static_cast<size_t>(index)]->GetName());
    // No line is checked when the selected player is scrolled out of view, which dragging the list
    // can bring about.
    box.SetChecked(index == m_selected);
  }
  if (m_scrollUp)
    m_scrollUp->SetGrayed(count == 0 || m_selected <= 0);
  if (m_scrollDown)
    m_scrollDown->SetGrayed(count == 0 || m_selected >= count - 1);
  if (m_delete)
    m_delete->SetGrayed(m_selected < 0);
  if (m_ok)
    m_ok->SetGrayed(m_selected < 0);
  // With no players there is nothing to go back to. Escape and outside clicks ask IsUsable for
  // this button, so graying it closes those ways too.
  if (m_cancel)
    m_cancel->SetGrayed(count == 0);
  // Maps the selection to 0..1: index 2 of five players gives 0.5. While the user drags the slider
  // it is not written, so the handle is not pulled to the nearest step under the pointer.
  if (m_slider && !m_sliderDriven)
    m_slider->SetValue(count >= 2 ? static_cast<float>(m_selected) / static_cast<float>(count - 1) : 0.0f);
  m_updating = false;
}

// Works from no selection as well: -1 becomes 0. In an empty list last is -1, so the test returns
// at once.
void SelectPlayerScreen::OnNext() {
  const int last = static_cast<int>(m_players.size()) - 1;
  if (m_selected >= last)
    return;
  ++m_selected;
  // Scrolls one line when the selection passes the bottom: with eight lines from 0, moving to
  // index 8 makes 1 the first shown.
  if (m_selected >= m_firstShown + static_cast<int>(m_lineCount))
    m_firstShown = m_selected - static_cast<int>(m_lineCount) + 1;
  UpdateControls();
}

void SelectPlayerScreen::OnPrev() {
  if (m_selected <= 0)
    return;
  --m_selected;
  if (m_selected < m_firstShown)
    m_firstShown = m_selected;
  UpdateControls();
}

void SelectPlayerScreen::OnSelect(int index) {
  if (index < 0 || index >= static_cast<int>(m_players.size()))
    return;
  m_selected = index;
  UpdateControls();
}

// Turns the slider's value into a selection and scrolls it into view. driven is true during a
// drag, which leaves the handle where it is, and false at its end, when UpdateControls moves it to
// the exact step.
void SelectPlayerScreen::OnSliderChange(bool driven) {
  // An empty list has nothing to select.
  if (m_updating || !m_slider || m_players.empty())
    return;
  const float span = static_cast<float>(m_players.size() - 1);
  // Adding 0.5 rounds to the nearest player. With five players the span is 4, so 0.6 gives 2.9 and
  // index 2, while 0.65 gives 3.1 and index 3.
  const int selected = static_cast<int>(span * m_slider->GetValue() + 0.5f);
  if (selected < m_firstShown)
    m_firstShown = selected;
  if (selected - m_firstShown >= static_cast<int>(m_lineCount))
    m_firstShown = selected - static_cast<int>(m_lineCount) + 1;
  m_selected = selected;
  m_sliderDriven = driven;
  UpdateControls();
  // Lowered again at once, so later changes by key or button move the slider.
  m_sliderDriven = false;
}

// Takes the screen's own DeletePlayer message if it has one and loads the framework's default
// otherwise. The rules below are applied to both.
void SelectPlayerScreen::GetDeleteMessage(MessageDefinition& definition) {
  definition = MessageDefinition();
  if (!GetObjects().GetMessage(c_DeletePlayer, definition))
    definition.Load(XmlPath(c_DefaultDeletePlayerPath), this);
  // A deletion is always confirmed: without a yes there is none.
  if (std::find(definition.buttons.begin(), definition.buttons.end(), e_MessageButton_Yes) ==
      definition.buttons.end())
    definition.buttons = {e_MessageButton_Yes, e_MessageButton_No};
  // Return keeps the player.
  definition.destructive = true;
}

e_ModalResult SelectPlayerScreen::AskToDelete(const MessageDefinition& definition) {
  return m_manager->ShowMessage(definition, 0.0, mr_Cancel, true);
}

void SelectPlayerScreen::OnDelete() {
  if (m_selected < 0 || m_selected >= static_cast<int>(m_players.size()))
    return;
  // The counted pointer keeps the player alive after the manager has dropped him; his id and his
  // place in m_players are still needed below.
  const RefCounterPtr<Player> player = m_players[static_cast<size_t>(m_selected)];
  MessageDefinition definition;
  GetDeleteMessage(definition);
  StringUtilityT<wchar_t>::ReplaceSubString(definition.text, c_PlayerNamePlaceholder, player->GetName());
  if (AskToDelete(definition) != mr_Yes)
    return;
  try {
    PlayerManager::Instance().RemovePlayer(*player);
  } catch (const PlayerListenerFailure& e) {
    // The player is already removed when a listener fails, so the list is updated below as after a
    // plain success.
    ShowMadeBut(*m_manager, c_DeletedButText, e);
  } catch (const Exception& e) {
    // A refused deletion changed nothing; otherwise the player is gone and
    // only some of his files stayed behind.
    RefCounterPtr<Player> listed;
    if (PlayerManager::Instance().GetPlayer(player->GetId(), listed)) {
      PlayerNotices::ShowNow(*m_manager, c_DeleteFailedText, e);
      return;
    }
    PlayerNotices::ShowNow(*m_manager, c_DeleteLeftFilesText, e);
  }
  m_players.erase(std::find(m_players.begin(), m_players.end(), player));
  const int count = static_cast<int>(m_players.size());
  // The index stays, so the next player moves into the selection. Deleting the last of four gives
  // min(3, 2) = 2, and an emptied list gives -1.
  m_selected = count == 0 ? -1 : std::min(m_selected, count - 1);
  // Keeps the selected player from ending up above the top line. The max turns the -1 of an empty
  // list into 0.
  if (m_firstShown > m_selected)
    m_firstShown = std::max(m_selected, 0);
  UpdateControls();
  // What the deletion told (a list the disk did not confirm) is shown here,
  // over the list it changed.
  PlayerNotices::Instance().Show(*m_manager);
  // An empty list leads straight to the new player popup, which then cannot be cancelled.
  if (m_players.empty())
    OnNewPlayer();
}

void SelectPlayerScreen::OnNewPlayer() {
  // A click on the template box has checked it. This refresh unchecks it before the popup opens.
  UpdateControls();
  ScreenRefCounterPtr<NewPlayerScreen> newPlayer;
  if (!m_manager->GetStandardScreens().GetScreen(e_StandardScreenType_NewPlayer, newPlayer))
    return;
  // Cancelling is allowed if there is at least one player to return to.
  newPlayer->SetAllowCancel(!m_players.empty());
  m_manager->ShowPopupModal(*newPlayer, true, 0.0);
  // mr_OK means that the popup has already made the new player active, so this screen closes
  // without calling SetActivePlayer.
  if (newPlayer->GetModalResult() == mr_OK) {
    QuitScreenLoop(ModalResult(mr_OK));
    return;
  }
  // A player made but not made active is listed.
  std::vector<RefCounterPtr<Player>> listed;
  PlayerManager::Instance().GetAllPlayers(false, listed);
  // The list is read again only if it differs, so a plain cancel keeps the selection and the
  // scroll position.
  if (listed != m_players)
    ReadPlayers();
}

void SelectPlayerScreen::OnOK() {
  if (m_selected < 0 || m_selected >= static_cast<int>(m_players.size()))
    return;
  try {
    PlayerManager::Instance().SetActivePlayer(*m_players[static_cast<size_t>(m_selected)]);
  } catch (const PlayerListenerFailure& e) {
    // The change was made although a listener failed, so the loop still ends with mr_OK. Other
    // exceptions end it with mr_Cancel.
    ShowMadeBut(*m_manager, c_ChangedButText, e);
  } catch (const Exception& e) {
    PlayerNotices::ShowNow(*m_manager, c_ChangeFailedText, e);
    QuitScreenLoop(ModalResult(mr_Cancel));
    return;
  }
  QuitScreenLoop(ModalResult(mr_OK));
}

// Reports a change that took effect although a listener failed afterwards. NewPlayerScreen uses it
// too, so it takes the manager as an argument and needs no screen.
void SelectPlayerScreen::ShowMadeBut(ScreenManager& manager, const std::wstring& textId,
                                     const PlayerListenerFailure& failure) {
  LogStream(e_LogRecord_Warning) << L"The player is told (" << textId << L"): " << failure.GetText()
                                 << std::endl;
  // A failure that concerns a file is told by its file; any other in its words.
  const std::wstring text = PlayerNotices::Compose(textId, failure.GetFault());
  manager.ShowErrorMessage(failure.GetFault().IsNone() ? text + L"\n\n" + failure.GetText() : text);
}

void SelectPlayerScreen::OnCancel() {
  QuitScreenLoop(ModalResult(mr_Cancel));
}

// A missing button counts as not usable, so in a layout without Cancel neither Escape nor an
// outside click closes the screen.
bool SelectPlayerScreen::IsUsable(const RefCounterPtr<TButton>& button) const {
  return button && !button->IsGrayed();
}

// Only Cancel and OK are checked for graying here. OnDelete, OnPrev and OnNext test the selection
// themselves and do nothing when it does not allow the step.
void SelectPlayerScreen::OnKeyDown(KeyboardInput& /*input*/, e_Key key) {
  switch (key) {
  case e_Key_Escape:
    if (IsUsable(m_cancel))
      OnCancel();
    break;
  case e_Key_Insert:
    OnNewPlayer();
    break;
  case e_Key_Delete:
    OnDelete();
    break;
  case e_Key_Up:
    OnPrev();
    break;
  case e_Key_Down:
    OnNext();
    break;
  case e_Key_VirtualReturn:
    if (IsUsable(m_ok))
      OnOK();
    break;
  default:
    break;
  }
}

void SelectPlayerScreen::OnButtonClick(TButton& button) {
  const std::wstring& name = button.GetObjectName();
  if (name == c_OK)
    OnOK();
  else if (name == c_Cancel)
    OnCancel();
  else if (name == c_ScrollDown)
    OnNext();
  else if (name == c_ScrollUp)
    OnPrev();
  else if (name == c_Delete)
    OnDelete();
  else if (name == c_NewPlayer)
    OnNewPlayer();
}

void SelectPlayerScreen::OnCheckBoxChange(TCheckBox& checkBox) {
  if (m_updating)
    return;
  // True only in the layout without a NewPlayer button, since the pointer is null in the other.
  if (&checkBox == m_templateCheckBox.Get()) {
    OnNewPlayer();
    return;
  }
  for (unsigned i = 0; i < m_lineCount; ++i) {
    if (m_lineCheckBoxes[i].Get() == &checkBox) {
      const int index = m_firstShown + static_cast<int>(i);
      m_selected = index < static_cast<int>(m_players.size()) ? index : m_selected;
      UpdateControls();
      return;
    }
  }
}

void SelectPlayerScreen::OnSliderValueChange(TSlider& slider) {
  if (&slider == m_slider.Get())
    OnSliderChange(true);
}

void SelectPlayerScreen::OnSliderStopDragging(TSlider& slider) {
  if (&slider == m_slider.Get())
    OnSliderChange(false);
}

void SelectPlayerScreen::HandleOutsideMouseClick(const MouseInputButtonEvent& /*event*/) {
  if (IsUsable(m_cancel))
    OnCancel();
}

int SelectPlayerScreen::LineAt(const PointT<int>& windowPoint, RectT<float>* area) const {
  RectT<float> rect = static_cast<TText&>(*m_lineTexts[0]).GetText().GetPlacementRect(true);
  // The area reaches over all lines by spacing, while its left and right edges are those of the
  // first line's text.
  rect.bottom = rect.top + static_cast<float>(m_lineCount) * m_lineSpacing;
  if (area)
    *area = rect;
  const PointT<float> point = GetCoordConv().WindowToWorld(windowPoint);
  return static_cast<int>((point.y - rect.top) / m_lineSpacing);
}

// Starts dragging the list if there are more players than lines and the point lies in the text
// area. The selection is not touched.
void SelectPlayerScreen::OnClick(const MouseHitTestInfo& info) {
  if (m_players.size() <= m_lineCount || m_lineSpacing <= 0)
    return;
  RectT<float> area;
  const int line = LineAt(info.GetMousePosition(), &area);
  const PointT<float> point = GetCoordConv().WindowToWorld(info.GetMousePosition());
  if (point.x < area.left || point.x >= area.right || point.y < area.top || point.y >= area.bottom)
    return;
  m_dragging = true;
  m_dragAnchor = line;
}

void SelectPlayerScreen::OnMove(const MouseHitTestInfo& info) {
  if (!m_dragging)
    return;
  const int line = LineAt(info.GetMousePosition(), nullptr);
  if (line == m_dragAnchor)
    return;
  int first = std::max(0, m_firstShown + m_dragAnchor - line);
  first = std::min(first, static_cast<int>(m_players.size()) - static_cast<int>(m_lineCount));
  // At either end the anchor stays where it was, so the list moves back only after the finger has
  // returned past that line.
  if (first == m_firstShown)
    return;
  m_firstShown = first;
  m_dragAnchor = line;
  UpdateControls();
}

void SelectPlayerScreen::OnRelease() {
  m_dragging = false;
}

void SelectPlayerScreen::OnTouchesBegan(TouchInput& input, const TouchInfoList& touches) {
  TModalScreen::OnTouchesBegan(input, touches);
  // Only the first touch of the list is looked at, here and in the two handlers below, so further
  // fingers do not disturb the drag.
  if (!touches.empty() && touches.front().GetTouchPhase() == e_TouchPhase_Began)
    OnClick(touches.front().GetHitTestInfo());
}

void SelectPlayerScreen::OnTouchesMoved(TouchInput& /*input*/, const TouchInfoList& touches) {
  if (!touches.empty() && touches.front().GetTouchPhase() == e_TouchPhase_Moved)
    OnMove(touches.front().GetHitTestInfo());
}

void SelectPlayerScreen::OnTouchesEnded(TouchInput& input, const TouchInfoList& touches) {
  TModalScreen::OnTouchesEnded(input, touches);
  if (!touches.empty() && touches.front().GetTouchPhase() == e_TouchPhase_Ended)
    OnRelease();
}

} // namespace tsr
