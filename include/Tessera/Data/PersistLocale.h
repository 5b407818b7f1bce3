#pragma once

#include <Tessera/Data/LanguageSettings.h>

#include <string>
#include <vector>

namespace tsr {

// Where the locale's configuration and the user's choice come from.
class PersistLocale {
public:
  virtual void LoadLocale(std::vector<std::string>& languages, std::string& standardLanguage,
                          bool& selectionEnabled) const = 0;
  // False when the user has not chosen a language yet.
  virtual bool GetSelectedLanguage(std::string& languageId) const = 0;
  virtual void GetLanguageSettings(const std::string& languageId, LanguageSettings& settings) const = 0;

protected:
  ~PersistLocale() = default;
};

namespace impl {

// A program with exactly one language.
class PersistLocaleSingleLanguageImpl : public PersistLocale {
public:
  explicit PersistLocaleSingleLanguageImpl(const std::string& languageId) : m_languageId(languageId) {}
  void LoadLocale(std::vector<std::string>& languages, std::string& standardLanguage,
                  bool& selectionEnabled) const override;
  bool GetSelectedLanguage(std::string& languageId) const override;
  void GetLanguageSettings(const std::string& languageId, LanguageSettings& settings) const override;

private:
  std::string m_languageId;
};

} // namespace impl

} // namespace tsr
