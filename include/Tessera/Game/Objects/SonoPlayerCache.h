#pragma once

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Sound/SonoSoundPlayer.h>

#include <map>

namespace tsr {

// One sound player per settings path, shared by every sound object built
// from that path. A resource reload forgets them all.
class SonoPlayerCache : public FrameworkSingleton, private ResourceLoaderEventSink {
public:
  static SonoPlayerCache& Instance();
  SonoPlayerCache();
  ~SonoPlayerCache() override;
  SonoPlayerCache(const SonoPlayerCache&) = delete;
  SonoPlayerCache& operator=(const SonoPlayerCache&) = delete;

  // Counts one more user; null when the path has no player.
  RefCounterPtr<SonoSoundPlayer> GetPlayer(const XmlPath& path);
  void AddPlayer(const XmlPath& path, SonoSoundPlayer& player);
  // Counts one user less; the last one erases the entry. With a player, only
  // when the entry holds that player: a user from before a reload must not
  // release the entry of the newer users.
  void ReleasePlayer(const XmlPath& path, const SonoSoundPlayer* player = nullptr);

private:
  void OnResourceLoaderCacheCleared(ResourceLoader&) override { m_players.clear(); }

  struct Entry {
    int useCount = 0;
    RefCounterPtr<SonoSoundPlayer> player;
  };
  std::map<XmlPath, Entry> m_players;
};

} // namespace tsr
