// The colour shelf in the running program, driven as a user drives it on the
// tests' X display with xdotool: the "Colors" tab opened, a swatch clicked,
// the wheel and the alpha slider dragged, the palette exported, the program
// closed. Read back: the preference file, the exported file and a screenshot
// taken with ImageMagick's "import".

#include "kit/ProgramRun.h"
#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"
#include "kit/UserFolders.h"

#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using zntest::ProgramRun;
using zntest::screenshot;
using Seconds = ProgramRun::Seconds;

namespace {

constexpr Seconds kStart{60};

bool xdotool(const QStringList &arguments) { return zntest::runTool("xdotool", arguments); }

void click(const QPoint &at) {
  xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

void drag(const QPoint &from, const QPoint &to) {
  xdotool({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
  const QPoint half = (from + to) / 2;
  xdotool({"mousemove", "--sync", QString::number(half.x()), QString::number(half.y())});
  xdotool({"mousemove", "--sync", QString::number(to.x()), QString::number(to.y()), "mouseup", "1"});
}

bool saturated(QRgb c) {
  const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
  return hi - lo > 60;
}

// Columns of coloured pixels in a band: the centres of the runs of columns
// that hold some, left to right (the shelf tabs' icons).
std::vector<int> colouredRuns(const QImage &image, const QRect &band) {
  std::vector<int> centres;
  int start = -1;
  for (int x = band.left(); x <= band.right() + 1; ++x) {
    bool any = false;
    for (int y = band.top(); x <= band.right() && y <= band.bottom() && !any; ++y)
      any = saturated(image.pixel(x, y));
    if (any && start < 0)
      start = x;
    if (!any && start >= 0) {
      centres.push_back((start + x - 1) / 2);
      start = -1;
    }
  }
  return centres;
}

// The first run of rows from top down whose part of the band holds coloured
// pixels; its columns' extent too.
std::optional<QRect> colouredBlock(const QImage &image, const QRect &band) {
  int top = -1, left = band.right(), right = band.left();
  for (int y = band.top(); y <= band.bottom(); ++y) {
    bool any = false;
    for (int x = band.left(); x <= band.right(); ++x)
      if (saturated(image.pixel(x, y))) {
        any = true;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    if (any && top < 0)
      top = y;
    if (!any && top >= 0)
      return QRect(QPoint(left, top), QPoint(right, y - 1));
  }
  return std::nullopt;
}

// Asks until the answer is yes, for at most ten seconds: the program paints
// in its own time.
template <class Ask> bool poll(Ask ask) {
  for (int i = 0; i < 100; ++i) {
    if (ask())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// The Palette item of a preference file: 256 floats, or none.
std::vector<float> storedPalette(const fs::path &file) {
  const std::string text = zntest::readFile(file);
  static const std::regex item(R"re(Name \{ "Palette" \}\s*Type \{ "F32", 256 \}\s*Data \{ ([^}]*)\})re");
  std::smatch match;
  std::vector<float> values;
  if (!std::regex_search(text, match, item))
    return values;
  const std::string data = match[1];
  static const std::regex number(R"([-+0-9.eE]+)");
  for (auto it = std::sregex_iterator(data.begin(), data.end(), number); it != std::sregex_iterator(); ++it)
    values.push_back(std::stof(it->str()));
  return values;
}

fs::path userPreferences(const zntest::TempDir &config) {
  const fs::path folder = config.path() / "Zinkraft";
  if (fs::is_directory(folder))
    for (const auto &entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".znp")
        return entry.path();
  return {};
}

} // namespace

TEST(ColorShelfRun, ASwatchColouredOnTheShelfIsStoredAndExported) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("import").isEmpty())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir config;
  const zntest::UserFolders folders;
  const fs::path exported = config.path() / "shelf.znc";
  ProgramRun program(zntest::binDir() / "Zinkraft", {},
                     {{"XDG_CONFIG_HOME", config.path().string()},
                      {"XDG_DATA_HOME", folders.data().string()},
                      {"XDG_RUNTIME_DIR", folders.runtime().string()},
                      {"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.clickSplash(kStart));
  ASSERT_TRUE(program.waitMainTitle("Zinkraft® 3.0 - Untitled", kStart));
  int window[4] = {};
  ASSERT_TRUE(program.mainGeometry(window));
  const QRect main(window[0], window[1], window[2], window[3]);
  const QRect leftPane(main.left(), main.top(), main.width() / 3, main.height());

  // The left shelf's tabs are icons below the tool bar; "Colors" is the
  // fourth.
  QImage shot;
  std::vector<int> tabs;
  ASSERT_TRUE(poll([&] {
    shot = screenshot();
    tabs = shot.isNull() ? std::vector<int>{} : colouredRuns(shot, QRect(leftPane.left(), main.top() + 50, leftPane.width(), 40));
    return tabs.size() >= 4;
  })) << "no shelf tabs on the screen";
  int tabY = main.top() + 50;
  for (int y = tabY; y < tabY + 40; ++y)
    if (saturated(shot.pixel(tabs[3], y))) {
      tabY = y + 4;
      break;
    }
  click({tabs[3], tabY});

  // The wheel: the first coloured block below the tabs.
  const QRect below(leftPane.left(), tabY + 20, leftPane.width(), leftPane.bottom() - tabY - 20);
  std::optional<QRect> wheel;
  ASSERT_TRUE(poll([&] {
    shot = screenshot();
    wheel = colouredBlock(shot, below);
    return wheel && wheel->width() > 100;
  })) << "no wheel on the screen";
  const QPoint centre = wheel->center();
  // The alpha slider's filled groove: the next coloured block below it.
  const std::optional<QRect> slider =
      colouredBlock(shot, QRect(below.left(), wheel->bottom() + 2, below.width(), 60));
  ASSERT_TRUE(slider) << "no alpha slider on the screen";
  // The palette's second row: the second run of white below the slider, at
  // the wheel's centre column.
  QPoint swatch;
  int runs = 0;
  bool inWhite = false;
  for (int y = slider->bottom() + 1; y < below.bottom() && swatch.isNull(); ++y) {
    const bool white = shot.pixel(centre.x(), y) == qRgb(255, 255, 255);
    if (white && !inWhite && ++runs == 2)
      swatch = QPoint(centre.x(), y + 3);
    inWhite = white;
  }
  ASSERT_FALSE(swatch.isNull()) << "no palette on the screen";

  click(swatch);
  drag(centre, {centre.x(), wheel->top() + 2});                           // to the top: red
  drag({slider->right() + 4, slider->center().y()}, {slider->center().x(), slider->center().y()}); // alpha to half

  // The selected swatch shows red at half alpha over the checkerboard
  // (inside the swatch, clear of the dotted frame of the selection).
  QRgb shown = 0;
  poll([&] {
    shown = screenshot().pixel(swatch.x() + 2, swatch.y() + 2);
    return qRed(shown) > qGreen(shown) + 60 && qRed(shown) < 250;
  });
  EXPECT_GT(qRed(shown), qGreen(shown) + 60) << std::hex << shown;
  EXPECT_GT(qRed(shown), qBlue(shown) + 60) << std::hex << shown;
  EXPECT_LT(qRed(shown), 250) << std::hex << shown;

  // File > Export Palette...
  // "x" is the mnemonic of "Exit" too: it marks the first item, Return runs it.
  xdotool({"key", "--clearmodifiers", "alt+f"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  xdotool({"key", "x"});
  xdotool({"key", "Return"});
  ASSERT_TRUE(xdotool({"search", "--sync", "--onlyvisible", "--name", "^Export Palette$"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xdotool({"type", "--delay", "5", QString::fromStdString(exported.string())});
  xdotool({"key", "Return"});
  for (int i = 0; i < 100 && !fs::exists(exported); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(program.closeMain(kStart));
  const zntest::ProgramResult result = program.wait(kStart);
  ASSERT_TRUE(result.exited) << result.out;
  EXPECT_EQ(result.exitCode, 0) << result.out;

  // The user's preferences hold the changed palette: one swatch red at half
  // alpha, the first still white.
  const std::vector<float> stored = storedPalette(userPreferences(config));
  ASSERT_EQ(stored.size(), 256u) << zntest::readFile(userPreferences(config));
  int changed = -1;
  for (int i = 0; i < 64; ++i)
    if (stored[size_t(4 * i + 1)] < 0.5f)
      changed = i;
  ASSERT_GE(changed, 8) << "no swatch of the second row changed";
  EXPECT_LT(changed, 16);
  EXPECT_EQ(stored[size_t(4 * changed)], 1.0f);
  EXPECT_LT(stored[size_t(4 * changed + 2)], 0.1f);
  EXPECT_NEAR(stored[size_t(4 * changed + 3)], 0.5f, 0.1f);
  EXPECT_EQ((std::vector<float>(stored.begin(), stored.begin() + 4)), (std::vector<float>{1, 1, 1, 1}));

  // The exported file: the magic word, then the same 256 floats.
  ASSERT_TRUE(fs::exists(exported)) << result.out;
  const std::string bytes = zntest::readFile(exported);
  ASSERT_EQ(bytes.size(), 1028u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x0c\x6b\x7a", 4));
  std::array<float, 256> values{};
  std::memcpy(values.data(), bytes.data() + 4, 1024);
  for (size_t i = 0; i < 256; ++i)
    EXPECT_NEAR(values[i], stored[i], 1e-6f) << i;
}
