/*
 * Formats numbers and money with patterns from the framework text table, and fills version
 * templates handed in by the caller. The table is fetched through the current text loader on each
 * call, so results follow the selected language.
 */
#include <Tessera/Data/TextUtility.h>

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace tsr {

namespace {

// The found flag decides, because on a miss GetText returns the id between question marks, not an
// empty text.
std::wstring FrameworkText(const wchar_t* id, const wchar_t* fallback) {
  bool found = false;
  std::wstring text = TextResourceLoader::Current().Framework().GetText(id, &found);
  return found ? text : fallback;
}

void ReplaceAll(std::wstring& text, const wchar_t* search, const std::wstring& replacement) {
  WStringUtility::ReplaceSubString(text, search, replacement);
}

} // namespace

std::wstring IntToStringWithThousandsSeparator(int64_t value) {
  return WStringUtility::IntToString(value, FrameworkText(c_TextId_PointsDivider, L" "));
}

std::wstring FormatMoney(int64_t amount, bool showPlus) {
  std::wstring number = IntToStringWithThousandsSeparator(amount);
  // Zero gets no plus. With the fallback template, 500 becomes "+500" and then "$+500"; a negative
  // amount keeps the minus sign of the number.
  if (showPlus && amount > 0)
    number.insert(0, 1, L'+');
  std::wstring text = FrameworkText(c_TextId_MoneyTemplate, L"${money}");
  ReplaceAll(text, L"{money}", number);
  return text;
}

std::wstring FormatVersionTemplate(const std::wstring& text, int gameMajor, int gameMinor, int gameBuild) {
  std::wstring result = text;
  ReplaceAll(result, L"{GameMajor}", std::to_wstring(gameMajor));
  ReplaceAll(result, L"{GameMinor}", std::to_wstring(gameMinor));
  ReplaceAll(result, L"{GameBuild}", std::to_wstring(gameBuild));
  // Framework version and system name are fixed text and have to be edited here when they change.
  ReplaceAll(result, L"{FrameworkMajor}", L"1");
  ReplaceAll(result, L"{FrameworkMinor}", L"2");
  ReplaceAll(result, L"{FrameworkBuild}", L"0");
  ReplaceAll(result, L"{SystemExtension}", L"Mac");
  // The data loader is asked only when the version is wanted.
  if (result.find(L"{ResourceVersion}") != std::wstring::npos)
    ReplaceAll(result, L"{ResourceVersion}",
               std::to_wstring(ResourceLoader::Instance().Data().GetResourceVersion()));
  ReplaceAll(result, L"<br>", L"\n");
  ReplaceAll(result, L"</br>", L"");
  return result;
}

} // namespace tsr
