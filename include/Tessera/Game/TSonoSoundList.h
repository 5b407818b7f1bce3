#pragma once

#include <Tessera/Game/TObjectListEventSink.h>
#include <Tessera/Game/TSonoSoundPredicate.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {

class TObjectList;
class TSonoSound;

// Plays and stops the sound objects of one object list by name or predicate
// and records what it started, so that it can stop them together. Objects
// released from the list are stopped by name.
class TSonoSoundList final : public TObjectListEventSink {
public:
  explicit TSonoSoundList(TObjectList& list);
  // Stops nothing.
  ~TSonoSoundList();
  TSonoSoundList(const TSonoSoundList&) = delete;
  TSonoSoundList& operator=(const TSonoSoundList&) = delete;

  // The first sound whose settings path ends with name.
  void PlaySound(const std::wstring& name, bool onlyIfScreenActive);
  // Returns how many sounds the predicate accepted, playing or not.
  int PlaySounds(const TSonoSoundPredicate& predicate);
  // The first recorded sound of exactly that object name.
  void StopSound(const std::wstring& name);
  int StopSounds(const TSonoSoundPredicate& predicate);
  // Stops every recorded sound of another name.
  void StopAllSounds(const std::wstring& name);

  const std::vector<RefCounterPtr<TSonoSound>>& GetPlaying() const { return m_playing; }

  void OnObjectListAdd(TObjectList& list, const std::vector<RefCounterPtr<TObject>>& objects) override;
  void OnObjectListRelease(TObjectList& list, const std::vector<RefCounterPtr<TObject>>& objects) override;

private:
  void TakePlaying(const std::vector<RefCounterPtr<TObject>>& objects);

  TObjectList& m_list;
  std::vector<RefCounterPtr<TSonoSound>> m_playing;
};

} // namespace tsr
