#pragma once

#include <DelveCore/GameUI/StoryRemarkStyle.h>

#include <Tessera/Game/TObject.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <memory>
#include <string>
#include <vector>

namespace tsr {
class Screen;
}

namespace DelveCore {

// One remark of a story: its text is "StoryScript/<story>/Remarks/<id>".
class StoryRemark : public tsr::RefCounter {
public:
  StoryRemark(std::shared_ptr<const std::wstring> story, const std::wstring& id, StoryRemarkStyle& style,
              float duration);

  const std::wstring& GetRemarkId() const { return m_id; }
  StoryRemarkStyle& GetStyle() const { return *m_style; }
  std::wstring GetRemarkText() const;
  // 0 or less: untimed.
  float GetRemarkDuration() const { return m_duration; }

private:
  std::shared_ptr<const std::wstring> m_story;
  std::wstring m_id;
  tsr::RefCounterPtr<StoryRemarkStyle> m_style;
  float m_duration;
};

// A story loaded from "project/StoryScript/<name>": its remarks, its objects
// (made disabled on the screen) and whether the caption line shows. A story
// that is not there is empty.
class StoryDescription : public tsr::RefCounter {
public:
  // Throws for an unknown style, a remark without "Style" and an object of a
  // type without factory.
  StoryDescription(const std::wstring& name, const StoryRemarkStyleManager& styles, tsr::Screen& screen);

  const std::wstring& GetName() const { return *m_name; }
  bool GetShowCaption() const { return m_showCaption; }
  const std::vector<tsr::RefCounterPtr<StoryRemark>>& GetRemarks() const { return m_remarks; }
  const std::vector<tsr::RefCounterPtr<tsr::TObject>>& GetObjects() const { return m_objects; }
  // -1 when none has the id.
  int FindRemark(const std::wstring& id) const;
  // Null when none has the name.
  tsr::TObject* FindObject(const std::wstring& name) const;

private:
  void LoadObject(tsr::SettingsNode& node, tsr::Screen& screen);

  std::shared_ptr<const std::wstring> m_name;
  std::vector<tsr::RefCounterPtr<StoryRemark>> m_remarks;
  std::vector<tsr::RefCounterPtr<tsr::TObject>> m_objects;
  bool m_showCaption = true;
};

} // namespace DelveCore
