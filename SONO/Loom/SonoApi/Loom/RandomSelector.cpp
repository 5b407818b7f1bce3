/*
 * Plays one randomly picked child of a mixer and avoids repeating the previous pick. Play stores
 * its pick in mpLast and leaves it out of the next draw; ForgetSound clears it, so that neither
 * Play nor LastChoice keeps using a sound that is gone.
 */
#include "RandomSelector.h"

#include <algorithm>
#include <vector>

#include "LoomStatus.h"
#include "Mixer.h"
#include "Utility.h"

namespace Loom {

void cRandomSelector::ForgetSound(const cIPatchHolder* gone) {
  cSound::ForgetSound(gone);
  if (mpLast == gone)
    mpLast = nullptr;
}

int cRandomSelector::Play(int64_t mixTime) {
  if (!mEnabled) {
    cSound::Play(mixTime);
    return kOk;
  }
  const cMixer* mixer = dynamic_cast<const cMixer*>(mpChild);
  if (!mixer || mixer->Children().empty())
    return kOk;
  // The distinct children other than the last choice; any child when there is no other.
  std::vector<cSound*> distinct;
  // A child listed twice gets no better odds: A, A, B becomes A, B, and each has the same share of
  // the first draw.
  for (cSound* child : mixer->Children())
    if (std::find(distinct.begin(), distinct.end(), child) == distinct.end())
      distinct.push_back(child);
  std::vector<cSound*> candidates;
  for (cSound* child : distinct)
    if (child != mpLast)
      candidates.push_back(child);
  // Reached when the last pick is the only distinct child, which is then picked again. As the
  // mixer has at least one child, the modulus below cannot be zero.
  if (candidates.empty())
    candidates = distinct;
  cSound* choice = candidates[Rand() % candidates.size()];
  mpLast = choice;
  // A pick that is already playing is left running, yet it still counts as the last choice.
  if (!choice->IsPlaying())
    choice->Play(mixTime);
  return kOk;
}

int cRandomSelector::Stop(int64_t mixTime) {
  return cSound::Stop(mixTime);
}

} // namespace Loom
