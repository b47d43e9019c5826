// The form loader: registered custom widgets, connections to a connector,
// pictures beside the form and the forms it refuses.
#include "TrellisTestEnv.h"

#include "kit/LogCapture.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

#include <Trellis.h>

#include <QBuffer>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A QWidget subclass with its own meta-object, so qobject_cast can tell a widget built by the
// registered factory from one built as a plain QWidget or QFrame.
class Dial : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
};

// Receives signals from a loaded form; a connection lands here only when the form names a slot
// that this object's meta-object lists.
class Connector : public QObject {
  Q_OBJECT
public:
  // Counts calls to OnOK. Each test gets a fresh fixture, so the count starts at 0 and a value of
  // 1 means exactly one click reached the connector.
  int ok = 0;
public slots:
  void OnOK() { ++ok; }
};

// Joins the kit's data directory and a file name into a full path, as the QString the loader
// takes.
QString Data(const char *name) { return QString::fromStdString((zntest::dataDir() / name).string()); }

class FormLoader : public ::testing::Test {
protected:
  // Registers ZnTestDial before each test as a non-container whose factory ignores its string
  // argument. Registering it again in a later test must still leave one key, which the registry
  // test checks.
  void SetUp() override {
    CUIFormLoader::RegisterWidget(
        "ZnTestDial", [](QWidget *parent, const QString &) { return new Dial(parent); }, false);
  }
  CUIFormLoader loader;
  Connector connector;
  // Gathers the log lines written during the test, so checks can search them with contains and
  // print them all on failure.
  zntest::LogCapture log;
};

TEST_F(FormLoader, BuildsRegisteredClassesAndConnectsToTheConnector) {
  std::unique_ptr<QWidget> form(loader.Load(Data("ConnectorForm.ui"), &connector));
  // The streamed log.all() is printed only when the assertion fails, which shows why the load gave
  // null.
  ASSERT_TRUE(form) << log.all();
  EXPECT_EQ(form->objectName(), "ConnectorForm");
  auto *dial = form->findChild<QWidget *>("Dial");
  ASSERT_NE(dial, nullptr);
  // findChild as QWidget finds the child whatever its class; the qobject_cast then proves it came
  // from the Dial factory and not from the class it extends.
  EXPECT_NE(qobject_cast<Dial *>(dial), nullptr);
  EXPECT_NE(form->findChild<QFrame *>("Rule"), nullptr);
  // The loader logs unregistered classes under this text (see the unknown-class test), so its
  // absence shows every class in the form was known.
  EXPECT_FALSE(log.contains("Unknown widget class")) << log.all();

  // To the connector, which has the slot.
  QTest::mouseClick(form->findChild<QPushButton *>("OkButton"), Qt::LeftButton);
  // OkButton's clicked() reaches OnOK on the connector, so one click gives exactly 1.
  EXPECT_EQ(connector.ok, 1);
  // Between two widgets of the form, with a signature written loosely.
  form->findChild<QLineEdit *>("Edit")->setText("echo");
  // The edit's change reaches the label through a direct same-thread connection, so the label
  // follows at once without running the event loop.
  EXPECT_EQ(form->findChild<QLabel *>("Echo")->text(), "echo");
  // To the form itself, since the connector has no such slot.
  form->show();
  QTest::mouseClick(form->findChild<QPushButton *>("HideButton"), Qt::LeftButton);
  // The hide button's click reached the form's own slot; a widget shown and then hidden reports
  // isVisible false.
  EXPECT_FALSE(form->isVisible());
  // A slot that nobody has: logged, and the rest still stands.
  EXPECT_TRUE(log.contains("Could not connect [OkButton] clicked() to [ConnectorForm] OnMissing()")) << log.all();
}

TEST_F(FormLoader, RegistryKeepsKeysInOrderAndAKeyOnce) {
  CUIFormLoader::RegisterWidget(
      "ZnTestBox", [](QWidget *parent, const QString &) { return new QFrame(parent); }, true);
  // Registers ZnTestDial a second time, after ZnTestBox; this must neither add a second key nor
  // move it behind ZnTestBox.
  CUIFormLoader::RegisterWidget(
      "ZnTestDial", [](QWidget *parent, const QString &) { return new Dial(parent); }, false);
  const QStringList keys = CUIFormLoader::GetKeys();
  EXPECT_EQ(keys.count("ZnTestDial"), 1);
  // Keys keep first-registration order: ZnTestDial, registered in SetUp, stays ahead of ZnTestBox.
  EXPECT_LT(keys.indexOf("ZnTestDial"), keys.indexOf("ZnTestBox"));
  EXPECT_TRUE(CUIFormLoader::IsContainer("ZnTestBox"));
  EXPECT_FALSE(CUIFormLoader::IsContainer("ZnTestDial"));
  // A class that was never registered, a stock Qt one included, is not a container.
  EXPECT_FALSE(CUIFormLoader::IsContainer("QFrame"));

  // CreateWidget goes through the registered factory and sets the object name it is given.
  std::unique_ptr<QWidget> made(loader.CreateWidget("ZnTestDial", nullptr, "Made"));
  ASSERT_TRUE(made);
  EXPECT_NE(qobject_cast<Dial *>(made.get()), nullptr);
  EXPECT_EQ(made->objectName(), "Made");
  // A class name nobody registered, here QLabel, still yields a widget of that Qt class.
  std::unique_ptr<QWidget> plain(loader.CreateWidget("QLabel", nullptr, "Plain"));
  EXPECT_NE(qobject_cast<QLabel *>(plain.get()), nullptr);
}

TEST_F(FormLoader, AnUnknownClassIsBuiltAsTheClassItExtends) {
  std::unique_ptr<QWidget> form(loader.Load(Data("UnknownClass.ui"), nullptr));
  ASSERT_TRUE(form) << log.all();
  auto *framed = form->findChild<QWidget *>("Framed");
  ASSERT_NE(framed, nullptr);
  EXPECT_NE(qobject_cast<QFrame *>(framed), nullptr);
  // UnknownClass.ui names a class Foo; the widget comes out as a QFrame, and the log names Foo.
  EXPECT_TRUE(log.contains("Unknown widget class [Foo]")) << log.all();
}

TEST_F(FormLoader, RefusedFormsGiveNullAndName) {
  // A path in the data directory to a file the test expects to be absent.
  const std::string missing = (zntest::dataDir() / "Missing.ui").string();
  const struct {
    QString path;
    std::string name;
  } cases[] = {
      {Data("Qt3Form.ui"), "Qt3Form.ui"},
      {QString::fromStdString(missing), "Missing.ui"},
  };
  for (const auto &c : cases) {
    // Clearing the log first keeps a message from an earlier case from satisfying this case's
    // checks.
    log.clear();
    EXPECT_EQ(loader.Load(c.path, &connector), nullptr) << c.name;
    EXPECT_TRUE(log.contains("Could not load form [")) << log.all();
    // The refusal message must carry the file's name, both for a form the loader rejects and for a
    // file it cannot open.
    EXPECT_TRUE(log.contains(c.name)) << log.all();
  }
  // Three buffers: empty, one that opens elements and never closes them, and text that is not XML
  // at all.
  for (const char *text : {"", "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"Cut\">", "not a form"}) {
    log.clear();
    QByteArray bytes(text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(loader.Load(&buffer, &connector), nullptr) << text;
    // A buffer has no file name, so only the common prefix of the message is checked.
    EXPECT_TRUE(log.contains("Could not load form [")) << log.all();
  }
}

// A form held as C text in memory ends with its zero byte.
TEST_F(FormLoader, LoadsABufferWithTrailingZeroBytes) {
  QFile file(Data("ConnectorForm.ui"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  // Two trailing zero bytes follow the XML text, as they would after a C string held in memory.
  bytes.append('\0');
  bytes.append('\0');
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QWidget parent;
  // The third argument parents the form, so it is not held in a unique_ptr: parent deletes it as
  // its child when the test ends.
  QWidget *form = loader.Load(&buffer, &connector, &parent);
  ASSERT_NE(form, nullptr) << log.all();
  EXPECT_EQ(form->parentWidget(), &parent);
  QTest::mouseClick(form->findChild<QPushButton *>("OkButton"), Qt::LeftButton);
  EXPECT_EQ(connector.ok, 1);
}

TEST_F(FormLoader, PicturesAreFoundBesideTheForm) {
  zntest::TempDir dir;
  QImage dot(4, 3, QImage::Format_RGB32);
  dot.fill(Qt::red);
  // Writes a 4 by 3 PNG into a fresh temporary directory, beside the form written next.
  ASSERT_TRUE(dot.save(QString::fromStdString((dir.path() / "dot.png").string())));
  const QString formPath = QString::fromStdString((dir.path() / "Picture.ui").string());
  QFile form(formPath);
  ASSERT_TRUE(form.open(QIODevice::WriteOnly));
  form.write(R"(<ui version="4.0"><widget class="QLabel" name="Picture"><property name="pixmap">)"
             R"(<pixmap>dot.png</pixmap></property></widget></ui>)");
  form.close();

  std::unique_ptr<QWidget> widget(loader.Load(formPath, nullptr));
  ASSERT_TRUE(widget) << log.all();
  // The form's top-level widget is the label itself, not a container around it.
  auto *label = qobject_cast<QLabel *>(widget.get());
  ASSERT_NE(label, nullptr);
  // Only dot.png has the size 4 by 3, so this proves the picture was found and read.
  EXPECT_EQ(label->pixmap().size(), QSize(4, 3));
}

// A plain TEST without the fixture, because it shuts the library down.
TEST(FormRegistry, TheStopForgetsEveryClass) {
  CUIFormLoader::RegisterWidget(
      "ZnTestGone", [](QWidget *parent, const QString &) { return new QWidget(parent); }, false);
  ASSERT_TRUE(CUIFormLoader::IsRegistered("ZnTestGone"));
  // Shutting down must clear the whole registry, ZnTestDial and ZnTestGone included.
  trellisUnInitialize();
  EXPECT_TRUE(CUIFormLoader::GetKeys().isEmpty());
  // Starts the environment again so the tests that run after this one find the library up.
  ASSERT_TRUE(trellistest::StartAll());
}

} // namespace

#include "FormLoaderTest.moc"
