// The file handler's imports on the real kernel, the program's scene class
// and the image plug-ins: images become named texture cell shaders, WAV
// files sounds, resource files resources; each dialog's files are one undo
// step, and unreadable files leave nothing behind.

#include "CFileHandler.h"
#include "SceneFileTests.h"

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/ModalAnswer.h"
#include "kit/PluginKit.h"
#include "kit/TempDir.h"
#include "kit/WaveBytes.h"

#include "CEBData.h"
#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBStaticSurfaceLoaderEntry.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "CUIFileFilter.h"
#include "CUIResourceFile.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnHistory.h"
#include "ZnHistoryItem.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnNode.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnShader.h"
#include "ZnSound.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The channel ID that ImageOf looks up in a shader's record to reach its image.
constexpr uint32_t kImageChannel = 1805;
// The class ID passed to CEBRepository::CreateInstance; the result is used as a ZnNode.
constexpr uint32_t kTransformNode = 1795;

// Collects the names of the non-null objects in T's global array, in array order. Comparing two
// such vectors therefore checks order as well as membership.
template <class T> std::vector<std::string> LiveNames() {
  std::vector<std::string> names;
  for (T *object : *T::GetArray())
    if (object)
      names.emplace_back(object->GetName().GetView());
  return names;
}

template <class T> bool Lives(const std::string &name) {
  const std::vector<std::string> names = LiveNames<T>();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Returns the first live object with exactly this name, or null if none has it.
template <class T> T *Find(const std::string &name) {
  for (T *object : *T::GetArray())
    if (object && std::string(object->GetName().GetView()) == name)
      return object;
  return nullptr;
}

// Types several names into a file dialog, as a user selects them.
zntest::ModalAnswer::Handler ChooseFiles(const fs::path &folder, std::vector<std::string> names,
                                         QStringList *filters = nullptr) {
  // The handler captures copies of folder and names, so it can run after the caller's locals are
  // gone. A non-null `filters` must outlive the dialog. Each name is quoted and followed by a
  // blank, the form a multi-file dialog takes. For example, {"a.png", "b.wav"} becomes "\"a.png\"
  // \"b.wav\"".
  return [folder, names, filters](QWidget *modal) {
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    // A failed ASSERT inside the lambda returns only from the lambda and leaves the dialog
    // unanswered.
    ASSERT_NE(dialog, nullptr);
    // The dialog's name filters are recorded before any file is chosen.
    if (filters)
      *filters = dialog->nameFilters();
    dialog->setDirectory(QString::fromStdString(folder.string()));
    QString typed;
    for (const std::string &name : names)
      typed += "\"" + QString::fromStdString(name) + "\" ";
    // The typed text goes into the dialog's file name field, found by its object name. trimmed()
    // drops the blank after the last name.
    dialog->findChild<QLineEdit *>("fileNameEdit")->setText(typed.trimmed());
    static_cast<QDialog *>(dialog)->accept();
  };
}

class Import : public ::testing::Test {
protected:
  // The static local loads the plug-ins once for the whole process. Each suite still asserts the
  // result.
  static void SetUpTestSuite() {
    static const bool loaded = zntest::loadPlugin("Lumen_Basics") && zntest::loadPlugin("Lumen_Images");
    ASSERT_TRUE(loaded);
  }
  // The dirty flag is cleared before CloseScene, so closing meets no unsaved changes. The history
  // is cleared after NewScene, so each test starts with zero steps;
  // UnreadableImagesAndSoundsCreateAndRecordNothing relies on a size of 0.
  void SetUp() override {
    ZnContext::GetHistory()->ClearDirty();
    files().CloseScene();
    ASSERT_TRUE(files().NewScene());
    ZnContext::GetHistory()->Clear();
  }
  // Resources are unselected before they are deleted. The dirty flag is cleared again before the
  // scene closes.
  void TearDown() override {
    ZnContext::GetSelectionMgr()->UnSelectResources();
    ZnContext::GetResourceMgr()->DeleteAll();
    ZnContext::GetHistory()->ClearDirty();
    files().CloseScene();
    // The surface manager keeps what it loaded to the end of the program:
    // the test's pictures go with the test.
    for (CEBStaticSurfaceData &record : *ZnContext::GetSurfaceMgr()->GetStaticSurfaceArray())
      if (record.m_Surface && std::string(record.m_Name.GetView()).starts_with(dir.dir()))
        record.m_Surface->Release();
  }

  // Writes a 32×24 dark green picture in the given format. EXPECT rather than ASSERT lets a helper
  // that returns a path report the failure and carry on.
  fs::path Png(const std::string &name, const char *format = "PNG") const {
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const fs::path path = dir.file(name);
    EXPECT_TRUE(picture.save(QString::fromStdString(path.string()), format));
    return path;
  }
  // Returns the description of the newest history step, or "" when the history is empty.
  static std::string LastLabel() {
    ZnHistory *history = ZnContext::GetHistory();
    return history->GetSize() ? std::string(history->GetAt(history->GetSize() - 1)->GetDescription().GetView()) : "";
  }
  // The image a shader shows at time 0.
  static ZnImage *ImageOf(ZnShader *shader) {
    // Looks up the image channel's key at time 0. The key's data holds a ZnImage pointer; a
    // missing channel or key gives null.
    ZnInterpolator *channel = shader->GetRecord().Find(kImageChannel);
    ZnKeyframe *key = channel ? channel->Get(0.0f) : nullptr;
    return key ? *static_cast<ZnImage **>(key->GetData()) : nullptr;
  }

  zntest::TempDir dir;
  zntest::LogCapture log;
};

TEST_F(Import, ImagesOfOneDialogAreOneStepThatUndoAndRedoTakeWhole) {
  Png("tree.final.png");
  Png("bark.jpg", "JPEG");
  Png("leaf.png");
  // The step count before the import, so the test can check that the whole dialog added exactly
  // one step.
  const int32_t steps = ZnContext::GetHistory()->GetSize();
  QStringList filters;
  {
    zntest::ModalAnswer answer;
    answer.then(ChooseFiles(dir.path(), {"tree.final.png", "bark.jpg", "leaf.png"}, &filters));
    ZnContext::GetEventMgr()->Trigger(CEBString("Shader_Open"), 0);
    // Zero pending answers means the dialog did open and was answered.
    EXPECT_EQ(answer.pending(), 0);
  }
  // Shaders are named by dropping only the last extension: "tree.final.png" becomes "tree.final".
  // Sounds are named differently, as the sound test below shows.
  for (const char *name : {"tree.final", "bark", "leaf"}) {
    ZnShader *shader = Find<ZnShader>(name);
    ASSERT_NE(shader, nullptr) << name << "\n" << log.all();
    ZnImage *image = ImageOf(shader);
    ASSERT_NE(image, nullptr) << name;
    // rfind(prefix, 0) == 0 holds only when the image name starts with the test folder.
    EXPECT_EQ(std::string(image->GetName().GetView()).rfind(dir.dir(), 0), 0u) << "named after its path";
  }
  EXPECT_EQ(ZnContext::GetHistory()->GetSize(), steps + 1);
  EXPECT_EQ(LastLabel(), "Add shaders");
  // The registry stores the folder relative to the scene. Converting it back must give the test
  // folder again.
  EXPECT_EQ(std::string(ebGetFragmentPath().RelToAbs(CEBRegistry::Getstr("ShaderOpenDirectory")).GetView()), dir.dir())
      << "remembered relative to the scene";

  // "All formats" with each reading loader's pattern, then each loader's entry.
  std::string rule = "All formats (";
  // `each` collects the loaders' names, each followed by ";;".
  std::string each;
  // Rebuilds the filter text the dialog should show, from every loader that can read and has a
  // filter. A filter such as "PNG|*.png|" adds "*.png;" to `rule` (the text between the first two
  // bars) and "PNG;;" to `each` (the text before the first bar).
  for (CEBRepositoryEntry *entry : *CEBRepository::GetEntries()) {
    auto *loader = dynamic_cast<CEBStaticSurfaceLoaderEntry *>(entry);
    if (!loader || !(loader->GetFlags() & CEBStaticSurfaceLoaderEntry::CanRead) || loader->GetFilter().IsEmpty())
      continue;
    const std::string filter(loader->GetFilter().GetView());
    const auto bar = filter.find('|');
    rule += filter.substr(bar + 1, filter.find('|', bar + 1) - bar - 1) + ";";
    each += filter.substr(0, bar) + ";;";
  }
  EXPECT_EQ(filters, CUIFileFilter::NameFilters(QString::fromStdString(rule + ");;" + each)));
  // The first filter is the combined one, and it must include both PNG and JPEG patterns.
  EXPECT_TRUE(filters.first().contains("*.png") && filters.first().contains("*.jpg")) << filters.first().toStdString();

  // One undo removes all three shaders. No image named under the test folder may remain live
  // afterwards.
  ZnContext::GetHistory()->Undo();
  for (const char *name : {"tree.final", "bark", "leaf"})
    EXPECT_FALSE(Lives<ZnShader>(name)) << name;
  for (const std::string &name : LiveNames<ZnImage>())
    EXPECT_NE(name.rfind(dir.dir(), 0), 0u) << name << " stayed";
  // One redo brings all three shaders back, each with its image.
  ZnContext::GetHistory()->Redo();
  for (const char *name : {"tree.final", "bark", "leaf"}) {
    ASSERT_TRUE(Lives<ZnShader>(name)) << name;
    EXPECT_NE(ImageOf(Find<ZnShader>(name)), nullptr) << name;
  }
}

TEST_F(Import, APathWithQuotesCommasBracesAndBlanksIsReadWhole) {
  const fs::path odd = Png("say \"hi\", {x} }.png");
  const size_t shaders = LiveNames<ZnShader>().size();
  // The quotes, commas, braces and blanks in the file name must survive as they are.
  ASSERT_TRUE(files().ImportImage(CEBString(odd.c_str()), true)) << log.all();
  ZnShader *shader = Find<ZnShader>("say \"hi\", {x} }");
  ASSERT_NE(shader, nullptr);
  ASSERT_NE(ImageOf(shader), nullptr);
  // The image is named after the full path; the shader is named after the stem.
  EXPECT_EQ(std::string(ImageOf(shader)->GetName().GetView()), odd.string());
  // Exactly one new shader, so no extra objects were made from pieces of the path.
  EXPECT_EQ(LiveNames<ZnShader>().size(), shaders + 1) << "no stray objects from a broken text";
  EXPECT_EQ(LastLabel(), "Add shader");
}

TEST_F(Import, UnreadableImagesAndSoundsCreateAndRecordNothing) {
  // The bytes come from a real PNG, so the truncated case starts with a valid header.
  const std::string png = zntest::readFile(Png("whole.png"));
  const struct {
    const char *name;
    std::string contents;
    bool sound;
  } cases[] = {
      {"truncated.png", png.substr(0, png.size() / 2), false},
      {"text.png", "not a picture at all\n", false},
      {"empty.png", "", false},
      {"broken.wav", "RIFF\x10\0\0\0WAVEfmt \xff\xff\xff\xff", true},
      {"text.wav", "not a sound\n", true},
  };
  // For each case, the names of shaders, images and sounds are captured before the import. They
  // must be unchanged afterwards.
  for (const auto &c : cases) {
    const fs::path path = dir.write(c.name, c.contents);
    const auto shaders = LiveNames<ZnShader>();
    const auto images = LiveNames<ZnImage>();
    const auto sounds = LiveNames<ZnSound>();
    // Clearing the log makes the "Could not load" check see only this case's messages.
    log.clear();
    const CEBString file(path.c_str());
    EXPECT_FALSE(c.sound ? files().ImportSound(file, true) : files().ImportImage(file, true)) << c.name;
    EXPECT_TRUE(log.contains("Could not load [" + path.string() + "]")) << c.name << "\n" << log.all();
    EXPECT_EQ(LiveNames<ZnShader>(), shaders) << c.name;
    EXPECT_EQ(LiveNames<ZnImage>(), images) << c.name;
    EXPECT_EQ(LiveNames<ZnSound>(), sounds) << c.name;
    // A failed import leaves no pending history item and adds no step. The history is still empty
    // from SetUp.
    EXPECT_EQ(ZnContext::GetHistory()->GetPending(), nullptr) << c.name;
    EXPECT_EQ(ZnContext::GetHistory()->GetSize(), 0) << c.name;
  }
}

// A file of the dialog's choice that cannot be read is told in one box that
// names it with what the log said; the files that could be read are in.
TEST_F(Import, AFileTheDialogCouldNotReadIsToldAndTheOthersComeIn) {
  Png("leaf.png");
  dir.write("bell.wav", zntest::WaveBytes::pcm16(1, 22050, 100));
  const struct {
    const char *event;
    const char *good;
    const char *broken;
    const char *reason;
  } cases[] = {{"Shader_Open", "leaf.png", "broken.png", "] is not a readable image: "},
               {"Sound_Open", "bell.wav", "broken.wav", "] Sound file is not supported ("}};
  for (const auto &c : cases) {
    // The same text is written for both cases: it is neither a picture nor a sound.
    const fs::path broken = dir.write(c.broken, "not a picture, not a sound\n");
    QString told;
    zntest::ModalAnswer answer;
    // Two answers run in order: first the file dialog picks both files, then the message box is
    // read and closed with Ok.
    answer.then(ChooseFiles(dir.path(), {c.good, c.broken})).then([&](QWidget *modal) {
      auto *box = qobject_cast<QMessageBox *>(modal);
      ASSERT_NE(box, nullptr);
      told = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    ZnContext::GetEventMgr()->Trigger(CEBString(c.event), 0);
    EXPECT_EQ(answer.pending(), 0) << c.event;
    EXPECT_TRUE(told.contains(QString::fromStdString("Could not load [" + broken.string() + "]")))
        << told.toStdString();
    // The box names only the broken file, not the good one.
    EXPECT_FALSE(told.contains(QString::fromStdString(dir.file(c.good).string()))) << told.toStdString();
    // Each reason once: why, and that the file did not load said once,
    // however many steps of the import said it.
    EXPECT_TRUE(told.contains(QString::fromLatin1(c.reason))) << told.toStdString();
    // Counting case-insensitively catches every phrasing of "could not load" for this file.
    // Exactly one is allowed.
    EXPECT_EQ(told.count(QString::fromStdString("could not load [" + broken.string() + "]"), Qt::CaseInsensitive), 1)
        << told.toStdString();
    // The good file's stem is its expected object name: "leaf.png" becomes "leaf", and "bell.wav"
    // becomes "bell".
    const std::string good = fs::path(c.good).stem().string();
    EXPECT_TRUE(std::string(c.event) == "Shader_Open" ? Lives<ZnShader>(good) : Lives<ZnSound>(good)) << c.event;
  }
}

// A picture past the bound Qt's readers keep of their own comes in; one
// beyond "Largest image memory" is told with its size and the bound, and
// leaves nothing behind.
TEST_F(Import, ALargePictureComesInUnlessLargestImageMemoryIsSmaller) {
  const std::string path = dir.file("large.png").string();
  {
    // The inner block frees the 8000×8000 picture before the import.
    QImage picture(8000, 8000, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
  }
  const CEBString key("SurfaceMemorySizeMax");
  // Set with the type the key was registered with, whichever it is.
  if (CEBRegistry::GetType(key) == CEBData::TypeS32)
    CEBRegistry::Sets32(key, 3, 128 << 20);
  else
    CEBRegistry::Setu32(key, 3, 128u << 20);
  QString told;
  {
    zntest::ModalAnswer answer;
    answer.then(ChooseFiles(dir.path(), {"large.png"})).then([&](QWidget *modal) {
      auto *box = qobject_cast<QMessageBox *>(modal);
      ASSERT_NE(box, nullptr);
      told = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    ZnContext::GetEventMgr()->Trigger(CEBString("Shader_Open"), 0);
    EXPECT_EQ(answer.pending(), 0) << log.all();
  }
  // Clearing the key lets the second import below run with the default bound, and keeps the value
  // out of later tests.
  CEBRegistry::Clear(key, 3);
  const std::string shown = told.toStdString();
  EXPECT_NE(shown.find("[" + path +
                       "] is too large: 8000 by 8000 pixels need 245 MB, more than the 128 MB that Largest image "
                       "memory allows"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Could not load [" + path + "]"), std::string::npos) << shown;
  // The refused picture leaves no shader behind.
  EXPECT_FALSE(Lives<ZnShader>("large"));

  {
    zntest::ModalAnswer answer;
    answer.then(ChooseFiles(dir.path(), {"large.png"}));
    ZnContext::GetEventMgr()->Trigger(CEBString("Shader_Open"), 0);
    EXPECT_EQ(answer.pending(), 0);
    // No unexpected modal means no message box appeared this time.
    EXPECT_EQ(answer.unexpected(), 0) << log.all();
  }
  ZnShader *shader = Find<ZnShader>("large");
  ASSERT_NE(shader, nullptr) << log.all();
  ZnImage *image = ImageOf(shader);
  CEBSurface *surface = image ? image->GetSurface() : nullptr;
  ASSERT_NE(surface, nullptr);
  // The surface keeps the full 8000×8000 size.
  EXPECT_EQ(surface->GetWidth(), 8000);
  EXPECT_EQ(surface->GetHeight(), 8000);
}

// A resource file that the reader refuses is told with the reader's reason
// and the file's name; the folder's trace lines stay in the log only.
TEST_F(Import, ADamagedResourceFileIsToldWithWhyAndTheOthersComeIn) {
  ASSERT_NO_FATAL_FAILURE(writeResourceFile(dir.file("walker.znr")));
  const std::string whole = zntest::readFile(dir.file("walker.znr"));
  ASSERT_NE(whole.find("Stream {"), std::string::npos);
  // Cut in the middle of its stream.
  const fs::path damaged = dir.write("damaged.znr", whole.substr(0, (whole.find("Stream {") + whole.size()) / 2));
  QString told;
  zntest::ModalAnswer answer;
  answer.then(ChooseFiles(dir.path(), {"walker.znr", "damaged.znr"})).then([&](QWidget *modal) {
    auto *box = qobject_cast<QMessageBox *>(modal);
    ASSERT_NE(box, nullptr);
    told = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  ZnContext::GetEventMgr()->Trigger(CEBString("Resource_Open"), 0);
  EXPECT_EQ(answer.pending(), 0) << log.all();
  const std::string shown = told.toStdString();
  EXPECT_NE(shown.find("Not a readable resource file: its [Stream] is missing or cut short"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Could not load [" + damaged.string() + "]"), std::string::npos) << shown;
  // The [ResourceOpen …] trace lines and the good file "walker" appear only in the log, never in
  // the box.
  EXPECT_EQ(shown.find("[ResourceOpen"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("walker"), std::string::npos) << shown;
  // The folder's step-2 trace line is logged once per chosen file, so two files give two lines.
  EXPECT_EQ(log.count(EB_LOG_INFO, dir.dir() + " [ResourceOpen 2]"), 2) << log.all();
  ZnResourceMgr *resources = ZnContext::GetResourceMgr();
  // Only the intact file becomes a resource.
  ASSERT_EQ(resources->GetArray()->GetSize(), 1);
  EXPECT_EQ(std::string(resources->GetLast()->GetName().GetView()), "walker");
}

TEST_F(Import, SoundsAreNamedBeforeTheFirstDotAndOneDialogIsOneStep) {
  dir.write("door.open.wav", zntest::WaveBytes::pcm16(1, 22050, 2205));
  dir.write("bell.wav", zntest::WaveBytes::pcm16(1, 22050, 100));
  QStringList filters;
  {
    zntest::ModalAnswer answer;
    answer.then(ChooseFiles(dir.path(), {"door.open.wav", "bell.wav"}, &filters));
    // The lower-case event name is expected to import sounds just as "Sound_Open" does in the test
    // above.
    ZnContext::GetEventMgr()->Trigger(CEBString("sound_open"), 0);
  }
  // Only the WAV loader takes part, so the combined entry holds just *.wav.
  EXPECT_EQ(filters, QStringList({"All formats (*.wav)", "Microsoft WAV (*.wav)"}));
  // Sounds are named before the first dot: "door.open.wav" becomes "door".
  ASSERT_TRUE(Lives<ZnSound>("door")) << log.all();
  EXPECT_NE(Find<ZnSound>("door")->GetAudio(), nullptr);
  EXPECT_TRUE(Lives<ZnSound>("bell"));
  EXPECT_EQ(LastLabel(), "Add sounds");
  // One undo removes both sounds, because one dialog made one step.
  ZnContext::GetHistory()->Undo();
  EXPECT_FALSE(Lives<ZnSound>("door"));
  EXPECT_FALSE(Lives<ZnSound>("bell"));

  // A single file gets the singular label.
  ASSERT_TRUE(files().ImportSound(CEBString(dir.file("bell.wav").c_str()), true));
  EXPECT_EQ(LastLabel(), "Add sound");
}

TEST_F(Import, ResourceFilesComeAndGoWholeAndOnlyWithOneSelectedResource) {
  // A resource file of a node.
  auto *node = static_cast<ZnNode *>(CEBRepository::CreateInstance(kTransformNode, nullptr, 0));
  ASSERT_NE(node, nullptr);
  node->SetName("Walker");
  // SaveNode makes a resource from the node. The node is released afterwards, and the test deletes
  // the resource itself once it is saved to a file.
  ZnResource *made = ZnContext::GetResourceLoader()->SaveNode(node, true, 0, 0);
  node->Release();
  ASSERT_NE(made, nullptr);
  // Resources drop only the last extension, so "a.b.znr" loads as "a.b".
  const fs::path stored = dir.file("a.b.znr");
  ASSERT_TRUE(CUIResourceFile::Save(CEBString(stored.c_str()), made));
  delete made;

  {
    zntest::ModalAnswer answer;
    answer.then(zntest::chooseFile(stored.string()));
    ZnContext::GetEventMgr()->Trigger(CEBString("Resource_Open"), 0);
  }
  ZnResourceMgr *resources = ZnContext::GetResourceMgr();
  ASSERT_EQ(resources->GetArray()->GetSize(), 1) << log.all();
  ZnResource *loaded = resources->GetLast();
  EXPECT_EQ(std::string(loaded->GetName().GetView()), "a.b");
  EXPECT_EQ(std::string(loaded->GetPathName().GetView()), stored.string());
  // The three ResourceOpen trace steps are logged. Step 2 carries the folder.
  EXPECT_TRUE(log.hasMessage(dir.dir() + " [ResourceOpen 2]", EB_LOG_INFO)) << log.all();
  EXPECT_TRUE(log.contains(" [ResourceOpen 1]"));
  EXPECT_TRUE(log.contains(" [ResourceOpen 3]"));

  // Without a selected resource an existing file stays as it was.
  const std::string before = zntest::readFile(stored);
  // With no selected resource the save fails, and the existing file keeps its bytes.
  EXPECT_FALSE(files().SaveResourceFile(CEBString(stored.c_str())));
  EXPECT_EQ(zntest::readFile(stored), before);

  ZnContext::GetSelectionMgr()->Select(loaded);
  // "copy" gets .znr appended, "other.znr" is kept as it is, and "shot.ZNR" is not taken as having
  // the extension, so it becomes "shot.ZNR.znr".
  for (const char *typed : {"copy", "other.znr", "shot.ZNR"}) {
    zntest::ModalAnswer answer;
    answer.then(zntest::chooseFile(dir.file(typed).string()));
    ZnContext::GetEventMgr()->Trigger(CEBString("Resource_SaveAs"), 0);
  }
  EXPECT_TRUE(fs::exists(dir.file("copy.znr")));
  EXPECT_TRUE(fs::exists(dir.file("other.znr")));
  EXPECT_TRUE(fs::exists(dir.file("shot.ZNR.znr")));
  EXPECT_TRUE(log.contains(" [ResourceSaveAs 1]"));
  // A saved file records its own new path, not the path it was loaded from.
  EXPECT_NE(zntest::readFile(dir.file("copy.znr")).find(dir.file("copy.znr").string()), std::string::npos)
      << "the path name is the new file's";

  // A full disk fails the save once its file is open: the old file stays,
  // and the resource keeps the name of the file it was last saved to.
  const std::string saved = dir.file("shot.ZNR.znr").string(), copy = zntest::readFile(dir.file("copy.znr"));
  // After the three saves, both path names are those of the last one, shot.ZNR.znr.
  ASSERT_EQ(loaded->GetPathName().GetView(), saved);
  ASSERT_EQ(loaded->GetConverterPathName().GetView(), saved);
  log.clear();
  {
    // The size limit holds only inside this block, so later writes are not affected.
    const zntest::FileSizeLimit full(16);
    EXPECT_FALSE(files().SaveResourceFile(CEBString(dir.file("copy.znr").c_str())));
  }
  EXPECT_TRUE(log.contains("Could not save [" + dir.file("copy.znr").string() + "]")) << log.all();
  // The failed save leaves copy.znr's old bytes and the resource's path names as they were.
  EXPECT_EQ(zntest::readFile(dir.file("copy.znr")), copy);
  EXPECT_EQ(loaded->GetPathName().GetView(), saved);
  EXPECT_EQ(loaded->GetConverterPathName().GetView(), saved);
}

} // namespace
