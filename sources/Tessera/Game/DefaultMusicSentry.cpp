/*
 * Changes the music stack for the length of a scope: the constructor pushes or pops, and the
 * destructor does the opposite.
 */
#include <Tessera/Game/DefaultMusicSentry.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/GameSound.h>

namespace tsr {

DefaultMusicSentry::DefaultMusicSentry(GameContext& context, bool push) : m_context(context), m_push(push) {
  if (push)
    context.GetSound().PushPlayMusic(nullptr);
  else
    context.GetSound().PopMusic();
}

DefaultMusicSentry::~DefaultMusicSentry() {
  // Once the game loop has stopped, the music is left as it is.
  if (!m_context.IsGameLoopRunning())
    return;
  if (m_push)
    m_context.GetSound().PopMusic();
  else
    m_context.GetSound().PushPlayMusic(nullptr);
}

} // namespace tsr
