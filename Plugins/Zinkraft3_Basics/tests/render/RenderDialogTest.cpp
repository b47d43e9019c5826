// The render dialog on its real form and the frame loop its render button
// runs: the form filled from the preferences, its slots, the refusals, and
// the frames, films and labels a render leaves.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ClassIds.h"
#include "CEBFactory.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "CUIComponent.h"
#include "CUIContext.h"
#include "CUIFolders.h"
#include "CUIRaiseRequest.h"
#include "CUISceneRequest.h"
#include "RenderKit.h"
#include "SwfTestKit.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnHistory.h"
#include "ZnKernel.h"
#include "ZnNodeState.h"
#include "ZnRenderContextEntry.h"
#include "ZnTimeMgr.h"
#include "ZnUpdateMgr.h"
#include "kit/ChildProcess.h"
#include "kit/FactoryKit.h"
#include "kit/LogCapture.h"
#include "kit/ModalAnswer.h"
#include "kit/RenderSceneKit.h"
#include "kit/TempDir.h"

namespace {

using namespace rendertest;

constexpr uint32_t kDialog = 2055;
using z3test::kHWModule;
using z3test::kRgbModule;
using z3test::kSwfModule;
constexpr uint32_t kPerspectiveCamera = 1792, kOrthographicCamera = 1793;
constexpr uint32_t kTwinA = 0x7E40, kTwinB = 0x7E41;
// The size of the frames whose pixels are compared.
constexpr int kW = 64, kH = 48;

// Two modules of one popular name that make nothing.
class TwinEntry final : public ZnRenderContextEntry {
public:
  using ZnRenderContextEntry::ZnRenderContextEntry;
  bool Supports(ZnRenderFormat) override { return true; }
  CEBFormat GetFormat() override { return CEBFormat::RGB(); }
};
class TwinFactory final : public CEBFactory {
public:
  CEBFactoryObject *CreateObject(uint32_t) override { return nullptr; }
  bool RegisterEntries() override {
    bool ok = true;
    for (uint32_t id : {kTwinA, kTwinB}) {
      auto *entry = new TwinEntry(id, "ZnTwinModule", "Zz module", "");
      *entry << 100u << 122u << id;
      ok = CEBRepository::Register(this, entry) && ok;
    }
    return ok;
  }
};

// A clock that answers the times it is given, the last one from then on.
class StepClock : public QObject {
  Q_OBJECT
public:
  std::vector<qint64> times;
  size_t next = 0;
  Q_INVOKABLE qint64 elapsed() { return times[std::min(next++, times.size() - 1)]; }
};

struct Box {
  std::string title, text;
};

// Another dialog (a render that should have been refused asks for a codec)
// is recorded by its title alone and rejected, so that the render goes on.
zntest::ModalAnswer::Handler Record(std::vector<Box> &boxes) {
  return [&boxes](QWidget *widget) {
    auto *box = qobject_cast<QMessageBox *>(widget);
    if (!box) {
      boxes.push_back({widget->windowTitle().toStdString(), {}});
      if (auto *dialog = qobject_cast<QDialog *>(widget))
        dialog->reject();
      return;
    }
    boxes.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
    box->button(QMessageBox::Ok)->click();
  };
}

class RenderDialog : public ::testing::Test {
public:
  void SetUp() override {
    ASSERT_EQ(m_Scene.error(), nullptr) << m_Scene.error();
    ZnContext::SetSceneNode(m_Scene.scene());
    ZnContext::GetTimeMgr()->SetRange(0, 400);
    // A render stores its settings for the user, and tests set their own: in
    // one process, an earlier test's would win over the ones below.
    for (const char *key : {"RenderDirectory", "RenderModuleId", "RenderFormat", "RenderPrefix", "RenderCamera",
                            "RenderFPS", "RenderConstrainAspect", "RenderFieldRendering", "RenderReverseFields",
                            "RenderRange", "RenderWidth", "RenderHeight", "RenderFrom", "RenderTo"})
      for (uint32_t layer = 0; layer < 5; ++layer)
        CEBRegistry::Clear(key, layer);
    CEBRegistry::Setstr("RenderDirectory", 3, CEBString(m_Dir.dir().c_str()));
    CEBRegistry::Setu32("RenderModuleId", 3, kHWModule);
    CEBRegistry::Setu32("RenderWidth", 3, 8);
    CEBRegistry::Setu32("RenderHeight", 3, 6);
    CEBRegistry::Setb("RenderConstrainAspect", 3, false);
  }

  void TearDown() override {
    delete m_pForm;
    QCoreApplication::sendPostedEvents(nullptr, 0);
  }

  // The dialog made as the main window makes it; its form.
  QWidget *Open() {
    auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kDialog, nullptr, 0));
    auto *component = dynamic_cast<CUIComponent *>(object);
    m_pDialog = dynamic_cast<QObject *>(component);
    m_pForm = component ? component->GetWidget() : nullptr;
    return m_pForm;
  }
  template <class T = QWidget> T *W(const char *name) const { return m_pForm->findChild<T *>(name); }

  void Choose(const char *combo, const QString &text) {
    auto *box = W<QComboBox>(combo);
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

  // Presses render; the loop runs inside, and the form goes afterwards.
  void Render() {
    W<QPushButton>("RenderButton")->click();
    for (int i = 0; i < 50 && m_pForm; ++i) {
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(m_pForm.isNull()) << "the form stays after the render";
  }

  // Watches the progress window while the loop processes events.
  void Watch(std::function<void(QWidget *progress, const QString &label)> look) {
    m_Watch.setInterval(0);
    QObject::connect(&m_Watch, &QTimer::timeout, [look] {
      for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == "RenderProgressDialog" && top->isVisible())
          look(top, top->findChild<QLabel *>("ProgressLabel")->text());
    });
    m_Watch.start();
  }

  // A camera of the class under the scene, named.
  void AddCamera(uint32_t classId, const char *name) {
    auto *camera = dynamic_cast<ZnNode *>(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0)));
    ASSERT_NE(camera, nullptr) << classId;
    camera->SetName(name);
    camera->SetParentT(m_Scene.scene());
    camera->Release();
  }

  // The dialog set to write an SWF film where a folder of the film's name
  // stands: the film fails as it is closed.
  void OpenUnwritableSwf() {
    AddCamera(kOrthographicCamera, "Ortho");
    std::filesystem::create_directory(m_Dir.path() / "Frm.swf");
    CEBRegistry::Setstr("RenderDirectory", 0, CEBString(m_Dir.dir().c_str()));
    ASSERT_NE(Open(), nullptr);
    Choose("RenderModule", "SWF render module");
    Choose("Camera", "Ortho");
  }

  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(m_Dir.path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  zntest::RenderScene m_Scene{4, 10};
  zntest::TempDir m_Dir;
  QPointer<QWidget> m_pForm;
  QPointer<QObject> m_pDialog;
  QTimer m_Watch;
};

std::set<std::string> Numbered(int from, int to, const char *extension = ".png") {
  std::set<std::string> names;
  for (int i = from; i <= to; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Frm%05d%s", i, extension);
    names.insert(name);
  }
  return names;
}

// --- the form ---------------------------------------------------------------

TEST_F(RenderDialog, OpensFilledFromThePreferencesOverTheMainWindow) {
  // A fresh user: the scene's size replaces a stored one of another shape.
  CEBRegistry::Setb("RenderConstrainAspect", 3, true);
  CEBRegistry::Setu32("RenderWidth", 3, 320);
  CEBRegistry::Setu32("RenderHeight", 3, 200);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(m_pForm->parentWidget(), static_cast<QWidget *>(&MainWindow()));
  EXPECT_TRUE(m_pForm->isVisible());
  EXPECT_EQ(W<QSpinBox>("Width")->value(), 768);
  EXPECT_EQ(W<QSpinBox>("Height")->value(), 576);
  EXPECT_EQ(W<QLineEdit>("Prefix")->text(), "Frm");
  EXPECT_EQ(W<QComboBox>("FPS")->currentIndex(), 2); // 25
  EXPECT_FALSE(W("CustomFPS")->isVisible());
  EXPECT_FALSE(W("HelpButton")->isVisible());
  EXPECT_EQ(W<QComboBox>("Camera")->currentText(), "View");
  EXPECT_EQ(W<QComboBox>("RenderModule")->currentText(), "Hidden-window render module");
  // Modules sorted by name; the formats that take RGB frames.
  QStringList modules;
  for (int i = 0; i < W<QComboBox>("RenderModule")->count(); ++i)
    modules << W<QComboBox>("RenderModule")->itemText(i);
  QStringList sorted = modules;
  std::stable_sort(sorted.begin(), sorted.end());
  EXPECT_EQ(modules, sorted);
  EXPECT_TRUE(modules.contains("SWF render module"));
  EXPECT_GE(W<QComboBox>("Format")->findText("AVI"), 0);
  EXPECT_EQ(W<QComboBox>("Format")->currentText(), "PNG image");
  EXPECT_FALSE(W("From")->isEnabled());
  EXPECT_TRUE(std::filesystem::equivalent(W("Folder")->property("fileName").toString().toStdString(), m_Dir.path()));
  // The field shows a long path only in part: its tooltip holds it whole.
  EXPECT_EQ(W("Folder")->findChild<QLineEdit *>()->toolTip().toStdString(),
            W("Folder")->property("fileName").toString().toStdString());
}

TEST_F(RenderDialog, ARateThatIsNoPresetShowsTheCustomField) {
  CEBRegistry::Setf32("RenderFPS", 3, 24);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(W<QComboBox>("FPS")->currentIndex(), 6);
  EXPECT_TRUE(W("CustomFPS")->isVisible());
  EXPECT_EQ(W<QSpinBox>("CustomFPS")->value(), 24);
  Choose("FPS", "30 fps");
  EXPECT_FALSE(W("CustomFPS")->isVisible());
}

// Settings that came with a scene file: held to their ranges.
TEST_F(RenderDialog, StoredSettingsOutOfRangeTakeTheNearestBound) {
  CEBRegistry::Setf32("RenderFPS", 0, std::nanf(""));
  CEBRegistry::Setu32("RenderWidth", 0, 0);
  CEBRegistry::Setf32("RenderFrom", 0, -5);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(W<QComboBox>("FPS")->currentIndex(), 2);
  EXPECT_EQ(W<QSpinBox>("Width")->value(), 1);
  EXPECT_EQ(W("From")->property("value").toDouble(), 0.0);
}

TEST_F(RenderDialog, TwoModulesOfOneNameKeepTheirOrderAndSavingStoresTheChosenOne) {
  ASSERT_TRUE(CEBRepository::GetEntry(kTwinA) || zntest::registerFactory<TwinFactory>());
  int saves = 0;
  struct Listener : ZnEventSignal {
    explicit Listener(int *count) : ZnEventSignal(0x35), m_pCount(count) {}
    void Emit(CEBString name, uintptr_t) override { *m_pCount += name.GetView() == "Scene_Save"; }
    int *m_pCount;
  };
  ZnContext::GetEventMgr()->OnTriggerConnectSignal(new Listener(&saves));
  ASSERT_NE(Open(), nullptr);
  auto *modules = W<QComboBox>("RenderModule");
  const int first = modules->findText("Zz module");
  ASSERT_GE(first, 0);
  ASSERT_EQ(modules->itemText(first + 1), "Zz module");
  modules->setCurrentIndex(first + 1);
  ASSERT_TRUE(QMetaObject::invokeMethod(m_pDialog, "OnSaveSettings"));
  EXPECT_EQ(CEBRegistry::Getu32("RenderModuleId"), kTwinB);
  EXPECT_EQ(saves, 1);
  ZnContext::GetEventMgr()->OnTriggerDisconnectSignalByData(0x35);
}

TEST_F(RenderDialog, TheSwfModuleHidesTheFormatAndFieldWidgets) {
  ASSERT_NE(Open(), nullptr);
  const char *widgets[] = {"Format", "L1", "FieldRendering", "ReverseFields"};
  Choose("RenderModule", "SWF render module");
  for (const char *name : widgets)
    EXPECT_FALSE(W(name)->isVisible()) << name;
  Choose("RenderModule", "RGB Software render module");
  for (const char *name : widgets)
    EXPECT_TRUE(W(name)->isVisible()) << name;
  EXPECT_EQ(W<QComboBox>("Format")->currentText(), "PNG image");
}

TEST_F(RenderDialog, TheAspectLinkKeepsTheScenesRatio) {
  // 768 x 576 is 4 / 3.
  CEBRegistry::Setb("RenderConstrainAspect", 3, true);
  ASSERT_NE(Open(), nullptr);
  auto *width = W<QSpinBox>("Width");
  auto *height = W<QSpinBox>("Height");
  width->setValue(400);
  EXPECT_EQ(width->value(), 400);
  EXPECT_EQ(height->value(), 300);
  height->setValue(150);
  EXPECT_EQ(width->value(), 200);
  W<QCheckBox>("ConstrainAspect")->setChecked(false);
  width->setValue(640);
  EXPECT_EQ(height->value(), 150);
}

// --- refusals ---------------------------------------------------------------

TEST_F(RenderDialog, RefusalsComeInTheirOrderWriteNothingAndCloseTheDialog) {
  struct Case {
    std::string text;
    std::function<void(RenderDialog &)> arrange;
  };
  // A folder named by a file, which lies elsewhere.
  zntest::TempDir elsewhere;
  const std::string missing = m_Dir.dir() + "missing", file = elsewhere.write("plain", "").string();
  // The software modules render at twice the picture's size.
  auto *software = dynamic_cast<ZnRenderContextEntry *>(CEBRepository::GetEntry(kRgbModule));
  ASSERT_NE(software, nullptr);
  const std::pair largest{software->GetLargestFormat().m_Width / 2, software->GetLargestFormat().m_Height / 2};
  auto folder = [](const std::string &path) {
    return [path](RenderDialog &t) {
      t.Choose("RenderModule", "Hidden-window render module");
      t.W("Folder")->findChild<QLineEdit *>()->setText(QString::fromStdString(path));
    };
  };
  const Case cases[] = {
      {"No camera selected!", [](RenderDialog &t) {
         t.Choose("RenderModule", "SWF render module"); // the camera comes first
         t.W<QComboBox>("Camera")->clear();
       }},
      {"The SWF render module needs an orthographic camera!",
       [](RenderDialog &t) { t.Choose("RenderModule", "SWF render module"); }},
      {"The SWF render module needs an orthographic camera!",
       [](RenderDialog &t) {
         t.Choose("RenderModule", "SWF render module");
         t.Choose("Camera", "Perspective");
       }},
      {"Invalid folder name! [" + missing + "]: No such file or directory", folder(missing)},
      {"Invalid folder name! [" + file + "]: Not a directory", folder(file)},
      {"Picture too large! [" + std::to_string(largest.first + 1) + " x 1]: the largest picture the RGB Software "
       "render module can render on this machine is " + std::to_string(largest.first) + " x " +
           std::to_string(largest.second) + " pixels",
       [largest](RenderDialog &t) {
         t.Choose("RenderModule", "RGB Software render module");
         t.W<QSpinBox>("Width")->setValue(int(largest.first) + 1);
         t.W<QSpinBox>("Height")->setValue(1);
       }},
  };
  AddCamera(kPerspectiveCamera, "Perspective");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_NE(Open(), nullptr);
    c.arrange(*this);
    std::vector<Box> boxes;
    zntest::ModalAnswer answer;
    answer.then(Record(boxes));
    Render();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Render error");
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_TRUE(Files().empty());
  }
}

// The chooser shows only a folder that exists: a refused folder is not
// kept (the other settings are), so the dialog opens again on the folder
// it showed before; a kept folder that has gone since opens on the pictures
// folder. Either way the field is never empty. A file that exists is no
// folder either.
TEST_F(RenderDialog, TheFolderShownBeforeARefusedOneComesBack) {
  const QString before = QString::fromStdString(m_Dir.dir());
  zntest::TempDir elsewhere;
  const struct {
    std::string folder, why;
  } refused[] = {{m_Dir.dir() + "missing", "No such file or directory"},
                 {elsewhere.write("plain", "").string(), "Not a directory"}};
  for (const auto &r : refused) {
    SCOPED_TRACE(r.folder);
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(W("Folder")->property("fileName").toString(), before);
    W("Folder")->findChild<QLineEdit *>()->setText(QString::fromStdString(r.folder));
    W<QLineEdit>("Prefix")->setText("Shot");
    std::vector<Box> boxes;
    zntest::ModalAnswer answer;
    answer.then(Record(boxes));
    Render();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Invalid folder name! [" + r.folder + "]: " + r.why);
    EXPECT_NE(CEBRegistry::Getstr("RenderDirectory").GetView(), r.folder) << "kept for the scene";
    CEBRegistry::Clear("RenderDirectory", 0);
    EXPECT_NE(CEBRegistry::Getstr("RenderDirectory").GetView(), r.folder) << "kept for the user";

    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(W("Folder")->property("fileName").toString().toStdString(), before.toStdString())
        << "not the folder shown before";
    EXPECT_EQ(W<QLineEdit>("Prefix")->text(), "Shot") << "the other settings were not kept";
    delete m_pForm;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The kept folder goes while the dialog is closed.
  zntest::TempDir gone;
  const std::filesystem::path vanished = gone.path() / "renders";
  std::filesystem::create_directory(vanished);
  CEBRegistry::Setstr("RenderDirectory", 0, CEBString(vanished.string().c_str()));
  std::filesystem::remove(vanished);
  ASSERT_NE(Open(), nullptr);
  const QString shown = W("Folder")->property("fileName").toString();
  EXPECT_EQ(shown.toStdString(), CUIFolders::GetPictures().GetView());
  EXPECT_TRUE(QFileInfo(shown).isDir()) << "the field shows [" << shown.toStdString() << "]";
  CEBRegistry::Clear("RenderDirectory", 0);
}

// A module that cannot be made writes nothing and ends as canceled.
TEST_F(RenderDialog, AModuleThatCannotBeMadeEndsAsCanceled) {
  ASSERT_TRUE(CEBRepository::GetEntry(kTwinA) || zntest::registerFactory<TwinFactory>());
  CEBRegistry::Setu32("RenderModuleId", 3, kTwinA);
  ASSERT_NE(Open(), nullptr);
  std::vector<Box> boxes;
  zntest::ModalAnswer answer;
  answer.then(Record(boxes));
  QString last;
  Watch([&](QWidget *, const QString &label) { last = label; });
  zntest::LogCapture log;
  Render();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Zinkraft");
  EXPECT_EQ(boxes[0].text, "Render error: Could not save");
  EXPECT_TRUE(log.contains(std::to_string(kTwinA))) << log.all();
  EXPECT_EQ(last, "Rendering canceled");
  EXPECT_TRUE(Files().empty());
}

// --- frames -----------------------------------------------------------------

// The HW module at the final size: every frame a PNG that pngcheck passes,
// holding the module's own picture at the frame's time.
TEST_F(RenderDialog, FramesAreNumberedPngFilesOfTheModulesPictures) {
  CEBRegistry::Setu32("RenderWidth", 3, kW);
  CEBRegistry::Setu32("RenderHeight", 3, kH);
  ASSERT_NE(Open(), nullptr);
  QString last;
  Watch([&](QWidget *, const QString &label) { last = label; });
  Render();
  EXPECT_EQ(last, "Rendering done.\nTime remaining : 0s");
  ASSERT_EQ(Files(), Numbered(0, 9)); // 400 ms at 25 fps
  int status = -1;
  const std::string check = rendertest::Run("pngcheck -q " + m_Dir.dir() + "*.png", &status);
  EXPECT_EQ(status, 0) << check;

  ZnRenderContext *module = dynamic_cast<ZnRenderContext *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kHWModule, nullptr, 0)));
  ASSERT_TRUE(module && module->Create(ZnRenderFormat(kW, kH)));
  for (int frame : {0, 7}) {
    module->Render(m_Scene.scene(), m_Scene.camera(), float(frame) * 40);
    QImage image(QString::fromStdString(m_Dir.dir() + *Numbered(frame, frame).begin()));
    ASSERT_FALSE(image.isNull());
    image = image.convertToFormat(QImage::Format_RGB888);
    const std::vector<uint8_t> expected = TopDownRgb(*module->GetSurface());
    EXPECT_NE(std::count(expected.begin(), expected.end(), expected[0]), std::ptrdiff_t(expected.size()))
        << "a picture of one colour shows nothing";
    for (int y = 0; y < kH; ++y)
      EXPECT_EQ(std::memcmp(image.constScanLine(y), expected.data() + y * kW * 3, kW * 3), 0)
          << "frame " << frame << " row " << y;
  }
  module->Release();
}

// A folder whose name holds '#' takes the frames under their own names, and
// they load from there as the pictures written.
TEST_F(RenderDialog, FramesGoIntoAFolderWithAHashAndLoadFromIt) {
  const std::filesystem::path folder = m_Dir.path() / "Episode #2";
  std::filesystem::create_directory(folder);
  CEBRegistry::Setstr("RenderDirectory", 3, CEBString((folder.string() + "/").c_str()));
  ASSERT_NE(Open(), nullptr);
  Render();
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  ASSERT_EQ(names, Numbered(0, 9));
  for (const std::string &name : names) {
    const std::string path = (folder / name).string();
    SCOPED_TRACE(path);
    QImage written(QString::fromStdString(path));
    ASSERT_FALSE(written.isNull());
    written = written.convertToFormat(QImage::Format_RGB888);
    CEBPtrArray<CEBSurface> surfaces;
    ASSERT_TRUE(ZnContext::GetSurfaceMgr()->LoadStatic(CEBString(path.c_str()), &surfaces, CEBSurfaceMgr::Uncached));
    const std::vector<uint8_t> loaded = TopDownRgb(*surfaces.GetFirst());
    surfaces.ReleaseAll();
    ASSERT_EQ(loaded.size(), size_t(written.width() * written.height() * 3));
    for (int y = 0; y < written.height(); ++y)
      EXPECT_EQ(std::memcmp(written.constScanLine(y), loaded.data() + y * written.width() * 3, written.width() * 3), 0)
          << "row " << y;
  }
}

TEST_F(RenderDialog, RangesGiveTheFramesOnTheirGrid) {
  struct Case {
    const char *what;
    int rate; // an FPS item's text
    bool seconds;
    double from, to;
    int range;
    std::set<std::string> files;
  };
  const Case cases[] = {
      {"1.02 s to 2.0 s", 25, true, 1.02, 2.0, 1, Numbered(26, 50)},
      {"From after To: the same frames", 25, true, 2.0, 1.02, 1, Numbered(26, 50)},
      {"frames display", 25, false, 3, 5, 1, Numbered(3, 5)},
      {"30 fps, one number a frame", 30, false, 0, 0, 0, Numbered(0, 11)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    zntest::TempDir dir;
    // The last render stored its folder with the scene's settings.
    CEBRegistry::Setstr("RenderDirectory", 0, CEBString(dir.dir().c_str()));
    CEBRegistry::Setu8("TimeVisualization", 3, c.seconds ? 1 : 0);
    ZnContext::GetTimeMgr()->SetRange(0, c.range ? 4000 : 400);
    ASSERT_NE(Open(), nullptr);
    Choose("FPS", QString::number(c.rate) + " fps");
    W<QAbstractButton>(c.range ? "Selection" : "Whole")->setChecked(true);
    W("From")->setProperty("value", c.from);
    W("To")->setProperty("value", c.to);
    Render();
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
      names.insert(entry.path().filename().string());
    EXPECT_EQ(names, c.files);
  }
}

// Without reversal the even rows hold the frame's own time and the odd rows
// the half frame after it; reversed, the other way round.
TEST_F(RenderDialog, FieldRenderingInterleavesTwoPictures) {
  CEBRegistry::Setb("RenderFieldRendering", 3, true);
  CEBRegistry::Setu32("RenderWidth", 3, kW);
  CEBRegistry::Setu32("RenderHeight", 3, kH);
  ZnContext::GetTimeMgr()->SetRange(0, 80);
  ZnRenderContext *module = dynamic_cast<ZnRenderContext *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kHWModule, nullptr, 0)));
  ASSERT_TRUE(module && module->Create(ZnRenderFormat(kW, kH)));
  module->Render(m_Scene.scene(), m_Scene.camera(), 40);
  const std::vector<uint8_t> own = TopDownRgb(*module->GetSurface());
  module->Render(m_Scene.scene(), m_Scene.camera(), 60);
  const std::vector<uint8_t> half = TopDownRgb(*module->GetSurface());
  module->Release();
  ASSERT_NE(own, half) << "the scene must move within half a frame";

  for (bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reversed" : "not reversed");
    CEBRegistry::Setb("RenderReverseFields", 0, reverse);
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(W("ReverseFields")->isEnabled());
    Render();
    QImage image(QString::fromStdString(m_Dir.dir() + "Frm00001.png"));
    ASSERT_FALSE(image.isNull());
    image = image.convertToFormat(QImage::Format_RGB888);
    // Surface row r is image row kH - 1 - r.
    for (int r = 0; r < kH; ++r) {
      const bool ownRow = (r % 2 == 0) != reverse;
      const std::vector<uint8_t> &expected = ownRow ? own : half;
      const int y = kH - 1 - r;
      EXPECT_EQ(std::memcmp(image.constScanLine(y), expected.data() + y * kW * 3, kW * 3), 0) << "row " << r;
    }
  }
}

TEST_F(RenderDialog, CancelDuringAFrameLetsItFinish) {
  ZnContext::GetTimeMgr()->SetRange(0, 400);
  ASSERT_NE(Open(), nullptr);
  QString last;
  Watch([&](QWidget *progress, const QString &label) {
    last = label;
    if (label.startsWith("Rendering frame 5 of 10"))
      progress->findChild<QPushButton *>("CancelButton")->click();
  });
  Render();
  EXPECT_EQ(last, "Rendering canceled");
  EXPECT_EQ(Files(), Numbered(0, 4));
}

// The progress window is a dialog of the main window with its title, over
// the main window wherever that stands, not at the screen's corner.
TEST_F(RenderDialog, TheProgressWindowOpensOverTheMainWindowWithItsTitle) {
  QMainWindow &main = MainWindow();
  for (const QRect &place : {QRect(420, 300, 520, 400), QRect(60, 520, 480, 360)}) {
    SCOPED_TRACE(place.x());
    main.setGeometry(place);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_NE(Open(), nullptr);
    QRect shown;
    Qt::WindowFlags flags;
    QString title;
    QWindow *transientParent = nullptr;
    Watch([&](QWidget *progress, const QString &) {
      if (!shown.isNull() || !progress->windowHandle())
        return;
      shown = progress->frameGeometry();
      flags = progress->windowFlags();
      title = progress->windowTitle();
      transientParent = progress->windowHandle()->transientParent();
    });
    Render();
    m_Watch.stop();
    m_Watch.disconnect();
    ASSERT_FALSE(shown.isNull()) << "no progress window shown";
    EXPECT_TRUE(main.frameGeometry().contains(shown.center()))
        << "the progress window at " << shown.x() << ", " << shown.y() << "; the main window at "
        << main.frameGeometry().x() << ", " << main.frameGeometry().y();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowTitleHint) << "no title bar";
    EXPECT_FALSE(flags & Qt::FramelessWindowHint);
    EXPECT_EQ(title, "Rendering");
    EXPECT_EQ(transientParent, main.windowHandle()) << "not the main window's: a window manager may hide it";
  }
  main.hide();
}

// The time left from the clock, in 64 bits: hours past 2^32 milliseconds
// do not wrap.
TEST_F(RenderDialog, LabelsShowTheFrameTheFileAndTheTimeLeft) {
  ASSERT_NE(Open(), nullptr);
  StepClock clock;
  // Start, then after frames 1, 2, ...
  clock.times = {0, 10000, 5000000000LL};
  ASSERT_TRUE(QMetaObject::invokeMethod(m_pDialog, "SetClock", Q_ARG(QObject *, &clock)));
  std::vector<QString> labels;
  std::vector<int> bars;
  Watch([&](QWidget *progress, const QString &label) {
    if (label != "Rendering" && (labels.empty() || labels.back() != label)) {
      labels.push_back(label);
      bars.push_back(progress->findChild<QProgressBar *>("ProgressBar")->value());
    }
  });
  Render();
  ASSERT_GE(labels.size(), 4u);
  EXPECT_EQ(labels[0], "Rendering frame 1 of 10 (Frm 00000)\nTime remaining : unknown");
  // 10 s for one frame, nine to go.
  EXPECT_EQ(labels[1], "Rendering frame 2 of 10 (Frm 00001)\nTime remaining : 0h 1m 30s");
  EXPECT_EQ(bars[1], 10);
  // 5e9 ms for two frames, eight to go: 2e10 ms.
  EXPECT_EQ(labels[2], "Rendering frame 3 of 10 (Frm 00002)\nTime remaining : 5555h 33m 20s");
  EXPECT_EQ(labels.back(), "Rendering done.\nTime remaining : 0s");
}

// Closing the dialog's windows while frames render ends the render as
// canceled, with nothing of the loop's left behind.
TEST_F(RenderDialog, WindowsClosedDuringTheRenderEndIt) {
  ASSERT_NE(Open(), nullptr);
  Watch([&](QWidget *progress, const QString &label) {
    if (label.startsWith("Rendering frame 3 of 10"))
      delete progress;
  });
  Render();
  EXPECT_EQ(Files(), Numbered(0, 1));
}

// A close of the main window during the render stops it as the cancel
// button does: the window stays until the render has ended, then the close
// goes on.
TEST_F(RenderDialog, ClosingTheMainWindowStopsTheRenderFirst) {
  QMainWindow &main = MainWindow();
  main.show();
  ASSERT_NE(Open(), nullptr);
  bool closed = false, shownDuringRender = false;
  QString last;
  Watch([&](QWidget *, const QString &label) {
    last = label;
    if (!closed && label.startsWith("Rendering frame 5 of 10")) {
      closed = true;
      main.close();
      shownDuringRender = main.isVisible();
    }
  });
  Render();
  EXPECT_TRUE(shownDuringRender) << "the main window went while frames were rendered";
  EXPECT_EQ(last.toStdString(), "Rendering canceled");
  EXPECT_EQ(Files(), Numbered(0, 4));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); })) << "the close did not go on after the render";
}

// What would close or replace the scene asks the main window first: during
// the render the dialog takes it, a stop ends the render as the cancel
// button does, a wait lets it finish, and the command runs only once the
// loop has returned. Closing the progress window cancels as its button does.
TEST_F(RenderDialog, RequestsDuringTheRenderRunOnceItHasEnded) {
  struct Case {
    const char *what;
    bool closeProgress, stop;
    std::set<std::string> files;
    const char *last;
  };
  const Case cases[] = {
      {"a request that stops it", false, true, Numbered(0, 4), "Rendering canceled"},
      {"a request that waits", false, false, Numbered(0, 9), "Rendering done.\nTime remaining : 0s"},
      {"the progress window closed", true, false, Numbered(0, 4), "Rendering canceled"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string &name : Files())
      std::filesystem::remove(m_Dir.path() / name);
    ASSERT_NE(Open(), nullptr);
    bool asked = false, taken = false, returned = false, ranAfterReturn = false;
    int ran = 0;
    QString last;
    QObject::disconnect(&m_Watch, &QTimer::timeout, nullptr, nullptr);
    Watch([&](QWidget *progress, const QString &label) {
      last = label;
      if (asked || !label.startsWith("Rendering frame 5 of 10"))
        return;
      asked = true;
      if (c.closeProgress) {
        EXPECT_FALSE(progress->close()) << "the progress window went while frames were rendered";
        return;
      }
      taken = CUISceneRequest::Send(
          [&] {
            ++ran;
            ranAfterReturn = returned;
          },
          c.stop);
    });
    W<QPushButton>("RenderButton")->click();
    returned = true;
    m_Watch.stop();
    EXPECT_EQ(last.toStdString(), c.last);
    EXPECT_EQ(Files(), c.files);
    if (!c.closeProgress) {
      EXPECT_TRUE(taken) << "the running render did not take the request";
      EXPECT_TRUE(QTest::qWaitFor([&] { return ran > 0; })) << "the request never ran";
      EXPECT_EQ(ran, 1);
      EXPECT_TRUE(ranAfterReturn) << "the request ran inside the render's loop";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_pForm.isNull(); })) << "the form stays after the render";
  }
  // Nothing renders: nobody takes a request, which runs at once.
  EXPECT_FALSE(CUISceneRequest::Send([] {}, true));
}

// One render at a time: while one runs it takes the request to raise it,
// and the render button of another open dialog starts nothing; that dialog
// stays open. Nothing renders: nobody takes the request.
TEST_F(RenderDialog, ASecondRenderAskedForWhileOneRunsStartsNothing) {
  ASSERT_NE(Open(), nullptr);
  const QPointer<QWidget> other = m_pForm;
  ASSERT_NE(Open(), nullptr);
  bool asked = false, taken = false;
  int mostProgress = 0;
  QString last;
  Watch([&](QWidget *, const QString &label) {
    last = label;
    int shown = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
      shown += top->objectName() == "RenderProgressDialog" && top->isVisible();
    mostProgress = std::max(mostProgress, shown);
    if (asked || !label.startsWith("Rendering frame 3 of 10"))
      return;
    asked = true;
    taken = CUIRaiseRequest::Send();
    other->findChild<QPushButton *>("RenderButton")->click();
  });
  Render();
  m_Watch.stop();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(taken) << "the running render did not take the request";
  EXPECT_EQ(mostProgress, 1) << "a second render ran inside the first";
  EXPECT_EQ(last.toStdString(), "Rendering done.\nTime remaining : 0s");
  EXPECT_EQ(Files(), Numbered(0, 9));
  ASSERT_FALSE(other.isNull()) << "the other dialog went";
  EXPECT_TRUE(other->isVisible());
  EXPECT_FALSE(CUIRaiseRequest::Send());
  delete other;
}

// A request made while the render finishes (its film closed, a failure
// told) waits for its end as well.
TEST_F(RenderDialog, ARequestWhileTheRenderFinishesWaitsForItsEnd) {
  ASSERT_NO_FATAL_FAILURE(OpenUnwritableSwf());
  bool taken = false, returned = false, ranAfterReturn = false;
  int ran = 0;
  zntest::ModalAnswer answer;
  answer.then([&](QWidget *widget) {
    taken = CUISceneRequest::Send(
        [&] {
          ++ran;
          ranAfterReturn = returned;
        },
        true);
    qobject_cast<QMessageBox *>(widget)->button(QMessageBox::Ok)->click();
  });
  W<QPushButton>("RenderButton")->click();
  returned = true;
  EXPECT_EQ(answer.pending(), 0) << "no failure told";
  EXPECT_TRUE(taken) << "the finishing render did not take the request";
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran > 0; })) << "the request never ran";
  EXPECT_TRUE(ranAfterReturn) << "the request ran inside the render";
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_pForm.isNull(); })) << "the form stays after the render";
  CEBRegistry::Clear("RenderDirectory", 0);
}

// Settings kept in the scene's layer change the scene: a close asks before
// they are lost. Settings stored as they were change nothing.
TEST_F(RenderDialog, ARenderThatChangesTheScenesSettingsMarksTheSceneChanged) {
  struct Case {
    const char *what;
    std::function<void(RenderDialog &)> edit;
    bool changed;
  };
  const Case cases[] = {
      {"the settings of the last render", [](RenderDialog &) {}, false},
      {"another prefix", [](RenderDialog &t) { t.W<QLineEdit>("Prefix")->setText("Shot"); }, true},
      {"another width", [](RenderDialog &t) { t.W<QSpinBox>("Width")->setValue(16); }, true},
      {"the whole animation again after a range",
       [](RenderDialog &t) { t.W<QAbstractButton>("Whole")->setChecked(true); }, true},
  };
  ZnHistory *history = ZnContext::GetHistory();
  // The scene's layer holds the settings of one render.
  CEBRegistry::Setu8("RenderRange", 0, 1);
  CEBRegistry::Setf32("RenderTo", 0, 120);
  ASSERT_NE(Open(), nullptr);
  Render();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    history->ClearDirty();
    ASSERT_NE(Open(), nullptr);
    c.edit(*this);
    Render();
    EXPECT_EQ(history->IsDirty(), c.changed);
  }
}

TEST_F(RenderDialog, AFilmRendersThroughTheChosenCodec) {
  ASSERT_NE(Open(), nullptr);
  Choose("Format", "AVI");
  zntest::ModalAnswer answer;
  answer.then(ChooseCodec("Full Frames (Uncompressed)"));
  Render();
  EXPECT_EQ(answer.pending(), 0);
  ASSERT_EQ(Files(), std::set<std::string>{"Frm.avi"});
  auto probe = Probe(m_Dir.file("Frm.avi"));
  EXPECT_EQ(probe["nb_read_frames"], "10");
  EXPECT_EQ(probe["width"], "8");
  EXPECT_EQ(probe["r_frame_rate"], "25/1");
}

TEST_F(RenderDialog, ACancelledChooserEndsTheRenderWithNothingWritten) {
  ASSERT_NE(Open(), nullptr);
  Choose("Format", "AVI");
  std::vector<Box> boxes;
  zntest::ModalAnswer answer;
  answer.then(zntest::rejectDialog()).then(Record(boxes));
  Render();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Render error: Could not save");
  EXPECT_TRUE(Files().empty());
}

// A disk that fills up during a render: the first write it cannot take stops
// the render with a box naming the file and the system's reason, and the log
// names them too. What was written before stays whole (the frames, or a film
// that plays them), and nothing cut or empty is left under a frame's name.
TEST_F(RenderDialog, AFullDiskStopsTheRenderAtTheFirstWriteItCannotTake) {
  enum class Kind { Frames, Avi, Swf };
  struct Case {
    Kind kind;
    const char *file; // the one that fails
    std::set<std::string> left;
  };
  const Case cases[] = {
      {Kind::Frames, "Frm00002.png", Numbered(0, 1)},
      {Kind::Avi, "Frm.avi", {"Frm.avi"}},
      // One write at the end, which cannot be cut short.
      {Kind::Swf, "Frm.swf", {}},
  };
  CEBRegistry::Setu32("RenderWidth", 3, kW);
  CEBRegistry::Setu32("RenderHeight", 3, kH);
  AddCamera(kOrthographicCamera, "Ortho");
  const std::filesystem::path avi = m_Dir.file("Frm.avi");
  // The frames of the film that a disk with room holds.
  ASSERT_NE(Open(), nullptr);
  Choose("Format", "AVI");
  {
    zntest::ModalAnswer answer;
    answer.then(ChooseCodec("Full Frames (Uncompressed)"));
    Render();
  }
  const std::vector<std::string> whole = FrameMd5s(avi);
  ASSERT_EQ(whole.size(), 10u);
  std::filesystem::remove(avi);

  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_NE(Open(), nullptr);
    std::string path = W("Folder")->property("fileName").toString().toStdString();
    path += (path.ends_with('/') ? "" : "/") + std::string(c.file);
    std::vector<Box> boxes;
    zntest::ModalAnswer answer;
    if (c.kind == Kind::Swf) {
      Choose("RenderModule", "SWF render module");
      Choose("Camera", "Ortho");
    } else if (c.kind == Kind::Avi) {
      Choose("Format", "AVI");
      answer.then(ChooseCodec("Full Frames (Uncompressed)"));
    } else {
      Choose("Format", "PNG image");
    }
    answer.then(Record(boxes));
    // From the third frame on, the disk takes half a frame more of the film,
    // less than a picture or a film's header.
    std::optional<zntest::FileSizeLimit> full;
    QString last;
    Watch([&](QWidget *, const QString &label) {
      last = label;
      if (!full && label.startsWith("Rendering frame 3 of 10"))
        full.emplace(c.kind == Kind::Avi ? std::filesystem::file_size(avi) + kW * kH * 3 / 2 : 16);
    });
    zntest::LogCapture log;
    Render();
    full.reset();
    m_Watch.stop();
    m_Watch.disconnect();
    EXPECT_EQ(last.toStdString(), "Rendering canceled");
    std::map<std::string, uintmax_t> sizes;
    for (const std::string &name : Files())
      sizes[name] = std::filesystem::file_size(m_Dir.file(name));
    EXPECT_EQ(Files(), c.left) << ::testing::PrintToString(sizes);
    EXPECT_EQ(boxes.size(), 1u);
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0].title, "Zinkraft");
      EXPECT_EQ(boxes[0].text, "Render error: Could not save [" + path + "]: File too large");
    }
    EXPECT_TRUE(log.contains("Could not save [" + path + "]: File too large")) << log.all();
    if (c.kind == Kind::Frames) {
      int status = -1;
      const std::string check = rendertest::Run("pngcheck -q " + m_Dir.dir() + "*.png", &status);
      EXPECT_EQ(status, 0) << check;
    } else if (c.kind == Kind::Avi) {
      EXPECT_EQ(Probe(avi)["nb_read_frames"], "2");
      EXPECT_EQ(FrameMd5s(avi), std::vector<std::string>(whole.begin(), whole.begin() + 2));
    }
    for (const std::string &name : Files())
      std::filesystem::remove(m_Dir.file(name));
  }
}

// --- the SWF module ---------------------------------------------------------

// The frame count in an SWF film's header.
int SwfFrames(const std::vector<uint8_t> &film) {
  if (film.size() < 9)
    return -1;
  const size_t at = 8 + (5 + 4 * (film[8] >> 3) + 7) / 8 + 2;
  return at + 2 <= film.size() ? film[at] | film[at + 1] << 8 : -1;
}

// Through an orthographic camera the module writes one film, folder +
// prefix + ".swf", whether the folder ends in a slash or not.
TEST_F(RenderDialog, TheSwfModuleWritesOneFilmThroughAnOrthographicCamera) {
  AddCamera(kOrthographicCamera, "Ortho");
  std::string folder = m_Dir.dir();
  while (!folder.empty() && folder.back() == '/')
    folder.pop_back();
  for (const char *end : {"", "/"}) {
    SCOPED_TRACE(end);
    // The scene's own setting, as the last render stored it.
    CEBRegistry::Setstr("RenderDirectory", 0, CEBString((folder + end).c_str()));
    ASSERT_NE(Open(), nullptr);
    Choose("RenderModule", "SWF render module");
    Choose("Camera", "Ortho");
    QString last;
    Watch([&](QWidget *, const QString &label) { last = label; });
    Render();
    m_Watch.stop();
    EXPECT_EQ(last, "Rendering done.\nTime remaining : 0s");
    ASSERT_EQ(Files(), std::set<std::string>{"Frm.swf"});
    const std::vector<uint8_t> film = swftest::ReadBytes(m_Dir.path() / "Frm.swf");
    EXPECT_EQ(std::string(film.begin(), film.begin() + 3), "FWS");
    EXPECT_EQ(SwfFrames(film), 10); // 400 ms at 25 fps
    std::filesystem::remove(m_Dir.path() / "Frm.swf");
  }
  CEBRegistry::Clear("RenderDirectory", 0);
}

// A film that cannot be written is told with its file and why, and the
// render ends as canceled.
TEST_F(RenderDialog, ASwfFilmThatCannotBeWrittenEndsAsCanceled) {
  ASSERT_NO_FATAL_FAILURE(OpenUnwritableSwf());
  std::vector<Box> boxes;
  zntest::ModalAnswer answer;
  answer.then(Record(boxes));
  QString last;
  Watch([&](QWidget *, const QString &label) { last = label; });
  zntest::LogCapture log;
  Render();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Zinkraft");
  EXPECT_EQ(boxes[0].text, "Render error: Could not save [" + m_Dir.dir() + "Frm.swf]: Is a directory");
  EXPECT_EQ(last, "Rendering canceled");
  EXPECT_TRUE(log.contains("Frm.swf")) << log.all();
  EXPECT_TRUE(std::filesystem::is_directory(m_Dir.path() / "Frm.swf"));
  CEBRegistry::Clear("RenderDirectory", 0);
}

// --- after a render ---------------------------------------------------------

// Node 0's translation at each announcement of the update manager, which
// the views repaint on, while it lives.
class Announcements {
public:
  explicit Announcements(const zntest::RenderScene &scene) : m_Scene(scene) {
    ZnContext::GetUpdateMgr()->OnChangedConnectSignal(
        new CEBSignalM<Announcements, uint32_t>(this, &Announcements::OnChanged, reinterpret_cast<uintptr_t>(this)));
  }
  ~Announcements() { ZnContext::GetUpdateMgr()->OnChangedDisconnectSignalByData(reinterpret_cast<uintptr_t>(this)); }
  Announcements(const Announcements &) = delete;
  Announcements &operator=(const Announcements &) = delete;

  std::vector<std::array<double, 3>> seen;

private:
  void OnChanged(uint32_t, uintptr_t) {
    std::array<double, 3> t{};
    if (m_Scene.NodeTranslation(0, t.data()))
      seen.push_back(t);
  }
  const zntest::RenderScene &m_Scene;
};

// The modules evaluate the scene at every frame's time; once the render
// ends, whether done, canceled or failed, the scene is at the current time
// again and the views have been told so.
TEST_F(RenderDialog, AfterARenderTheSceneIsAtTheCurrentTimeAndTheViewsAreTold) {
  struct Case {
    const char *what;
    bool swf;
    bool cancel;         // at frame 5
    bool unwritable;     // the film's path is a folder
    const char *ending;  // the last label
  };
  const Case cases[] = {
      {"SWF, frames 0-49", true, false, false, "Rendering done.\nTime remaining : 0s"},
      {"PNG, frames 0-49", false, false, false, "Rendering done.\nTime remaining : 0s"},
      {"SWF canceled", true, true, false, "Rendering canceled"},
      {"SWF film that cannot be written", true, false, true, "Rendering canceled"},
  };
  AddCamera(kOrthographicCamera, "Ortho");
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  time->SetRange(0, 2000); // 50 frames at 25 fps
  const float now = 120;   // frame 3
  std::array<std::array<double, 3>, 4> expected{};
  for (int i = 0; i < m_Scene.nodes(); ++i) {
    double scale[3];
    m_Scene.NodeValues(i, now, expected[size_t(i)].data(), scale);
  }
  {
    std::array<double, 3> last{};
    double scale[3];
    m_Scene.NodeValues(0, 1960, last.data(), scale);
    ASSERT_NE(last, expected[0]) << "the scene must move between the current time and the last frame";
  }
  Announcements announcements(m_Scene);

  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    zntest::TempDir dir;
    if (c.unwritable)
      std::filesystem::create_directory(dir.path() / "Frm.swf");
    CEBRegistry::Setstr("RenderDirectory", 0, CEBString(dir.dir().c_str()));
    time->SetAbs(now);
    m_Scene.scene()->Update(now, 0);
    ASSERT_NE(Open(), nullptr);
    if (c.swf) {
      Choose("RenderModule", "SWF render module");
      Choose("Camera", "Ortho");
    }
    std::vector<Box> boxes;
    zntest::ModalAnswer answer;
    answer.then(Record(boxes));
    QString last;
    Watch([&](QWidget *progress, const QString &label) {
      last = label;
      if (c.cancel && label.startsWith("Rendering frame 5 of 50"))
        progress->findChild<QPushButton *>("CancelButton")->click();
    });
    announcements.seen.clear();
    Render();
    m_Watch.stop();
    EXPECT_EQ(last, c.ending);
    EXPECT_EQ(boxes.size(), c.unwritable ? 1u : 0u);
    EXPECT_EQ(time->GetAbs(), now);
    for (int i = 0; i < m_Scene.nodes(); ++i) {
      std::array<double, 3> t{};
      ASSERT_TRUE(m_Scene.NodeTranslation(i, t.data()));
      EXPECT_EQ(t, expected[size_t(i)]) << "node " << i;
    }
    if (announcements.seen.empty())
      ADD_FAILURE() << "the views were not told";
    else
      EXPECT_EQ(announcements.seen.back(), expected[0]) << "the views were last told of another time";
  }
  CEBRegistry::Clear("RenderDirectory", 0);
  time->SetAbs(0);
}

// The camera a render draws through, removed while frames render by the
// Delete command or by Undo of the step that made it (a drop), even when
// Undo brings it back in the same event round: the render ends as canceled
// before the next frame, the log naming the camera; the frames written are
// whole, and the scene is as the user left it.
TEST_F(RenderDialog, RemovingTheRendersCameraEndsTheRenderAsCanceled) {
  enum class Removal { Delete, UndoOfTheDrop, DeleteThenUndo };
  struct Case {
    const char *what;
    bool swf;
    Removal removal;
  };
  const Case cases[] = {
      {"Delete", false, Removal::Delete},
      {"Undo of the drop", false, Removal::UndoOfTheDrop},
      {"Delete, then Undo at once", false, Removal::DeleteThenUndo},
      {"Delete, SWF film", true, Removal::Delete},
  };
  ZnHistory *history = ZnContext::GetHistory();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string &name : Files())
      std::filesystem::remove(m_Dir.path() / name);
    history->Clear();
    ASSERT_NO_FATAL_FAILURE(AddCamera(c.swf ? kOrthographicCamera : kPerspectiveCamera, "Doomed"));
    // Made as a drop makes it: one step that Undo takes back.
    history->Insert(new ZnNodeState(ZnNode::GetNode(CEBString("Doomed"))->GetId()), CEBString("Drop"));
    ASSERT_NE(Open(), nullptr);
    if (c.swf)
      Choose("RenderModule", "SWF render module");
    Choose("Camera", "Doomed");
    zntest::LogCapture log;
    QString last;
    bool removed = false;
    QObject::disconnect(&m_Watch, &QTimer::timeout, nullptr, nullptr);
    Watch([&](QWidget *, const QString &label) {
      last = label;
      if (removed || !label.startsWith("Rendering frame 5 of 10"))
        return;
      removed = true;
      if (c.removal != Removal::UndoOfTheDrop) {
        CUIContext::DeleteNode(ZnNode::GetNode(CEBString("Doomed")));
        history->Commit(CEBString("Delete"));
      }
      if (c.removal != Removal::Delete)
        history->Undo();
    });
    Render();
    m_Watch.stop();
    ASSERT_TRUE(removed) << "the render ended before frame 5";
    EXPECT_EQ(last.toStdString(), "Rendering canceled");
    EXPECT_TRUE(log.contains("[ZnxRenderDlg] the camera [Doomed] was removed", EB_LOG_WARNING)) << log.all();
    if (c.swf) {
      ASSERT_EQ(Files(), std::set<std::string>{"Frm.swf"});
      const std::vector<uint8_t> film = swftest::ReadBytes(m_Dir.path() / "Frm.swf");
      EXPECT_EQ(std::string(film.begin(), film.begin() + 3), "FWS");
      EXPECT_EQ(SwfFrames(film), 4);
    } else {
      EXPECT_EQ(Files(), Numbered(0, 3));
    }
    EXPECT_EQ(ZnNode::GetNode(CEBString("Doomed")) != nullptr, c.removal == Removal::DeleteThenUndo);
    if (c.removal == Removal::Delete) {
      history->Undo();
      EXPECT_NE(ZnNode::GetNode(CEBString("Doomed")), nullptr) << "Undo did not bring the camera back";
    }
    if (ZnNode *back = ZnNode::GetNode(CEBString("Doomed")))
      back->SetParentH(nullptr);
    history->Clear();
  }
}

} // namespace

#include "RenderDialogTest.moc"
