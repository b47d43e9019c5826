/*
 * Tests the toolkit's mouse-cursor calls against the window of the WindowTest fixture. Cursor
 * changes reach the X server later, so each case is a Script of act steps, which call the toolkit,
 * and until steps, which poll m_input.shownCursor for the expected serial or image. A hook set
 * with pxwMouseSetCursorHook takes the cursor calls instead, and the test hook records them in
 * g_hookCalls. File cursors are written with Xcursor into a temporary directory beside broken,
 * missing, fifo and directory paths.
 */
#include "WindowTestDriver.h"

#include "kit/TempDir.h"

#include <X11/Xcursor/Xcursor.h>
#include <sys/stat.h>

using namespace pxwtest;

namespace {

using Cursors = WindowTest;

struct HookCall {
  std::string module;
  uint32_t id;
};
// Global because the hook is a plain function pointer with no user data; HookTakesTheCursorCalls
// clears it first.
std::vector<HookCall> g_hookCalls;

unsigned long cursorHook(const char *module, uint32_t id) {
  g_hookCalls.push_back({module ? module : "", id});
  // A fixed answer the test checks for, so each call's result shows it went through the hook.
  return 77;
}

// An 8 x 8 opaque red cursor in the X cursor file format.
bool writeCursorFile(const std::string &path) {
  XcursorImages *images = XcursorImagesCreate(1);
  XcursorImage *image = XcursorImageCreate(8, 8);
  if (!images || !image)
    return false;
  image->size = 8;
  image->xhot = image->yhot = 0;
  for (int i = 0; i < 64; ++i)
    image->pixels[i] = 0xFFFF0000;
  // Ownership passes to images, so XcursorImagesDestroy frees the image too.
  images->images[0] = image;
  images->nimage = 1;
  const bool written = XcursorFilenameSaveImages(path.c_str(), images);
  XcursorImagesDestroy(images);
  return written;
}

} // namespace

TEST_F(Cursors, SystemCursorsGoToTheFocusedWindow) {
  // Not shown yet, the window has no focus.
  EXPECT_EQ(pxwMouseSetCursorFromResource(nullptr, IDC_WAIT), 0u);
  unsigned long arrow = 0, wait = 0;
  XInput::Cursor arrowShown, waitShown;
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] {
        m_input.moveToClient(40, 40);
        // The handle for IDC_WAIT is kept in arrow and compared with later answers.
        arrow = pxwMouseSetCursorFromResource(nullptr, IDC_WAIT);
        EXPECT_NE(arrow, 0u);
      }),
      until([&] { return m_input.shownCursor().serial != 0; }),
      actAndSettle([] {}),
      act([&] {
        waitShown = m_input.shownCursor();
        // Resetting gives a second handle, different from the IDC_WAIT one.
        wait = pxwMouseResetCursor();
        EXPECT_NE(wait, 0u);
        EXPECT_NE(wait, arrow);
      }),
      until([&] { return m_input.shownCursor().serial != waitShown.serial; }),
      act([&] {
        arrowShown = m_input.shownCursor();
        // System cursors are shared: asking again gives the same ones.
        EXPECT_EQ(pxwMouseSetCursorFromResource(nullptr, IDC_WAIT), arrow);
      }),
      until([&] { return m_input.shownCursor().serial == waitShown.serial; }),
      act([&] {
        // Resetting again returns the same handle as before.
        EXPECT_EQ(pxwMouseResetCursor(), wait);
        // Unknown ids and cursors of modules are not to be had.
        EXPECT_EQ(pxwMouseSetCursorFromResource(nullptr, 12345), 0u);
        EXPECT_EQ(pxwMouseSetCursorFromResource("libpxw.so", IDC_WAIT), 0u);
      }),
      until([&] { return m_input.shownCursor().serial == arrowShown.serial; }),
  }));
}

TEST_F(Cursors, HookTakesTheCursorCalls) {
  g_hookCalls.clear();
  // Setting a hook returns the one it replaces, null here; setting null at the end returns this
  // one.
  EXPECT_EQ(pxwMouseSetCursorHook(&cursorHook), nullptr);
  // The program's hook answers even without a focused window of the toolkit.
  EXPECT_EQ(pxwMouseSetCursorFromResource(nullptr, IDC_HAND), 77u);
  EXPECT_EQ(pxwMouseSetCursorFromResource("Zinkraft", 101), 77u);
  EXPECT_EQ(pxwMouseResetCursor(), 77u);
  EXPECT_EQ(pxwMouseSetCursorHook(nullptr), &cursorHook);
  ASSERT_EQ(g_hookCalls.size(), 3u);
  EXPECT_EQ(g_hookCalls[0].id, IDC_HAND);
  EXPECT_EQ(g_hookCalls[1].module, "Zinkraft");
  EXPECT_EQ(g_hookCalls[1].id, 101u);
  // The reset reaches the hook with IDC_ARROW and no module name, which cursorHook records as
  // empty.
  EXPECT_EQ(g_hookCalls[2].module, "");
  EXPECT_EQ(g_hookCalls[2].id, IDC_ARROW);
}

TEST_F(Cursors, FileCursorsLoadAndBrokenFilesFallBackToTheArrow) {
  zntest::TempDir dir;
  const std::string good = dir.file("red.cursor").string();
  ASSERT_TRUE(writeCursorFile(good));
  const std::string broken = dir.write("broken.cursor", "Xcur not really a cursor").string();
  const std::string missing = dir.file("missing.cursor").string();
  const std::string pipe = dir.file("pipe.cursor").string();
  // A fifo has no writer, so a loader that opened it for reading would wait forever; a zero result
  // also shows the call returned.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  XInput::Cursor arrowShown;
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] {
        m_input.moveToClient(40, 40);
        pxwMouseResetCursor();
      }),
      until([&] { return m_input.shownCursor().width > 1; }),
      actAndSettle([] {}),
      act([&] {
        arrowShown = m_input.shownCursor();
        EXPECT_NE(pxwMouseSetCursorFromFile(good.c_str()), 0u);
      }),
      until([&] {
        const XInput::Cursor shown = m_input.shownCursor();
        return shown.width == 8 && shown.height == 8 && shown.pixel == 0xFFFF0000;
      }),
      act([&] { EXPECT_EQ(pxwMouseSetCursorFromFile(broken.c_str()), 0u); }),
      until([&] { return m_input.shownCursor().serial == arrowShown.serial; }),
      act([&] {
        EXPECT_NE(pxwMouseSetCursorFromFile(good.c_str()), 0u);
        EXPECT_EQ(pxwMouseSetCursorFromFile(missing.c_str()), 0u);
        EXPECT_EQ(pxwMouseSetCursorFromFile(pipe.c_str()), 0u);
        EXPECT_EQ(pxwMouseSetCursorFromFile(dir.path().c_str()), 0u);
        EXPECT_EQ(pxwMouseSetCursorFromFile(nullptr), 0u);
        // Hiding and showing again must not meet a freed cursor.
        pxwMouseHide();
        pxwMouseShow();
      }),
      until([&] { return m_input.shownCursor().serial == arrowShown.serial; }),
  }));
}
