/*
 * Builds the window's touch input on its own mouse input, so that touches can move the mouse
 * position.
 */
#include <Tessera/Window/Window.h>

namespace tsr {

Window::Window() : m_touchInput(m_mouseInput) {}

Window::~Window() = default;

} // namespace tsr
