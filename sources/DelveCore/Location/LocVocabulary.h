#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <map>
#include <string>
#include <vector>

namespace DelveCore {

class LocObject;

// The names of the objects in every language, by text id.
class LocVocabulary : public tsr::RefCounter {
public:
  // "text_objects", loaded.
  LocVocabulary();
  // An empty name stands for "text_objects".
  LocVocabulary(const std::wstring& documentName, bool load);
  ~LocVocabulary() override;
  LocVocabulary(const LocVocabulary&) = delete;
  LocVocabulary& operator=(const LocVocabulary&) = delete;

  // A missing document leaves the vocabulary empty.
  void Load();

  // Empty when the id or the language is missing; no other language is tried.
  std::wstring GetText(const std::wstring& textId, const std::wstring& languageId) const;
  // In the locale's current language.
  std::wstring GetText(const std::wstring& textId) const;
  std::wstring GetText(const LocObject& object) const;
  // The smallest text id whose text equals the given one, ignoring case.
  std::wstring FindTextId(const std::wstring& text, const std::wstring& languageId) const;
  std::vector<std::wstring> EnumTextIds() const;

  // The highest number of the "ID" ids seen.
  int GetLastIndex() const { return m_lastIndex; }
  // "ID" and the next number, at least five digits; never an id it holds.
  std::wstring GenerateTextId();

private:
  void UpdateLastIndex(const std::wstring& textId);

  std::map<std::wstring, std::map<std::wstring, std::wstring>> m_texts;
  std::wstring m_documentName;
  int m_lastIndex = 0;
};

} // namespace DelveCore
