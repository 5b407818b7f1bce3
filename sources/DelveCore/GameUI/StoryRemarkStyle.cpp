/*
 * Reads the typing styles once and hands them out by name. A style replaces timing values that the
 * typing and fading code could not work with, so its users need no checks of their own. The
 * manager owns the styles, and remarks hold counted pointers to them.
 */
#include <DelveCore/GameUI/StoryRemarkStyle.h>

#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

namespace DelveCore {

namespace {

const float c_DefaultTypingDelay = 0.05f;
const float c_DefaultShowTime = 5.0f;
const float c_DefaultFadeOutTime = 0.5f;

} // namespace

StoryRemarkStyle::StoryRemarkStyle(tsr::SettingsNode& node)
    : m_node(&node), m_typingDelay(node.Get<float>(L"TypingDelay", c_DefaultTypingDelay)),
      m_showTime(node.Get<float>(L"ShowTime", c_DefaultShowTime)),
      m_fadeOutTime(node.Get<float>(L"FadeOutTime", c_DefaultFadeOutTime)),
      m_newRemarkSound(node.GetString(L"NewRemarkSound", std::wstring())) {
  // The fade divides by its time.
  if (!(m_fadeOutTime > 0.0f)) {
    // The negated test above also catches a value that is not a number.
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"Story remark style '" << GetName() << L"': FadeOutTime must be above 0; using "
        << c_DefaultFadeOutTime << L"." << std::endl;
    m_fadeOutTime = c_DefaultFadeOutTime;
  }
  // The typing loop subtracts the delay for each character; a negative one would add time instead
  // of using it up.
  if (m_typingDelay < 0.0f)
    m_typingDelay = 0.0f;
}

std::wstring StoryRemarkStyle::GetCaption() const {
  return tsr::TextResourceLoader::Current().Project().GetText(L"StoryData/RemarkStyles/" + GetName());
}

bool StoryRemarkStyle::CreateTextNode(tsr::RefCounterPtr<tsr::SettingsNode>& node) const {
  const std::wstring platform = L"Font_" + tsr::PlatformIdString(tsr::PlatformId());
  // The second lookup runs only if the first fails, so a font for the current platform hides the
  // general one.
  return m_node->GetChild(platform, false, node) || m_node->GetChild(L"Font", false, node);
}

StoryRemarkStyleManager::StoryRemarkStyleManager() {
  const tsr::RefCounterPtr<tsr::SettingsNode> styles = tsr::EasySettings(L"project/StoryData/RemarkStyles");
  ForEachChild(*styles,
               [&](tsr::SettingsNode& child) { m_styles.emplace_back(new StoryRemarkStyle(child)); });
}

StoryRemarkStyle& StoryRemarkStyleManager::GetStyle(const std::wstring& name) const {
  // The first style with the name wins. The reference stays valid while the manager or a remark
  // holds the style.
  for (const tsr::RefCounterPtr<StoryRemarkStyle>& style : m_styles) {
    if (style->GetName() == name)
      return *style;
  }
  throw tsr::Exception(L"Story remark style is not found: '" + name + L"'.");
}

} // namespace DelveCore
