#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct PXWMENU;

namespace pxw::window {

// The menu tree shown on the toolkit window: a bar along the top of the
// window and popups below it, drawn with the X core font. It turns the
// user's choices into WM_MENUSELECT and WM_COMMAND messages for the window.
class MenuView {
public:
  MenuView() = default;
  MenuView(const MenuView &) = delete;
  MenuView &operator=(const MenuView &) = delete;
  ~MenuView() { destroy(); }

  // The bar becomes a child of the frame window; it shows while attached.
  bool create(Display *display, Window frame);
  void destroy();
  void setAttached(bool attached);
  bool attached() const { return m_attached; }
  // The bar's height while it shows, else 0.
  int height() const { return m_bar && m_attached ? m_itemHeight : 0; }
  void resize(int width);

  // The tree changed: the bar is drawn again and open menus show the new
  // tree, or close where their items have gone.
  void changed();
  // Whether the event belongs to the menus (their windows, or any pointer
  // and key event while a menu is open).
  bool wants(const XEvent &event) const;
  void handle(const XEvent &event);
  bool tracking() const { return m_tracking; }
  // Opens the first popup of the bar, for the keyboard (F10).
  void openFromKeyboard();
  // A key pressed while the menus are open (a VK_ code).
  void key(int virtualKey);
  void close();

private:
  struct Level {
    PXWMENU *menu = nullptr;
    Window window = 0;
    int x = 0, y = 0, width = 0, height = 0; // root coordinates, inside the border
    int highlight = -1;
  };
  struct Hit {
    enum Kind { Nothing, Bar, Popup } kind = Nothing;
    int level = -1;
    int index = -1;
  };

  int textWidth(const std::string &text) const;
  int barItemX(int index) const;
  Hit hitTest(int rootX, int rootY) const;

  void openBarItem(int index);
  // The popup of the bar's open item, and that of a level's highlighted item.
  void openBarPopup();
  void openSubmenu(int level);
  void openLevel(PXWMENU *menu, int x, int y);
  void closeLevelsFrom(int level);
  // The mouse opens a highlighted popup at once, the keyboard on demand.
  void highlight(int level, int index, bool openPopup);
  void activate(int level, int index);
  void command(uint32_t id);
  void notifySelect(PXWMENU *menu, int index);
  void startTracking();
  void pointer(const XEvent &event);

  void drawBar();
  void drawLevel(const Level &level);
  void drawText(Window window, int x, int y, const std::string &text, bool highlighted);

  Display *m_display = nullptr;
  Window m_frame = 0;
  Window m_bar = 0;
  GC m_gc = nullptr;
  XFontStruct *m_font = nullptr;
  unsigned long m_background = 0, m_text = 0, m_highlight = 0, m_highlightText = 0;
  int m_itemHeight = 0;
  int m_width = 0;
  bool m_attached = false;

  bool m_tracking = false;
  int m_barItem = -1;
  bool m_openDeepest = false; // the last highlight opened its popup (the mouse's)
  std::vector<Level> m_levels;
};

} // namespace pxw::window
