#pragma once

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Data/PersistLocale.h>

namespace tsr {

// The locale's languages from the settings below a path, and the active
// player's stored language.
class PersistLocaleImpl : public PersistLocale {
public:
  explicit PersistLocaleImpl(const XmlPath& path) : m_path(path) {}
  virtual ~PersistLocaleImpl() = default;

  // Throws when the settings node is missing.
  void LoadLocale(std::vector<std::string>& languages, std::string& standardLanguage,
                  bool& selectionEnabled) const override;
  bool GetSelectedLanguage(std::string& languageId) const override;
  void GetLanguageSettings(const std::string& languageId, LanguageSettings& settings) const override;

private:
  XmlPath m_path;
};

} // namespace tsr
