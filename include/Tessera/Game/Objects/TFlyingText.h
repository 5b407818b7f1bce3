#pragma once

#include <Tessera/Game/Objects/TText.h>

namespace tsr {

// A text that drifts at a constant velocity and fades out; alive while it
// still shows.
class TFlyingText : public TObject {
public:
  TFlyingText(Screen& screen, SettingsNode& node);
  ~TFlyingText() override;

  void UpdateLocalizedResources() override;
  TObject* Clone() const override;
  void Reset() override;
  void CalcScene() override;
  void Render() override;
  RefCounterPtr<Graphic> GetGraphic() override;

  Text& GetText() const { return m_text->GetText(); }
  bool IsAlive() const { return GetText().GetAlpha() > 0; }
  void SetDetachedFromXml(bool detached) { m_text->SetDetachedFromXml(detached); }

  // "x, y"; an item that is missing or not a number counts as 0.
  static PointT<float> ParseFlySpeed(const std::wstring& text);

private:
  RefCounterPtr<TText> m_text;
  PointT<float> m_velocity;
  float m_fadeSpeed;
  PointT<float> m_startPosition;
  float m_startAlpha;
};

} // namespace tsr
