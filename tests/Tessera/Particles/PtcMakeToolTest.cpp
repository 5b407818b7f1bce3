// ptcmake: descriptions in, ".ptc" files out, and the dump of what they hold.
#include "MagicTestSupport.h"

using namespace magictest;

namespace {

// The fractions, such as 12.5, -30.25 and 9.75, are exact in binary and so can come back as the
// same text. The seed is above the signed 32-bit maximum of 2147483647 but fits unsigned, and
// 16384 is the longest frame side accepted. The empty emitter at the end is there to show the
// defaults.
const char* const c_Description = R"(# two folders deep
folder "a b"
  folder inner
    emitter "Deep One"
      loop forever
      interpolation off
      seed 4000000000
      step 12.5
      duration 3000
      interval1 250
      direction -30.25
      type glow
        blend additive
        rate 33.5
        life 700 50
        speed -12 3
        spread 45
        max 77
        size 0:4 0.5:9.75 1:2
        color 0:0a0b0c 1:ffffff
        alpha 0:0.5 1:0
        frame solid 3 2 11223344
        frame file "pics/spark.png" 7 9
        frame none 16384 1
      end
    end
  end
end
emitter Plain
end
)";

// Makes a file, dumps it and looks for fragments of the dump. The indentation and line ends inside
// the fragments matter: they pin how deep an entry is nested and that nothing follows the value.
// The dump is not a copy of the description: names come back quoted, and the solid frame returns
// as an embedded picture called "solid.png", its dump line checked only up to the bracket. For the
// empty emitter the dump spells out the defaults, loop once and interpolation on.
TEST(PtcMakeTool, FilesLoadBackToTheSameValues) {
  mwtest::TempDir dir;
  const std::string ptc = MakePtc(dir, "deep", c_Description);
  ASSERT_FALSE(ptc.empty());
  const std::string out = dir.File("dump.txt");
  ASSERT_EQ(0, mwtest::RunProgram({mwtest::BuiltPath("ptcmake"), "--dump", ptc}, out));
  const std::string dump = mwtest::ReadFile(out);
  for (const char* line : {"folder \"a b\"\n  folder \"inner\"\n    emitter \"Deep One\"\n",
                           "      loop forever\n",
                           "      interpolation off\n",
                           "      seed 4000000000\n",
                           "      step 12.5\n",
                           "      interval1 250\n",
                           "      direction -30.25\n",
                           "        blend additive\n",
                           "        rate 33.5\n",
                           "        life 700 50\n",
                           "        speed -12 3\n",
                           "        spread 45\n",
                           "        max 77\n",
                           "        size 0:4 0.5:9.75 1:2\n",
                           "        color 0:0a0b0c 1:ffffff\n",
                           "        alpha 0:0.5 1:0\n",
                           "        frame embedded \"solid.png\" 3 2 (",
                           "        frame file \"pics/spark.png\" 7 9\n",
                           "        frame none 16384 1\n",
                           "emitter \"Plain\"\n  loop once\n  interpolation on\n"})
    EXPECT_NE(std::string::npos, dump.find(line)) << line << "\n--- in ---\n" << dump;
}

TEST(PtcMakeTool, BadDescriptionsAndFilesAreRefusedWithTheirPlace) {
  mwtest::TempDir dir;
  const struct {
    std::string text;
    // Looked for anywhere in the error output, so a row may give just the start of a message, as
    // the one about decoding does.
    const char* message;
  } cases[] = {
      {"emitter x\n  loop sometimes\nend\n", "line 2: loop is once, loop or forever"},
      {"emitter x\n  type t\n    frame none 16385 4\n  end\nend\n",
       "line 3: a frame is 1 to 16384 pixels a side"},
      {"folder ..\nend\n", "line 1: bad folder name"},
      {"emitter x\n  type t\n    frame file ../up.png 4 4\n  end\nend\n",
       "line 3: a frame file is named relative to the textures, without \"..\": '../up.png'"},
      {"emitter x\n  type t\n    frame file /abs.png 4 4\n  end\nend\n",
       "line 3: a frame file is named relative to the textures, without \"..\": '/abs.png'"},
      {"emitter x\n", "missing 'end'"},
      {"emitter x\n  step 0\nend\n", "line 1: emitter 'x': value out of range: step"},
      {"emitter x\n  duration 500\n  interval1 600\nend\n",
       "line 1: emitter 'x': value out of range: first interval"},
      {"emitter x\n  type t\n    life 0\n  end\nend\n", "line 2: type 't': value out of range: life"},
      {"emitter x\n  type t\n    size 0.5:1 0.2:3\n  end\nend\n",
       "line 2: type 't': value out of range: ramp time"},
      {"emitter x\n  type t\n    max 40000\n  end\n  type u\n    max 40000\n  end\nend\n",
       "line 1: emitter 'x': too many particles"},
      {"emitter \"\"\nend\n", "line 1: emitter '': emitter without a name"},
      {"sparkle\n", "line 1: unknown entry 'sparkle'"},
      {"emitter x\n  type t\n    frame cut.bin\n  end\nend\n",
       "line 3: 'cut.bin': the game reads an embedded picture by its name, which must end in \".png\""},
      {"emitter x\n  type t\n    frame cut.png\n  end\nend\n", "line 3: 'cut.png' does not decode: "},
  };
  // A picture whose header alone is there: 4 x 4, no pixel data.
  const std::string cut =
      std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x04\x08\x06\0\0\0", 29) +
      std::string("\xa9\xf1\x9e\x7e", 4);
  // Both files hold the same bytes and differ only in name. "cut.bin" is refused for its ending,
  // which shows that the name is judged before the picture is decoded; "cut.png" passes that check
  // and fails at decoding. They lie beside bad.txt, under the bare names the last two rows use.
  mwtest::WriteFile(dir.File("cut.bin"), cut);
  mwtest::WriteFile(dir.File("cut.png"), cut);
  for (const auto& c : cases) {
    // Each row overwrites the same description and error file, so the message must be read before
    // the next run.
    mwtest::WriteFile(dir.File("bad.txt"), c.text);
    EXPECT_EQ(1, mwtest::RunProgram({mwtest::BuiltPath("ptcmake"), dir.File("bad.txt"), dir.File("bad.ptc")},
                                    "", dir.File("err.txt")));
    EXPECT_NE(std::string::npos, mwtest::ReadFile(dir.File("err.txt")).find(c.message)) << c.text;
  }
  // Dumping an unreadable file ends with status 1, like a bad description. Status 2 is kept apart
  // for a call without the needed arguments, so a caller can tell wrong usage from wrong input.
  mwtest::WriteFile(dir.File("junk.ptc"), "MPTC not really");
  EXPECT_EQ(1, mwtest::RunProgram({mwtest::BuiltPath("ptcmake"), "--dump", dir.File("junk.ptc")}, "",
                                  dir.File("err.txt")));
  EXPECT_EQ(2, mwtest::RunProgram({mwtest::BuiltPath("ptcmake")}, "", dir.File("err.txt")));
}

} // namespace
