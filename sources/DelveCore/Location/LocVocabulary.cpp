/*
 * Reads an XML document of texts into a map from text id to language to text, and answers every
 * lookup from memory. Loading also tracks the highest number among the "ID" ids, and
 * GenerateTextId counts on from there. A generated id is not entered into the map; successive
 * calls differ because m_lastIndex moves on.
 */
#include <DelveCore/Location/LocVocabulary.h>

#include <DelveCore/Location/LocObject.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ConvertString.h>
#include <Tessera/Data/Locale.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>

#include <algorithm>
#include <limits>

namespace DelveCore {

namespace {

const wchar_t* const c_DefaultDocument = L"text_objects";

} // namespace

LocVocabulary::LocVocabulary() : m_documentName(c_DefaultDocument) {
  Load();
}

LocVocabulary::LocVocabulary(const std::wstring& documentName, bool load)
    : m_documentName(documentName.empty() ? std::wstring(c_DefaultDocument) : documentName) {
  if (load)
    Load();
}

LocVocabulary::~LocVocabulary() = default;

void LocVocabulary::Load() {
  // Emptied before reading, so a reload drops ids that are gone from the document, and a failed
  // one keeps no old texts.
  m_texts.clear();
  m_lastIndex = 0;
  tsr::RefCounterPtr<tsr::XmlNode> document;
  if (!tsr::ResourceLoader::Instance().Xml().LoadXmlFileEx(tsr::ResourceLocator(L"xml/" + m_documentName),
                                                           document, false))
    return;
  for (tsr::RefCounterPtr<tsr::XmlNode> text = document->GetFirstChild(); text;
       text = text->GetNextSibling()) {
    std::map<std::wstring, std::wstring> languages;
    for (tsr::RefCounterPtr<tsr::XmlNode> language = text->GetFirstChild(); language;
         language = language->GetNextSibling())
      languages[language->GetName()] = language->GetString();
    const std::wstring id = text->GetName();
    // A later element with the same id replaces the earlier one with all its languages; they are
    // not merged.
    m_texts[id] = std::move(languages);
    UpdateLastIndex(id);
  }
}

void LocVocabulary::UpdateLastIndex(const std::wstring& textId) {
  // "ID00042" raises the index to at least 42. Other ids are ignored, and a rest that is no number
  // counts as 0, which leaves the maximum alone.
  if (textId.compare(0, 2, L"ID") != 0)
    return;
  m_lastIndex = std::max(m_lastIndex, tsr::ConvertString<int>(textId.substr(2), 0));
}

std::wstring LocVocabulary::GetText(const std::wstring& textId, const std::wstring& languageId) const {
  const auto text = m_texts.find(textId);
  if (text == m_texts.end())
    return std::wstring();
  const auto language = text->second.find(languageId);
  return language == text->second.end() ? std::wstring() : language->second;
}

std::wstring LocVocabulary::GetText(const std::wstring& textId) const {
  return GetText(textId, tsr::Locale::Instance().GetLanguageIdW());
}

std::wstring LocVocabulary::GetText(const LocObject& object) const {
  if (!object.QueryObjectText())
    return std::wstring();
  return GetText(GetObjectTextId(object));
}

std::wstring LocVocabulary::FindTextId(const std::wstring& text, const std::wstring& languageId) const {
  const std::wstring wanted = tsr::CharConv::ToLower(text);
  // The map is walked in id order, so of several equal texts the one with the smallest id is
  // returned.
  for (const auto& entry : m_texts) {
    const auto language = entry.second.find(languageId);
    if (language != entry.second.end() && tsr::CharConv::ToLower(language->second) == wanted)
      return entry.first;
  }
  return std::wstring();
}

std::vector<std::wstring> LocVocabulary::EnumTextIds() const {
  std::vector<std::wstring> ids;
  ids.reserve(m_texts.size());
  for (const auto& entry : m_texts)
    ids.push_back(entry.first);
  return ids;
}

std::wstring LocVocabulary::GenerateTextId() {
  // Past the largest index the count starts again at the first one free.
  std::wstring id;
  do {
    // The test for the maximum comes before adding, since a signed overflow would be undefined.
    m_lastIndex = m_lastIndex == std::numeric_limits<int>::max() ? 1 : m_lastIndex + 1;
    std::wstring number = std::to_wstring(m_lastIndex);
    // Pads short numbers only: 42 gives "ID00042", while 123456 gives "ID123456".
    if (number.size() < 5)
      number.insert(0, 5 - number.size(), L'0');
    id = L"ID" + number;
  } while (m_texts.count(id) != 0);
  return id;
}

} // namespace DelveCore
