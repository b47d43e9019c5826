// The texture cell shader's sheet: the file name at time 0, the chooser's
// start folder and filter, and what an apply remembers.
#include "ClassIds.h"
#include "SheetKit.h"
#include "kit/FactoryKit.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>
#include <QTimer>

#include "CEBData.h"
#include "CEBFactory.h"
#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBStaticSurfaceLoaderEntry.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "CUIPropertySheet.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnShader.h"
#include "ZnTimeMgr.h"
#include "kit/ModalAnswer.h"
#include "kit/NodeText.h"
#include "kit/TempDir.h"

namespace {

using namespace sheettest;

using z3test::kTextureId;
// The picture's class and the sheet under test; the two channels are the shader's slot that points
// at its picture and the picture's file-name channel, found on the shader's and the picture's
// records respectively.
constexpr uint32_t kFileImage = 1818, kTextureSheet = 0x2000802;
constexpr uint32_t kImageChannel = 0x70D, kFileChannel = 0x70C;

// The key's value in the scene's layer and, below it, in the user's.
std::pair<std::string, std::string> SceneAndUser() {
  const CEBString key("ShaderOpenDirectory");
  const std::string scene(CEBRegistry::Getstr(key).GetView());
  // Clearing layer 0 lets the second read fall through to the layer below it. Writing the first
  // read back to layer 0 then leaves a value there that a later call reads again as the scene's.
  CEBRegistry::Clear(key, 0);
  const std::string user(CEBRegistry::Getstr(key).GetView());
  CEBRegistry::Setstr(key, 0, CEBString(scene.c_str()));
  return {scene, user};
}

std::string FileOf(ZnImage *image) {
  ZnKeyframe *key = image->GetRecord().Find(kFileChannel)->Get(0.0f);
  // A missing key or a key without data gives the marker text, so a failed EXPECT_EQ prints it
  // rather than stopping on a null.
  return key && key->GetData() ? std::string(static_cast<CEBString *>(key->GetData())->GetView()) : "<no key>";
}

// A file picture named Picture whose Path channel has one key at frame 0 holding the file, or no
// key when the file is empty. Also a texture shader named Paint whose picture slot points at it;
// both are held for the life of the object.
struct Textured {
  explicit Textured(const std::string &file) {
    std::string keys;
    if (!file.empty())
      keys = "ZnKeyframe { Input { \"PATHNAME\", 1 } Frame { 0 } Data { \"" + file + "\" } }";
    image = zntest::ReadInstance<ZnImage>(
        kFileImage, "Name { \"Picture\" } Record { ZnxStaticInterpolatorSignaler { Name { \"Path\" } LogicalId { "
                    "1804 } Input { \"PATHNAME\", 1 } Output { \"PATHNAME\", 1 } KeyframeList { " +
                        keys + " } } }");
    shader = NewObject(kTextureId, "Paint");
    // Tests check shader for null after building one of these.
    if (!image || !shader)
      return;
    held.add(image);
    held.add(shader);
    ZnInterpolator *slot = shader->GetRecord().Find(kImageChannel);
    ZnImage *picture = image;
    // The slot's value is a ZnImage pointer, so it is given as the address of one.
    slot->SetDefaultInputDataC(&picture);
    shader->OnUpdate(0, 0);
  }
  Holder held;
  ZnImage *image = nullptr;
  ZnUnknown *shader = nullptr;
};

class TextureSheet : public ::testing::Test {
protected:
  void SetUp() override {
    Reset(0.0f);
    // Kept for TearDown. The fragment path's base becomes the temporary folder, so a relative name
    // like second.png resolves to that folder.
    m_OldFragment = ebGetFragmentPath().GetBaseDirectory();
    ebGetFragmentPath().SetBaseDirectory(CEBString(m_Dir.dir().c_str()));
    // With layer 0 empty, the remembered folder is the one in layer 3, the temporary folder plus
    // start, which the chooser shows when the picture has no file.
    CEBRegistry::Clear(CEBString("ShaderOpenDirectory"), 0);
    CEBRegistry::Setstr(CEBString("ShaderOpenDirectory"), 3, CEBString((m_Dir.dir() + "start").c_str()));
    m_First = m_Dir.file("first.png").string();
    m_Second = m_Dir.file("second.png").string();
    // The pictures only have to exist as readable PNG files at the two names.
    QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(m_First));
    QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(m_Second));
  }
  void TearDown() override {
    // The surface manager keeps what it loaded to the end of the program:
    // the folder's pictures go with the test.
    for (CEBStaticSurfaceData &record : *ZnContext::GetSurfaceMgr()->GetStaticSurfaceArray())
      if (record.m_Surface && std::string(record.m_Name.GetView()).starts_with(m_Dir.dir()))
        record.m_Surface->Release();
    // Both layers are cleared, so no remembered folder carries into the next test.
    CEBRegistry::Clear(CEBString("ShaderOpenDirectory"), 0);
    CEBRegistry::Clear(CEBString("ShaderOpenDirectory"), 3);
    ebGetFragmentPath().SetBaseDirectory(m_OldFragment);
    Reset();
  }
  zntest::TempDir m_Dir;
  CEBString m_OldFragment;
  std::string m_First, m_Second;
};

TEST_F(TextureSheet, WithoutAFileNameTheChooserStartsAtTheRememberedFolder) {
  for (const std::string file : {std::string(), std::string("")}) {
    Textured made(file);
    ASSERT_NE(made.shader, nullptr);
    CUIPropertySheet *sheet = NewSheet(kTextureSheet, "Shader", "Paint");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(Field(sheet, "FileChooser")->property("fileName").toString().toStdString(), m_Dir.dir() + "start");
    Close(sheet);
  }
  // A node is no shader.
  Holder held;
  // The sheet refuses an object of another class under the Shader slot, and refuses the shader
  // when it is asked for as a Node.
  held.add(NewObject(2056, "Paint2"));
  EXPECT_EQ(NewSheet(kTextureSheet, "Shader", "Paint2"), nullptr);
  EXPECT_EQ(NewSheet(kTextureSheet, "Node", "Paint"), nullptr);
}

TEST_F(TextureSheet, AnUnchangedNameKeysNothingButItsFolderIsRememberedInTheUserAndSceneLayers) {
  Textured made(m_First);
  ASSERT_NE(made.shader, nullptr);
  CUIPropertySheet *sheet = NewSheet(kTextureSheet, "Shader", "Paint");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(Field(sheet, "FileChooser")->property("fileName").toString().toStdString(), m_First);
  // Apply with an unchanged name queues no history step, yet the file's folder is still written to
  // both layers.
  sheet->Apply(0, 0);
  EXPECT_EQ(Pending(), 0);
  EXPECT_EQ(SceneAndUser(), (std::pair<std::string, std::string>(m_Dir.dir(), m_Dir.dir())));
  Close(sheet);
}

// The next file dialog starts in the picture's folder: absolute, whether the
// name was typed absolute or relative to the scene's folder.
TEST_F(TextureSheet, TheRememberedFolderIsThePicturesOwnAbsolute) {
  struct Case {
    std::string typed, folder;
  };
  // Absolute, relative to the fragment base, and relative with a subfolder; for
  // pictures/second.png the folder is the temporary folder plus pictures/. That folder is taken
  // from the name alone and is never created.
  for (const Case &c : {Case{m_Second, m_Dir.dir()}, Case{"second.png", m_Dir.dir()},
                        Case{"pictures/second.png", m_Dir.dir() + "pictures/"}}) {
    SCOPED_TRACE(c.typed);
    {
      Textured made(m_First);
      ASSERT_NE(made.shader, nullptr);
      CUIPropertySheet *sheet = NewSheet(kTextureSheet, "Shader", "Paint");
      ASSERT_NE(sheet, nullptr);
      Type(sheet, "FileChooser", QString::fromStdString(c.typed));
      sheet->Apply(0, 0);
      EXPECT_EQ(SceneAndUser(), (std::pair<std::string, std::string>(c.folder, c.folder)));
      Close(sheet);
      Reset();
    }
    // Opened again on a picture without a file, the chooser starts there.
    Textured empty("");
    ASSERT_NE(empty.shader, nullptr);
    CUIPropertySheet *next = NewSheet(kTextureSheet, "Shader", "Paint");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Field(next, "FileChooser")->property("fileName").toString().toStdString(), c.folder);
    Close(next);
  }
}

TEST_F(TextureSheet, ANewNameAtFrame40ReplacesTheKeyAtZeroAndUndoBringsItBack) {
  Textured made(m_First);
  ASSERT_NE(made.shader, nullptr);
  int reloads = 0;
  // Counts shader reloads through the data word, which carries the address of reloads.
  CEBSignalF<ZnShader *> counter([](ZnShader *, uintptr_t data) { ++*reinterpret_cast<int *>(data); },
                                 reinterpret_cast<uintptr_t>(&reloads));
  ZnShader::OnReloadConnectSignal(&counter);
  ZnContext::GetTimeMgr()->SetAbs(40.0f);
  CUIPropertySheet *sheet = NewSheet(kTextureSheet, "Shader", "Paint");
  ASSERT_NE(sheet, nullptr);
  Type(sheet, "FileChooser", QString::fromStdString(m_Second));
  sheet->Apply(1, 0);
  // Disconnected right after the apply, so reloads counts only that apply's: exactly one.
  ZnShader::OnReloadDisconnectSignalById(counter.GetId());
  EXPECT_EQ(FileOf(made.image), m_Second);
  // The key at frame 0 is replaced, not joined by one at frame 40, so the list keeps a single key.
  EXPECT_EQ(made.image->GetRecord().Find(kFileChannel)->GetKeyframeList()->GetSize(), 1);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(LastStep(), "Texture shader");
  EXPECT_EQ(SceneAndUser().first, m_Dir.dir());
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(FileOf(made.image), m_First);
  Close(sheet);
}

// A loader that only writes files.
class WriterEntry : public CEBStaticSurfaceLoaderEntry {
public:
  // Registered under the same id that ensureRegistered checks below, able only to write, with a
  // filter for .wro files.
  WriterEntry()
      : CEBStaticSurfaceLoaderEntry(0x7E90, CEBString("TestWriter"), CEBString("Test writer"), CEBString(""),
                                    CanWrite, CEBString("Written only (*.wro)|*.wro")) {
    *this << 100u << 104u << 0x7E90u;
  }
  bool SupportsFormat(CEBFormat *) override { return true; }
  // Claims no file, so the sheet's filter of readable formats must leave .wro out.
  bool SupportsFile(CEBString) override { return false; }
};

class WriterFactory : public CEBFactory {
public:
  CEBFactoryObject *CreateObject(uint32_t) override { return nullptr; }
  // Creates no objects; it exists only to put the entry in the repository.
  bool RegisterEntries() override { return CEBRepository::Register(this, new WriterEntry); }
};

TEST_F(TextureSheet, TheFilterListsReadableLoadersAndTheDialogShowsThemUnderAllFormats) {
  ASSERT_TRUE(zntest::ensureRegistered(0x7E90, zntest::registerFactory<WriterFactory>));
  Textured made(m_First);
  CUIPropertySheet *sheet = NewSheet(kTextureSheet, "Shader", "Paint");
  ASSERT_NE(sheet, nullptr);
  const QString filter = Field(sheet, "FileChooser")->property("filter").toString();
  EXPECT_TRUE(filter.startsWith("All formats (")) << filter.toStdString();
  // The filter is a list of entries separated by two semicolons, opened by an All formats entry
  // that gathers every readable pattern.
  EXPECT_TRUE(filter.endsWith(";);;") || filter.endsWith(";;")) << filter.toStdString();
  EXPECT_TRUE(filter.contains("*.png")) << filter.toStdString();
  EXPECT_FALSE(filter.contains("wro")) << filter.toStdString();

  QStringList seen;
  zntest::ModalAnswer answer;
  answer.then([&seen](QWidget *widget) {
    auto *dialog = qobject_cast<QFileDialog *>(widget);
    ASSERT_NE(dialog, nullptr);
    seen = dialog->nameFilters();
    dialog->reject();
  });
  // The call runs the chooser's modal dialog before it returns. The answer records its filters and
  // rejects it, so seen is filled by the next line.
  QMetaObject::invokeMethod(Field(sheet, "FileChooser"), "chooseFile");
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_TRUE(seen.first().startsWith("All formats (")) << seen.first().toStdString();
  // In the dialog the All formats entry has no semicolon: its patterns stand apart from the
  // per-loader entries that follow.
  EXPECT_FALSE(seen.first().contains(';')) << seen.first().toStdString();
  EXPECT_TRUE(seen.first().contains("*.png")) << seen.first().toStdString();
  Close(sheet);
}

} // namespace
