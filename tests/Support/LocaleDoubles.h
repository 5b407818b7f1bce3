/*
 * Answers language queries with fixed values, so that code using a PersistLocale needs no stored
 * settings.
 */
#pragma once

#include <Tessera/Data/PersistLocale.h>

#include <string>
#include <vector>

namespace mwtest {

// The languages EN (standard, chosen) and DE, selection enabled.
class TwoLanguages : public tsr::PersistLocale {
public:
  void LoadLocale(std::vector<std::string>& languages, std::string& standard, bool& enabled) const override {
    languages = {"EN", "DE"};
    standard = "EN";
    enabled = true;
  }
  bool GetSelectedLanguage(std::string& id) const override {
    id = "EN";
    return true;
  }
  // Writes nothing, so the caller's settings stay as they were for either language.
  void GetLanguageSettings(const std::string&, tsr::LanguageSettings&) const override {}
};

} // namespace mwtest
