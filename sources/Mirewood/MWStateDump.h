#pragma once

#include <Tessera/Game/ScreenEventSink.h>
#include <Tessera/Graphics/Renderer.h>

#include <string>
#include <vector>

namespace tsr {
class ScreenManager;
} // namespace tsr

namespace Mirewood {

class MirewoodGame;

// In debug mode, a text file that tells a test driving the game through the
// window system where things are drawn, in window pixels as the renderer
// placed them: the shown screens and their buttons, the objects the running
// search still wants, the pieces of a jigsaw puzzle with the way to their
// places and the tiles of the strip puzzle. Rewritten whole (by a rename)
// every few frames. A line a fact, rectangles as left top right bottom:
//   frame N / window WIDTH HEIGHT
//   screen CLASS                               each shown screen
//   button CLASS NAME GRAYED RECT              the enabled buttons of those screens
//   message TEXT                               a shown message box's text, on one line
//   location NAME                              in play
//   search N                                   the objects a search wants
//   find NAME RECT                             one of them, where drawn
//   tank LEVEL ALPHA RECT                      the hint tank in play: its shown
//                                              level and alpha (0..1), its place
//   brush RECT                                 its brush, when drawn
//   puzzle CLASS SOLVED                        the puzzle shown in play
//   piece INDEX TURN HOME RECT DX DY GX GY     a jigsaw group: its first tile,
//                                              the move to its place
//                                              (unturned), in pixels, and
//                                              the point nearest the tile's
//                                              middle that takes a press for it
//   row SLOTS RECT                             the strip puzzle's row of slots
//   tile GROUP N SLOT TURN RECT GX GY          a tile of the strip: the Nth of
//                                              its group, the slot it belongs
//                                              on, its turn in degrees, its
//                                              unturned box and a point that
//                                              takes a press for its group
class MWStateDump final : public tsr::RendererEventSink, public tsr::ScreenEventSink {
public:
  // Frames between two writes.
  static const int c_Period = 6;

  MWStateDump(MirewoodGame& game, tsr::ScreenManager& manager, const std::string& path);
  ~MWStateDump();
  MWStateDump(const MWStateDump&) = delete;
  MWStateDump& operator=(const MWStateDump&) = delete;

  void OnBeforeDisplay(tsr::Renderer& renderer) override;
  void OnScreenShow(tsr::Screen& screen) override;
  void OnScreenHide(tsr::Screen& screen) override;
  void OnScreenRecreate(tsr::Screen& screen, tsr::Screen* replacement) override;

  // The dump of this frame, from what the sprite draw log holds of it.
  std::string Describe() const;

private:
  void Write(const std::string& text) const;

  MirewoodGame& m_game;
  tsr::ScreenManager& m_manager;
  std::string m_path;
  std::vector<tsr::Screen*> m_shown;
  long m_frame = 0;
};

} // namespace Mirewood
