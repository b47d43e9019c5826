#pragma once

// For the tests that drive a running program on the tests' X display as a
// user does: desktop tools (xdotool, ImageMagick) run to their end, the
// screen as ImageMagick's "import" sees it, the pointer and keys sent with
// xdotool, menus and dialogs answered, and the built program started with
// user folders of its own.

#include "ProgramRun.h"
#include "UserFolders.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zntest {

// Runs the tool and waits for it; a failed or unclean run is a test failure
// that names the command and its error output. out, when given, receives its
// standard output.
bool runTool(const QString &program, const QStringList &arguments, QByteArray *out = nullptr);
// The same without the failure, for a question whose answer may be no.
bool tryTool(const QString &program, const QStringList &arguments, QByteArray *out = nullptr);
// xdotool with the arguments, as runTool.
inline bool xdotool(const QStringList &arguments, QByteArray *out = nullptr) {
  return runTool("xdotool", arguments, out);
}
// Whether xdotool and ImageMagick's import are installed.
bool haveScreenTools();

// The whole screen as RGB32; a null image when it could not be taken.
QImage screenshot();
// A part of the screen.
inline QImage screenshot(const QRect &area) { return screenshot().copy(area); }

// Asks until the answer is yes, for at most the time given: the program
// paints in its own time, late on a busy machine.
template <class Ask> bool poll(Ask ask, std::chrono::milliseconds within = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + within;
  while (!ask()) {
    if (std::chrono::steady_clock::now() >= end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}
// A part of the screen once it stays the same for the time given (a repaint
// done); a null image when it keeps changing.
QImage settledScreenshot(const QRect &area, std::chrono::milliseconds still = std::chrono::milliseconds(300),
                         std::chrono::milliseconds within = std::chrono::seconds(30));

// A click of the mouse button there.
void click(const QPoint &at, int button = 1);
// A drag and drop from one place to another, with a key held throughout
// when given (an xdotool key name such as "ctrl"): it waits, as a hand does,
// for the drag to begin and for the target's answer before the release (see
// DragAndDrop). A drag that does not begin is a test failure.
void drag(const QPoint &from, const QPoint &to, const QString &held = {});
// A press, moves in steps and a release, with a key held when given: a drag
// that is no drag and drop (a tool's stroke, a slider, a window's title).
void pointerDrag(const QPoint &from, const QPoint &to, const QString &held = {});

// Whether the colour is far from grey.
bool saturated(QRgb c);
// The centres of the runs of columns holding coloured pixels in the band,
// left to right: a tab bar's icons.
std::vector<int> colouredRuns(const QImage &image, const QRect &band);

// Whether a window whose title matches the pattern is shown; id, when given,
// receives the X id of the first.
bool windowShown(const QString &title, QString *id = nullptr);
// Waits (a minute at most) for a shown window whose title matches the
// pattern; id, when given, receives its X id.
bool waitWindow(const QString &title, QString *id = nullptr);
// Waits (a minute at most) until no shown window's title matches the pattern.
bool waitWindowGone(const QString &title);
// A window's place and size on the screen (its inside, without a frame), as
// xdotool reports them; an invalid rectangle when it cannot tell.
QRect windowGeometry(const QString &window);
// Waits for a shown window whose title matches the pattern and gives it the
// keyboard; topLeft, when given, receives its place on the screen.
bool focusWindow(const QString &title, QPoint *topLeft = nullptr);
// The text of the shown message box whose title matches the pattern: a
// click on its text and Ctrl+A select it, and the primary selection is read
// (Qt's style lets a box's text be selected by mouse). Empty when none came.
std::string messageBoxText(const QString &title);
// Whether a menu is shown: an override-redirect window of Qt's that is no
// tool tip, combo box list or drag icon (a completion list counts too).
bool menuShown();
// The window owning the drag-and-drop selection, 0 for none: a program
// takes it when its drag starts (Qt keeps it after the drag).
unsigned long dragSelectionOwner();
// Whether a client holds the pointer grabbed, as a running drag does.
bool pointerGrabbed();
// The window that a window (an X id, as windowShown gives it) is transient
// for, as a window manager reads it; 0 for none.
unsigned long transientFor(const QString &window);
// The names of a window's types, as a window manager reads them.
QStringList windowTypes(const QString &window);
// Whether a window manager runs on the display.
bool windowManagerRuns();
// The windows that the window manager manages, bottom to top (X ids, as
// windowShown gives them); none without a window manager.
QStringList stackedWindows();

// Opens the menu of the focused window's menu bar with Alt and the key, sends
// the keys once it shows (Return included when the keys need it) and waits
// for it to close: false when it did not show or stayed.
bool menuCommand(const QString &menuKey, const QStringList &keys);
// A right click that opens a menu at the pointer, and its item chosen by
// Down keys and Return once the menu shows (a negative item: Up keys, counted
// from the menu's end); with untilClosed, returns once it has closed again.
bool chooseFromMenu(const QPoint &at, int item, bool untilClosed);
// Waits for the file dialog of that caption, gives it the keyboard, answers
// it with the path and waits for it to close: false when it stays.
bool answerFileDialog(const QString &caption, const std::string &path);

// The built program started on the screen with user folders of its own (Qt
// on X whatever the test's platform); environment: more of the program's
// variables (HOME, for one).
class ScreenProgram {
public:
  static constexpr ProgramRun::Seconds kWait{60};

  explicit ScreenProgram(const std::vector<std::string> &arguments = {},
                         const ProgramRun::Environment &environment = {});
  // A start with the user folders of another (which must outlive it): it
  // finds the preferences and the single-instance service that one left.
  ScreenProgram(const std::vector<std::string> &arguments, const UserFolders &folders);

  // Clicks the splash away, waits for the main window titled for the scene
  // ("Untitled" for none), gives it the keyboard and reads its place.
  ::testing::AssertionResult start(const std::string &scene);
  // Gives the keyboard to the main window (without a window manager a closed
  // dialog hands it to no one).
  bool focusMain();
  // Asks the main window to close and waits for the end.
  ProgramResult close();

  ProgramRun &run() { return m_Run; }
  const UserFolders &folders() const { return m_Folders; }
  // The user's preference file that a run wrote; empty when there is none.
  std::filesystem::path preferences() const;
  // The main window on the screen, once started.
  QRect main;

private:
  std::optional<UserFolders> m_Own;
  const UserFolders &m_Folders;
  ProgramRun m_Run;
};

} // namespace zntest
