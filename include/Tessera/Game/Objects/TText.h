#pragma once

#include <Tessera/Game/TObject.h>
#include <Tessera/Graphics/FillRect.h>
#include <Tessera/Graphics/Text.h>

#include <string>

namespace tsr {

// The text of a text id: the first element names the table, the rest is the
// key; a missing key shows as "?key?".
std::wstring ResourceText(const std::wstring& textId, bool* found = nullptr);

// A bitmap-font text from settings, optionally over a filled rectangle. Its
// string comes from "Text" or from the text tables, and follows lasting
// language changes unless code has set it (detached).
class TText : public TObject {
public:
  TText(Screen& screen, SettingsNode& node);
  ~TText() override;

  void UpdateLocalizedResources() override;
  TObject* Clone() const override;
  void CalcScene() override;
  void Render() override;
  RefCounterPtr<Graphic> GetGraphic() override;

  Text& GetText() const { return *m_text; }
  void SetDetachedFromXml(bool detached) { m_detachedFromXml = detached; }
  bool IsDetachedFromXml() const { return m_detachedFromXml; }

  // "TextId", made absolute with the node's root; without one, the node's path.
  static std::wstring GetTextId(const SettingsNode& node);
  static unsigned MakeTextStyle(const std::wstring& horizontal, const std::wstring& vertical, bool wordWrap,
                                bool capitalize);

private:
  std::wstring ReadString() const;

  RefCounterPtr<Text> m_text;
  RefCounterPtr<FillRect> m_background;
  bool m_detachedFromXml = false;
};

} // namespace tsr
