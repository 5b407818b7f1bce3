#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenTransition.h>

namespace tsr {

ScreenTransition::ScreenTransition(Screen& screen, bool open) : m_screen(&screen), m_open(open) {}

ScreenTransition::~ScreenTransition() = default;

} // namespace tsr
