#include "DragAndDrop.h"

#include "ProgramScreen.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string_view>

namespace zntest {

namespace {

// Past Qt's start distance (10 pixels by default) by a margin.
constexpr int kBeyondStart = 16;
// A target that answers answers within one move's handling; one still
// refusing after this, while the pointer stays on it, refuses.
constexpr std::chrono::seconds kAnswerWait{15};

QString number(int n) { return QString::number(n); }

// Waits for the server to have moved the pointer, so that the program's
// events come in their order and each is a move of its own.
void moveTo(const QPoint &p) { xdotool({"mousemove", "--sync", number(p.x()), number(p.y())}); }

const char *answerName(DragAndDrop::Answer answer) {
  switch (answer) {
  case DragAndDrop::Answer::Move:
    return "move";
  case DragAndDrop::Answer::Copy:
    return "copy";
  case DragAndDrop::Answer::Link:
    return "link";
  case DragAndDrop::Answer::Refused:
    return "refused";
  case DragAndDrop::Answer::Unknown:
    break;
  }
  return "no answer";
}

} // namespace

// A connection of the test's own that hears every new owner of the drag
// selection: Qt takes it (again) whenever a drag begins.
struct DragAndDrop::Watch {
  Watch() : display(XOpenDisplay(nullptr)) {
    int error = 0;
    if (!display || !XFixesQueryExtension(display, &eventBase, &error))
      return;
    XFixesSelectSelectionInput(display, DefaultRootWindow(display), XInternAtom(display, "XdndSelection", False),
                               XFixesSetSelectionOwnerNotifyMask);
    XSync(display, False);
    ready = true;
  }
  ~Watch() {
    if (display)
      XCloseDisplay(display);
  }
  Watch(const Watch &) = delete;
  Watch &operator=(const Watch &) = delete;

  // Whether the selection got a new owner since the watch began.
  bool ownerSet() {
    XEvent event;
    return ready && XCheckTypedEvent(display, eventBase + XFixesSelectionNotify, &event) == True;
  }

  Display *display;
  int eventBase = 0;
  bool ready = false;
};

namespace {

// The cursor on the screen: its name (none for a shape not from a theme)
// and the server's number for its image.
struct Cursor {
  std::string name;
  unsigned long serial = 0;
};

Cursor cursorShown() {
  Cursor cursor;
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return cursor;
  int base = 0, error = 0;
  if (XFixesQueryExtension(display, &base, &error))
    if (XFixesCursorImage *image = XFixesGetCursorImage(display)) {
      if (image->name)
        cursor.name = image->name;
      cursor.serial = image->cursor_serial;
      XFree(image);
    }
  XCloseDisplay(display);
  return cursor;
}

// The names of a cursor theme's drag shapes, and of X's own cursor font.
DragAndDrop::Answer answerOf(const std::string &name) {
  using Answer = DragAndDrop::Answer;
  const auto among = [&](std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  if (among({"dnd-move", "move", "grabbing", "closedhand", "fleur"}))
    return Answer::Move;
  if (among({"dnd-copy", "copy"}))
    return Answer::Copy;
  if (among({"dnd-link", "link", "alias"}))
    return Answer::Link;
  if (among({"dnd-none", "dnd-no-drop", "forbidden", "not-allowed", "no-drop", "crossed_circle", "circle"}))
    return Answer::Refused;
  return Answer::Unknown;
}

} // namespace

std::string DragAndDrop::cursorName() { return cursorShown().name; }

DragAndDrop::Answer DragAndDrop::shown() { return answerOf(cursorShown().name); }

DragAndDrop::DragAndDrop(const QPoint &from, const QPoint &to) : m_pWatch(std::make_unique<Watch>()), m_To(to) {
  if (!m_pWatch->ready) {
    ADD_FAILURE() << "[DragAndDrop] no X display with XFixes to watch the drag on";
    return;
  }
  // Without --sync: xdotool waits seconds for a move that does not come when
  // the pointer is there already; the press follows it in the server's order.
  xdotool({"mousemove", number(from.x()), number(from.y()), "mousedown", "1"});
  m_Pressed = true;
  // Towards the target, or beyond a target nearer than the start distance;
  // the first step stays under it, as a hand's does.
  const QPoint way = to - from;
  const int length = way.manhattanLength();
  const QPoint beyond = length > 0 ? from + way * kBeyondStart / length : from + QPoint(kBeyondStart, 0);
  m_Last = from;
  for (const QPoint &p : {from + (beyond - from) / 4, beyond})
    if (p != m_Last) {
      moveTo(p);
      m_Last = p;
    }
  // A view may take one move to arm the drag and begin it at the next: the
  // pointer keeps moving a little, as a hand's does, until the drag begins.
  const auto sign = [](int v) { return v > 0 ? 2 : v < 0 ? -2 : 0; };
  const QPoint further = beyond + (length > 0 ? QPoint(sign(way.x()), sign(way.y())) : QPoint(2, 0));
  m_Begun = poll([&] {
    if (m_pWatch->ownerSet()) {
      m_BegunCursor = cursorShown().serial;
      return true;
    }
    m_Last = m_Last == beyond ? further : beyond;
    moveTo(m_Last);
    return false;
  });
  if (!m_Begun)
    ADD_FAILURE() << "[DragAndDrop] no drag began from (" << from.x() << ", " << from.y() << ") to ("
                  << beyond.x() << ", " << beyond.y() << "); the cursor shows \"" << cursorName() << "\"";
}

DragAndDrop::~DragAndDrop() {
  if (m_Pressed) {
    xdotool({"mouseup", "1"});
    poll([] { return !pointerGrabbed(); }, std::chrono::seconds(10));
  }
}

DragAndDrop::Answer DragAndDrop::drop(std::optional<Answer> expected) {
  if (!m_Begun || !m_Pressed)
    return Answer::Unknown;
  // Half way first, as the target may lie far; then a last small move over
  // it, so that the target answers to the keys held now.
  for (const QPoint &p : {m_Last + (m_To - m_Last) / 2, m_To + QPoint(2, 0), m_To})
    if (p != m_Last) {
      moveTo(p);
      m_Last = p;
    }
  const auto accepted = [](Answer a) { return a == Answer::Move || a == Answer::Copy || a == Answer::Link; };
  Answer answer = Answer::Unknown;
  // Without a cursor theme the shapes have no names: then a shape other
  // than the drag's first is its answer.
  Cursor cursor;
  const bool answered = poll(
      [&] {
        cursor = cursorShown();
        answer = answerOf(cursor.name);
        if (cursor.name.empty())
          return cursor.serial != m_BegunCursor;
        return expected ? answer == *expected : accepted(answer);
      },
      kAnswerWait);
  const std::string &name = cursor.name;
  xdotool({"mouseup", "1"});
  m_Pressed = false;
  if (!poll([] { return !pointerGrabbed(); }))
    ADD_FAILURE() << "[DragAndDrop] the drag onto (" << m_To.x() << ", " << m_To.y() << ") does not end";
  if (!answered && !(answer == Answer::Refused && !expected))
    ADD_FAILURE() << "[DragAndDrop] the target at (" << m_To.x() << ", " << m_To.y() << ") answered "
                  << answerName(answer) << (expected ? std::string(" where ") + answerName(*expected) + " was expected"
                                                     : std::string())
                  << "; the cursor showed \"" << name << "\"";
  return answer;
}

} // namespace zntest
