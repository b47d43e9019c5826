// Resources and imports, offscreen.
//
// ImportImages: 100 PNG pictures of 1024 x 768, each imported as a texture
// cell shader (ImportImage, then one commit), each file new to the surface
// cache. QImageReaderDecode: the same files decoded by Qt alone. Aim: the
// import within 1.3 times the decode (one decode per file).
// ThumbnailCacheFill: the thumbnail cache drawing 64 x 64 pictures of 500 new
// node resources. ShelfReceives500: the same 500 added to the kernel's
// resources under an open "High Level Resources" shelf until every item
// shows. Aim: the shelf's share (the difference) under 100 ms.
// SaveModelSheet and LoadModelSheet: a model sheet of 10 groups of 50 node
// resources (10 nodes each) saved and loaded through its menu. Aim: each
// under 1 s. SaveFilesOneByOne: the same 511 files (resources, groups and
// sheet) each saved and made to last on its own, as the sheet once did; the
// sheet puts them in place in one batch. KernelSaveResources and
// KernelLoadResources: the kernel's SaveResource and LoadResource of the same
// 500 resources in memory.
//
// Run from the build tree: bench/ResourceBench.
#include "CFileHandler.h"

#include <Trellis.h>

#include "CEBFactoryPluginMgr.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBSaveFileStream.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "CUIFormLoader.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnNode.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceMgr.h"
#include "kit/ModalAnswer.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QToolBox>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each round imports this many pictures; every picture differs from the others in its first row,
// since picture i has pixels 0 to i of row 0 set before it is saved.
constexpr int kPictures = 100;
// ImportImages runs exactly this many iterations, one per round; list 0 of Pictures() holds the
// saved files and lists 1 to kImportRounds their links.
constexpr int kImportRounds = 4;
// With kGroups this gives 500 / 10 = 50 resources per group, named G0R0 to G9R49 in the sheet and
// one-by-one layouts.
constexpr int kResources = 500;
constexpr int kGroups = 10;
// Class id handed to CEBRepository::CreateInstance for the root and for each branch of a node
// resource.
constexpr uint32_t kTransformNode = 1795;

// Created in main before any benchmark runs and deleted after they all end; Pictures and
// ModelSheetFile write under it, so they may only be called while it exists.
zntest::TempDir *g_pFolder = nullptr;

// A root with nine children, as a node resource.
ZnResource *NodeResource(int n) {
  // If the root cannot be made, no resource is returned and NodeResources skips this n.
  auto *root = static_cast<ZnNode *>(CEBRepository::CreateInstance(kTransformNode, nullptr, 0));
  if (!root)
    return nullptr;
  root->SetName(("Tree " + std::to_string(n)).c_str());
  for (int i = 0; i < 9; ++i) {
    auto *child = static_cast<ZnNode *>(CEBRepository::CreateInstance(kTransformNode, nullptr, 0));
    child->SetName(("Branch " + std::to_string(i)).c_str());
    // Each branch is parented to the root before this function drops its own reference to it.
    child->SetParentT(root);
    child->Release();
  }
  // The resource takes the root's name, so a shelf or sheet lists it as "Tree n"; the root is
  // released once its saved form exists.
  ZnResource *resource = ZnContext::GetResourceLoader()->SaveNode(root, true, 0, 0);
  if (resource)
    resource->SetName(root->GetName());
  root->Release();
  return resource;
}

// Failed resources are skipped, so the vector holds at most kResources entries; the caller owns
// every one and deletes them.
std::vector<ZnResource *> NodeResources() {
  std::vector<ZnResource *> made;
  for (int n = 0; n < kResources; ++n)
    if (ZnResource *resource = NodeResource(n))
      made.push_back(resource);
  return made;
}

// The pictures once, and a folder of links to them per round, so that each
// round's paths are new to the surface cache.
std::vector<std::vector<std::string>> &Pictures() {
  // Built on the first call only and shared by ImportImages and QImageReaderDecode, so the PNG
  // writing is never timed.
  static std::vector<std::vector<std::string>> rounds = [] {
    std::vector<std::vector<std::string>> made(kImportRounds + 1);
    QImage picture(1024, 768, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, y, qRgb(x * 7 ^ y, y * 3 + x / 5, (x * y) >> 6));
    fs::create_directories(g_pFolder->file("pictures"));
    for (int i = 0; i < kPictures; ++i) {
      const fs::path file = g_pFolder->file("pictures") / ("Picture" + std::to_string(i) + ".png");
      // The change accumulates: picture 0 gets pixel (0,0) set to gray 0, picture 5 carries the
      // changes of pictures 0 to 5, so no two files are alike.
      picture.setPixel(i, 0, qRgb(i, i, i));
      picture.save(QString::fromStdString(file.string()));
      made[0].push_back(file.string());
      // A round's link sits in its own folder "roundN" with the picture's file name, so the path
      // is new to the surface cache while the bytes, and the one decode, stay the same.
      for (int round = 1; round <= kImportRounds; ++round) {
        const fs::path links = g_pFolder->file("round" + std::to_string(round));
        fs::create_directories(links);
        fs::create_symlink(file, links / file.filename());
        made[size_t(round)].push_back((links / file.filename()).string());
      }
    }
    return made;
  }();
  return rounds;
}

void ImportImages(benchmark::State &state) {
  auto &rounds = Pictures();
  // Starts at 1 because list 0 holds the saved files themselves, which the decode benchmark reads.
  int round = 1;
  for (auto _ : state) {
    for (const std::string &file : rounds[size_t(round)])
      if (!CFileHandler::Get().ImportImage(CEBString(file.c_str()), false)) {
        state.SkipWithError("a picture does not import");
        return;
      }
    // One commit covers all 100 imports of the round.
    ZnContext::GetHistory()->Commit("Add shaders");
    ++round;
    // Undo and clearing the history are left out of the timing; they return the kernel to its
    // starting state before the next round, which has fresh paths.
    state.PauseTiming();
    ZnContext::GetHistory()->Undo();
    ZnContext::GetHistory()->Clear();
    state.ResumeTiming();
  }
}
// The iteration count is fixed so that round runs from 1 to kImportRounds and never past the last
// list.
BENCHMARK(ImportImages)->Unit(benchmark::kMillisecond)->Iterations(kImportRounds);

void QImageReaderDecode(benchmark::State &state) {
  auto &rounds = Pictures();
  for (auto _ : state)
    for (const std::string &file : rounds[0]) {
      QImageReader reader(QString::fromStdString(file));
      // Keeps the decoded image from being dropped unused.
      benchmark::DoNotOptimize(reader.read());
    }
}
BENCHMARK(QImageReaderDecode)->Unit(benchmark::kMillisecond)->Iterations(kImportRounds);

void ThumbnailCacheFill(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    // Only the thumbnail drawing is timed; making and deleting the 500 resources is paused.
    std::vector<ZnResource *> resources = NodeResources();
    state.ResumeTiming();
    for (ZnResource *resource : resources)
      benchmark::DoNotOptimize(CUIPixmapCache::Create(resource, 64, 64, 5));
    state.PauseTiming();
    for (ZnResource *resource : resources)
      delete resource;
    state.ResumeTiming();
  }
}
BENCHMARK(ThumbnailCacheFill)->Unit(benchmark::kMillisecond);

void ShelfReceives500(benchmark::State &state) {
  CUIFormLoader loader;
  // The widget is owned here; qobject_cast yields null if the loader made nothing or something
  // other than a list widget.
  std::unique_ptr<QWidget> made(loader.CreateWidget("ZnxResourceShelf", nullptr, "ResourceShelf"));
  auto *shelf = qobject_cast<QListWidget *>(made.get());
  if (!shelf) {
    state.SkipWithError("no resource shelf");
    return;
  }
  // Picks which kind of resources the shelf lists.
  shelf->setProperty("resourcetype", QStringLiteral("High Level Resources"));
  shelf->resize(300, 600);
  shelf->show();
  // Lets the first show finish before any timing.
  QApplication::processEvents();
  ZnResourceMgr *manager = ZnContext::GetResourceMgr();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<ZnResource *> resources = NodeResources();
    state.ResumeTiming();
    for (ZnResource *resource : resources)
      manager->Add(resource);
    // Pending events run inside the timing, so the shelf's work on the added resources counts
    // toward the result.
    QApplication::processEvents();
    state.PauseTiming();
    // The last item must exist and carry a decoration, meaning all 500 have been shown with their
    // icon.
    if (shelf->count() != kResources || shelf->item(kResources - 1)->data(Qt::DecorationRole).isNull())
      state.SkipWithError("the shelf does not show every resource");
    // Emptying the manager untimed leaves the shelf empty for the next iteration.
    manager->DeleteAll();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(ShelfReceives500)->Unit(benchmark::kMillisecond);

// The command of the sheet's menu, its file dialog given the file.
void SheetCommand(QToolBox *sheet, const QString &command, const std::string &file) {
  // Kept for the whole call, since the file dialog the chosen command opens comes while the
  // sendEvent at the end is still running.
  zntest::ModalAnswer answer;
  answer.then(zntest::chooseFile(file));
  auto pick = std::make_shared<std::function<void()>>();
  *pick = [command, weak = std::weak_ptr<std::function<void()>>(pick)] {
    // Until the context menu has opened, it polls again every 5 ms.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
      if (auto again = weak.lock())
        QTimer::singleShot(5, [again] { (*again)(); });
      return;
    }
    for (QAction *action : menu->actions())
      if (action->text() == command)
        menu->setActiveAction(action);
    // Return triggers the action made active just above.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
  };
  // The timer fires from the event loop entered during the sendEvent below, which does not return
  // until the command is done.
  QTimer::singleShot(0, [pick] { (*pick)(); });
  QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(10, 10), sheet->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(sheet, &request);
}

// Ten groups of fifty resources on disk, as a model sheet.
std::string &ModelSheetFile() {
  // Written once and shared by both sheet benchmarks: the sheet holds "10" and ten quoted group
  // file names, each group holds "50" and fifty quoted resource file names.
  static std::string path = [] {
    const fs::path folder = g_pFolder->file("sheet");
    fs::create_directories(folder);
    std::string sheet = std::to_string(kGroups) + "\n";
    std::vector<ZnResource *> resources = NodeResources();
    for (int g = 0; g < kGroups; ++g) {
      std::string group = std::to_string(kResources / kGroups) + "\n";
      for (int i = 0; i < kResources / kGroups; ++i) {
        const std::string name = "G" + std::to_string(g) + "R" + std::to_string(i) + ".znr";
        // Index g*50+i covers every resource once, for example G9R49 is resource 9*50+49 = 499.
        CUIResourceFile::Save(CEBString((folder / name).c_str()), resources[size_t(g * kResources / kGroups + i)]);
        group += "\"" + name + "\"\n";
      }
      zntest::writeFile(folder / ("Group" + std::to_string(g) + ".znrg"), group);
      sheet += "\"Group" + std::to_string(g) + ".znrg\"\n";
    }
    for (ZnResource *resource : resources)
      delete resource;
    zntest::writeFile(folder / "Library.znrm", sheet);
    return (folder / "Library.znrm").string();
  }();
  return path;
}

// Owns the model sheet widget; sheet stays null when the loader does not make a QToolBox, and the
// benchmarks then skip.
struct Sheet {
  std::unique_ptr<QWidget> made;
  QToolBox *sheet = nullptr;
  Sheet() {
    CUIFormLoader loader;
    made.reset(loader.CreateWidget("ZnxModelSheet", nullptr, "ModelSheet"));
    sheet = qobject_cast<QToolBox *>(made.get());
    if (sheet) {
      sheet->resize(300, 600);
      sheet->show();
      QApplication::processEvents();
    }
  }
  // Counts every resource in the kernel's manager, not only those on the sheet.
  int resources() const { return ZnContext::GetResourceMgr()->GetArray()->GetSize(); }
};

void LoadModelSheet(benchmark::State &state) {
  Sheet s;
  if (!s.sheet) {
    state.SkipWithError("no model sheet");
    return;
  }
  // Calling it before the loop keeps the writing of the 511 files out of the timing.
  const std::string file = ModelSheetFile();
  for (auto _ : state) {
    SheetCommand(s.sheet, "Load Model sheet...", file);
    state.PauseTiming();
    // After each load the sheet must show exactly 10 pages and the manager hold exactly 500
    // resources.
    if (s.sheet->count() != kGroups || s.resources() != kResources)
      state.SkipWithError("the model sheet did not load whole");
    state.ResumeTiming();
  }
  s.made.reset();
  // Leaves the manager empty for the benchmarks that follow, whose checks count resources.
  ZnContext::GetResourceMgr()->DeleteAll();
}
BENCHMARK(LoadModelSheet)->Unit(benchmark::kMillisecond)->Iterations(5);

void SaveModelSheet(benchmark::State &state) {
  Sheet s;
  if (!s.sheet) {
    state.SkipWithError("no model sheet");
    return;
  }
  // The load is untimed, so only the saves are measured.
  SheetCommand(s.sheet, "Load Model sheet...", ModelSheetFile());
  const fs::path out = g_pFolder->file("saved");
  fs::create_directories(out);
  for (auto _ : state)
    SheetCommand(s.sheet, "Save Model sheet As...", (out / "Library.znrm").string());
  // Group9 and G9R49 are the last group and the last resource written.
  if (!fs::exists(out / "Group9.znrg") || !fs::exists(out / "G9R49.znr"))
    state.SkipWithError("the model sheet was not saved whole");
  s.made.reset();
  ZnContext::GetResourceMgr()->DeleteAll();
}
BENCHMARK(SaveModelSheet)->Unit(benchmark::kMillisecond)->Iterations(5);

void SaveFilesOneByOne(benchmark::State &state) {
  std::vector<ZnResource *> resources = NodeResources();
  const fs::path out = g_pFolder->file("oneByOne");
  fs::create_directories(out);
  // A file counts as saved only if it opens, the whole text is written and the commit succeeds; a
  // failed step skips the ones after it.
  auto saveList = [](const fs::path &path, const std::string &text) {
    CEBSaveFileStream file;
    return file.Open(path.c_str()) && file.Write(text.data(), int32_t(text.size())) == int32_t(text.size()) &&
           file.Commit();
  };
  for (auto _ : state) {
    std::string sheet = std::to_string(kGroups) + "\n";
    bool saved = true;
    for (int g = 0; g < kGroups; ++g) {
      std::string group = std::to_string(kResources / kGroups) + "\n";
      for (int i = 0; i < kResources / kGroups; ++i) {
        const std::string name = "G" + std::to_string(g) + "R" + std::to_string(i) + ".znr";
        // The save comes before "&& saved", so after a failure the remaining files are still
        // written; in the other order the short-circuit would skip them.
        saved = CUIResourceFile::Save(CEBString((out / name).c_str()), resources[size_t(g * kResources / kGroups + i)]) &&
                saved;
        group += "\"" + name + "\"\n";
      }
      const std::string list = "Group" + std::to_string(g) + ".znrg";
      saved = saveList(out / list, group) && saved;
      sheet += "\"" + list + "\"\n";
    }
    if (!(saveList(out / "Library.znrm", sheet) && saved))
      state.SkipWithError("the files were not saved");
  }
  for (ZnResource *resource : resources)
    delete resource;
}
BENCHMARK(SaveFilesOneByOne)->Unit(benchmark::kMillisecond)->Iterations(5);

void KernelSaveResources(benchmark::State &state) {
  std::vector<ZnResource *> resources = NodeResources();
  for (auto _ : state)
    for (ZnResource *resource : resources) {
      // Each resource gets a fresh 4096-byte stream; the parser is made with false here and with
      // true where the text is read back.
      CEBMemoryStream stream(1 << 12);
      CEBNodeParser parser(&stream, false, true);
      benchmark::DoNotOptimize(ZnContext::GetResourceLoader()->SaveResource(parser, resource));
    }
  for (ZnResource *resource : resources)
    delete resource;
}
BENCHMARK(KernelSaveResources)->Unit(benchmark::kMillisecond);

void KernelLoadResources(benchmark::State &state) {
  std::vector<ZnResource *> resources = NodeResources();
  // The saved texts are prepared untimed, and each resource is deleted once written, so the timed
  // loop reads from memory only.
  std::vector<std::unique_ptr<CEBMemoryStream>> texts;
  for (ZnResource *resource : resources) {
    auto stream = std::make_unique<CEBMemoryStream>(1 << 12);
    CEBNodeParser parser(stream.get(), false, true);
    ZnContext::GetResourceLoader()->SaveResource(parser, resource);
    // The parser is closed while the stream it writes to is still in place, before the stream
    // moves into texts.
    parser.Close();
    texts.push_back(std::move(stream));
    delete resource;
  }
  for (auto _ : state)
    for (auto &text : texts) {
      CEBNodeParser parser(text.get(), true, true);
      // Each loaded resource is deleted at once, so nothing builds up across iterations.
      delete ZnContext::GetResourceLoader()->LoadResource(parser);
    }
}
BENCHMARK(KernelLoadResources)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  // Set before the QApplication is made, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static because QApplication keeps the count and argument list for its whole life; Qt sees only
  // the program name, while the benchmark flags go to benchmark::Initialize.
  static int qtArgc = 1;
  static char name[] = "ResourceBench";
  static char *qtArgv[] = {name, nullptr};
  auto *app = new QApplication(qtArgc, qtArgv);
  const std::string designer = (zntest::binDir() / "Plugins" / "designer").string() + "/";
  const std::string plugins = (zntest::binDir() / "Plugins").string() + "/";
  // Every "*.so" in the designer folder is loaded; if any start-up step fails, the program ends
  // with 1 before any benchmark runs.
  if (!trellisInitialize(nullptr, nullptr) || !CEBFactoryPluginMgr::LoadAll(designer.c_str(), "*.so")) {
    std::fprintf(stderr, "Cannot start the UI kernel or load the plug-ins from %s\n", designer.c_str());
    return 1;
  }
  for (const char *plugin : {"Lumen_Basics", "Lumen_Images", "ZnKernel_Basics", "Zinkraft3_Basics"})
    if (!CEBFactoryPluginMgr::Load((plugins + plugin + ".znx").c_str())) {
      std::fprintf(stderr, "Cannot load %s\n", plugin);
      return 1;
    }
  // The cache is started before ThumbnailCacheFill calls CUIPixmapCache::Create, and stopped only
  // after all benchmarks end.
  CUIPixmapCache::Initialize();
  g_pFolder = new zntest::TempDir;
  benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency()));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete g_pFolder;
  CUIPixmapCache::UnInitialize();
  // The surface manager keeps the icons and pictures it loaded to the end of
  // the program; they go before it ends, for the leak checker.
  for (CEBStaticSurfaceData &record : *ZnContext::GetSurfaceMgr()->GetStaticSurfaceArray())
    if (record.m_Surface)
      record.m_Surface->Release();
  // Shutdown runs in the reverse order of start-up: the file handler, then the application, then
  // Trellis.
  CFileHandler::Get().Shutdown();
  delete app;
  trellisUnInitialize();
  return 0;
}
