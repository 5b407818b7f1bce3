#pragma once

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/Screens/MessageScreen.h>
#include <Tessera/Graphics/Rect.h>

#include <string>

namespace Mirewood {

// The remark bubble: a message popup whose copies carry the template's
// appear sound ("SonoAppearEvent") and can be made invisible without closing.
class MWRemarkMessageScreen : public tsr::MessageScreen {
public:
  MWRemarkMessageScreen(tsr::GameContext& context, tsr::ProgressInfo progress, const tsr::XmlPath& path,
                        tsr::SettingsNodePreprocessor* preprocessor = nullptr);
  MWRemarkMessageScreen(MWRemarkMessageScreen* bubbleTemplate, tsr::GameContext& context,
                        tsr::ProgressInfo progress, const tsr::TScreenSettings& settings);
  ~MWRemarkMessageScreen() override;

  // A new bubble from this one's settings showing the text; a click outside
  // it gets the message screen's outside-click handling.
  tsr::RefCounterPtr<MWRemarkMessageScreen> CreateInstance(const std::wstring& text,
                                                           bool textClickHandled) const;
  void Recreate(tsr::ProgressInfo progress) override;
  void RenderScene() override;
  // The screen rectangle; all zero when it has none.
  tsr::RectT<float> GetRemarkTextRect() const;
  void SetHidden(bool hidden) { m_hidden = hidden; }
  bool IsHidden() const { return m_hidden; }
  const std::wstring& GetAppearSound() const { return m_appearSound; }

private:
  void ReadAppearSound();

  tsr::ScreenRefCounterPtr<MWRemarkMessageScreen> m_template;
  std::wstring m_appearSound;
  bool m_hidden = false;
};

} // namespace Mirewood
