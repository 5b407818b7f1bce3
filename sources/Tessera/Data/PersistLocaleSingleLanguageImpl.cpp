/*
 * Serves a locale that has one fixed language. The id is added to the list and made the standard;
 * with selection off and no selected language reported, Locale::LoadLocale settles on that id
 * whatever the system locale is.
 */
#include <Tessera/Data/PersistLocale.h>

namespace tsr::impl {

void PersistLocaleSingleLanguageImpl::LoadLocale(std::vector<std::string>& languages,
                                                 std::string& standardLanguage,
                                                 bool& selectionEnabled) const {
  languages.push_back(m_languageId);
  standardLanguage = m_languageId;
  selectionEnabled = false;
}

bool PersistLocaleSingleLanguageImpl::GetSelectedLanguage(std::string&) const {
  return false;
}

void PersistLocaleSingleLanguageImpl::GetLanguageSettings(const std::string&,
                                                          LanguageSettings& settings) const {
  settings.Clear();
}

} // namespace tsr::impl
