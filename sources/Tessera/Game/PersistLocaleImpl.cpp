/*
 * Supplies the locale code with its languages from the settings node at m_path and with the
 * player's own choice from the player data, which it reads through PersistLocaleSentry.
 */
#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/LanguageSettings.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/PersistLocaleImpl.h>
#include <Tessera/Game/PersistLocaleSentry.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace tsr {

void PersistLocaleImpl::LoadLocale(std::vector<std::string>& languages, std::string& standardLanguage,
                                   bool& selectionEnabled) const {
  RefCounterPtr<SettingsNode> node;
  ResourceLoader::Instance().Settings().GetSettingsNode(m_path, node);
  // Absent entries mean that selection is on, the standard language is EN and the list is empty.
  selectionEnabled = node->Get(L"Active", true);
  standardLanguage = CharConv::WToA(node->GetString(L"StandardLanguage", L"EN"));
  languages.clear();
  StringUtilityT<char>::Tokenize(CharConv::WToA(node->GetString(L"Languages", L"")), languages);
}

bool PersistLocaleImpl::GetSelectedLanguage(std::string& languageId) const {
  const RefCounterPtr<Player> active = PlayerManager::Instance().GetActivePlayer();
  return active && PersistLocaleSentry::GetUserLanguage(*active, languageId);
}

// OnlyCapitals is looked up under the language's own child, for example Settings/EN. The
// conditions run in order, so a missing node or child ends the lookup with false before it is
// used.
void PersistLocaleImpl::GetLanguageSettings(const std::string& languageId, LanguageSettings& settings) const {
  const RefCounterPtr<SettingsNode> node = EasySettings(m_path);
  RefCounterPtr<SettingsNode> language;
  settings.onlyCapitals = node &&
                          node->GetChild(L"Settings/" + CharConv::AToW(languageId), false, language) &&
                          language->Get(L"OnlyCapitals", false);
}

} // namespace tsr
