/*
 * Writes a level's progress to an XML node and reads it back from settings. The two lists travel
 * as comma-joined strings, and an empty list is left out, which Load reads back as empty. Load
 * replaces every field, so nothing of the earlier state remains.
 */
#include <DelveCore/Location/LevelGameState.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ConvertString.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <cwctype>

namespace DelveCore {

namespace {

// The items 3, 7 and 12 become "3,7,12"; an empty list gives an empty string.
template <class T, class Format> std::wstring Join(const std::vector<T>& items, Format format) {
  std::wstring text;
  for (const T& item : items) {
    if (!text.empty())
      text += L",";
    text += format(item);
  }
  return text;
}

// Leading digits, with an optional sign, are enough.
bool ReadLeadingInt(const std::wstring& text, int& value) {
  size_t end = 0;
  if (end < text.size() && (text[end] == L'-' || text[end] == L'+'))
    ++end;
  const size_t digits = end;
  while (end < text.size() && std::iswdigit(text[end]))
    ++end;
  // At most nine digits are taken, so the largest value, 999999999, fits a 32-bit int and stoi
  // can't throw. "12abc" gives 12, while "-" and "abc" fail and leave the value untouched.
  if (end == digits || end - digits > 9)
    return false;
  value = std::stoi(text.substr(0, end));
  return true;
}

} // namespace

void LevelGameState::Save(tsr::XmlNode& node) const {
  node.Set(L"ScriptCheckpoint", m_scriptCheckpoint);
  if (!m_searchObjects.empty())
    node.SetString(L"SearchObjects", Join(m_searchObjects, [](const SearchId& id) { return id.ToString(); }),
                   false);
  if (!m_searchTasks.empty())
    node.SetString(L"SearchTasks", Join(m_searchTasks, [](int task) { return std::to_wstring(task); }),
                   false);
  node.Set(L"SearchTaskTime", m_searchTaskTime);
  node.Set(L"HintWasUsed", m_hintWasUsed);
}

void LevelGameState::Load(const tsr::SettingsNode& node) {
  m_scriptCheckpoint = node.Get<int>(L"ScriptCheckpoint", 0);
  m_searchObjects.clear();
  std::vector<std::wstring> parts;
  tsr::StringUtilityT<wchar_t>::Tokenize(node.GetString(L"SearchObjects", std::wstring()), parts);
  for (const std::wstring& part : parts)
    m_searchObjects.push_back(SearchId::FromString(part));
  m_searchTasks.clear();
  parts.clear();
  tsr::StringUtilityT<wchar_t>::Tokenize(node.GetString(L"SearchTasks", std::wstring()), parts);
  for (const std::wstring& part : parts) {
    int task = 0;
    // A part without a readable number is dropped, so the list can come back shorter than the
    // stored text.
    if (ReadLeadingInt(part, task))
      m_searchTasks.push_back(task);
  }
  m_searchTaskTime = node.Get<float>(L"SearchTaskTime", 0.0f);
  m_hintWasUsed = node.Get<bool>(L"HintWasUsed", false);
}

} // namespace DelveCore
