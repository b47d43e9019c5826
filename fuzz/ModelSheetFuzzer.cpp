// Loads each input as a model sheet (".znrm") with the group files (".znrg")
// and resource files (".znr") beside it, through the sheet's own menu and
// file dialogs, as a user does: the text before the first line "@@ NAME" is
// the sheet, and each such line starts the file NAME (letters, digits, '.',
// '_' and '-'). A folder "folder" stands beside them. The sheet is then saved
// to a folder of its own, loaded from there and saved again to another:
// both saves must write the same files with the same bytes. Once the sheet
// is emptied (an empty sheet loaded) and the undo history cleared, the live
// lists must be as they were before the input.
#include "KernelFuzzing.h"

#include "kit/ContextMenu.h"
#include "kit/ModalAnswer.h"
#include "kit/TempDir.h"
#include "kit/UserFolders.h"

#include "CEBFactoryPluginMgr.h"
#include "CUIFormLoader.h"
#include "CUIPixmapCache.h"
#include "TrellisStart.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnSelectionMgr.h"

#include <QCoreApplication>
#include <QToolBox>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace fs = std::filesystem;

namespace {

struct Sheet {
  zntest::UserFolders user;
  zntest::TempDir input, first, second;
  QToolBox *widget = nullptr; // lives to the end, as the application does
};

Sheet &Start() {
  static Sheet sheet;
  if (sheet.widget)
    return sheet;
  // The folders the sheet remembers stay out of the real preferences.
  sheet.user.use();
  znfuzz::StartApplication();
  trellisInitialize(nullptr, nullptr);
  znfuzz::StartKernel();
  if (!CEBFactoryPluginMgr::Load(CEBString(ZN_FUZZ_BIN_DIR "/Plugins/designer/Trellis_Basics.so")))
    znfuzz::Stop("the editor's plug-in does not load");
  CUIPixmapCache::Initialize();
  // The application that would stop the cache is never destroyed.
  std::atexit(CUIPixmapCache::UnInitialize);
  CUIFormLoader loader;
  sheet.widget = qobject_cast<QToolBox *>(loader.CreateWidget("ZnxModelSheet", nullptr, "Sheet"));
  if (!sheet.widget)
    znfuzz::Stop("no model sheet");
  sheet.widget->resize(300, 400);
  sheet.widget->show();
  return sheet;
}

bool IsFileName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '.')
    return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
      return false;
  return true;
}

// The input's files, written into the emptied folder.
void WriteFiles(const zntest::TempDir &folder, std::string_view input) {
  for (const auto &entry : fs::directory_iterator(folder.path()))
    fs::remove_all(entry.path());
  fs::create_directory(folder.file("folder"));
  std::string name = "sheet.znrm";
  for (;;) {
    const std::size_t marker = input.find("\n@@ ");
    const std::string_view text = input.substr(0, marker);
    if (IsFileName(name))
      zntest::writeFile(folder.file(name), text);
    if (marker == std::string_view::npos)
      return;
    const std::size_t end = input.find('\n', marker + 4);
    name = std::string(input.substr(marker + 4, end == std::string_view::npos ? end : end - marker - 4));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  }
}

// The sheet's menu command, its file dialog answered with the file.
void Command(Sheet &sheet, const char *text, const fs::path &file) {
  zntest::ModalAnswer answer;
  answer.then(zntest::chooseFile(file.string()));
  zntest::runContextMenu(sheet.widget, QPoint(150, 10), QString::fromLatin1(text));
  if (answer.pending() != 0 || answer.unexpected() != 0)
    znfuzz::Stop("the command did not show its one file dialog");
}

// The files of the folder by name, the folder's own path (which resource
// files hold) taken out of their bytes.
std::map<std::string, std::string> Files(const zntest::TempDir &folder) {
  const std::string path = folder.dir();
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::directory_iterator(folder.path())) {
    std::string bytes = zntest::readFile(entry.path());
    for (std::size_t at = bytes.find(path); at != std::string::npos; at = bytes.find(path, at))
      bytes.erase(at, path.size());
    files[entry.path().filename().string()] = std::move(bytes);
  }
  return files;
}

void SaveTo(Sheet &sheet, const zntest::TempDir &folder) {
  for (const auto &entry : fs::directory_iterator(folder.path()))
    fs::remove_all(entry.path());
  Command(sheet, "Save Model sheet As...", folder.file("sheet.znrm"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  Sheet &sheet = Start();
  if (size > (1u << 18))
    return 0;
  static const znfuzz::LiveSizes before = znfuzz::CurrentLiveSizes();
  WriteFiles(sheet.input, std::string_view(reinterpret_cast<const char *>(data), size));
  Command(sheet, "Load Model sheet...", sheet.input.file("sheet.znrm"));
  SaveTo(sheet, sheet.first);
  Command(sheet, "Load Model sheet...", sheet.first.file("sheet.znrm"));
  SaveTo(sheet, sheet.second);
  if (Files(sheet.first) != Files(sheet.second)) {
    for (const auto &files : {Files(sheet.first), Files(sheet.second)}) {
      std::fprintf(stderr, "--- a save of the sheet:\n");
      for (const auto &[name, bytes] : files)
        std::fprintf(stderr, "%s:\n%s\n", name.c_str(), bytes.c_str());
    }
    znfuzz::Stop("a sheet loaded from its own save saves other files");
  }
  // An empty sheet takes every page with its resources away.
  zntest::writeFile(sheet.input.file("empty.znrm"), "0\n");
  Command(sheet, "Load Model sheet...", sheet.input.file("empty.znrm"));
  ZnContext::GetSelectionMgr()->UnSelectResources();
  ZnContext::GetHistory()->Clear();
  QCoreApplication::processEvents();
  znfuzz::CheckLiveSizes(before);
  return 0;
}
