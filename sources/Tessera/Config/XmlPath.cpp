/*
 * Cuts slash-separated paths by searching for separators, counting elements from the front or from
 * the back; the source path is never changed.
 */
#include <Tessera/Config/XmlPath.h>

#include <algorithm>

namespace tsr {

std::wstring XmlPath::RootElement() const {
  return m_path.substr(0, m_path.find(L'/'));
}

XmlPath XmlPath::SubPath(unsigned n) const {
  std::size_t pos = 0;
  for (unsigned i = 0; i < n; ++i) {
    const std::size_t slash = m_path.find(L'/', pos);
    if (slash == std::wstring::npos)
      return XmlPath();
    pos = slash + 1;
  }
  return XmlPath(m_path.substr(pos));
}

// Keeps the last n elements: "a/b/c" with n = 2 passes the slash at 3, stops at the one at 1 and
// returns "b/c". With fewer than n elements the whole path comes back.
XmlPath XmlPath::BackSubPath(unsigned n) const {
  if (n == 0)
    return XmlPath();
  std::size_t end = m_path.size();
  for (unsigned i = 0; i < n; ++i) {
    if (end == 0)
      return *this;
    const std::size_t slash = m_path.rfind(L'/', end - 1);
    if (slash == std::wstring::npos)
      return *this;
    if (i + 1 == n)
      return XmlPath(m_path.substr(slash + 1));
    end = slash;
  }
  return *this;
}

XmlPath XmlPath::ParentPath(unsigned n) const {
  std::size_t end = m_path.size();
  for (unsigned i = 0; i < n; ++i) {
    if (end == 0)
      return XmlPath();
    const std::size_t slash = m_path.rfind(L'/', end - 1);
    if (slash == std::wstring::npos)
      return XmlPath();
    end = slash;
  }
  return XmlPath(m_path.substr(0, end));
}

bool XmlPath::IsEndsWith(const XmlPath& tail) const {
  // Comparing as many elements as the tail has keeps matches on element borders: "xa/b" does not
  // end with "a/b".
  const auto separators = static_cast<unsigned>(std::count(tail.m_path.begin(), tail.m_path.end(), L'/'));
  return BackSubPath(separators + 1).m_path == tail.m_path;
}

} // namespace tsr
