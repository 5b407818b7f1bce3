#pragma once

#include <cstdint>
#include <string>

namespace tsr {

// Groups of three digits separated by the "framework" text "PointsDivider"
// (a blank when it is missing).
std::wstring IntToStringWithThousandsSeparator(int64_t value);
// The amount put into the "framework" text "Money" (or "${money}") in place
// of "{money}"; showPlus puts "+" before a positive amount.
std::wstring FormatMoney(int64_t amount, bool showPlus);
// Replaces the version placeholders ("{GameMajor}" ...), "<br>" and "</br>".
std::wstring FormatVersionTemplate(const std::wstring& text, int gameMajor, int gameMinor, int gameBuild);

} // namespace tsr
