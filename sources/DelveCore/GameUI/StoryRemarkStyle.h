#pragma once

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace DelveCore {

// How the remarks of one speaker are typed: an element of
// "project/StoryData/RemarkStyles".
class StoryRemarkStyle : public tsr::RefCounter {
public:
  explicit StoryRemarkStyle(tsr::SettingsNode& node);

  std::wstring GetName() const { return m_node->GetName(); }
  // The text "StoryData/RemarkStyles/<name>".
  std::wstring GetCaption() const;
  // "Font_<platform>", else "Font"; false without either.
  bool CreateTextNode(tsr::RefCounterPtr<tsr::SettingsNode>& node) const;

  // Seconds per typed character; 0 types the whole text at once.
  float GetTypingDelay() const { return m_typingDelay; }
  // Seconds an untimed remark stays once typed.
  float GetShowTime() const { return m_showTime; }
  // Seconds of the fade-out; always above 0.
  float GetFadeOutTime() const { return m_fadeOutTime; }
  const std::wstring& GetNewRemarkSound() const { return m_newRemarkSound; }

private:
  tsr::RefCounterPtr<tsr::SettingsNode> m_node;
  float m_typingDelay;
  float m_showTime;
  float m_fadeOutTime;
  std::wstring m_newRemarkSound;
};

// Every style of "project/StoryData/RemarkStyles", in document order.
class StoryRemarkStyleManager : public tsr::RefCounter {
public:
  StoryRemarkStyleManager();

  // Throws for a name that no style has.
  StoryRemarkStyle& GetStyle(const std::wstring& name) const;

private:
  std::vector<tsr::RefCounterPtr<StoryRemarkStyle>> m_styles;
};

} // namespace DelveCore
