#include <Tessera/Graphics/SpriteDrawLog.h>

#include <unordered_map>

namespace tsr {

namespace {

std::unordered_map<const Sprite*, SpriteDrawing>& Drawings() {
  static std::unordered_map<const Sprite*, SpriteDrawing> drawings;
  return drawings;
}

} // namespace

bool SpriteDrawLog::s_enabled = false;

void SpriteDrawLog::SetEnabled(bool enabled) {
  s_enabled = enabled;
  Drawings().clear();
}

bool SpriteDrawLog::Find(const Sprite& sprite, SpriteDrawing& drawing) {
  const auto it = Drawings().find(&sprite);
  if (it == Drawings().end())
    return false;
  drawing = it->second;
  return true;
}

void SpriteDrawLog::Record(const Sprite& sprite, const SpriteDrawing& drawing) {
  Drawings()[&sprite] = drawing;
}

void SpriteDrawLog::Forget(const Sprite& sprite) {
  if (s_enabled)
    Drawings().erase(&sprite);
}

} // namespace tsr
