#pragma once

#include <Tessera/Data/LanguageSettings.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <map>
#include <string>
#include <vector>

namespace tsr {

class Locale;
class PersistLocale;

class LocaleEventSink {
public:
  // temporary: the change is not committed (browsing or a revert).
  virtual void OnLanguageChange(Locale& locale, bool temporary) = 0;

protected:
  ~LocaleEventSink() = default;
};

// The languages the game offers and the one in use. The stored language is
// the committed choice; the language in use is the resource loader's, which
// differs from it only while a temporary change is pending.
class Locale : public FrameworkSingleton {
public:
  static Locale& Instance();
  Locale();
  ~Locale() override;

  // The early source is called first on every change (for caches that must
  // drop language-dependent data before anything reloads).
  const EventSourceT<LocaleEventSink>& GetEventSource(bool early) const {
    return early ? m_earlyEvents : m_events;
  }

  const std::string& GetLanguageId() const { return m_languageId; }
  const std::wstring& GetLanguageIdW() const { return m_languageIdW; }
  bool IsLanguageSelected() const { return m_languageSelected; }
  bool IsLanguageSelectionActive() const { return m_selectionEnabled && m_languages.size() >= 2; }
  // The list's size when the id is not listed.
  int FindLanguageIndex(const std::string& languageId) const;
  void GetLanguageSettings(const std::string& languageId, LanguageSettings& settings) const;

  void LoadLocale(PersistLocale& persist);
  void SetLanguageId(const std::string& languageId, bool temporary);
  void ChangeLanguage(int step, bool temporary);
  // revert: back to the stored language; otherwise the language in use is committed.
  void ApplyTemporaryLanguage(bool revert);

private:
  void LoadLanguageSettings(const PersistLocale& persist);
  void Signal(bool temporary);
  void SetLanguageInUse(const std::string& languageId);

  std::string m_languageId;
  std::wstring m_languageIdW;
  std::string m_standardLanguageId;
  std::vector<std::string> m_languages;
  bool m_selectionEnabled = false;
  bool m_languageSelected = false;
  std::map<std::string, LanguageSettings> m_languageSettings;
  EventSourceT<LocaleEventSink> m_earlyEvents;
  EventSourceT<LocaleEventSink> m_events;
};

} // namespace tsr
