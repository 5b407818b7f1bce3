#pragma once

#include <string>

namespace DelveCore {

class LocObject;

// What a hidden-object task asks for: every object with a text id, or one
// object by its extract id.
class SearchId {
public:
  enum e_IdType { e_IdType_Text = 0, e_IdType_Extract = 1 };

  explicit SearchId(const std::wstring& textId);
  explicit SearchId(int extractId);
  SearchId(const SearchId&) = default;
  SearchId& operator=(const SearchId&) = default;

  e_IdType GetIdType() const { return m_type; }
  bool GetTextId(std::wstring& id) const;
  bool GetExtractId(int& id) const;
  bool operator==(const SearchId& other) const;
  bool operator!=(const SearchId& other) const { return !(*this == other); }
  // By the object's text id, or by its extract id.
  bool TestObject(const LocObject& object) const;

  // The text id, or "~" and the extract id.
  std::wstring ToString() const;
  static SearchId FromString(const std::wstring& text);

private:
  e_IdType m_type;
  std::wstring m_textId;
  int m_extractId = 0;
};

} // namespace DelveCore
