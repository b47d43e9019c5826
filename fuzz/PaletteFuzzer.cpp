// Imports each input as a palette file (".znc") through the main window's
// "Import palette" command, its file dialog answered with the file. The
// scene's and the user's layer of the palette must afterwards either both
// hold the file's 256 numbers, every one finite, or both be as they were
// with the refusal told in a box that names the file.
#include "CMainWnd.h"
#include "KernelFuzzing.h"

#include "kit/ModalAnswer.h"
#include "kit/TempDir.h"
#include "kit/UserFolders.h"

#include "CEBData.h"
#include "CEBRegistry.h"
#include "TrellisStart.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kCount = 256;
using Bits = std::array<uint32_t, kCount>;

Bits Palette(float base) {
  Bits bits{};
  for (std::size_t i = 0; i < kCount; ++i)
    bits[i] = std::bit_cast<uint32_t>(base + static_cast<float>(i) / 255.0f);
  return bits;
}

// The scene's layer, then the user's (the scene's is taken out to read it).
std::array<Bits, 2> Layers() {
  std::array<Bits, 2> layers{};
  for (Bits &layer : layers) {
    const auto *values = static_cast<const uint32_t *>(CEBRegistry::Get("Palette"));
    if (!values || CEBRegistry::GetType("Palette") != CEBData::TypeF32 || CEBRegistry::GetDim("Palette") != kCount)
      znfuzz::Stop("the palette lost its shape");
    std::copy_n(values, kCount, layer.begin());
    CEBRegistry::Clear("Palette", 0);
  }
  return layers;
}

// The numbers of a whole file, little-endian after the magic word.
Bits FileValues(std::string_view bytes) {
  Bits bits{};
  for (std::size_t i = 0; i < kCount && 4 + 4 * i + 4 <= bytes.size(); ++i)
    for (std::size_t b = 0; b < 4; ++b)
      bits[i] |= uint32_t(static_cast<unsigned char>(bytes[4 + 4 * i + b])) << (8 * b);
  return bits;
}

struct Program {
  zntest::UserFolders user;
  zntest::TempDir folder;
  CMainWnd *window = nullptr; // lives to the end, as the application does
};

Program &Start() {
  static Program program;
  if (program.window)
    return program;
  // The user's layer stays out of the real preferences.
  program.user.use();
  znfuzz::StartApplication();
  trellisInitialize(nullptr, nullptr);
  CEBRegistry::Setstr("SceneOpenDirectory", 3, CEBString(program.folder.dir().c_str()));
  program.window = new CMainWnd;
  return program;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  Program &program = Start();
  if (size > (1u << 16))
    return 0;
  // Kept as they are; the registry takes no pointer to const.
  static Bits scene = Palette(0.25f), user = Palette(-0.5f);
  CEBRegistry::SetC("Palette", CEBData::TypeF32, kCount, 3, user.data());
  CEBRegistry::SetC("Palette", CEBData::TypeF32, kCount, 0, scene.data());

  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const auto path = program.folder.write("palette.znc", bytes);
  bool told = false;
  {
    zntest::ModalAnswer answer;
    answer.then(zntest::chooseFile(path.string())).then([&](QWidget *modal) {
      auto *box = qobject_cast<QMessageBox *>(modal);
      told = box && box->text().contains(QString::fromStdString("[" + path.string() + "]"));
      if (QAbstractButton *ok = box ? box->button(QMessageBox::Ok) : nullptr)
        ok->click();
      else
        modal->close();
    });
    program.window->ImportPalette();
    if (answer.pending() == 2 || answer.unexpected() != 0)
      znfuzz::Stop("the command did not show its one file dialog");
  }
  const std::array<Bits, 2> layers = Layers();
  if (layers[0] == scene && layers[1] == user) {
    if (!told)
      znfuzz::Stop("a refused file was not told in a box naming it");
    return 0;
  }
  if (told)
    znfuzz::Stop("a palette that was taken was told as refused");
  const Bits file = FileValues(bytes);
  if (layers[0] != file || layers[1] != file)
    znfuzz::Stop("the palette was taken in part");
  if (!std::all_of(file.begin(), file.end(), [](uint32_t bits) { return std::isfinite(std::bit_cast<float>(bits)); }))
    znfuzz::Stop("the palette took a number that is not finite");
  return 0;
}
