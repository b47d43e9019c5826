/*
 * Starts the program once for the whole test binary: a GL context, a toolkit context, the UI
 * kernel, the listed plug-ins, the editor plug-in, the kit's node classes and a main window. Any
 * failed step ends the process. Around that start it offers the helpers the render tests share.
 * They build patterned surfaces and read them back top-down. They run ffprobe and ffmpeg through
 * the shell and parse their text. They answer the codec chooser and walk an AVI's RIFF chunks into
 * a tree, which Find then searches.
 */
#include "RenderKit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QMainWindow>
#include <QSpinBox>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CEBFactoryPluginMgr.h"
#include "CEBSurface.h"
#include "TrellisStart.h"
#include "ZnKernel.h"
#include "kit/GlxContext.h"
#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/PluginKit.h"
#include "kit/QtApp.h"
#include "kit/TestPaths.h"
#include "pxwContext.h"

namespace rendertest {

namespace {

class Environment : public ::testing::Environment {
public:
  void SetUp() override {
    zntest::qtApp();
    // Collects the log from here on, so that a failed plug-in load can print what the loaders
    // said.
    zntest::LogCapture log;
    m_pContext = std::make_unique<zntest::GlxContext>(64, 64);
    // The GL context is made current before the toolkit context and the kernel start; each step
    // after it runs in that context.
    if (!m_pContext->ok() || !m_pContext->makeCurrent())
      Stop("no GL context: " + m_pContext->error());
    m_pToolkit = pxwCreateContext();
    pxwMakeCurrent(m_pToolkit);
    if (!trellisInitialize(nullptr, nullptr))
      Stop("the UI kernel does not start");
    // Loads in this order and stops the process at the first plug-in that fails.
    for (const char *plugin : {"ZnKernel_Basics", "Lumen_Basics", "Lumen_Images", "Zinkraft3_Basics", "Curves"})
      if (!zntest::loadPlugin(plugin))
        Stop(std::string("the plug-in ") + plugin + " does not load\n" + log.all());
    const auto editor = zntest::binDir() / "Plugins" / "designer" / "Trellis_Basics.so";
    if (!CEBFactoryPluginMgr::Load(CEBString(editor.string().c_str())))
      Stop("the editor plug-in does not load\n" + log.all());
    if (!zntest::registerNodeTestClasses())
      Stop("the kit's node classes are refused");
    m_pMain = std::make_unique<QMainWindow>();
    m_pMain->setObjectName("Main");
    m_pMain->resize(320, 200);
  }

  // The toolkit context is the tests' own: it goes with them.
  void TearDown() override {
    pxwMakeCurrent(nullptr);
    pxwDeleteContext(m_pToolkit);
    m_pToolkit = nullptr;
  }

  // Exits with status 1, so TearDown and the tests never run after a failed start.
  void Stop(const std::string &why) {
    std::fprintf(stderr, "Render tests cannot start: %s\n", why.c_str());
    std::exit(1);
  }

  std::unique_ptr<zntest::GlxContext> m_pContext;
  PXWCONTEXT *m_pToolkit = nullptr;
  std::unique_ptr<QMainWindow> m_pMain;
};

// Registered during static initialisation; gtest owns the object and calls SetUp before the first
// test, and this pointer only reaches its members.
Environment *const g_pEnvironment =
    static_cast<Environment *>(::testing::AddGlobalTestEnvironment(new Environment));

} // namespace

// Valid only once SetUp has run.
QMainWindow &MainWindow() { return *g_pEnvironment->m_pMain; }

CEBSurface *NewFrame(int width, int height, int seed, bool alpha) {
  auto *surface = new CEBSurface;
  // The AddRef gives the caller the one reference that the header promises.
  surface->AddRef();
  unsigned char *pixels = surface->Create(alpha ? CEBFormat::RGBA() : CEBFormat::RGB(), width, height);
  const int bytes = alpha ? 4 : 3;
  // Smooth ramps (no wrap), one per direction and channel: flips and swaps
  // show, and JPEG keeps them closely.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Rows are addressed by the surface's pitch, which may exceed width times bytes. For width
      // 64, x 63 and seed 1, red is 63 * 200 / 64 + 10 = 206. Red stays under 256 only for seeds
      // up to 5; larger seeds wrap through the uint8_t cast.
      unsigned char *p = pixels + size_t(y) * size_t(surface->GetPitch()) + size_t(x) * bytes;
      p[0] = uint8_t(x * 200 / width + seed * 10);
      p[1] = uint8_t(y * 200 / height + seed * 10);
      p[2] = uint8_t((x + 2 * y) * 100 / (width + 2 * height) + 50 + seed * 10);
      if (alpha)
        p[3] = uint8_t(128 + seed);
    }
  return surface;
}

// Copies width * 3 bytes a row, so it reads an RGB surface. Output row y comes from surface row
// height - 1 - y: with height 4, row 0 is surface row 3.
std::vector<uint8_t> TopDownRgb(const CEBSurface &surface) {
  const size_t row = size_t(surface.GetWidth()) * 3;
  std::vector<uint8_t> out(row * size_t(surface.GetHeight()));
  for (int y = 0; y < surface.GetHeight(); ++y)
    std::copy_n(surface.GetData() + size_t(surface.GetHeight() - 1 - y) * size_t(surface.GetPitch()), row,
                out.data() + size_t(y) * row);
  return out;
}

std::string Run(const std::string &command, int *status) {
  std::string out;
  FILE *pipe = popen(command.c_str(), "r");
  // When popen fails the result is empty and status is left untouched.
  if (!pipe)
    return out;
  std::array<char, 65536> buffer;
  size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    out.append(buffer.data(), n);
  const int result = pclose(pipe);
  // Status is the exit code, or -1 when the command did not exit normally.
  if (status)
    *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return out;
}

std::map<std::string, std::string> Probe(const std::filesystem::path &film) {
  const std::string text = Run("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                               "stream=codec_name,codec_tag_string,width,height,r_frame_rate,nb_read_frames "
                               "-of default=nw=1 '" +
                               film.string() + "'");
  std::map<std::string, std::string> fields;
  size_t start = 0;
  // Each "key=value" line becomes an entry. Lines without '=' are skipped, a repeated key keeps
  // its last value, and a last line without a newline is still read.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string line = text.substr(start, end - start);
    const size_t eq = line.find('=');
    if (eq != std::string::npos)
      fields[line.substr(0, eq)] = line.substr(eq + 1);
    start = end + 1;
  }
  return fields;
}

std::vector<uint8_t> DecodeFrames(const std::filesystem::path &film) {
  // The shell drops ffmpeg's stderr. The frames arrive as rgb24 bytes back to back, and the result
  // is empty when decoding fails.
  const std::string bytes =
      Run("ffmpeg -v error -i '" + film.string() + "' -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::string> FrameMd5s(const std::filesystem::path &film) {
  const std::string text =
      Run("ffmpeg -v error -i '" + film.string() + "' -pix_fmt rgb24 -f framemd5 - 2>/dev/null");
  std::vector<std::string> md5s;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string line = text.substr(start, end - start);
    // Lines starting with '#' are header lines. The hash is whatever follows the last comma, with
    // its leading spaces skipped.
    if (!line.empty() && line[0] != '#') {
      const size_t comma = line.rfind(',');
      if (comma != std::string::npos)
        md5s.push_back(line.substr(line.find_first_not_of(' ', comma + 1)));
    }
    start = end + 1;
  }
  return md5s;
}

std::string Md5(const std::vector<uint8_t> &bytes) {
  return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Md5)
      .toHex()
      .toStdString();
}

zntest::ModalAnswer::Handler ChooseCodec(const std::string &codec, int quality) {
  // An ASSERT failure returns from this lambda early, so the dialog is then left unanswered.
  return [codec, quality](QWidget *widget) {
    auto *dialog = qobject_cast<QDialog *>(widget);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Choose Compressor");
    auto *codecs = dialog->findChild<QComboBox *>("Codec");
    auto *qualityBox = dialog->findChild<QSpinBox *>("Quality");
    ASSERT_NE(codecs, nullptr);
    ASSERT_NE(qualityBox, nullptr);
    const int index = codecs->findText(QString::fromStdString(codec));
    EXPECT_GE(index, 0) << codec;
    // An unknown codec gives index -1, which clears the selection; the dialog is still accepted.
    codecs->setCurrentIndex(index);
    qualityBox->setValue(quality);
    dialog->accept();
  };
}

// Little-endian: bytes 01 02 00 00 give 513. Returns 0 when fewer than four bytes remain.
uint32_t U32(const std::string &bytes, uint64_t offset) {
  if (offset + 4 > bytes.size())
    return 0;
  return uint32_t(uint8_t(bytes[offset])) | uint32_t(uint8_t(bytes[offset + 1])) << 8 |
         uint32_t(uint8_t(bytes[offset + 2])) << 16 | uint32_t(uint8_t(bytes[offset + 3])) << 24;
}

namespace {

std::vector<Chunk> WalkRange(const std::string &bytes, uint64_t begin, uint64_t end) {
  std::vector<Chunk> chunks;
  uint64_t at = begin;
  // Stops when fewer than 8 header bytes remain; a chunk cut short by the end is still recorded
  // with its declared size.
  while (at + 8 <= end) {
    Chunk chunk{bytes.substr(at, 4), "", at, U32(bytes, at + 4), {}};
    // An odd size takes a pad byte. At 12 with size 5, the next chunk begins at 12 + 8 + 5 + 1 =
    // 26.
    const uint64_t next = at + 8 + chunk.size + (chunk.size & 1);
    if (chunk.id == "RIFF" || chunk.id == "LIST") {
      chunk.form = bytes.substr(at + 8, 4);
      // Children start after the four-character form. Their end is the lesser of the chunk's end
      // and the parent's end, so an oversized size cannot read past its parent.
      chunk.children = WalkRange(bytes, at + 12, std::min<uint64_t>(next, end));
    }
    chunks.push_back(std::move(chunk));
    at = next;
  }
  return chunks;
}

} // namespace

std::vector<Chunk> Walk(const std::string &bytes) { return WalkRange(bytes, 0, bytes.size()); }

// Depth-first, parents before children. A LIST matches by its form as well as by its id.
const Chunk *Find(const std::vector<Chunk> &chunks, const std::string &id) {
  for (const Chunk &chunk : chunks) {
    if (chunk.id == id || chunk.form == id)
      return &chunk;
    if (const Chunk *found = Find(chunk.children, id))
      return found;
  }
  return nullptr;
}

} // namespace rendertest
