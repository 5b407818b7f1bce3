/*
 * Pins down which texts make a resource locator and what its parts and wildcards turn into. A
 * locator is a package, a slash and a file path, or else an existing path from the root. The rules
 * are applied when the object is constructed, so replacing {os} or {lng} runs the result through
 * the same rules and throws if it breaks them. The language test also touches the shared resource
 * loader and puts its language back.
 */
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Nucleus/Exception.h>

#include "Support/TestSupport.h"

#include <gtest/gtest.h>

using tsr::ResourceLocator;

namespace {

// Turns both outcomes into text, so one comparison checks that a locator was refused and with
// which message.
std::wstring Rejection(const std::wstring& text) {
  try {
    ResourceLocator locator(text);
  } catch (const tsr::Exception& e) {
    return e.GetText();
  }
  return L"accepted";
}

} // namespace

TEST(ResourceLocator, ComparesCaseInsensitivelyAndKeepsCase) {
  const ResourceLocator upper(L"XML/Framework.XML");
  EXPECT_EQ(upper, ResourceLocator(L"xml/framework.xml"));
  // Equal locators must not order before each other, or sorted containers would keep both
  // spellings as separate keys.
  EXPECT_FALSE(upper < ResourceLocator(L"xml/framework.xml"));
  EXPECT_EQ(upper.GetPackageName(), L"XML");
  EXPECT_EQ(upper.GetFilePath(), L"Framework.XML");
  EXPECT_EQ(upper.GetString(), L"XML/Framework.XML");
  EXPECT_EQ(upper.GetCanonicalString(), L"xml/framework.xml");
  EXPECT_FALSE(upper.IsAbsolutePath());
  // Case is ignored while ordering: 'b' comes before 'c'. Comparing raw characters would put "A/C"
  // first, since 'A' is 65 and 'a' is 97.
  EXPECT_LT(ResourceLocator(L"a/b").Compare(ResourceLocator(L"A/C")), 0);
  // Only the first slash separates the package; the later ones belong to the file path.
  EXPECT_EQ(ResourceLocator(L"gfx/sub/deep/x.png").GetFilePath(), L"sub/deep/x.png");
}

TEST(ResourceLocator, RejectsEverythingOutsideTheRules) {
  // The list covers a missing package, empty parts, "." and ".." as parts, spaces at the ends of a
  // part, and backslashes. A leading slash doesn't help unless the path is accepted as an existing
  // one.
  for (const wchar_t* text : {L"framework.xml", L"/xml/a.png", L"xml/", L"xml//a.png", L"xml/./a.png",
                              L"xml/ a.png", L"xml/a.png ", L"xml\\a.png", L"", L"../etc/passwd",
                              L"xml/../../etc/passwd", L"xml/..", L"./xml/a", L"/", L"/tmp/../"}) {
    EXPECT_EQ(Rejection(text),
              L"Specified resource locator string has bad format \"" + std::wstring(text) + L"\".")
        << text;
    // The check without an exception has to agree with the constructor for each text.
    EXPECT_FALSE(ResourceLocator::IsValidLocatorString(text)) << text;
  }
  // Judges a single name, so no package is needed here, while "framework.xml" as a whole locator
  // is refused.
  EXPECT_TRUE(ResourceLocator::IsValidLocatorName(L"logo.png"));
  EXPECT_FALSE(ResourceLocator::IsValidLocatorName(L".."));
  EXPECT_FALSE(ResourceLocator::IsValidLocatorName(L" a"));
}

TEST(ResourceLocator, DotsInsideNamesAreAccepted) {
  // Only a part that is exactly "." or ".." is refused. Dots at the start, middle or end of a
  // longer name are ordinary characters, and so is "...".
  for (const wchar_t* text : {L"gfx/Level 1...png", L"a..b/c", L"xml/a..b/c", L"gfx/..hidden",
                              L"gfx/x../y...", L"gfx/.png", L"...x/a"}) {
    EXPECT_EQ(Rejection(text), L"accepted") << text;
    EXPECT_TRUE(ResourceLocator::IsValidLocatorString(text)) << text;
  }
  EXPECT_TRUE(ResourceLocator::IsValidLocatorName(L"a..b"));
  EXPECT_TRUE(ResourceLocator::IsValidLocatorName(L"..."));
  EXPECT_FALSE(ResourceLocator::IsValidLocatorName(L"."));
}

TEST(ResourceLocator, AbsoluteOnlyForExistingPathsFromTheRoot) {
  mwtest::TempDir dir;
  mwtest::WriteFile(dir.File("pic.png"), "x");
  // The leading slash is accepted because the file was written just before. The whole path becomes
  // the file path and the package stays empty.
  const ResourceLocator absolute(dir.WPath() + L"/pic.png");
  EXPECT_TRUE(absolute.IsAbsolutePath());
  EXPECT_EQ(absolute.GetPackageName(), L"");
  EXPECT_EQ(absolute.GetFilePath(), dir.WPath() + L"/pic.png");
  EXPECT_FALSE(absolute.IsPlatformSpecific());
  EXPECT_FALSE(absolute.IsLocalized());

  // A relative text is never taken as a file path, even when it exists.
  EXPECT_EQ(Rejection(L"pic.png"), L"Specified resource locator string has bad format \"pic.png\".");
}

TEST(ResourceLocator, PlatformForms) {
  const ResourceLocator logo(L"gfx/logo{os}.png");
  EXPECT_TRUE(logo.IsPlatformSpecific());
  // The replacement brings its own underscore: "logo{os}.png" becomes "logo_PC.png". The
  // expectation holds where PlatformId() is the PC platform.
  EXPECT_EQ(logo.PlatformSpecific(tsr::PlatformId()).GetString(), L"gfx/logo_PC.png");
  EXPECT_EQ(logo.PlatformSpecific(tsr::e_Platform_iOS).GetString(), L"gfx/logo_iOS.png");
  EXPECT_EQ(logo.PlatformIndepenent().GetString(), L"gfx/logo.png");
  EXPECT_EQ(ResourceLocator(L"gfx/a{os}/b{os}.png").PlatformSpecific(tsr::PlatformId()).GetString(),
            L"gfx/a_PC/b_PC.png");
  EXPECT_FALSE(ResourceLocator(L"gfx/logo.png").IsPlatformSpecific());
  // Taking the wildcard out leaves "gfx//a.png", whose empty middle part is refused.
  EXPECT_THROW(ResourceLocator(L"gfx/{os}/a.png").PlatformIndepenent(), tsr::Exception);

  EXPECT_EQ(tsr::PlatformIdString(tsr::e_Platform_iOS), L"iOS");
  EXPECT_EQ(tsr::PlatformIdString(tsr::e_Platform_PC), L"PC");
  // A value that isn't one of the named platforms falls back to the PC form.
  EXPECT_EQ(tsr::PlatformIdString(static_cast<tsr::e_Platform>(7)), L"PC");
  EXPECT_EQ(tsr::PlatformWildcard::Replace(std::string("a{os}{os}"), tsr::e_Platform_PC), "a_PC_PC");
  EXPECT_EQ(tsr::PlatformWildcard::Remove(std::wstring(L"{os}x{os}")), L"x");
}

TEST(ResourceLocator, LanguageForms) {
  const ResourceLocator intro(L"text/{lng}/intro.txt");
  EXPECT_TRUE(intro.IsLocalized());
  EXPECT_EQ(intro.Localize(L"en").GetString(), L"text/en/intro.txt");
  // A language id cannot lead the locator out of its package.
  EXPECT_THROW(intro.Localize(L".."), tsr::Exception);
  // The result would be "text/../../x/intro.txt", which fails the rule against ".." parts.
  EXPECT_THROW(intro.Localize(L"../../x"), tsr::Exception);

  // The empty id stands for the language in use.
  tsr::ResourceLoader& loader = tsr::ResourceLoader::Instance();
  // The loader is shared by the whole process, so the language is saved here and set again below.
  const std::wstring previous = loader.GetLanguageId();
  loader.SetLanguageId(L"DE");
  EXPECT_EQ(intro.Localize(L"").GetString(), L"text/DE/intro.txt");
  loader.SetLanguageId(previous);
  // Without {lng} in the text the id has no effect.
  EXPECT_EQ(ResourceLocator(L"text/plain.txt").Localize(L"fr").GetString(), L"text/plain.txt");
}
