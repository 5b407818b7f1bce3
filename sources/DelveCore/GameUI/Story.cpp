#include <DelveCore/GameUI/Story.h>

#include <DelveCore/LocationScreen/LocationScreen.h>

namespace DelveCore {

Story::Story() = default;

Story::~Story() = default;

void Story::SetLocationScreen(LocationScreen* screen) {
  m_locationScreen = screen;
}

} // namespace DelveCore
