/*
 * Names a search target by text id or by extract id, and compares, matches and converts it
 * according to the kind it holds. The constructor fixes that kind, which decides the field that
 * counts; the other keeps its default. In text form a leading "~" marks an extract id, and parsing
 * relies on it.
 */
#include <DelveCore/Location/SearchId.h>

#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectWithText.h>

#include <Tessera/Data/ConvertString.h>

namespace DelveCore {

SearchId::SearchId(const std::wstring& textId) : m_type(e_IdType_Text), m_textId(textId) {}

SearchId::SearchId(int extractId) : m_type(e_IdType_Extract), m_extractId(extractId) {}

// Leaves id untouched when the target is of the other kind.
bool SearchId::GetTextId(std::wstring& id) const {
  if (m_type != e_IdType_Text)
    return false;
  id = m_textId;
  return true;
}

bool SearchId::GetExtractId(int& id) const {
  if (m_type != e_IdType_Extract)
    return false;
  id = m_extractId;
  return true;
}

bool SearchId::operator==(const SearchId& other) const {
  if (m_type != other.m_type)
    return false;
  return m_type == e_IdType_Text ? m_textId == other.m_textId : m_extractId == other.m_extractId;
}

bool SearchId::TestObject(const LocObject& object) const {
  if (m_type == e_IdType_Extract)
    return object.Design().GetExtractId() == m_extractId;
  const LocObjectWithText* text = object.QueryObjectText();
  // An object without a text part matches no text id.
  return text && text->GetTextId() == m_textId;
}

std::wstring SearchId::ToString() const {
  return m_type == e_IdType_Text ? m_textId : L"~" + std::to_wstring(m_extractId);
}

SearchId SearchId::FromString(const std::wstring& text) {
  // Empty text becomes extract id 0, not an empty text id; "~12" becomes extract id 12.
  if (text.empty())
    return SearchId(0);
  if (text[0] == L'~')
    return SearchId(tsr::ConvertString<int>(text.substr(1), 0));
  return SearchId(text);
}

} // namespace DelveCore
