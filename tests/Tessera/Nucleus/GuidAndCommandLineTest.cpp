/*
 * Checks the text form and ordering of Guids, and how a command line is shared out between named
 * options and positional parameters. Options and parameters are tied to a parser when constructed,
 * so they have to exist before Parse runs, and the results are then read from those same objects.
 */
#include <Tessera/Nucleus/CommandLine.h>
#include <Tessera/Nucleus/Guid.h>

#include <gtest/gtest.h>

using tsr::Guid;
using tsr::GuidFactory;

TEST(Guid, FormatsAndParsesBack) {
  auto& factory = GuidFactory::Instance();
  Guid null;
  EXPECT_EQ(factory.CreateGuidString(null), L"00000000-0000-0000-0000-000000000000");

  const Guid a = factory.GenerateNewGuid();
  const Guid b = factory.GenerateNewGuid();
  EXPECT_NE(a, b);
  const std::wstring text = factory.CreateGuidString(a);
  // 32 hex digits and 4 hyphens; the next check shows that letters are written in upper case,
  // although parsing takes lower case too.
  EXPECT_EQ(text.size(), 36u);
  EXPECT_EQ(text.find_first_of(L"abcdef"), std::wstring::npos);
  Guid parsed;
  ASSERT_TRUE(factory.ParseGuidString(text, parsed));
  EXPECT_EQ(parsed, a);

  Guid lower;
  ASSERT_TRUE(factory.ParseGuidString(L"0123abcd-0000-0000-0000-0000000000ff", lower));
  // Bytes are stored in the order of the text: the leading "01" is byte 0 and the final "ff" byte
  // 15.
  EXPECT_EQ(lower.GetBytes()[0], 0x01);
  EXPECT_EQ(lower.GetBytes()[15], 0xff);
}

TEST(Guid, RejectsNonGuidsAndKeepsTheValue) {
  auto& factory = GuidFactory::Instance();
  const Guid original = factory.GenerateNewGuid();
  for (const wchar_t* bad : {L"", L"not a guid", L"0123abcd-0000-0000-0000-0000000000fg",
                             L"{0123abcd-0000-0000-0000-0000000000ff}"}) {
    Guid g = original;
    EXPECT_FALSE(factory.ParseGuidString(bad, g)) << bad;
    EXPECT_EQ(g, original);
  }
}

TEST(Guid, OrderIsBytewise) {
  Guid a, b;
  b.GetBytes()[15] = 1;
  EXPECT_NE(a, b);
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  // Byte 0 outweighs byte 15, so a is now the larger although b's last byte is 1.
  a.GetBytes()[0] = 1;
  EXPECT_TRUE(b < a);
}

namespace {
void Parse(tsr::CommandLineParser& parser, std::vector<const char*> args) {
  // Stands for the program name in argv[0], which the parser does not hand to a parameter.
  args.insert(args.begin(), "game");
  parser.ParseCommandLine(static_cast<int>(args.size()), args.data());
}
} // namespace

TEST(CommandLine, FlagsMatchEitherPrefixInAnyCase) {
  for (const char* arg : {"/DEBUG", "-debug", "/Debug"}) {
    tsr::CommandLineParser parser;
    tsr::CommandLineOption debug(parser, "debug", false);
    Parse(parser, {arg});
    EXPECT_TRUE(debug.IsSpecified()) << arg;
  }
  tsr::CommandLineParser parser;
  tsr::CommandLineOption debug(parser, "debug", false);
  tsr::CommandLineOption low(parser, "lowperformance", false);
  // Only one dash counts as the prefix, so "--debug" does not match the option "debug".
  Parse(parser, {"--debug", "-LOWPERFORMANCE"});
  EXPECT_FALSE(debug);
  EXPECT_TRUE(low);
}

TEST(CommandLine, ValuesAndParameters) {
  tsr::CommandLineParser parser;
  tsr::CommandLineOption debug(parser, "debug", false);
  tsr::CommandLineOption out(parser, "out", true);
  tsr::CommandLineOption empty(parser, "empty", true);
  tsr::CommandLineOption bare(parser, "bare", true);
  tsr::CommandLineParameter first(parser), second(parser);
  // debug takes no value, so "/debug=1" does not match and becomes the first parameter. "/out:a=b"
  // is cut at its first separator, and the later "/out=again" does not change it. "/bare" lacks
  // the value its option needs and becomes the second parameter.
  Parse(parser, {"/debug=1", "/out:a=b", "/empty=", "/bare", "/out=again", "extra"});
  EXPECT_FALSE(debug.IsSpecified());
  EXPECT_EQ(first.GetValue(), "/debug=1");
  EXPECT_EQ(out.GetValue(), "a=b");
  EXPECT_TRUE(empty.IsSpecified());
  EXPECT_EQ(empty.GetValue(), "");
  EXPECT_FALSE(bare.IsSpecified());
  EXPECT_EQ(second.GetValue(), "/bare"); // surplus arguments are ignored
  parser.Clear();
  EXPECT_FALSE(out.IsSpecified());
  EXPECT_EQ(out.GetValue(), "");
}
