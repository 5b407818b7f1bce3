/*
 * Shows a text that drifts at a constant speed while its alpha changes. The text itself is a TText
 * built from the same settings node; CalcScene moves and fades it by the elapsed time, and Reset
 * returns it to the position and alpha it had after loading.
 */
#include <Tessera/Game/Objects/TFlyingText.h>

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Graphics/SpriteAnimator.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <locale>
#include <sstream>
#include <vector>

namespace tsr {

namespace {

// A missing or unreadable item counts as 0. The classic locale fixes the dot as decimal sign, so
// "12.5" reads the same under every user locale.
float ReadSpeed(const std::vector<std::wstring>& items, std::size_t index) {
  if (index >= items.size())
    return 0;
  std::wistringstream stream(items[index]);
  stream.imbue(std::locale::classic());
  float value = 0;
  stream >> value;
  return stream.fail() ? 0 : value;
}

} // namespace

// The start values are read from the finished text, so m_text has to be declared ahead of them in
// the class: members are initialized in declaration order.
TFlyingText::TFlyingText(Screen& screen, SettingsNode& node)
    : TObject(screen, node), m_text(new TText(screen, node)),
      m_velocity(ParseFlySpeed(node.GetString(L"FlySpeed", L""))), m_fadeSpeed(node.Get(L"FadeSpeed", 0.0f)),
      m_startPosition(GetText().Placement().GetPosition(false)), m_startAlpha(GetText().GetAlpha()) {}

TFlyingText::~TFlyingText() = default;

PointT<float> TFlyingText::ParseFlySpeed(const std::wstring& text) {
  std::vector<std::wstring> items;
  WStringUtility::Tokenize(text, items);
  return PointT<float>(ReadSpeed(items, 0), ReadSpeed(items, 1));
}

void TFlyingText::UpdateLocalizedResources() {
  m_text->UpdateLocalizedResources();
}

TObject* TFlyingText::Clone() const {
  return new TFlyingText(GetScreen(), GetObjectNode());
}

void TFlyingText::Reset() {
  GetText().Placement().SetPosition(m_startPosition);
  GetText().SetAlpha(m_startAlpha);
}

void TFlyingText::CalcScene() {
  const float dt = GetScreen().GetClock().GetTimeDelta();
  Text& text = GetText();
  AnimatePosition(text, m_velocity.x, m_velocity.y, dt);
  // The fade speed is alpha lost per second: at 0.5 a text starting at 1 reaches 0 after 2
  // seconds. A negative speed raises alpha.
  text.SetAlpha(text.GetAlpha() - dt * m_fadeSpeed);
  m_text->CalcScene();
}

void TFlyingText::Render() {
  m_text->Render();
}

RefCounterPtr<Graphic> TFlyingText::GetGraphic() {
  return m_text->GetGraphic();
}

} // namespace tsr
