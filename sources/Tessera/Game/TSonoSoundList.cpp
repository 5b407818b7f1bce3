/*
 * Starts and stops the sounds of one object list and keeps counted references to those it has seen
 * playing. Sounds enter m_playing when started here, or when found already playing among existing
 * or newly added objects. The stop methods take entries out of m_playing before they call
 * StopSound, so the list is already up to date during those calls.
 */
#include <Tessera/Game/TSonoSoundList.h>

#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/TObjectList.h>

#include <algorithm>

namespace tsr {

TSonoSoundList::TSonoSoundList(TObjectList& list) : m_list(list) {
  m_list.AddSink(*this);
  // Objects already in the list were added before this sink existed, so they are scanned by hand.
  TakePlaying(m_list.GetObjectVector());
}

TSonoSoundList::~TSonoSoundList() {
  m_list.RemoveSink(*this);
  // Drops the references without stopping the sounds.
  m_playing.clear();
}

void TSonoSoundList::TakePlaying(const std::vector<RefCounterPtr<TObject>>& objects) {
  for (const RefCounterPtr<TObject>& object : objects) {
    auto* sound = dynamic_cast<TSonoSound*>(object.Get());
    if (sound && sound->IsPlayingSound())
      m_playing.emplace_back(sound);
  }
}

// An unknown name is ignored, and a sound that is already playing is not restarted.
void TSonoSoundList::PlaySound(const std::wstring& name, bool onlyIfScreenActive) {
  RefCounterPtr<TSonoSound> sound;
  if (!m_list.GetObject<TSonoSound>(name, sound) || sound->IsPlayingSound())
    return;
  sound->PlaySound(onlyIfScreenActive);
  m_playing.push_back(sound);
}

int TSonoSoundList::PlaySounds(const TSonoSoundPredicate& predicate) {
  int accepted = 0;
  // Iterates over its own copy, so a change to the object list during PlaySound cannot disturb the
  // loop.
  const TObjectList::Objects objects = m_list.GetObjectVector();
  for (const RefCounterPtr<TObject>& object : objects) {
    auto* sound = dynamic_cast<TSonoSound*>(object.Get());
    if (!sound || !predicate.IsPositiveSound(sound))
      continue;
    // Counts matches, not starts: three accepted sounds with one already playing return 3 and
    // start two.
    ++accepted;
    if (!sound->IsPlayingSound()) {
      sound->PlaySound(true);
      m_playing.emplace_back(sound);
    }
  }
  return accepted;
}

void TSonoSoundList::StopSound(const std::wstring& name) {
  const auto found =
      std::find_if(m_playing.begin(), m_playing.end(),
                   [&](const RefCounterPtr<TSonoSound>& sound) { return sound->GetObjectName() == name; });
  if (found == m_playing.end())
    return;
  // This reference keeps the sound alive after erase, which may drop the last other one.
  const RefCounterPtr<TSonoSound> sound = *found;
  m_playing.erase(found);
  sound->StopSound();
}

int TSonoSoundList::StopSounds(const TSonoSoundPredicate& predicate) {
  std::vector<RefCounterPtr<TSonoSound>> stopped;
  std::vector<RefCounterPtr<TSonoSound>> kept;
  for (const RefCounterPtr<TSonoSound>& sound : m_playing)
    (predicate.IsPositiveSound(sound.Get()) ? stopped : kept).push_back(sound);
  m_playing.swap(kept);
  for (const RefCounterPtr<TSonoSound>& sound : stopped)
    sound->StopSound();
  return static_cast<int>(stopped.size());
}

// The name is the exception: sounds that bear it play on and the others are stopped.
void TSonoSoundList::StopAllSounds(const std::wstring& name) {
  std::vector<RefCounterPtr<TSonoSound>> stopped;
  std::vector<RefCounterPtr<TSonoSound>> kept;
  for (const RefCounterPtr<TSonoSound>& sound : m_playing)
    (sound->GetObjectName() == name ? kept : stopped).push_back(sound);
  m_playing.swap(kept);
  for (const RefCounterPtr<TSonoSound>& sound : stopped)
    sound->StopSound();
}

void TSonoSoundList::OnObjectListAdd(TObjectList& /*list*/,
                                     const std::vector<RefCounterPtr<TObject>>& objects) {
  TakePlaying(objects);
}

void TSonoSoundList::OnObjectListRelease(TObjectList& /*list*/,
                                         const std::vector<RefCounterPtr<TObject>>& objects) {
  for (const RefCounterPtr<TObject>& object : objects)
    StopSound(object->GetObjectName());
}

} // namespace tsr
