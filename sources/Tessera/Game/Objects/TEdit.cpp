/*
 * Implements a single-line text field with optional caret, whole-text selection and typing sound.
 * m_text holds the accepted content and m_caretPosition an index from 0 to its length, while the
 * text graphic shows the line and also measures it. Keyboard events edit these two, mouse and
 * touch events set the focus or the caret position, and edits made by the user are signalled to
 * the sinks. CalcScene places and blinks the caret, and Render plays a pending typing sound before
 * drawing.
 */
#include <Tessera/Game/Objects/TEdit.h>

#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Graphics/BitmapFontManager.h>
#include <Tessera/Nucleus/CharConv.h>

namespace tsr {

const wchar_t* const c_Xml_TEditCapitalizeFirstLetter = L"CapitalizeFirstLetter";
const wchar_t* const c_Xml_TEditSoundActive = L"SoundActive";
const wchar_t* const c_Xml_TEditSoundSource = L"SoundSource";
const wchar_t* const c_Xml_TEditCursor = L"Cursor";

namespace {

const wchar_t* const c_Source = L"Source{os}";
// Blink phase lost per second; the caret shows above half of it.
const float c_BlinkSpeed = 0.8f;
// Selected text shows in this tint.
const Color c_SelectionColor(140, 190, 255, 255);

// Left and top edges belong to the rectangle, right and bottom do not, so adjoining rectangles
// never share a point.
bool Contains(const RectT<float>& rect, const PointT<float>& point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

TEdit::TEdit(Screen& screen, SettingsNode& node) : TControl(screen, node) {
  CreateText(node, m_textGraphic);
  LoadSound(node);
  LoadCursor(node, m_caret);
  m_textGraphic->Placement().SetPositionCensor(AsPositionCensor());
  // The configured colour is kept because the selection is shown by tinting the text, and
  // SetAllSelected must be able to restore it.
  m_textColor = m_textGraphic->GetModulateColor();
  if (m_caret) {
    // The caret takes over the text's placement settings, then gets its own centre so that
    // CalcScene can position it by its middle.
    m_caret->Placement() = m_textGraphic->Placement();
    m_caret->Placement().SetCenter(0.5f, 0.5f);
  }
}

TEdit::~TEdit() {
  // The caret's placement was assigned from the text's, so the pointer to this object is cleared
  // in both.
  m_textGraphic->Placement().SetPositionCensor(nullptr);
  if (m_caret)
    m_caret->Placement().SetPositionCensor(nullptr);
}

void TEdit::CreateText(const SettingsNode& node, RefCounterPtr<Text>& text) {
  bool missing = false;
  const std::wstring source = node.GetString(c_Source, L"", &missing);
  // Only an absent source is an error here; an empty one is passed on to the font manager.
  if (missing)
    node.ThrowInvalidChildException(c_Source);
  RefCounterPtr<BitmapFont> font;
  GetScreen().GetFontManager().GetFont(source, font);
  m_width = node.Get(L"Width{os}", 0.0f);
  m_height = node.Get(L"Height{os}", 0.0f);
  unsigned style = e_TextStyle_SingleLine | e_TextStyle_CenterV;
  if (node.Get(L"Capitalize{os}", false))
    style |= e_TextStyle_Capitals;
  text = new Text(*font, m_text, PointT<float>(m_width, m_height), style, PointT<float>(0, 0));
  m_capitalizeFirstLetter = node.Get(c_Xml_TEditCapitalizeFirstLetter, false);
  LoadRectPlacement(node, text->Placement());
}

void TEdit::LoadSound(const SettingsNode& node) {
  m_soundActive = node.Get(c_Xml_TEditSoundActive, false);
  if (m_soundActive)
    m_soundName = CharConv::WToA(node.GetString(c_Xml_TEditSoundSource, L""));
}

void TEdit::LoadCursor(const SettingsNode& node, RefCounterPtr<Sprite>& caret) {
  RefCounterPtr<SettingsNode> cursor;
  // The caret is optional. Without this node m_caret stays null, and the users of it have to
  // check.
  if (!node.GetChild(c_Xml_TEditCursor, true, cursor) || !cursor)
    return;
  bool missing = false;
  const std::wstring source = cursor->GetString(c_Source, L"", &missing);
  if (missing)
    cursor->ThrowInvalidChildException(c_Source);
  RefCounterPtr<Texture> texture;
  GetScreen().GetGraphicFactory().CreateTexture(0, ResourceLocator(source), 1, texture);
  if (!texture)
    return; // the cache gives a placeholder for a missing image, so only without a renderer
  texture->SetTexturePriority(node.Get(L"TexturePriority", GetScreen().GetTexturePriority()), true);
  caret = new Sprite(GetScreen().GetRenderer(), *texture);
}

void TEdit::UpdateLocalizedResources() {
  RefCounterPtr<BitmapFont> font;
  GetScreen().GetFontManager().GetFont(GetObjectNode().GetString(c_Source, L""), font);
  // Only the font is exchanged; the typed text, the size and the style stay as they are.
  m_textGraphic->SetText(*font, m_text);
}

TObject* TEdit::Clone() const {
  return new TEdit(GetScreen(), GetObjectNode());
}

// Replaces the content, puts the caret at its end and drops the selection. It does not signal, so
// a caller acting for the user has to call SignalChange itself.
void TEdit::SetText(const std::wstring& text) {
  m_text = text;
  ShowText(m_text);
  m_caretPosition = static_cast<int>(m_text.size());
  SetAllSelected(false);
}

void TEdit::SelectAll() {
  m_caretPosition = static_cast<int>(m_text.size());
  // An empty text cannot be selected, so m_allSelected implies that there is something to replace
  // or delete.
  SetAllSelected(!m_text.empty());
}

// The selection is all or nothing: one flag, made visible by tinting the whole text. Leaving early
// when nothing changes avoids setting the colour again.
void TEdit::SetAllSelected(bool selected) {
  if (selected == m_allSelected)
    return;
  m_allSelected = selected;
  if (selected)
    m_textGraphic->SetModulateColor(c_SelectionColor);
  else
    m_textGraphic->SetModulateColor(m_textColor);
}

void TEdit::ShowText(const std::wstring& text) {
  m_textGraphic->SetText(text);
}

void TEdit::SignalChange() {
  Signal(&TEditEventSink::OnEditChange, *this);
}

// The right edge of a run of the shown line, 0 when it cannot be measured.
float TEdit::MeasureRight(int first, int count) const {
  RectT<float> rect;
  if (!m_textGraphic->MeasureSubString(0, first, count, rect))
    return 0;
  return rect.right;
}

void TEdit::OnInputText(KeyboardInput& /*input*/, wchar_t character) {
  // Characters the font cannot draw are dropped before they can replace a selection.
  if (!m_textGraphic->GetFontDrawer().GetFont().IsCharAvailable(character))
    return;
  // Typing over a selection replaces the whole text, so the new character goes in at position 0.
  if (m_allSelected) {
    m_text.clear();
    m_caretPosition = 0;
    SetAllSelected(false);
  }
  // Tested after the selection was cleared, so a character that replaces the whole text is
  // capitalized as well.
  if (m_capitalizeFirstLetter && m_text.empty()) {
    const std::wstring upper = CharConv::ToUpper(std::wstring(1, character));
    if (!upper.empty())
      character = upper[0];
  }
  std::wstring candidate = m_text;
  candidate.insert(static_cast<size_t>(m_caretPosition), 1, character);
  // Measuring works on the text the graphic holds, so the candidate has to be shown before its
  // width is known. With m_width 100, a candidate 96 wide is accepted, while one 104 wide is taken
  // back by showing m_text again.
  ShowText(candidate);
  RectT<float> measured;
  const bool measurable = m_textGraphic->MeasureSubString(0, 0, static_cast<int>(candidate.size()), measured);
  // A line that cannot be measured counts as width 0 and is therefore accepted.
  const float width = measurable ? measured.right - measured.left : 0;
  if (m_width >= width) {
    ++m_caretPosition;
    m_text = candidate;
    if (m_soundActive)
      m_soundPending = true;
  } else {
    ShowText(m_text);
  }
  SignalChange();
}

void TEdit::OnKeyDown(KeyboardInput& /*input*/, e_Key key) {
  // Restarts the blink phase, so the caret is visible right after a key press.
  m_blink = 1;
  // With everything selected, both delete keys empty the field. SetText clears the selection
  // without signalling, so the signal follows here.
  if (m_allSelected && (key == e_Key_Backspace || key == e_Key_Delete)) {
    SetText(std::wstring());
    SignalChange();
    return;
  }
  const int length = static_cast<int>(m_text.size());
  switch (key) {
  case e_Key_Backspace:
    if (m_caretPosition > 0) {
      // The position lies between characters, so it moves back first and then names the one to
      // erase: in "abc" at 2 it becomes 1, 'b' goes and "ac" remains. Delete erases at the
      // position itself and leaves it unchanged.
      --m_caretPosition;
      m_text.erase(static_cast<size_t>(m_caretPosition), 1);
      ShowText(m_text);
      SignalChange();
    }
    break;
  case e_Key_Delete:
    if (m_caretPosition < length) {
      m_text.erase(static_cast<size_t>(m_caretPosition), 1);
      ShowText(m_text);
      SignalChange();
    }
    break;
  case e_Key_PageUp:
  case e_Key_Home:
    SetAllSelected(false);
    // Without a caret, Home, Left and Right and their like drop the selection but leave the insert
    // position alone; End and PageDown still move it.
    if (m_caret)
      m_caretPosition = 0;
    break;
  case e_Key_PageDown:
  case e_Key_End:
    SetAllSelected(false);
    m_caretPosition = length;
    break;
  case e_Key_Left:
    SetAllSelected(false);
    if (m_caret && m_caretPosition > 0)
      --m_caretPosition;
    break;
  case e_Key_Right:
    SetAllSelected(false);
    if (m_caret && m_caretPosition < length)
      ++m_caretPosition;
    break;
  default:
    break;
  }
}

// Puts the caret before the first character whose middle lies right of the point. With characters
// spanning 0 to 10 and 10 to 20, x = 12 passes the middle at 5 but not the one at 15, giving
// position 1. A point beyond the last middle gives the end of the text.
void TEdit::UpdateInputPosition(const PointT<float>& p) {
  SetAllSelected(false);
  const float x = p.x - m_textGraphic->GetPlacementRect(true).left;
  const int length = static_cast<int>(m_text.size());
  for (int i = 0; i < length; ++i) {
    RectT<float> rect;
    if (m_textGraphic->MeasureSubString(0, i, 1, rect) && (rect.left + rect.right) / 2 > x) {
      m_caretPosition = i;
      return;
    }
  }
  m_caretPosition = length;
}

// The first press inside the field only takes the focus; the caret moves on presses made while the
// field already has it. Both cases return true, which tells OnTouchesEnded to bring up the
// keyboard.
bool TEdit::PointAt(const PointT<int>& windowPoint) {
  const PointT<float> world = GetScreen().GetCoordConv().WindowToWorld(windowPoint);
  if (!Contains(m_textGraphic->GetPlacementRect(true), world))
    return false;
  if (HasKeyboardFocus())
    UpdateInputPosition(world);
  else
    SetKeyboardFocus();
  return true;
}

void TEdit::OnMouseButtonUp(MouseInput& /*input*/, const MouseInputButtonEvent& /*event*/) {
  PointAt(GetScreen().GetWindow().GetMouseInput().GetMousePosition());
}

void TEdit::OnTouchesEnded(TouchInput& /*input*/, const TouchInfoList& touches) {
  for (const TouchInfo& touch : touches) {
    // The list can hold touches in other phases, so each one is checked for having ended.
    if (touch.GetTouchPhase() == e_TouchPhase_Ended && PointAt(touch.GetHitTestInfo().GetMousePosition()))
      GetScreen().GetWindow().ShowKeyboard(true);
  }
}

void TEdit::CalcScene() {
  if (!m_caret || !HasKeyboardFocus())
    return;
  const RectT<float> rect = m_textGraphic->GetPlacementRect(false);
  float x = rect.left;
  // At position 0 there is no run to measure, and the caret stands at the left edge of the text.
  if (m_caretPosition > 0)
    x += MeasureRight(0, m_caretPosition);
  m_caret->Placement().SetPosition(PointT<float>(x, rect.top + m_height * 0.5f));
  // The phase falls from 1 by 0.8 per second and starts over below 0: a cycle of about 1.25
  // seconds, with the caret shown for the first 0.625.
  m_blink -= c_BlinkSpeed * GetScreen().GetClock().GetTimeDelta();
  if (m_blink < 0)
    m_blink = 1;
  m_caret->SetAlpha(m_blink > 0.5f ? 1.0f : 0.0f);
}

void TEdit::Render() {
  // The flag is cleared once the sound starts, so several characters accepted between two frames
  // make one sound.
  if (m_soundActive && m_soundPending) {
    GetScreen().GetSound().SonoEngine().SonoEvent(m_soundName,
                                                  e_SonoEventType_SoundEffect | e_SonoEventExecType_Start);
    m_soundPending = false;
  }
  m_textGraphic->Render();
  if (m_caret && HasKeyboardFocus())
    m_caret->Render();
}

RefCounterPtr<Graphic> TEdit::GetGraphic() {
  return m_textGraphic.Get();
}

} // namespace tsr
