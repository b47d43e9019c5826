// The scene view in the running program, driven as a user drives it on the
// tests' X display with xdotool: nodes picked in the viewport, tools taken
// from the palette beside it, drags in the view and out of a ruler, the scene
// saved. Read back: the saved scene, the program's output and screenshots
// taken with ImageMagick's "import". The view and the palette are found on
// the screen: the view by the scene's grey background, the palette's
// buttons by their icons, compared with the icon files.

#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"
#include "kit/WindowManager.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zntest::chooseFromMenu;
using zntest::click;
using zntest::drag;
using zntest::pointerDrag;
using zntest::poll;
using zntest::screenshot;
using zntest::windowGeometry;
using zntest::xdotool;

namespace {

// The fixture scene's background.
constexpr QRgb kBackground = qRgb(127, 127, 127);

// A place on the screen as a failure tells it.
std::string place(const QRect &r) {
  return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ") " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// The longest run of consecutive indices whose count reaches min, as first
// and last; none when no count does.
std::optional<std::pair<int, int>> longestRun(const std::vector<int> &counts, int min) {
  std::optional<std::pair<int, int>> best;
  int start = -1;
  for (int i = 0; i <= int(counts.size()); ++i) {
    const bool in = i < int(counts.size()) && counts[i] >= min;
    if (in && start < 0)
      start = i;
    if (!in && start >= 0) {
      if (!best || i - 1 - start > best->second - best->first)
        best = std::make_pair(start, i - 1);
      start = -1;
    }
  }
  return best;
}

// The block of pixels of which the test holds, inside the area: the longest
// run of rows that hold at least min of them, and within those rows the
// longest run of columns that do (so that other things of the same colour
// nearby are left out).
template <class Test> std::optional<QRect> block(const QImage &image, const QRect &area, int min, Test test) {
  const QRect a = area.intersected(image.rect());
  if (a.isEmpty())
    return std::nullopt;
  std::vector<int> rows(a.height(), 0);
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x)
      rows[y - a.top()] += test(image.pixel(x, y));
  const auto r = longestRun(rows, min);
  if (!r)
    return std::nullopt;
  std::vector<int> columns(a.width(), 0);
  for (int y = a.top() + r->first; y <= a.top() + r->second; ++y)
    for (int x = a.left(); x <= a.right(); ++x)
      columns[x - a.left()] += test(image.pixel(x, y));
  const auto c = longestRun(columns, std::min(min, r->second - r->first + 1));
  if (!c)
    return std::nullopt;
  return QRect(QPoint(a.left() + c->first, a.top() + r->first), QPoint(a.left() + c->second, a.top() + r->second));
}

// The viewport: the scene's background fills most of it.
std::optional<QRect> viewport(const QImage &image, const QRect &main) {
  return block(image, main, 100, [](QRgb c) { return (c & 0xFFFFFF) == (kBackground & 0xFFFFFF); });
}

bool ink(QRgb c) {
  const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
  return hi < 140 || hi - lo > 80;
}

// The bounding box of the ink in the area.
std::optional<QRect> inkBox(const QImage &image, const QRect &area) {
  QRect box;
  const QRect a = area.intersected(image.rect());
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x)
      if (ink(image.pixel(x, y)))
        box |= QRect(x, y, 1, 1);
  return box.isNull() ? std::nullopt : std::optional<QRect>(box);
}

// The icons of the palette's buttons, top to bottom: the runs of rows that
// hold ink in the band right of the viewport.
std::vector<QRect> paletteIcons(const QImage &image, const QRect &view) {
  // The palette's column: the first run of columns with ink right of the
  // view (the next panel may follow close by).
  QRect band(view.right() + 4, view.top(), 60, view.height());
  int first = -1, last = -1;
  for (int x = band.left(); x <= band.right() && (last < 0 || x - last < 4); ++x)
    for (int y = band.top(); y <= band.bottom(); ++y)
      if (ink(image.pixel(x, y))) {
        first = first < 0 ? x : first;
        last = x;
        break;
      }
  if (first < 0)
    return {};
  band.setLeft(first);
  band.setRight(last);
  std::vector<QRect> icons;
  int start = -1;
  for (int y = band.top(); y <= band.bottom() + 1; ++y) {
    bool any = false;
    for (int x = band.left(); y <= band.bottom() && x <= band.right() && !any; ++x)
      any = ink(image.pixel(x, y));
    if (any && start < 0)
      start = y;
    if (!any && start >= 0) {
      if (auto icon = inkBox(image, QRect(band.left(), start, band.width(), y - start)))
        icons.push_back(*icon);
      start = -1;
    }
  }
  return icons;
}

// How well the icon file's picture, brought to the size of the icon on the
// screen, covers the same pixels with ink: the overlap of the two inks over
// their union.
double likeness(const QImage &screen, const QRect &icon, const QImage &file) {
  QImage drawn(file.size(), QImage::Format_RGB32);
  drawn.fill(Qt::white);
  for (int y = 0; y < file.height(); ++y)
    for (int x = 0; x < file.width(); ++x)
      if (qAlpha(file.pixel(x, y)) > 128)
        drawn.setPixel(x, y, file.pixel(x, y));
  const std::optional<QRect> inked = inkBox(drawn, drawn.rect());
  if (!inked)
    return 0.0;
  const QImage scaled = drawn.copy(*inked).scaled(icon.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  int both = 0, either = 0;
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x) {
      const bool a = ink(screen.pixel(icon.left() + x, icon.top() + y)), b = ink(scaled.pixel(x, y));
      both += a && b;
      either += a || b;
    }
  return either ? double(both) / either : 0.0;
}

// The palette's button that shows the icon file, on a fresh screenshot;
// waits for it to come.
std::optional<QPoint> paletteButton(const QRect &main, const char *iconFile) {
  const QImage file(QString::fromStdString((zntest::binDir() / "UI" / iconFile).string()));
  if (file.isNull())
    return std::nullopt;
  std::optional<QPoint> found;
  poll([&] {
    const QImage shot = screenshot();
    const std::optional<QRect> view = shot.isNull() ? std::nullopt : viewport(shot, main);
    if (!view)
      return false;
    double best = 0.5;
    for (const QRect &icon : paletteIcons(shot, *view))
      if (const double l = likeness(shot, icon, file); l > best) {
        best = l;
        found = icon.center();
      }
    return found.has_value();
  });
  return found;
}

fs::path writeScene(const fs::path &folder, const std::string &name) {
  const fs::path picture = folder / "red.png";
  QImage red(128, 128, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  red.save(QString::fromStdString(picture.string()), "PNG");
  std::string text = zntest::readFile(zntest::dataDir() / "ViewScene.zn2");
  text.replace(text.find("@PICTURE@"), 9, picture.string());
  const fs::path scene = folder / (name + ".zn2");
  std::ofstream(scene) << text;
  return scene;
}

// The running program on a scene, once the scene view is laid out: its
// place too.
class Session {
public:
  explicit Session(const fs::path &scene) : m_Program({scene.string()}), m_Title(scene.stem().string()) {}
  // A new scene.
  Session() : m_Title("Untitled") {}
  // A new scene, with the user folders (and so the preferences) of another.
  explicit Session(const zntest::UserFolders &folders) : m_Program({}, folders), m_Title("Untitled") {}

  ::testing::AssertionResult Start() {
    if (auto started = m_Program.start(m_Title); !started)
      return started;
    main = m_Program.main;
    // Laid out: the same place on two screenshots.
    std::optional<QRect> found, last;
    poll([&] {
      last = found;
      const QImage shot = screenshot();
      found = shot.isNull() ? std::nullopt : viewport(shot, main);
      return found && found->width() > 100 && found == last;
    });
    if (!found)
      return ::testing::AssertionFailure() << "no scene view on the screen";
    view = *found;
    return ::testing::AssertionSuccess();
  }

  // Closes the program and gives everything it printed.
  std::string Close() {
    const zntest::ProgramResult done = m_Program.close();
    EXPECT_TRUE(done.exited) << done.out;
    return done.out + done.err;
  }

  QRect main, view;

private:
  zntest::ScreenProgram m_Program;
  std::string m_Title;
};

bool red(QRgb c) { return qRed(c) > 230 && qGreen(c) < 30 && qBlue(c) < 30; }

// The numbers of a channel's key at the frame (in ms) in a node of the saved
// scene; none when the channel holds no key there.
std::vector<double> savedKey(const std::string &text, const std::string &node, const std::string &channel,
                             int frame = 0) {
  const std::size_t at = text.find("Name { \"" + node + "\" }");
  if (at == std::string::npos)
    return {};
  const std::size_t from = text.find("Name { \"" + channel + "\" }", at);
  if (from == std::string::npos)
    return {};
  // Within the channel: before the next one's name.
  const std::size_t end = text.find("Name {", from + 1);
  const std::string keyFrame = "Frame { " + std::to_string(frame) + " }";
  const std::size_t key = text.find(keyFrame, from);
  if (key == std::string::npos || key > end)
    return {};
  // Its numbers, or those of the array it holds.
  static const std::regex data(R"(^\s*Data \{([^}]*)\})");
  static const std::regex number(R"([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)");
  std::smatch match;
  const std::string rest = text.substr(key + keyFrame.size(), 2000);
  if (!std::regex_search(rest, match, data))
    return {};
  const std::string numbers = match[1].str();
  std::vector<double> values;
  for (auto it = std::sregex_iterator(numbers.begin(), numbers.end(), number); it != std::sregex_iterator(); ++it)
    values.push_back(std::stod(it->str()));
  return values;
}

} // namespace

// A cell picked with the select tool, dragged by the combo tool's body (the
// palette's tool for cells: its body drag is the translate tool's), a guide
// dragged out of the horizontal ruler, the scene saved with Ctrl+S.
TEST(SceneViewRun, ANodeDraggedInTheViewAndAGuideAreSavedWithTheScene) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  const fs::path scene = writeScene(files.path(), "view");
  Session session(scene);
  ASSERT_TRUE(session.Start());
  const QRect view = session.view;

  const std::optional<QPoint> select = paletteButton(session.main, "Select_Tool.xpm");
  ASSERT_TRUE(select) << "no select tool in the palette";
  click(*select);
  std::optional<QRect> picture = block(screenshot(), view, 20, red);
  ASSERT_TRUE(picture) << "the picture is not in the view";
  click(picture->center());

  const std::optional<QPoint> combo = paletteButton(session.main, "Combo_Tool.xpm");
  ASSERT_TRUE(combo) << "no combo tool in the palette once the picture is selected";
  click(*combo);
  // Selected, the picture has a red outline of its own: measured once the
  // tool's drawing stays.
  std::optional<QRect> last;
  picture.reset();
  ASSERT_TRUE(poll([&] {
    last = picture;
    picture = block(screenshot(), view, 20, red);
    return picture && picture == last;
  }));
  const QRect before = *picture;
  // Its body, clear of the pivot at its centre.
  const QPoint grab = before.topLeft() + QPoint(10, 10);
  pointerDrag(grab, grab + QPoint(40, 30));
  // Moved, and still between two screenshots: the drag's last event drawn.
  ASSERT_TRUE(poll([&] {
    last = picture;
    picture = block(screenshot(), view, 20, red);
    return picture && (picture->topLeft() - before.topLeft()).manhattanLength() > 10 && last == picture;
  })) << "the picture did not move";
  EXPECT_NEAR(picture->left() - before.left(), 40, 3);
  EXPECT_NEAR(picture->top() - before.top(), 30, 3);

  // From the ruler above the view to a quarter of its height.
  const std::optional<QRect> now = viewport(screenshot(), session.main);
  ASSERT_TRUE(now);
  const int guideY = now->top() + now->height() / 4;
  pointerDrag(QPoint(now->center().x(), now->top() - 9), QPoint(now->center().x(), guideY));
  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  std::string saved;
  EXPECT_TRUE(poll([&] {
    saved = zntest::readFile(scene);
    return saved.find("Vertical guides") != std::string::npos;
  })) << "the scene was not saved with its guide";

  // The picture, the gradient's green and blue and the text's white show.
  const QImage shot = screenshot();
  EXPECT_TRUE(block(shot, view, 20, red));
  EXPECT_TRUE(block(shot, view, 10, [](QRgb c) { return qGreen(c) > 120 && qRed(c) < 40 && qBlue(c) < 100; }));
  EXPECT_TRUE(block(shot, view, 10, [](QRgb c) { return qBlue(c) > 120 && qRed(c) < 40 && qGreen(c) < 100; }));
  EXPECT_TRUE(block(shot, view, 3, [](QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; }));
  const std::string log = session.Close();

  // The drag keyed the picture's translation right and down of where it
  // stood (-0.8, 0.5), 4 across for 3 down.
  const std::vector<double> moved = savedKey(saved, "Picture", "Translation");
  ASSERT_EQ(moved.size(), 3u) << saved;
  const double dx = moved[0] + 0.8, dy = moved[1] - 0.5;
  EXPECT_GT(dx, 0.2);
  EXPECT_NEAR(dy / dx, -0.75, 0.1);
  EXPECT_EQ(moved[2], 0.0);
  static const std::regex guide(R"(Name \{ "Vertical guides" \}\s*Type \{ "F32ARRAY", 1 \}\s*Data \{\s*Array \{ 1, ([-0-9.e]+) \})");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(saved, match, guide)) << saved;
  EXPECT_NEAR(std::stod(match[1]), double(guideY - now->top()) / now->height(), 0.03);

  EXPECT_NE(log.find("Viewport: "), std::string::npos) << log;
  EXPECT_EQ(log.find("[ZnxSceneViewControl]"), std::string::npos) << log;
}

// "Draw sketch" in the running program: the sketch picked in the scene tree,
// the tool in the palette, a rectangle dragged with Ctrl held (filled), an
// ellipse chosen from the tool's menu and dragged, the ellipse undone with
// Ctrl+Z and the scene saved.
TEST(SceneViewRun, ARectangleAndAnUndoneEllipseAreSketchedInTheView) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  const fs::path scene = files.path() / "sketch.zn2";
  std::ofstream(scene) << zntest::readFile(zntest::dataDir() / "SketchScene.zn2");
  Session session(scene);
  ASSERT_TRUE(session.Start());
  const QRect view = session.view, main = session.main;

  // The scene tree fills the lower left: its rows are the scene, the camera
  // and the sketch.
  click(QPoint(main.left() + main.width() / 8, main.bottom() - main.height() / 10));
  xdotool({"key", "Home", "Down", "Down"});
  const std::optional<QPoint> drawing = paletteButton(main, "Sketch_Tool.xpm");
  ASSERT_TRUE(drawing) << "no \"Draw sketch\" in the palette once the sketch is selected";
  click(*drawing);

  // The tool's menu at a right click: Free, Line, Rectangle, Ellipse, ...
  const auto choose = [&](int item) { ASSERT_TRUE(chooseFromMenu(view.center(), item, true)) << "no menu at the right click"; };
  const auto white = [](QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; };
  const auto black = [](QRgb c) { return std::max({qRed(c), qGreen(c), qBlue(c)}) < 40; };
  choose(3);
  const QPoint c = view.center();
  pointerDrag(c + QPoint(-70, -60), c + QPoint(-10, 0), "ctrl");
  // Another white block may show first, such as what the menu just closed
  // left on the screen until the view has painted there again.
  std::optional<QRect> fill;
  const auto asDragged = [&] { return fill && std::abs(fill->width() - 60) <= 6 && std::abs(fill->height() - 60) <= 6; };
  ASSERT_TRUE(poll([&] {
    fill = block(screenshot(), view, 20, white);
    return asDragged();
  })) << "no filled rectangle of 60 by 60 in the view: "
      << (fill ? place(*fill) : std::string("nothing white"));

  choose(4);
  const QRect oval(c + QPoint(20, 20), c + QPoint(100, 70));
  pointerDrag(oval.topLeft(), oval.bottomRight());
  EXPECT_TRUE(poll([&] { return block(screenshot(), oval.adjusted(-3, -3, 3, 3), 2, black).has_value(); }))
      << "no ellipse in the view";
  xdotool({"key", "--clearmodifiers", "ctrl+z"});
  EXPECT_TRUE(poll([&] { return !block(screenshot(), oval.adjusted(-3, -3, 3, 3), 2, black); }))
      << "the ellipse is still there after Undo";
  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  std::string saved;
  EXPECT_TRUE(poll([&] {
    saved = zntest::readFile(scene);
    return saved.find("Curve count { 1 }") != std::string::npos;
  })) << "the scene was not saved with its curve";
  const QImage shot = screenshot();
  EXPECT_TRUE(white(shot.pixel(fill->center())));
  session.Close();

  // One closed, filled curve of the rectangle's four segments, keyed at 0:
  // twelve points, a square as dragged.
  EXPECT_NE(saved.find("Bezier count { 4 }"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Curve { 0, 3, 3 }"), std::string::npos) << saved;
  const std::vector<double> key = savedKey(saved, "Sketch", "Control points");
  ASSERT_EQ(key.size(), 25u) << saved;
  EXPECT_EQ(key[0], 24.0);
  double left = key[1], right = key[1], bottom = key[2], top = key[2];
  for (std::size_t i = 1; i + 1 < key.size(); i += 2) {
    left = std::min(left, key[i]);
    right = std::max(right, key[i]);
    bottom = std::min(bottom, key[i + 1]);
    top = std::max(top, key[i + 1]);
  }
  EXPECT_GT(right - left, 0.3);
  EXPECT_NEAR((top - bottom) / (right - left), 1.0, 0.1);
}

// The sort tool in the running program: the picture selected in the view,
// the tool taken from the palette, a Shift click on the gradient puts the
// picture in front of it; the saved scene's "Sorting" key holds the order.
TEST(SceneViewRun, TheSortToolPutsTheSelectionInFrontOfTheNodeClicked) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  const fs::path scene = writeScene(files.path(), "sort");
  Session session(scene);
  ASSERT_TRUE(session.Start());
  const QRect view = session.view;

  const std::optional<QPoint> select = paletteButton(session.main, "Select_Tool.xpm");
  ASSERT_TRUE(select) << "no select tool in the palette";
  click(*select);
  const std::optional<QRect> picture = block(screenshot(), view, 20, red);
  ASSERT_TRUE(picture) << "the picture is not in the view";
  click(picture->center());
  const std::optional<QPoint> sort = paletteButton(session.main, "Sort_Tool.xpm");
  ASSERT_TRUE(sort) << "no sort tool in the palette once the picture is selected";
  click(*sort);
  const std::optional<QRect> bands =
      block(screenshot(), view, 20, [](QRgb c) { return qRed(c) < 40 && std::max(qGreen(c), qBlue(c)) > 120; });
  ASSERT_TRUE(bands) << "the gradient is not in the view";
  xdotool({"keydown", "shift"});
  click(bands->center());
  xdotool({"keyup", "shift"});
  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  std::string saved;
  static const std::regex sorting(
      R"re(Name \{ "Sorting" \}[^K]*KeyframeList \{\s*ZnKeyframe \{\s*Input \{[^}]*\}\s*Frame \{ 0 \}\s*Data \{\s*Array \{ ([^}]*)\})re");
  std::smatch match;
  EXPECT_TRUE(poll([&] {
    saved = zntest::readFile(scene);
    return std::regex_search(saved, match, sorting);
  })) << "no sorting key in the saved scene:\n" << saved;
  session.Close();
  const std::string order = match.size() > 1 ? match[1].str() : std::string();
  const std::size_t p = order.find("\"Picture\""), b = order.find("\"Bands\"");
  ASSERT_TRUE(p != std::string::npos && b != std::string::npos) << order;
  // Drawn after the gradient, right after it.
  EXPECT_NE(order.find("\"Bands\", \"Picture\""), std::string::npos) << order;
}

// The picture, its rotation keyed, picked in the view shows its rows on the
// Tracks page; the row menu's "Create Key(s)" at a free frame keys its
// channels there and Undo gives the old keys back, each state saved with
// Ctrl+S.
TEST(SceneViewRun, APickedNodeShowsItsTracksWhoseMenuKeysIt) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  const fs::path scene = writeScene(files.path(), "tracks");
  // The picture's rotation keyed at 400 ms.
  std::string text = zntest::readFile(scene);
  const std::size_t rotation = text.find("Name { \"Rotation\" }", text.find("Name { \"Picture\" }"));
  const std::size_t keys = text.find("KeyframeList {", rotation);
  ASSERT_NE(keys, std::string::npos);
  text.insert(keys + 14, " ZnxBasicF64Keyframe { Input { \"F64\", 3 } Frame { 400 } Data { 0, 0, 30 } Type { 2 } "
                         "Tangent 1 { 0, 0, 0 } Tangent 2 { 0, 0, 0 } }");
  std::ofstream(scene) << text;
  Session session(scene);
  ASSERT_TRUE(session.Start());
  const QRect view = session.view;

  // The track view under the scene view, found by its ruler's grey: the
  // ruler's first 220 columns carry no tick, so they are its longest run.
  const QRect below(session.main.left(), view.bottom() + 1, session.main.width(),
                    session.main.bottom() - view.bottom());
  const std::optional<QRect> ruler =
      block(screenshot(), below, 100, [](QRgb c) { return (c & 0xFFFFFF) == 0xC0C0C0; });
  ASSERT_TRUE(ruler) << "no track view under the scene view";
  const QPoint origin = ruler->topLeft() - QPoint(1, 1);
  const QRect names(origin + QPoint(0, 15), QSize(215, 40));
  const auto dark = [](const QImage &shot, const QRect &area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        n += qGray(shot.pixel(x, y)) < 100;
    return n;
  };
  EXPECT_EQ(dark(screenshot(), names), 0) << "rows before any selection";

  const std::optional<QPoint> select = paletteButton(session.main, "Select_Tool.xpm");
  ASSERT_TRUE(select) << "no select tool in the palette";
  click(*select);
  const std::optional<QRect> picture = block(screenshot(), view, 20, red);
  ASSERT_TRUE(picture) << "the picture is not in the view";
  click(picture->center());
  QImage shot;
  ASSERT_TRUE(poll([&] {
    shot = screenshot();
    return dark(shot, names) > 0;
  })) << "no rows for the picked node";
  // The rows as shown, kept for a failure.
  const QImage rows = shot.copy(QRect(origin, QSize(ruler->width() + 200, 120)));

  // Frame 7 of the object row (no key there), its menu's third item.
  const QPoint frame7 = origin + QPoint(220 + 7 * 10 + 5, 15 + 6);
  // Closed, the menu has keyed: a key sent while it shows would go to it.
  ASSERT_TRUE(chooseFromMenu(frame7, 3, true)) << "no menu at the right click on the row";
  const auto keyedAt280 = [](const std::string &text) {
    int n = 0;
    for (std::size_t at = text.find("Frame { 280 }"); at != std::string::npos; at = text.find("Frame { 280 }", at + 1))
      ++n;
    return n;
  };
  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  std::string saved;
  EXPECT_TRUE(poll([&] {
    saved = zntest::readFile(scene);
    return keyedAt280(saved) >= 3;
  })) << "the new keys were not saved: " << saved;

  // Both keys go to the same window, in their order.
  xdotool({"key", "--clearmodifiers", "ctrl+z"});
  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  EXPECT_TRUE(poll([&] {
    saved = zntest::readFile(scene);
    return keyedAt280(saved) == 0 && saved.find("Name { \"Picture\" }") != std::string::npos;
  })) << "Undo did not take the keys back: " << saved;
  EXPECT_NE(saved.find("Frame { 400 }"), std::string::npos) << "the old key is gone: " << saved;
  if (HasFailure())
    rows.save("/tmp/sceneview-tracks.png");
  session.Close();
}

namespace {

bool anchorGreen(QRgb c) { return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60; }

// The centres of the anchors that "Animate sketch" draws (green squares) in
// the area.
std::vector<QPoint> anchors(const QImage &image, const QRect &area) {
  std::vector<QRect> boxes;
  const QRect a = area.intersected(image.rect());
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x)
      if (anchorGreen(image.pixel(x, y))) {
        const QRect pixel(x, y, 1, 1);
        auto near = std::find_if(boxes.begin(), boxes.end(),
                                 [&](const QRect &box) { return box.adjusted(-3, -3, 3, 3).contains(x, y); });
        if (near == boxes.end())
          boxes.push_back(pixel);
        else
          *near |= pixel;
      }
  std::vector<QPoint> centres;
  for (const QRect &box : boxes)
    centres.push_back(box.center());
  return centres;
}

// The fixture's square sketch selected in the scene tree (its rows: the
// scene, the camera, the sketch) and "Animate sketch" taken from the palette;
// the square's four corners once their anchors are drawn.
std::optional<QRect> animateSquare(const Session &session) {
  click(QPoint(session.main.left() + session.main.width() / 8, session.main.bottom() - session.main.height() / 10));
  xdotool({"key", "Home", "Down", "Down"});
  const std::optional<QPoint> tool = paletteButton(session.main, "Bezier_Tool.xpm");
  if (!tool) {
    ADD_FAILURE() << "no \"Animate sketch\" in the palette once the sketch is selected";
    return std::nullopt;
  }
  click(*tool);
  std::vector<QPoint> corners;
  if (!poll([&] {
        corners = anchors(screenshot(), session.view);
        return corners.size() == 4;
      })) {
    ADD_FAILURE() << corners.size() << " anchors drawn, not the square's four";
    return std::nullopt;
  }
  QRect square(corners.front(), corners.front());
  for (const QPoint &corner : corners)
    square |= QRect(corner, corner);
  return square;
}

// The fixture's square, as its control-point key at 0 holds it.
const std::vector<double> kSquare = {24,   -0.6, -0.6, -0.2, -0.6, 0.2,  -0.6, 0.6, -0.6, 0.6, -0.2, 0.6, 0.2,
                                     0.6,  0.6,  0.2,  0.6,  -0.2, 0.6,  -0.6, 0.6, -0.6, 0.2, -0.6, -0.2};

} // namespace

// "Animate sketch" at frame 10 (reached with Ctrl+Right): the square's top
// right anchor dragged right and up is keyed there with its two handles, and
// the key at 0 stays.
TEST(SceneViewRun, AnAnchorDraggedAtFrame10IsKeyedThere) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  const fs::path scene = files.path() / "animate.zn2";
  std::ofstream(scene) << zntest::readFile(zntest::dataDir() / "SquareSketchScene.zn2");
  Session session(scene);
  ASSERT_TRUE(session.Start());
  const std::optional<QRect> square = animateSquare(session);
  ASSERT_TRUE(square);
  for (int frame = 0; frame < 10; ++frame)
    xdotool({"key", "--clearmodifiers", "ctrl+Right"});

  const QPoint corner = square->topRight(), moved = corner + QPoint(30, -20);
  pointerDrag(corner, moved);
  EXPECT_TRUE(poll([&] {
    const std::vector<QPoint> now = anchors(screenshot(), session.view);
    return std::any_of(now.begin(), now.end(), [&](const QPoint &p) { return (p - moved).manhattanLength() < 6; });
  })) << "the anchor is not drawn where it was dragged";
  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  std::vector<double> key;
  EXPECT_TRUE(poll([&] {
    key = savedKey(zntest::readFile(scene), "Sketch", "Control points", 400);
    return !key.empty();
  })) << "no key at frame 10 in the saved scene:\n" << zntest::readFile(scene);
  const std::string saved = zntest::readFile(scene);
  session.Close();

  EXPECT_EQ(savedKey(saved, "Sketch", "Control points"), kSquare);
  ASSERT_EQ(key.size(), kSquare.size()) << saved;
  // The anchor is the seventh point (entries 12 and 13, after the count);
  // its handles are the sixth and eighth, moved with it.
  const double dx = key[13] - kSquare[13], dy = key[14] - kSquare[14];
  EXPECT_GT(dx, 0.2);
  EXPECT_NEAR(dy / dx, 2.0 / 3.0, 0.15);
  for (const int entry : {10, 14}) {
    EXPECT_NEAR(key[entry + 1] - kSquare[entry + 1], dx, 1e-6) << entry;
    EXPECT_NEAR(key[entry + 2] - kSquare[entry + 2], dy, 1e-6) << entry;
  }
  for (std::size_t i = 0; i < key.size(); ++i)
    if (i < 11 || i > 16) {
      EXPECT_EQ(key[i], kSquare[i]) << i;
    }
}

// "Filled", the last item of the tool's menu at a right click on the square's
// outline, fills it (white, the scene's default colour) and is saved in the
// curve's flags.
TEST(SceneViewRun, FilledFromTheAnimateMenuFillsTheSquare) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  const fs::path scene = files.path() / "fill.zn2";
  std::ofstream(scene) << zntest::readFile(zntest::dataDir() / "SquareSketchScene.zn2");
  Session session(scene);
  ASSERT_TRUE(session.Start());
  const std::optional<QRect> square = animateSquare(session);
  ASSERT_TRUE(square);
  const auto white = [](QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; };
  const QRect inside = square->adjusted(6, 6, -6, -6);
  EXPECT_FALSE(block(screenshot(), inside, 10, white)) << "filled before the menu";

  // The bottom edge's middle: its outline, between the two handles.
  ASSERT_TRUE(chooseFromMenu(QPoint(square->center().x(), square->bottom()), -1, true))
      << "no menu at the right click on the outline";
  std::optional<QRect> fill;
  EXPECT_TRUE(poll([&] {
    fill = block(screenshot(), inside, inside.width() / 2, white);
    return fill && fill->height() > inside.height() / 2;
  })) << "the square is not filled";
  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  EXPECT_TRUE(poll([&] { return zntest::readFile(scene).find("Curve { 0, 3, 3 }") != std::string::npos; }))
      << zntest::readFile(scene);
  session.Close();
}

namespace {

// The bounding box of the pixels that took a strong colour between two
// pictures of the same area (a selection lighting up; one going out turns
// back to white and grey), in the area's own coordinates.
std::optional<QRect> litUp(const QImage &before, const QImage &after) {
  if (before.size() != after.size())
    return std::nullopt;
  QRect box;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y) && zntest::saturated(after.pixel(x, y)))
        box |= QRect(x, y, 1, 1);
  return box.isNull() ? std::nullopt : std::optional<QRect>(box);
}

// The icon of the shelf's entry whose label ends at the row given, in a
// picture of the shelf without the entry lit (the icon is lit with it): the
// ink above the label, which a gap of blank rows parts from it.
std::optional<QRect> entryIcon(const QImage &shelf, int centreX, int labelBottom) {
  const QRect band(centreX - 34, 0, 69, labelBottom + 1);
  const auto blank = [&](int y) { return !inkBox(shelf, QRect(band.left(), y, band.width(), 1)); };
  constexpr int kGap = 6; // between an icon and its label; a label's lines lie closer
  int y = labelBottom, gap = 0;
  for (; y >= 0 && gap < kGap; --y)
    gap = blank(y) ? gap + 1 : 0;
  while (y >= 0 && blank(y))
    --y;
  const int bottom = y;
  for (gap = 0; y >= 0 && gap < kGap; --y)
    gap = blank(y) ? gap + 1 : 0;
  return bottom < 0 ? std::nullopt : inkBox(shelf, QRect(band.left(), y + 1, band.width(), bottom - y));
}

// The node shelf's entry of that name, found as a user finds it by typing
// its name into the shelf: the place that the selection lights up. The
// shelf takes the letters as one name only while each comes within its
// keyboard interval of the last; a busy program may take them further apart
// and light another entry ("Shader node" for "Sketch"), so the user looks
// at the entry's icon (the icon file's) and types the name again.
std::optional<QPoint> shelfEntry(const QRect &shelf, const QString &name, const char *iconFile) {
  const QImage file(QString::fromStdString((zntest::binDir() / "UI" / iconFile).string()));
  if (file.isNull())
    return std::nullopt;
  // Empty space of the shelf takes the keyboard.
  click(shelf.bottomRight() - QPoint(20, 20));
  const QImage before = zntest::settledScreenshot(shelf);
  if (before.isNull())
    return std::nullopt;
  for (int attempt = 0; attempt < 5; ++attempt) {
    xdotool({"type", name});
    std::optional<QRect> lit, last;
    if (!poll([&] {
          last = lit;
          lit = litUp(before, screenshot(shelf));
          return lit && lit == last;
        }))
      return std::nullopt;
    if (const std::optional<QRect> icon = entryIcon(before, lit->center().x(), lit->bottom());
        icon && likeness(before, *icon, file) > 0.75)
      return shelf.topLeft() + lit->center();
  }
  return std::nullopt;
}

} // namespace

// A new scene: a text and a sketch dragged from the node shelf into the view,
// a line drawn into the sketch with "Draw sketch", the scene saved; opened
// again, it holds both nodes and the line, and saves them again.
TEST(SceneViewRun, ATextAndASketchMadeFromTheNodeShelfAreSavedAndOpenedAgain) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  const fs::path scene = files.path() / "shelf.zn2";
  Session session;
  ASSERT_TRUE(session.Start());
  const QRect view = session.view, main = session.main;
  // The node shelf is the right pane's first page, right of the palette,
  // as high as the view.
  const QRect shelf(QPoint(view.right() + 60, main.top() + 90), QPoint(main.right() - 10, view.bottom()));

  const std::optional<QPoint> text = shelfEntry(shelf, "Text", "Text.ico");
  ASSERT_TRUE(text) << "no \"Text\" on the node shelf";
  drag(*text, view.center() + QPoint(view.width() / 5, 0));
  // Made and selected: the palette offers the tools of a node.
  ASSERT_TRUE(poll([&] { return paletteIcons(screenshot(), view).size() >= 3; })) << "no text node made";

  const std::optional<QPoint> sketch = shelfEntry(shelf, "Sketch", "Sketch.ico");
  ASSERT_TRUE(sketch) << "no \"Sketch\" on the node shelf";
  drag(*sketch, view.topLeft() + QPoint(view.width() / 5, view.height() / 5));
  const std::optional<QPoint> drawing = paletteButton(main, "Sketch_Tool.xpm");
  ASSERT_TRUE(drawing) << "no \"Draw sketch\" in the palette once the sketch is made";
  click(*drawing);

  // "Line", the second item of the tool's menu, dragged across the view's
  // lower left.
  ASSERT_TRUE(chooseFromMenu(view.center(), 2, true)) << "no menu at the right click";
  const QPoint from = view.bottomLeft() + QPoint(view.width() / 10, -view.height() / 5);
  const QPoint to = from + QPoint(view.width() / 4, -view.height() / 4);
  pointerDrag(from, to);
  const auto black = [](QRgb c) { return std::max({qRed(c), qGreen(c), qBlue(c)}) < 40; };
  const QRect middle(QRect(from, to).normalized().center() - QPoint(6, 6), QSize(13, 13));
  ASSERT_TRUE(poll([&] { return block(screenshot(), middle, 1, black).has_value(); })) << "no line in the view";

  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  ASSERT_TRUE(zntest::answerFileDialog("Save scene", scene.string()));
  std::string saved;
  ASSERT_TRUE(poll([&] {
    saved = zntest::readFile(scene);
    return saved.find("Curve count { 1 }") != std::string::npos;
  })) << "the scene was not saved with the line:\n" << saved;
  session.Close();
  EXPECT_NE(saved.find("ZnxText {"), std::string::npos) << saved;
  EXPECT_NE(saved.find("ZnxSketch {"), std::string::npos) << saved;
  const std::vector<double> line = savedKey(saved, "Sketch", "Control points");
  ASSERT_GE(line.size(), 5u) << saved;

  // Opened again: the line shows, and a save writes both nodes and the
  // same line back.
  Session reopened(scene);
  ASSERT_TRUE(reopened.Start());
  EXPECT_TRUE(poll([&] { return block(screenshot(), middle, 1, black).has_value(); }))
      << "no line in the view of the scene opened again";
  fs::remove(scene);
  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  std::string again;
  EXPECT_TRUE(poll([&] {
    again = zntest::readFile(scene);
    return again.find("Curve count { 1 }") != std::string::npos;
  })) << "the scene opened again was not saved:\n" << again;
  reopened.Close();
  EXPECT_NE(again.find("ZnxText {"), std::string::npos) << again;
  EXPECT_NE(again.find("ZnxSketch {"), std::string::npos) << again;
  EXPECT_EQ(savedKey(again, "Sketch", "Control points"), line) << again;
}

// On a fresh start the view looks through the scene's "Camera", whose frame
// it draws. The camera removed (picked in the scene tree: its rows are the
// scene and the camera) leaves the view grey, the program running; Undo
// brings the camera back into the view.
TEST(SceneViewRun, TheViewsCameraRemovedLeavesTheViewGreyAndUndoBringsItBack) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  struct Case {
    const char *what;
    QStringList keys;
  };
  const Case cases[] = {
      {"Delete", {"Delete"}},
      {"Cut", {"ctrl+x"}},
      {"Redo of the delete", {"Delete", "ctrl+z", "ctrl+y"}},
  };
  // The view's own grey: a program gone shows none.
  const auto grey = [](const QImage &image) {
    if (std::abs(qGray(image.pixel(0, 0)) - 128) > 2)
      return false;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != image.pixel(0, 0))
          return false;
    return true;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Session session;
    ASSERT_TRUE(session.Start());
    const QImage before = zntest::settledScreenshot(session.view);
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(grey(before)) << "no camera frame in the view";
    const QRect main = session.main;
    click(QPoint(main.left() + main.width() / 8, main.bottom() - main.height() / 10));
    xdotool({"key", "Home", "Down"});
    for (const QString &key : c.keys)
      xdotool({"key", "--clearmodifiers", key});
    const auto shows = [&](bool none) {
      return poll([&] {
        const QImage now = zntest::settledScreenshot(session.view);
        return !now.isNull() && (none ? grey(now) : now == before);
      });
    };
    EXPECT_TRUE(shows(true)) << "the view is not grey";
    xdotool({"key", "--clearmodifiers", "ctrl+z"});
    EXPECT_TRUE(shows(false)) << "Undo did not bring the camera back into the view";
    const std::string out = session.Close();
    EXPECT_EQ(out.find("[ZnNodeState]"), std::string::npos) << out;
  }
}

namespace {

// The scene view's dock window floating: the window of its title.
constexpr const char *kFloatingDock = "^Scene$";

// The buttons in the title bar of the scene view's dock, left to right: the
// runs of columns holding ink in the title's rows right of the view, where
// nothing else is drawn (the palette starts below the title, the rulers end
// at the view's right). A button's frame has light corners, and the column
// of a corner alone holds no ink: gaps of two columns at most are inside a
// button.
std::vector<QPoint> titleButtons(const QImage &image, const QRect &view) {
  const QRect band = QRect(view.right() + 6, view.top() - 40, 33, 17).intersected(image.rect());
  std::vector<QRect> runs;
  for (int x = band.left(); x <= band.right(); ++x)
    for (int y = band.top(); y <= band.bottom(); ++y)
      if (ink(image.pixel(x, y))) {
        if (!runs.empty() && x - runs.back().right() <= 3)
          runs.back() |= QRect(x, y, 1, 1);
        else
          runs.emplace_back(x, y, 1, 1);
      }
  std::vector<QPoint> buttons;
  for (const QRect &run : runs)
    buttons.push_back(run.center());
  return buttons;
}

// The view and the buttons of its title once both show, at least as many
// buttons as given: the float button first, then the close button; at the
// place given, when one is. A window just gone leaves its picture on the
// screen until the windows under it have painted there again.
struct DockOnScreen {
  QRect view;
  std::vector<QPoint> buttons;
};
std::optional<DockOnScreen> dockOnScreen(const QRect &main, std::size_t buttons,
                                         const std::optional<QRect> &at = std::nullopt) {
  std::optional<DockOnScreen> found;
  const auto shown = [&] { return found && found->buttons.size() >= buttons && (!at || found->view == *at); };
  poll([&] {
    const QImage shot = screenshot();
    const std::optional<QRect> view = shot.isNull() ? std::nullopt : viewport(shot, main);
    if (!view || view->width() < 100)
      return false;
    found = DockOnScreen{*view, titleButtons(shot, *view)};
    return shown();
  });
  if (found && found->buttons.size() < buttons)
    ADD_FAILURE() << found->buttons.size() << " buttons in the dock's title, " << buttons << " expected";
  if (found && at && found->view != *at)
    ADD_FAILURE() << "the view shows at " << place(found->view) << ", not at " << place(*at);
  return shown() ? found : std::nullopt;
}

void doubleClick(const QPoint &at) {
  xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", "2", "--delay", "80",
           "1"});
}

// Floating, the view is a tool window transient for the main window: a
// window manager keeps it above that one.
void expectAboveMain(const QString &dock) {
  QString main;
  ASSERT_TRUE(zntest::windowShown("^Zinkraft.* 3\\.0 - ", &main));
  EXPECT_EQ(zntest::transientFor(dock), main.toULong());
  const QStringList types = zntest::windowTypes(dock);
  EXPECT_TRUE(types.contains("_NET_WM_WINDOW_TYPE_UTILITY")) << types.join(' ').toStdString();
}

// The program started as a user starts it, with the user folders given:
// the kit's start follows the windows of a display without a window manager
// (which would put them in frames of its own). Stopped at the end.
class ManagedProgram {
public:
  explicit ManagedProgram(const zntest::UserFolders &folders) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : folders.environment())
      environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    m_Process.setProcessEnvironment(environment);
    m_Process.setStandardOutputFile(QProcess::nullDevice());
    m_Process.setStandardErrorFile(QProcess::nullDevice());
    m_Process.start(QString::fromStdString((zntest::binDir() / "Zinkraft").string()), {});
  }
  ~ManagedProgram() {
    m_Process.terminate();
    if (!m_Process.waitForFinished(30000))
      m_Process.kill();
    m_Process.waitForFinished();
  }
  ManagedProgram(const ManagedProgram &) = delete;
  ManagedProgram &operator=(const ManagedProgram &) = delete;

  // Once started, the splash clicked away: the main window's X id and place.
  ::testing::AssertionResult Start() {
    if (!m_Process.waitForStarted())
      return ::testing::AssertionFailure() << "the program did not start";
    QString splash;
    if (zntest::waitWindow("^Zinkraft$", &splash))
      click(windowGeometry(splash).center());
    if (!zntest::waitWindow("^Zinkraft.* 3\\.0 - Untitled$", &main))
      return ::testing::AssertionFailure() << "no main window";
    if (!zntest::waitWindowGone("^Zinkraft$"))
      return ::testing::AssertionFailure() << "the splash stays";
    frame = windowGeometry(main);
    return ::testing::AssertionSuccess();
  }

  QString main;
  QRect frame;

private:
  QProcess m_Process;
};

// Whether the window manager stacks the dock above the main window.
bool stackedAbove(const QString &dock, const QString &main) {
  const QStringList stack = zntest::stackedWindows();
  return stack.contains(main) && stack.indexOf(dock) > stack.indexOf(main);
}

} // namespace

// The dock's float button floats the view above the main window; its float
// button, a double-click on its title and its close button each take it back
// into its place, where it shows the scene again.
TEST(SceneViewRun, AFloatedViewIsDockedAgainByItsButtonsAndTitle) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  Session session;
  ASSERT_TRUE(session.Start());
  const std::optional<DockOnScreen> docked = dockOnScreen(session.main, 1);
  ASSERT_TRUE(docked) << "no float button in the docked view's title";
  EXPECT_FALSE(zntest::windowShown(kFloatingDock));
  const QImage scene = zntest::settledScreenshot(docked->view);

  // How each floating view is docked: by its float button, its title or its
  // close button.
  const struct {
    const char *how;
    std::function<void(const DockOnScreen &)> dock;
  } cases[] = {
      {"float button", [](const DockOnScreen &d) { click(d.buttons[0]); }},
      {"double-click on the title",
       [](const DockOnScreen &d) { doubleClick(QPoint(d.view.left(), d.buttons[0].y())); }},
      {"close button", [](const DockOnScreen &d) { click(d.buttons[1]); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.how);
    click(docked->buttons[0]);
    QString window;
    ASSERT_TRUE(zntest::waitWindow(kFloatingDock, &window)) << "the float button did not float the view";
    expectAboveMain(window);
    const std::optional<DockOnScreen> floating = dockOnScreen(session.main, 2);
    ASSERT_TRUE(floating) << "no float and close buttons in the floating view's title";

    c.dock(*floating);
    ASSERT_TRUE(zntest::waitWindowGone(kFloatingDock)) << "the view was not docked";
    ASSERT_TRUE(dockOnScreen(session.main, 1, docked->view)) << "the view is not back in its place";
    EXPECT_TRUE(poll([&] { return zntest::settledScreenshot(docked->view) == scene; }))
        << "the docked view does not show the scene";
  }
  // A double-click on the docked view's title floats it too.
  doubleClick(QPoint(docked->view.left(), docked->buttons[0].y()));
  EXPECT_TRUE(zntest::waitWindow(kFloatingDock));
  session.Close();
}

// A view left floating comes back floating where it was at the next start,
// above the main window; docked again, it comes back docked.
TEST(SceneViewRun, TheViewComesBackFloatingOrDockedAsItWasLeft) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  const zntest::UserFolders folders;
  QRect floated;
  {
    Session session(folders);
    ASSERT_TRUE(session.Start());
    const std::optional<DockOnScreen> docked = dockOnScreen(session.main, 1);
    ASSERT_TRUE(docked);
    click(docked->buttons[0]);
    QString window;
    ASSERT_TRUE(zntest::waitWindow(kFloatingDock, &window));
    floated = windowGeometry(window);
    session.Close();
  }
  {
    Session session(folders);
    ASSERT_TRUE(session.Start());
    QString window;
    ASSERT_TRUE(zntest::waitWindow(kFloatingDock, &window)) << "the view did not come back floating";
    EXPECT_EQ(windowGeometry(window), floated);
    expectAboveMain(window);
    const std::optional<DockOnScreen> floating = dockOnScreen(session.main, 2);
    ASSERT_TRUE(floating);
    click(floating->buttons[0]);
    ASSERT_TRUE(zntest::waitWindowGone(kFloatingDock)) << "the view was not docked";
    session.Close();
  }
  Session session(folders);
  ASSERT_TRUE(session.Start());
  EXPECT_TRUE(dockOnScreen(session.main, 1)) << "the view did not come back docked";
  EXPECT_FALSE(zntest::windowShown(kFloatingDock));
  session.Close();
}

// Under a window manager a floating view stays above the main window when
// the main window is clicked: left floating and brought back so at the next
// start, and floated by its button.
TEST(SceneViewRun, AFloatingViewStaysAboveTheMainWindowUnderAWindowManager) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  if (QStandardPaths::findExecutable("openbox").isEmpty())
    GTEST_SKIP() << "no window manager (openbox) is installed";
  const zntest::UserFolders folders;
  {
    Session session(folders);
    ASSERT_TRUE(session.Start());
    const std::optional<DockOnScreen> docked = dockOnScreen(session.main, 1);
    ASSERT_TRUE(docked);
    click(docked->buttons[0]);
    ASSERT_TRUE(zntest::waitWindow(kFloatingDock));
    session.Close();
  }
  const zntest::WindowManager manager;
  ASSERT_TRUE(manager.runs()) << "openbox did not start";
  ManagedProgram program(folders);
  ASSERT_TRUE(program.Start());
  const QString main = program.main;
  const QRect frame = program.frame;
  QString dock;
  ASSERT_TRUE(zntest::waitWindow(kFloatingDock, &dock)) << "the view did not come back floating";
  // The scene tree, in the lower left, clear of the view.
  const QPoint inMain(frame.left() + frame.width() / 8, frame.bottom() - frame.height() / 10);
  click(inMain);
  EXPECT_TRUE(poll([&] { return stackedAbove(dock, main); }, std::chrono::seconds(5)))
      << "brought back floating, the view went behind the main window";

  const std::optional<DockOnScreen> floating = dockOnScreen(frame, 2);
  ASSERT_TRUE(floating);
  click(floating->buttons[0]);
  ASSERT_TRUE(zntest::waitWindowGone(kFloatingDock));
  const std::optional<DockOnScreen> docked = dockOnScreen(frame, 1);
  ASSERT_TRUE(docked);
  click(docked->buttons[0]);
  ASSERT_TRUE(zntest::waitWindow(kFloatingDock, &dock));
  click(inMain);
  EXPECT_TRUE(poll([&] { return stackedAbove(dock, main); }, std::chrono::seconds(5)))
      << "floated by its button, the view went behind the main window";
}

// Floated by its button, the view comes out beside its place rather than
// over it, and its title drags it as the title of any window, with and
// without a window manager; a double-click on the title still docks it. The
// place it was dragged to is the one it comes back to at the next start.
TEST(SceneViewRun, AFloatedViewComesOutBesideItsPlaceAndIsDraggedByItsTitle) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  const QPoint by(-90, 60);
  // Floats the docked view in the main window and drags it by its title:
  // its window, where it was dragged to.
  const auto floatAndDrag = [&](const QRect &main, QString *window, QRect *dragged) {
    const std::optional<DockOnScreen> docked = dockOnScreen(main, 1);
    ASSERT_TRUE(docked) << "no float button in the docked view's title";
    click(docked->buttons[0]);
    ASSERT_TRUE(zntest::waitWindow(kFloatingDock, window)) << "the float button did not float the view";
    std::optional<DockOnScreen> floating;
    ASSERT_TRUE(poll([&] {
      floating = dockOnScreen(main, 2);
      return floating && floating->view != docked->view;
    })) << "floated, the view covers its docked place";
    EXPECT_GE((floating->view.topLeft() - docked->view.topLeft()).manhattanLength(), 40);
    const QRect before = windowGeometry(*window);
    // The title, clear of its buttons.
    const QPoint title(floating->view.left() + floating->view.width() / 3, floating->buttons[0].y());
    pointerDrag(title, title + by);
    EXPECT_TRUE(poll([&] {
      *dragged = windowGeometry(*window);
      return (dragged->topLeft() - before.topLeft() - by).manhattanLength() <= 4;
    })) << "dragged by its title from " << before.x() << ", " << before.y() << " by " << by.x() << ", " << by.y()
        << ", the view is at " << dragged->x() << ", " << dragged->y();
    EXPECT_EQ(dragged->size(), before.size());
  };

  const zntest::UserFolders folders;
  QRect dragged;
  {
    SCOPED_TRACE("without a window manager");
    Session session(folders);
    ASSERT_TRUE(session.Start());
    QString window;
    floatAndDrag(session.main, &window, &dragged);
    session.Close();
    if (HasFatalFailure())
      return;
  }
  {
    SCOPED_TRACE("at the next start");
    Session session(folders);
    ASSERT_TRUE(session.Start());
    QString window;
    ASSERT_TRUE(zntest::waitWindow(kFloatingDock, &window)) << "the view did not come back floating";
    EXPECT_EQ(windowGeometry(window), dragged);
    const std::optional<DockOnScreen> floating = dockOnScreen(session.main, 2);
    ASSERT_TRUE(floating);
    click(floating->buttons[0]);
    ASSERT_TRUE(zntest::waitWindowGone(kFloatingDock)) << "the view was not docked";
    session.Close();
  }

  if (QStandardPaths::findExecutable("openbox").isEmpty())
    GTEST_SKIP() << "no window manager (openbox) is installed: the view was dragged without one only";
  SCOPED_TRACE("under a window manager");
  const zntest::WindowManager manager;
  ASSERT_TRUE(manager.runs()) << "openbox did not start";
  ManagedProgram program(folders);
  ASSERT_TRUE(program.Start());
  QString window;
  floatAndDrag(program.frame, &window, &dragged);
  if (HasFatalFailure())
    return;
  const std::optional<DockOnScreen> floating = dockOnScreen(program.frame, 2);
  ASSERT_TRUE(floating);
  doubleClick(QPoint(floating->view.left() + floating->view.width() / 3, floating->buttons[0].y()));
  EXPECT_TRUE(zntest::waitWindowGone(kFloatingDock)) << "a double-click on the title did not dock the dragged view";
}
