/*
 * Shares sound players between callers by XML path, with a use count for each path. GetPlayer and
 * AddPlayer each add a use, ReleasePlayer takes one away, and the entry goes when the count
 * reaches zero.
 */
#include <Tessera/Game/Objects/SonoPlayerCache.h>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(SonoPlayerCache)

SonoPlayerCache::SonoPlayerCache() {
  ResourceLoader::Instance().AddSink(*this);
}

SonoPlayerCache::~SonoPlayerCache() {
  ResourceLoader::Instance().RemoveSink(*this);
  m_players.clear();
}

RefCounterPtr<SonoSoundPlayer> SonoPlayerCache::GetPlayer(const XmlPath& path) {
  const auto found = m_players.find(path);
  if (found == m_players.end())
    return nullptr;
  ++found->second.useCount;
  return found->second.player;
}

void SonoPlayerCache::AddPlayer(const XmlPath& path, SonoSoundPlayer& player) {
  Entry& entry = m_players[path];
  ++entry.useCount;
  entry.player = &player;
}

void SonoPlayerCache::ReleasePlayer(const XmlPath& path, const SonoSoundPlayer* player) {
  const auto found = m_players.find(path);
  // A non-null player must match the stored one, so a late release of a replaced player doesn't
  // lower the newer one's count.
  if (found == m_players.end() || (player && found->second.player.Get() != player))
    return;
  if (--found->second.useCount <= 0)
    m_players.erase(found);
}

} // namespace tsr
