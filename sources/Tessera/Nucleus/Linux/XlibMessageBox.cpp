/*
 * Shows a modal message box with nothing but Xlib calls. The message is turned into Latin-1,
 * wrapped into lines and measured with the font, and the window is sized around the result. One
 * loop then draws the box and handles keys, mouse and closing until something ends it. The box
 * opens a display connection of its own and closes it before returning. True means only that the
 * box was shown, not how it was ended.
 */
#include "Nucleus/Linux/XlibMessageBox.h"

#include "Nucleus/Linux/BoxStopSignals.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <poll.h>
#include <vector>

namespace tsr::impl {

namespace {

const std::size_t c_Columns = 72;
const int c_Margin = 16;

// The core font speaks Latin-1: anything beyond it shows as "?".
std::string ToLatin1(const std::wstring& text) {
  std::string latin;
  for (const wchar_t c : text)
    latin += c < 256 ? static_cast<char>(static_cast<unsigned char>(c)) : '?';
  return latin;
}

// Lines of at most c_Columns characters, broken at blanks where there are any.
std::vector<std::string> Wrap(const std::string& text) {
  // The result holds at least one line: empty text gives one empty line, and "a\n\nb" gives three.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t feed = text.find('\n', start);
    std::string paragraph = text.substr(start, feed == std::string::npos ? std::string::npos : feed - start);
    while (paragraph.size() > c_Columns) {
      // The search starts at index c_Columns, so a blank right after 72 characters still allows a
      // full line. A blank at index 0 does not count, as it would give an empty line. A word of
      // 100 characters is cut into 72 and 28.
      std::size_t cut = paragraph.rfind(' ', c_Columns);
      const bool blank = cut != std::string::npos && cut > 0;
      if (!blank)
        cut = c_Columns;
      lines.push_back(paragraph.substr(0, cut));
      // The blank at the break is dropped, while a hard cut loses nothing. Either way the
      // paragraph gets shorter, so the loop ends.
      paragraph.erase(0, blank ? cut + 1 : cut);
    }
    lines.push_back(paragraph);
    if (feed == std::string::npos)
      return lines;
    start = feed + 1;
  }
}

} // namespace

bool ShowXlibMessageBox(const std::wstring& caption, const std::wstring& message) {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  XFontStruct* font = XLoadQueryFont(display, "fixed");
  if (!font) {
    XCloseDisplay(display);
    return false;
  }
  const std::vector<std::string> lines = Wrap(ToLatin1(message));
  const int lineHeight = font->ascent + font->descent;
  int textWidth = 0;
  for (const std::string& line : lines)
    textWidth = std::max(textWidth, XTextWidth(font, line.c_str(), static_cast<int>(line.size())));
  const int buttonWidth = 80;
  const int buttonHeight = lineHeight + 12;
  // The floor of 240 leaves room for the button under short texts; the smallest window is 240 + 2
  // * 16 = 272 wide.
  const int width = std::max(textWidth, 240) + 2 * c_Margin;
  const int textHeight = static_cast<int>(lines.size()) * lineHeight;
  const int height = c_Margin + textHeight + c_Margin + buttonHeight + c_Margin;
  const int screen = DefaultScreen(display);
  // Centred on the screen; a box larger than the screen starts at 0, so its top left corner stays
  // visible.
  const int x = std::max(0, (DisplayWidth(display, screen) - width) / 2);
  const int y = std::max(0, (DisplayHeight(display, screen) - height) / 2);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y,
                                            static_cast<unsigned>(width), static_cast<unsigned>(height), 1,
                                            BlackPixel(display, screen), WhitePixel(display, screen));
  const std::string title = ToLatin1(caption);
  XStoreName(display, window, title.c_str());
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    hints->flags = PPosition | PMinSize | PMaxSize;
    hints->x = x;
    hints->y = y;
    // Equal limits ask the window manager to keep the size fixed, since the layout is computed
    // only once.
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
  }
  // With this protocol the window manager sends a ClientMessage on closing instead of cutting the
  // connection.
  Atom closeAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &closeAtom, 1);
  // Selected before mapping, or the first MapNotify and Expose could be missed.
  XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonReleaseMask | StructureNotifyMask);
  XMapRaised(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);
  XSetFont(display, gc, font->fid);
  XSetForeground(display, gc, BlackPixel(display, screen));
  const int buttonX = (width - buttonWidth) / 2;
  const int buttonY = height - c_Margin - buttonHeight;
  for (bool done = false; !done;) {
    // Waits in turns, so that a stop signal ends the box.
    if (!XPending(display)) {
      // XPending has flushed the drawing requests before this wait. The limit of 100 ms bounds how
      // long a stop signal goes unnoticed while no events come.
      pollfd wait = {ConnectionNumber(display), POLLIN, 0};
      poll(&wait, 1, 100);
      done = BoxStopSignals::Stopped() != 0;
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
    case MapNotify:
      // Focusing a window that is not yet viewable is an X error, so this waits for the map event.
      XSetInputFocus(display, window, RevertToParent, CurrentTime);
      break;
    case Expose:
      // The count tells how many Expose events still follow; the whole box is drawn once, on the
      // last.
      if (event.xexpose.count != 0)
        break;
      for (std::size_t i = 0; i < lines.size(); ++i)
        XDrawString(display, window, gc, c_Margin, c_Margin + font->ascent + static_cast<int>(i) * lineHeight,
                    lines[i].c_str(), static_cast<int>(lines[i].size()));
      XDrawRectangle(display, window, gc, buttonX, buttonY, buttonWidth, buttonHeight);
      XDrawString(display, window, gc, buttonX + (buttonWidth - XTextWidth(font, "OK", 2)) / 2,
                  buttonY + (buttonHeight - lineHeight) / 2 + font->ascent, "OK", 2);
      break;
    case KeyPress: {
      // Index 0 is the key without modifiers, so Shift makes no difference.
      const KeySym key = XLookupKeysym(&event.xkey, 0);
      done = key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
      break;
    }
    case ButtonRelease:
      // Any mouse button will do, and only the place of its release matters.
      done = event.xbutton.x >= buttonX && event.xbutton.x < buttonX + buttonWidth &&
             event.xbutton.y >= buttonY && event.xbutton.y < buttonY + buttonHeight;
      break;
    case ClientMessage:
      done = static_cast<Atom>(event.xclient.data.l[0]) == closeAtom;
      break;
    case DestroyNotify:
      done = true;
      break;
    default:
      break;
    }
  }
  XFreeGC(display, gc);
  XFreeFont(display, font);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return true;
}

} // namespace tsr::impl
