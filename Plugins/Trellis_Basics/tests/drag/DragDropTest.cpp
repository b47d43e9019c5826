// Swatches, shelf objects and node classes dragged with the real pointer of
// the tests' display: a program of its own, run alone, since a drag grabs
// the pointer.
#include "BasicsKit.h"

#include "kit/DropFinish.h"
#include "kit/DropTarget.h"
#include "kit/PluginKit.h"

#include "CEBData.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "CUIDragObject.h"
#include "CUIPixmapCache.h"
#include "ZnContext.h"
#include "ZnSelectionMgr.h"
#include "kit/WindowWait.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

// Whether the running drag shows that its target took it: Qt sets the drag's
// cursor from the target's answer to the last move.
bool dragAccepted() {
  const QCursor *cursor = QGuiApplication::overrideCursor();
  return cursor && (cursor->shape() == Qt::DragCopyCursor || cursor->shape() == Qt::DragMoveCursor ||
                    cursor->shape() == Qt::DragLinkCursor);
}

// Whether a mouse button's release has reached the widget.
class ReleaseSeen : public QObject {
public:
  explicit ReleaseSeen(QWidget *widget) { widget->installEventFilter(this); }
  bool seen = false;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    seen = seen || event->type() == QEvent::MouseButtonRelease;
    return false;
  }
};

// Pressed at from, which begins the palette's drag; inside the drag, moved
// to to (a pixel to and fro, as a hand's jitter) until the target has
// answered, and released there, as a hand waits to see the drop taken. Qt
// hands the release that ended a drag on to the widget later: until it has
// come, it would end the next drag at its start. A drop has ended once the
// target's word of it has come back (see DropFinish); a next drag before
// that would crash.
void drag(QWidget *widget, const QPoint &from, const QPoint &to) {
  ReleaseSeen release(widget);
  zntest::DropFinish finish;
  QTimer::singleShot(0, widget, [widget, to] {
    int jitter = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      QTest::mouseMove(widget, to + QPoint(jitter ^= 1, 0));
      return dragAccepted();
    })) << "the drag's target never answered at (" << to.x() << ", " << to.y() << ")";
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
  });
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_TRUE(QTest::qWaitFor([&] { return release.seen; })) << "the drag's release never reached the widget";
  EXPECT_TRUE(finish.wait()) << "the drop at (" << to.x() << ", " << to.y() << ") never ended";
}

TEST(DragDrop, ASwatchDraggedOntoAnotherIsCopiedThere) {
  const std::unique_ptr<QWidget> palette(basicstest::formWidget("ZnxColorPalette", nullptr, "palette"));
  ASSERT_NE(palette, nullptr);
  palette->resize(8 * 32 + 14, 8 * 32 + 14); // cells of 32, 34 apart
  palette->show();
  ASSERT_TRUE(zntest::waitExposed(palette.get()));
  ASSERT_TRUE(QMetaObject::invokeMethod(palette.get(), "setColor", Q_ARG(int, 1), Q_ARG(double, 1), Q_ARG(double, 0),
                                        Q_ARG(double, 0.2), Q_ARG(double, 0)));
  QSignalSpy spy(palette.get(), SIGNAL(select(int)));
  // Onto itself: only the press's select.
  drag(palette.get(), {40, 5}, {45, 8});
  ASSERT_EQ(spy.count(), 1);
  // Swatch 1 onto swatch 10: copied there, and 10 is selected.
  drag(palette.get(), {40, 5}, {2 * 34 + 5, 34 + 5});
  ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 2; })) << "no drop on swatch 10";
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy[1][0].toInt(), 10);
  EXPECT_DOUBLE_EQ(palette->property("selectedBlueValue").toDouble(), 51 / 255.0);
  // Alpha 0 shows only the checkerboard, greys 112 and 192.
  const QImage image = palette->grab().toImage();
  EXPECT_EQ(image.pixel(2 * 34 + 4, 34 + 4), qRgb(112, 112, 112));
  EXPECT_EQ(image.pixel(2 * 34 + 16, 34 + 4), qRgb(192, 192, 192));
}

TEST(DragDrop, ASwatchDroppedOnTheShelfIsStored) {
  CEBRegistry::Clear("Palette", 0);
  const std::unique_ptr<QWidget> shelf(basicstest::formWidget("ZnxColorShelf", nullptr, "ColorShelf"));
  ASSERT_NE(shelf, nullptr);
  shelf->resize(300, 420);
  shelf->show();
  ASSERT_TRUE(zntest::waitExposed(shelf.get()));
  QWidget *palette = nullptr;
  for (QWidget *child : shelf->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (QString(child->metaObject()->className()) == "ZnxColorPalette")
      palette = child;
  ASSERT_NE(palette, nullptr);
  std::array<float, 256> colours;
  colours.fill(1.0f);
  colours[4 * 1] = 0.0f;
  CEBRegistry::SetC("Palette", CEBData::TypeF32, 256, 3, colours.data());
  const int cw = palette->width() / 8, ch = palette->height() / 8;
  drag(palette, {cw + 3, 3}, {5 * cw + 3, 2 * ch + 3});
  const auto *stored = static_cast<const float *>(CEBRegistry::Get("Palette"));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored[4 * 21], 0.0f);
  EXPECT_EQ(stored[4 * 21 + 1], 1.0f);
  EXPECT_EQ(shelf->findChild<QLabel *>()->text(), "R:0 G:255 B:255 A:255");
}

using basicstest::Releaser;

// A shelf beside a drop target that decodes what lands on it, in one window.
struct ShelfAndTarget {
  ShelfAndTarget(const char *className, const char *name, const char *format) {
    window.resize(520, 240);
    auto *layout = new QHBoxLayout(&window);
    shelf = qobject_cast<QListWidget *>(basicstest::formWidget(className, &window, name));
    target = new zntest::DropTarget(QString::fromLatin1(format), [this](const QMimeData *payload) {
      object = CUIDragObject::Decode2CEBFactoryObject(payload);
      entry = CUIDragObject::Decode2CEBRepositoryEntry(payload);
    });
    target->setMinimumSize(200, 200);
    if (shelf)
      layout->addWidget(shelf);
    layout->addWidget(target);
  }
  bool Show() {
    window.show();
    return shelf && zntest::waitExposed(&window);
  }
  QPoint Item(int row) const { return shelf->visualItemRect(shelf->item(row)).center(); }

  // Presses on the item and moves far enough to start the shelf's drag;
  // then, with the drag running or not, moves onto the target and releases
  // there.
  void DragToTarget(int row) {
    QWidget *viewport = shelf->viewport();
    const QPoint from = Item(row);
    zntest::DropFinish finish;
    bool done = false;
    QTimer::singleShot(50, [&] {
      const QPoint to = target->rect().center();
      QTest::mouseMove(target, to);
      QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, to);
      done = true;
    });
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    // A view takes the first move as the start of a drag, and drags on the next.
    QTest::mouseMove(viewport, from + QPoint(0, 3));
    QTest::mouseMove(viewport, from + QPoint(0, 25));
    QDeadlineTimer deadline(5000);
    while (!done && !deadline.hasExpired())
      QTest::qWait(10);
    EXPECT_TRUE(done) << "the drag helper never finished";
    EXPECT_TRUE(finish.wait()) << "the drop on the target never ended";
  }

  QWidget window;
  QListWidget *shelf = nullptr;
  zntest::DropTarget *target = nullptr;
  CEBFactoryObject *object = nullptr;
  CEBRepositoryEntry *entry = nullptr;
};

bool LoadKernelPlugins() {
  static const bool loaded = zntest::loadPlugin("Lumen_Basics") && zntest::loadPlugin("Lumen_Images") &&
                             zntest::loadPlugin("ZnKernel_Basics");
  return loaded;
}

// A shelf drags the one selected object of its kind, and nothing when more
// are selected.
TEST(DragDrop, AShelfDragsItsSingleSelectedObject) {
  ASSERT_TRUE(LoadKernelPlugins());
  CUIPixmapCache::Initialize();
  struct Row {
    const char *shelf, *name;
    uint32_t classId;
  };
  const Row rows[] = {{"ZnxShaderShelf", "ShaderShelf", 1816}, {"ZnxSoundShelf", "SoundShelf", 1831},
                      {"ZnxGeometryShelf", "Common", 1817}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.shelf);
    ShelfAndTarget view(row.shelf, row.name, CUIDragObject::m_FactoryObjectFormat);
    ASSERT_TRUE(view.Show());
    std::unique_ptr<CEBFactoryObject, Releaser> first(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(row.classId, nullptr, 0)));
    std::unique_ptr<CEBFactoryObject, Releaser> second(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(row.classId, nullptr, 0)));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->SetName("A");
    second->SetName("B");
    QApplication::processEvents(); // thumbnails, and the sort
    ASSERT_EQ(view.shelf->count(), 2);
    ASSERT_EQ(view.shelf->item(0)->text(), "A");

    view.DragToTarget(0);
    EXPECT_EQ(view.target->drops, 1);
    EXPECT_EQ(view.object, first.get());

    QTest::mouseClick(view.shelf->viewport(), Qt::LeftButton, Qt::ControlModifier, view.Item(1));
    ASSERT_EQ(view.shelf->selectedItems().size(), 2);
    view.DragToTarget(0);
    EXPECT_EQ(view.target->entered, 1);
    EXPECT_EQ(view.target->drops, 1);
    ZnContext::GetSelectionMgr()->UnSelectObjects();
  }
  CUIPixmapCache::UnInitialize();
}

TEST(DragDrop, AnEntryShelfDragsItsNodeClass) {
  ASSERT_TRUE(LoadKernelPlugins());
  ShelfAndTarget view("ZnxEntryShelf", "NodeShelf", CUIDragObject::m_RepositoryEntryFormat);
  ASSERT_TRUE(view.Show());
  ASSERT_TRUE(view.shelf->setProperty("entries", "ZnxBlendNode, ZnxColorNode"));
  ASSERT_EQ(view.shelf->count(), 2);
  view.DragToTarget(1);
  EXPECT_EQ(view.target->drops, 1);
  EXPECT_EQ(view.entry, CEBRepository::GetEntry(1794));
  EXPECT_EQ(view.object, nullptr);
}

} // namespace
