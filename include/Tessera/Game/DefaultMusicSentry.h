#pragma once

namespace tsr {

class GameContext;

// Pushes (or pops) the default music for the length of a scope; after the
// game loop was stopped its destructor leaves the stack alone.
class DefaultMusicSentry {
public:
  DefaultMusicSentry(GameContext& context, bool push);
  ~DefaultMusicSentry();
  DefaultMusicSentry(const DefaultMusicSentry&) = delete;
  DefaultMusicSentry& operator=(const DefaultMusicSentry&) = delete;

private:
  GameContext& m_context;
  bool m_push;
};

} // namespace tsr
