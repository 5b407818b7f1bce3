#pragma once
// ".ptc" fixtures made with ptcmake at test time, and a look at an emitter's
// particles through the kit.
#include "Support/TestSupport.h"

#include <MagicKit/MagicKit.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace magictest {

// Writes the description beside the output and runs ptcmake; "" on failure.
inline std::string MakePtc(const mwtest::TempDir& dir, const std::string& name,
                           const std::string& description) {
  const std::string text = dir.File(name + ".txt"), ptc = dir.File(name + ".ptc");
  mwtest::WriteFile(text, description);
  const int status =
      mwtest::RunProgram({mwtest::BuiltPath("ptcmake"), text, ptc}, "", dir.File(name + ".err"));
  EXPECT_EQ(0, status) << mwtest::ReadFile(dir.File(name + ".err"));
  return status == 0 ? ptc : std::string();
}

// Every particle of every type, in the kit's order.
inline std::vector<MAGIC_PARTICLE> Particles(HM_EMITTER emitter) {
  std::vector<MAGIC_PARTICLE> all;
  for (int type = 0; type < Magic_GetParticlesTypeCount(emitter); ++type) {
    Magic_LockParticlesType(emitter, type);
    while (MAGIC_PARTICLE* p = Magic_GetNextParticle())
      all.push_back(*p);
    Magic_UnlockParticlesType();
  }
  return all;
}

inline bool SameBits(const std::vector<MAGIC_PARTICLE>& a, const std::vector<MAGIC_PARTICLE>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

// Saved games (and so the restart files) below a temporary folder.
class SavedGamesHome {
public:
  SavedGamesHome() { setenv("XDG_DATA_HOME", m_dir.Path().c_str(), 1); }
  ~SavedGamesHome() { unsetenv("XDG_DATA_HOME"); }
  const mwtest::TempDir& Dir() const { return m_dir; }

private:
  mwtest::TempDir m_dir;
};

// An emitter of one type whose particles are born every 10 ms and fly right.
inline std::string Emitter(const std::string& name, const std::string& extra, const std::string& frames) {
  return "emitter \"" + name + "\"\n" + extra +
         "  type dots\n    rate 100\n    life 300 100\n    speed 50 20\n    spread 90\n    max 200\n" +
         frames + "  end\nend\n";
}

} // namespace magictest
