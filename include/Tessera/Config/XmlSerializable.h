#pragma once

#include <Tessera/Config/XmlNode.h>

namespace tsr {

// An object that saves itself into and loads itself from one element.
class XmlSerializable {
public:
  virtual void Save(XmlNode& node) const = 0;
  virtual void Load(const XmlNode& node) = 0;

  // Replaces the element at the path by a new one holding the object.
  static void SaveChild(XmlNode& target, const XmlPath& path, const XmlSerializable& object) {
    target.RemoveChild(path);
    RefCounterPtr<XmlNode> child;
    target.AddChild(path, child);
    object.Save(*child);
  }

  // Throws the invalid-child error when the element is missing.
  static void LoadChild(const XmlNode& source, const XmlPath& path, XmlSerializable& object) {
    RefCounterPtr<XmlNode> child;
    if (!source.GetChild(path, child))
      source.ThrowInvalidChildException(path);
    object.Load(*child);
  }

protected:
  ~XmlSerializable() = default;
};

} // namespace tsr
