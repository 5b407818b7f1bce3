/*
 * Builds a story from settings in one pass: remarks first, each tied to its style, then the screen
 * objects, then the caption flag. An error throws out of the constructor, so no half-loaded
 * description reaches the caller. The lists are filled only during construction; the find methods
 * search them from the front.
 */
#include <DelveCore/GameUI/StoryDescription.h>

#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Nucleus/Exception.h>

namespace DelveCore {

// The story name is shared by all remarks of the story and counted, so a remark still on show can
// outlive its description.
StoryRemark::StoryRemark(std::shared_ptr<const std::wstring> story, const std::wstring& id,
                         StoryRemarkStyle& style, float duration)
    : m_story(std::move(story)), m_id(id), m_style(&style), m_duration(duration) {}

std::wstring StoryRemark::GetRemarkText() const {
  // Looked up on each call and not kept, so the text comes from the resource loader that is
  // current at that moment.
  return tsr::TextResourceLoader::Current().Project().GetText(L"StoryScript/" + *m_story + L"/Remarks/" +
                                                              m_id);
}

StoryDescription::StoryDescription(const std::wstring& name, const StoryRemarkStyleManager& styles,
                                   tsr::Screen& screen)
    : m_name(std::make_shared<const std::wstring>(name)) {
  const tsr::RefCounterPtr<tsr::SettingsNode> story = tsr::EasySettings(L"project/StoryScript/" + name);
  tsr::RefCounterPtr<tsr::SettingsNode> group;
  if (story->GetChild(L"Remarks", false, group)) {
    ForEachChild(*group, [&](const tsr::SettingsNode& child) {
      StoryRemarkStyle& style = styles.GetStyle(child.GetExistingString(L"Style"));
      m_remarks.emplace_back(
          new StoryRemark(m_name, child.GetName(), style, child.Get<float>(L"Duration", 0.0f)));
    });
  }
  if (story->GetChild(L"Objects", false, group))
    ForEachChild(*group, [&](tsr::SettingsNode& child) { LoadObject(child, screen); });
  m_showCaption = story->Get<bool>(L"Properties/ShowCaption", true);
}

// The first type under "project/StoryData/Objects" with an entry of the
// object's name gives its type and common settings; the story's own win.
void StoryDescription::LoadObject(tsr::SettingsNode& node, tsr::Screen& screen) {
  const std::wstring name = node.GetName();
  const tsr::RefCounterPtr<tsr::SettingsNode> shared = tsr::EasySettings(L"project/StoryData/Objects");
  tsr::RefCounterPtr<tsr::SettingsNodeEnumerator> types;
  shared->EnumChildren(types);
  tsr::RefCounterPtr<tsr::SettingsNode> type;
  tsr::RefCounterPtr<tsr::SettingsNode> data;
  std::wstring typeName;
  // Stops at the first type that knows the name; data then holds the shared entry. If none does,
  // typeName stays empty and the check below throws before data is used.
  while (types->Next(type)) {
    if (type->GetChild(name, false, data)) {
      typeName = type->GetName();
      break;
    }
  }
  const tsr::TObjectFactory* factory =
      typeName.empty() ? nullptr : tsr::TObjectRegistry::Instance().GetFactory(typeName);
  if (!factory)
    throw tsr::Exception(L"Invalid TObject type in Story: '" + typeName + L"'.");
  tsr::TObject::MakeObjectNode(*data);
  // Merged after MakeObjectNode and before creation, so the factory sees the shared and the
  // story's own settings as one node.
  node.AddDataNodes(*data, true);
  tsr::RefCounterPtr<tsr::TObject> object;
  factory->CreateTObject(screen, node, tsr::ProgressInfo::NoProgress(), object);
  if (!object)
    throw tsr::Exception(L"Invalid TObject type in Story: '" + typeName + L"'.");
  // Objects wait hidden until the story shows them. Story also relies on this state: a disabled
  // object begins its fade-in at alpha 0.
  object->SetEnabled(false);
  m_objects.push_back(object);
}

// Compares ids exactly and returns the position in GetRemarks.
int StoryDescription::FindRemark(const std::wstring& id) const {
  for (std::size_t i = 0; i < m_remarks.size(); ++i) {
    if (m_remarks[i]->GetRemarkId() == id)
      return static_cast<int>(i);
  }
  return -1;
}

tsr::TObject* StoryDescription::FindObject(const std::wstring& name) const {
  for (const tsr::RefCounterPtr<tsr::TObject>& object : m_objects) {
    if (object->GetObjectName() == name)
      return object.Get();
  }
  return nullptr;
}

} // namespace DelveCore
