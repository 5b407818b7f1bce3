/*
 * Keeps the list of languages, chooses the one to start with and switches between them. The
 * language is held twice: as the stored id in the locale, and as the id in use in the resource
 * loader and the system info. A temporary change touches only the id in use; a lasting one goes on
 * to ApplyTemporaryLanguage, which copies that id into the stored one. Sinks are signalled once
 * the ids are set, the early ones first.
 */
#include <Tessera/Data/Locale.h>

#include <Tessera/Data/PersistLocale.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/SystemInfo.h>
#include <Tessera/Tools/ApplicationStatistics.h>

#include <algorithm>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(Locale)

Locale::Locale() {
  // Created first, so that they outlive the locale.
  SystemInfo::Instance();
  ResourceLoader::Instance();
}

Locale::~Locale() = default;

// The number of languages stands for an id that is not in the list.
int Locale::FindLanguageIndex(const std::string& languageId) const {
  const auto found = std::find(m_languages.begin(), m_languages.end(), languageId);
  return static_cast<int>(found - m_languages.begin());
}

void Locale::GetLanguageSettings(const std::string& languageId, LanguageSettings& settings) const {
  const auto found = m_languageSettings.find(languageId);
  if (found != m_languageSettings.end())
    settings = found->second;
  else
    settings.Clear();
}

void Locale::LoadLanguageSettings(const PersistLocale& persist) {
  for (const auto& id : m_languages) {
    LanguageSettings settings;
    persist.GetLanguageSettings(id, settings);
    m_languageSettings[id] = settings;
  }
}

void Locale::LoadLocale(PersistLocale& persist) {
  persist.LoadLocale(m_languages, m_standardLanguageId, m_selectionEnabled);
  LoadLanguageSettings(persist);

  m_languageSelected = persist.GetSelectedLanguage(m_languageId);
  if (!m_languageSelected) {
    m_languageId = SystemInfo::Instance().GetSystemLocale();
    m_languageSelected = !m_languageId.empty();
  }
  // With selection turned off, the standard language wins even over a saved choice or the system
  // locale.
  if (!m_languageSelected || !m_selectionEnabled)
    m_languageId = m_standardLanguageId;
  const int count = static_cast<int>(m_languages.size());
  if (FindLanguageIndex(m_languageId) == count) {
    // An unlisted id falls back to the standard language, or to the first listed one if the
    // standard is unlisted too. An empty list keeps the standard id, since front() needs an
    // element.
    if (FindLanguageIndex(m_standardLanguageId) < count || m_languages.empty())
      m_languageId = m_standardLanguageId;
    else
      m_languageId = m_languages.front();
  }

  m_languageIdW = CharConv::AToW(m_languageId);
  SetLanguageInUse(m_languageId);
}

void Locale::SetLanguageInUse(const std::string& languageId) {
  ResourceLoader::Instance().SetLanguageId(CharConv::AToW(languageId));
  SystemInfo::Instance().SetSystemLocale(languageId);
}

void Locale::SetLanguageId(const std::string& languageId, bool temporary) {
  std::string candidate = languageId;
  // An unlisted id gives way to the stored language, then to the first in the list; it is used as
  // it stands only when there is neither.
  if (FindLanguageIndex(candidate) == static_cast<int>(m_languages.size())) {
    candidate = m_languageId;
    if (candidate.empty() && !m_languages.empty())
      candidate = m_languages.front();
    else if (candidate.empty())
      candidate = languageId;
  }
  SetLanguageInUse(candidate);
  if (temporary)
    Signal(true);
  else
    ApplyTemporaryLanguage(false);
}

void Locale::ChangeLanguage(int step, bool temporary) {
  if (m_languages.empty())
    return;
  const long long size = static_cast<long long>(m_languages.size());
  // Steps from the language in use, not the stored one, so repeated temporary steps move on. With
  // three languages, index 0 and step -1 give a remainder of -1, which is brought up to 2.
  const long long index = FindLanguageIndex(CharConv::WToA(ResourceLoader::Instance().GetLanguageId()));
  long long next = (index + step) % size;
  if (next < 0)
    next += size;
  SetLanguageId(m_languages[static_cast<std::size_t>(next)], temporary);
}

void Locale::ApplyTemporaryLanguage(bool revert) {
  ResourceLoader& resources = ResourceLoader::Instance();
  if (revert) {
    resources.SetLanguageId(m_languageIdW);
    SystemInfo::Instance().SetSystemLocale(m_languageId);
    Signal(true);
    return;
  }
  // Asking for the stored language again changes nothing, unless none was selected before: then
  // the choice is recorded and signalled even if the id is the same.
  if (m_languageSelected && resources.GetLanguageId() == m_languageIdW)
    return;
  m_languageSelected = true;
  m_languageIdW = resources.GetLanguageId();
  m_languageId = CharConv::WToA(m_languageIdW);
  Signal(false);
}

void Locale::Signal(bool temporary) {
  LogStream(e_LogRecord_Info) << L"Language changed." << L" Id: " << m_languageIdW << L" Temporary: "
                              << (temporary ? L"1" : L"0");
  if (!temporary)
    ApplicationStatistics::LogEvent(L"Language changed", std::vector<std::wstring>{m_languageIdW}, false);
  m_earlyEvents.Signal(&LocaleEventSink::OnLanguageChange, *this, temporary);
  m_events.Signal(&LocaleEventSink::OnLanguageChange, *this, temporary);
}

} // namespace tsr
