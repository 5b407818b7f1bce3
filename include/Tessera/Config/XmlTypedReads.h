#pragma once

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Config/XmlValue.h>

#include <string>

namespace tsr {

// Typed reads over a node's text reads. Node provides GetString(path,
// default, missing), GetExistingString(path) and ThrowInvalidChildException.
template <class Node> class XmlTypedReadsT {
public:
  // The value at the path, or the default when it is missing or does not
  // convert (missing then reports true).
  template <class T> T Get(const XmlPath& path, const T& defaultValue, bool* missing = nullptr) const {
    bool absent = false;
    const std::wstring text = Self().GetString(path, std::wstring(), &absent);
    T value = defaultValue;
    const bool ok = !absent && FromXml(text, value);
    if (missing)
      *missing = !ok;
    return ok ? value : defaultValue;
  }

  // The value at the path; throws when it is missing or does not convert.
  template <class T> T GetExisting(const XmlPath& path) const {
    T value{};
    if (!FromXml(Self().GetExistingString(path), value))
      Self().ThrowInvalidChildException(path);
    return value;
  }

private:
  const Node& Self() const { return static_cast<const Node&>(*this); }
};

} // namespace tsr
