// The colour shelf in the running program, driven as a user drives it on the
// tests' X display with xdotool: the "Colors" tab opened, a swatch clicked,
// the wheel and the alpha slider dragged, the palette exported, the program
// closed. Read back: the preference file, the exported file and a screenshot
// taken with ImageMagick's "import".

#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zntest::click;
using zntest::colouredRuns;
using zntest::pointerDrag;
using zntest::poll;
using zntest::saturated;
using zntest::screenshot;

namespace {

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

fs::path userPreferences(const fs::path &config) {
  const fs::path folder = config / "Zinkraft";
  if (fs::is_directory(folder))
    for (const auto &entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".znp")
        return entry.path();
  return {};
}

} // namespace

TEST(ColorShelfRun, ASwatchColouredOnTheShelfIsStoredAndExported) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  const zntest::TempDir files;
  const fs::path exported = files.file("shelf.znc");
  zntest::ScreenProgram program;
  ASSERT_TRUE(program.start("Untitled"));
  const QRect main = program.main;
  const fs::path config = program.folders().config();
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

  // The wheel: the first coloured block below the tabs; the alpha slider's
  // filled groove: the next coloured block below it; the palette's second
  // row: the second run of white below the slider, at the wheel's centre
  // column. All on one screenshot that stays, the page drawn whole.
  const QRect below(leftPane.left(), tabY + 20, leftPane.width(), leftPane.bottom() - tabY - 20);
  std::optional<QRect> wheel, slider;
  QPoint swatch;
  const auto find = [&] {
    wheel = colouredBlock(shot, below);
    slider = std::nullopt;
    swatch = QPoint();
    if (!wheel || wheel->width() <= 100)
      return false;
    slider = colouredBlock(shot, QRect(below.left(), wheel->bottom() + 2, below.width(), 60));
    if (!slider)
      return false;
    int runs = 0;
    bool inWhite = false;
    for (int y = slider->bottom() + 1; y < below.bottom() && swatch.isNull(); ++y) {
      const bool white = shot.pixel(wheel->center().x(), y) == qRgb(255, 255, 255);
      if (white && !inWhite && ++runs == 2)
        swatch = QPoint(wheel->center().x(), y + 3);
      inWhite = white;
    }
    return !swatch.isNull();
  };
  ASSERT_TRUE(poll([&] {
    shot = zntest::settledScreenshot(QRect(QPoint(0, 0), below.bottomRight()));
    return !shot.isNull() && find();
  })) << "no wheel, alpha slider and palette on the screen";
  const QPoint centre = wheel->center();

  // A press on a swatch starts a drag of its colour at once. A click the
  // busy program reads whole before that drag starts leaves the drag running
  // past the click, and it takes the wheel's drag that follows; so the button
  // is held until the drag has started, and the wheel waits for the drag to
  // let the pointer go.
  const unsigned long owner = zntest::dragSelectionOwner();
  zntest::xdotool({"mousemove", QString::number(swatch.x()), QString::number(swatch.y()), "mousedown", "1"});
  ASSERT_TRUE(poll([&] { return zntest::dragSelectionOwner() != owner; })) << "no drag from the swatch";
  zntest::xdotool({"mouseup", "1"});
  ASSERT_TRUE(poll([] { return !zntest::pointerGrabbed(); })) << "the swatch's drag does not end";

  // The wheel dragged to its top makes the selected swatch red; the alpha
  // slider dragged to its middle shows it at half alpha over the
  // checkerboard (read inside the swatch, clear of the dotted frame of the
  // selection). The drag loop of the swatch may still be ending when the
  // pointer is let go, and it eats a press that comes meanwhile: a drag
  // that does not show on the swatch is made again.
  QRgb shown = 0;
  const auto red = [](QRgb c) { return qRed(c) > qGreen(c) + 60 && qRed(c) > qBlue(c) + 60; };
  const auto dragUntilShown = [&](const QPoint &from, const QPoint &to, auto shows) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      pointerDrag(from, to);
      if (poll(
              [&] {
                const QImage now = screenshot();
                shown = now.isNull() ? 0 : now.pixel(swatch.x() + 2, swatch.y() + 2);
                return shows(shown);
              },
              std::chrono::seconds(20)))
        return true;
    }
    return false;
  };
  EXPECT_TRUE(dragUntilShown(centre, {centre.x(), wheel->top() + 2}, red)) << std::hex << shown;
  EXPECT_TRUE(dragUntilShown({slider->right() + 4, slider->center().y()}, slider->center(),
                             [&](QRgb c) { return red(c) && qRed(c) < 250; }))
      << std::hex << shown;

  // File > Export Palette...
  // "x" is the mnemonic of "Exit" too: it marks the first item, Return runs it.
  ASSERT_TRUE(program.focusMain());
  ASSERT_TRUE(zntest::menuCommand("f", {"x", "Return"}));
  ASSERT_TRUE(zntest::answerFileDialog("Export Palette", exported.string()));
  poll([&] { return fs::exists(exported); });
  const zntest::ProgramResult result = program.close();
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
