#pragma once
#include "Sound.h"

namespace Loom {

// Plays one child of its mixer chosen at random, never the one chosen last when another exists.
class cRandomSelector : public cSound {
public:
  int Play(int64_t mixTime) override;
  int Stop(int64_t mixTime) override;
  void ForgetSound(const cIPatchHolder* gone) override;

  cSound* LastChoice() const { return mpLast; }

private:
  cSound* mpLast = nullptr;
};

} // namespace Loom
