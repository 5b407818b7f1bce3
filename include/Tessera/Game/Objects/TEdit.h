#pragma once

#include <Tessera/Game/Objects/TEditEventSink.h>
#include <Tessera/Game/TControl.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Nucleus/EventSource.h>

#include <string>

namespace tsr {

extern const wchar_t* const c_Xml_TEditCapitalizeFirstLetter;
extern const wchar_t* const c_Xml_TEditSoundActive;
extern const wchar_t* const c_Xml_TEditSoundSource;
extern const wchar_t* const c_Xml_TEditCursor;

// A one-line text entry in a bitmap font. It takes the characters the font
// has while the text fits its box, shows a blinking caret while it has the
// keyboard focus and reports every change through OnEditChange.
class TEdit : public TControl, public EventSourceT<TEditEventSink> {
public:
  TEdit(Screen& screen, SettingsNode& node);
  ~TEdit() override;

  void UpdateLocalizedResources() override;
  TObject* Clone() const override;
  void CalcScene() override;
  void Render() override;
  RefCounterPtr<Graphic> GetGraphic() override;

  std::wstring GetText() const { return m_text; }
  // Neither checks the width nor signals; the caret goes to the end and
  // nothing stays selected.
  void SetText(const std::wstring& text);
  // Selects the whole text, shown tinted: the next character typed replaces
  // it, Backspace or Delete erases it; a caret key or a click into the text
  // ends the selection.
  void SelectAll();
  bool IsAllSelected() const { return m_allSelected; }
  Text& GetTextObject() const { return *m_textGraphic; }
  float GetWidth() const { return m_width; }
  void SetWidth(float width) { m_width = width; }
  float GetHeight() const { return m_height; }
  void SetHeight(float height) { m_height = height; }
  int GetCaretPosition() const { return m_caretPosition; }
  // The caret goes before the first character whose middle lies right of p.
  void UpdateInputPosition(const PointT<float>& p);

protected:
  void OnKeyDown(KeyboardInput& input, e_Key key) override;
  void OnInputText(KeyboardInput& input, wchar_t character) override;
  void OnMouseButtonUp(MouseInput& input, const MouseInputButtonEvent& event) override;
  void OnTouchesEnded(TouchInput& input, const TouchInfoList& touches) override;

private:
  void CreateText(const SettingsNode& node, RefCounterPtr<Text>& text);
  void LoadSound(const SettingsNode& node);
  void LoadCursor(const SettingsNode& node, RefCounterPtr<Sprite>& caret);
  // A click or tap at a window point: focus first, then the caret. False
  // when the point lies outside the text.
  bool PointAt(const PointT<int>& windowPoint);
  float MeasureRight(int first, int count) const;
  void ShowText(const std::wstring& text);
  void SignalChange();
  void SetAllSelected(bool selected);

  RefCounterPtr<Text> m_textGraphic;
  RefCounterPtr<Sprite> m_caret;
  float m_blink = 0;
  bool m_soundActive = false;
  std::string m_soundName;
  bool m_soundPending = false;
  bool m_capitalizeFirstLetter = false;
  int m_caretPosition = 0;
  std::wstring m_text;
  float m_width = 0;
  float m_height = 0;
  bool m_allSelected = false;
  // The text's own colour, shown while nothing is selected.
  Color m_textColor;
};

} // namespace tsr
