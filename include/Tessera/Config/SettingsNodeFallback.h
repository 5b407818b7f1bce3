#pragma once

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <map>
#include <string>

namespace tsr {

class SettingsNode;

// Answers for values missing from every data node of a settings node.
class SettingsNodeFallback : public RefCounter {
public:
  virtual bool GetFallbackString(const SettingsNode& node, const XmlPath& path, std::wstring& text) const = 0;

  void SetOwner(const SettingsNode* owner) { m_owner = owner; }
  const SettingsNode* GetOwner() const { return m_owner; }

private:
  const SettingsNode* m_owner = nullptr;
};

// Fixed texts by path; answers only the node it is installed on. A path
// holding "{os}" is looked up in its platform form first.
class SettingsNodeSimpleFallback : public SettingsNodeFallback {
public:
  SettingsNodeSimpleFallback() = default;
  SettingsNodeSimpleFallback(const std::wstring& path, const std::wstring& text) { AddFallback(path, text); }

  void AddFallback(const std::wstring& path, const std::wstring& text) { m_texts[path] = text; }
  bool GetFallbackString(const SettingsNode& node, const XmlPath& path, std::wstring& text) const override;

private:
  std::map<std::wstring, std::wstring> m_texts;
};

} // namespace tsr
