/*
 * Checks conversions between wide and narrow text, including what comes out when the input cannot
 * be converted, and then the helpers that trim, split, replace and format strings. Most cases sit
 * at an edge: empty text, a repeated separator, or a result longer than its input.
 */
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <gtest/gtest.h>

using tsr::CharConv;
using tsr::StringUtility;
using tsr::WStringUtility;

TEST(CharConv, Utf8RoundTripIncludingAstralCharacters) {
  const std::wstring text = L"A\u00e9\u20ac\U0001F600z";
  const std::string utf8 = CharConv::WToU8(text);
  // One, two, three, four and one bytes for the five characters, 11 in all.
  EXPECT_EQ(utf8, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
  EXPECT_EQ(CharConv::U8ToW(utf8), text);
}

TEST(CharConv, InvalidInputFallsBack) {
  // A lone 0xE9 is not UTF-8: the bytes are widened one by one.
  EXPECT_EQ(CharConv::U8ToW("caf\xE9"), std::wstring(L"caf\u00e9"));
  // Overlong and surrogate encodings are refused as well.
  EXPECT_EQ(CharConv::U8ToW("\xC0\xAF").size(), 2u);
  // These three bytes would encode the surrogate U+D800; being refused, they are widened to three
  // characters.
  EXPECT_EQ(CharConv::U8ToW("\xED\xA0\x80").size(), 3u);
  // A wide text that is not Unicode gives one question mark per character.
  EXPECT_EQ(CharConv::WToU8(std::wstring(L"a") + wchar_t(0xD800) + L"b"), "???");
}

TEST(CharConv, NarrowConversions) {
  std::string ascii;
  // Starts at 1, leaving the null character out.
  for (int c = 1; c < 128; ++c)
    ascii.push_back(static_cast<char>(c));
  const std::wstring wide = CharConv::AToW(ascii);
  ASSERT_EQ(wide.size(), ascii.size());
  for (size_t i = 0; i < ascii.size(); ++i)
    EXPECT_EQ(static_cast<int>(wide[i]), static_cast<int>(ascii[i]));
  // Only the character without a narrow form is replaced, unlike WToU8 above, which gives up on
  // the whole text.
  EXPECT_EQ(CharConv::WToA(L"x\u4e2dy"), "x?y");
}

TEST(CharConv, CaseMappingIsUnicodeAndMayChangeLength) {
  // The sharp s becomes two letters, so the result is one character longer than the input.
  EXPECT_EQ(CharConv::ToUpper(L"stra\u00dfe \u00e9t\u00e9 \u0444"), L"STRASSE \u00c9T\u00c9 \u0424");
  EXPECT_EQ(CharConv::ToLower(L"\u00c9COLE ABC \u0424"), L"\u00e9cole abc \u0444");
}

TEST(StringUtility, Trim) {
  EXPECT_EQ(StringUtility::Trim("  x  ", " "), "x");
  EXPECT_EQ(StringUtility::Trim("   ", " "), "");
  EXPECT_EQ(StringUtility::Trim("", " "), "");
  EXPECT_EQ(WStringUtility::Trim(L"\t a b\n", L" \t\n"), L"a b");
}

TEST(StringUtility, Tokenize) {
  struct Case {
    std::string text;
    std::vector<std::string> parts;
  };
  // Parts are trimmed, and an empty one is kept at the start or in the middle but dropped after a
  // final comma: "a, b,,c," gives four parts, not five.
  const Case cases[] = {
      {"a, b,,c,", {"a", "b", "", "c"}}, {",a", {"", "a"}}, {"", {}}, {"single", {"single"}},
      {" x , y ", {"x", "y"}},
  };
  for (const auto& c : cases) {
    // Tokenize appends, so what the vector already held must remain in front.
    std::vector<std::string> parts{"kept"};
    StringUtility::Tokenize(c.text, parts);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.parts.begin(), c.parts.end());
    EXPECT_EQ(parts, expected) << c.text;
  }
}

TEST(StringUtility, Replace) {
  std::string text = "aaa";
  // The inserted text is not searched again; each "a" is doubled once, turning three letters into
  // six.
  StringUtility::ReplaceSubString(text, "a", "aa");
  EXPECT_EQ(text, "aaaaaa");

  std::wstring w = L"one two one";
  // Searching from 1 passes over the "one" at 0 and finds the one at 8. The result, 9, is the
  // position just behind the one-character replacement, from which a caller can search on.
  EXPECT_EQ(WStringUtility::ReplaceOneSubString(1, w, L"one", L"1"), 9u);
  EXPECT_EQ(w, L"one two 1");
  EXPECT_EQ(WStringUtility::ReplaceOneSubString(9, w, L"one", L"1"), std::wstring::npos);
  EXPECT_EQ(w, L"one two 1");
}

TEST(StringUtility, IntToStringGroupsDigits) {
  struct Case {
    int64_t value;
    const wchar_t* separator;
    const wchar_t* text;
  };
  // -999 must not get a separator right after its sign, 1005 must keep the zeros of its last
  // group, and INT64_MIN has no positive counterpart in int64_t.
  const Case cases[] = {
      {-1234567, L",", L"-1,234,567"},
      {1005, L" ", L"1 005"},
      {999, L",", L"999"},
      {0, L",", L"0"},
      {-999, L",", L"-999"},
      {1000000, L".", L"1.000.000"},
      {INT64_MIN, L",", L"-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WStringUtility::IntToString(c.value, c.separator), c.text);
}

TEST(StringUtility, CommaListAndFormatString) {
  std::wstring out = L"old";
  // An empty list still overwrites the output, so "old" must be gone.
  WStringUtility::MakeCommaList({}, out);
  EXPECT_EQ(out, L"");
  WStringUtility::MakeCommaList({L"a", L"b c"}, out);
  EXPECT_EQ(out, L"a,b c");
  EXPECT_EQ(tsr::FormatString(7, L" / ", 12), L"7 / 12");
}
