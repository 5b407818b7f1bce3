/*
 * Keeps one token per screen address, made on first request and marked dead by EndScreenLife.
 */
#include "Game/ScreenLife.h"

#include <unordered_map>

namespace tsr::impl {

namespace {
// Screens live on the main thread only.
std::unordered_map<const Screen*, RefCounterPtr<ScreenLife>>& Lives() {
  // Never deleted, so it can still be used while static objects are destroyed at exit.
  static auto* const lives = new std::unordered_map<const Screen*, RefCounterPtr<ScreenLife>>;
  return *lives;
}
} // namespace

RefCounterPtr<ScreenLife> GetScreenLife(const Screen& screen) {
  RefCounterPtr<ScreenLife>& life = Lives()[&screen];
  if (!life)
    life = new ScreenLife;
  return life;
}

void EndScreenLife(const Screen& screen) {
  const auto found = Lives().find(&screen);
  if (found == Lives().end())
    return;
  // Comes before the erase, which may free the token; a later screen at the same address then gets
  // a new one.
  found->second->alive = false;
  Lives().erase(found);
}

} // namespace tsr::impl
