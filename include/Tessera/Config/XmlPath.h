#pragma once

#include <string>

namespace tsr {

// Element names separated by "/"; the empty path is the node itself.
class XmlPath {
public:
  XmlPath() = default;
  XmlPath(const std::wstring& path) : m_path(path) {}         // NOLINT: implicit by design
  XmlPath(const wchar_t* path) : m_path(path ? path : L"") {} // NOLINT: implicit by design

  const std::wstring& String() const { return m_path; }
  bool IsEmpty() const { return m_path.empty(); }
  // The text before the first "/".
  std::wstring RootElement() const;
  // The text after the n-th "/"; empty when there are fewer.
  XmlPath SubPath(unsigned n) const;
  // The last n elements, or the whole path when it has fewer.
  XmlPath BackSubPath(unsigned n) const;
  // Without the last n elements; empty when it has no more.
  XmlPath ParentPath(unsigned n) const;
  bool IsEndsWith(const XmlPath& tail) const;

  bool operator==(const XmlPath& other) const { return m_path == other.m_path; }
  bool operator!=(const XmlPath& other) const { return m_path != other.m_path; }
  bool operator<(const XmlPath& other) const { return m_path < other.m_path; }

private:
  std::wstring m_path;
};

} // namespace tsr
