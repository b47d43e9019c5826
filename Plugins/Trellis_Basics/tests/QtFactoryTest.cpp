// The widget collection that forms and Qt Designer learn the plug-in's
// widget classes from.
#include "BasicsKit.h"

#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <gtest/gtest.h>

#include <memory>

namespace {

using basicstest::create;
using basicstest::qtFactory;

// Calls the factory's invokable of the given name with one key, directly on this thread, and reads
// its return value into a Result named by its meta-type. The value starts value-initialized, so a
// call that fails yields an empty string, false or a null icon, and the failure is reported with
// the operation's name.
template <class Result> Result Call(const char *operation, const QString &key) {
  Result result{};
  EXPECT_TRUE(QMetaObject::invokeMethod(qtFactory(), operation, Qt::DirectConnection,
                                        QReturnArgument<Result>(QMetaType::fromType<Result>().name(), result),
                                        Q_ARG(QString, key)))
      << operation;
  return result;
}

// The keys in the order the factory reports them. The first test compares the whole list, so a new
// or moved class must be placed here at the same position.
const QStringList kKeys = {
    "ZnxModelSheet",    "ZnxGroupShelfBox", "ZnxGeometryShelf", "ZnxColorShelf",   "ZnxColorPalette",
    "ZnxMainWindow",    "ZnxSoundShelf",    "ZnxResourceShelf", "ZnxHZoomBar",     "ZnxVZoomBar",
    "ZnxSketchShelf",   "ZnxSplineView",    "ZnxSortView",      "ZnxColorDialog",  "ZnxDockSceneView",
    "ZnxDialog",        "ZnxVDockArea",     "ZnxHDockArea",     "ZnxToolBar",      "ZnxSceneViewControl",
    "ZnxTrackView",     "ZnxRulerControl",  "ZnxVRuler",        "ZnxHRuler",       "ZnxGradientEdit",
    "ZnxPlayControl",   "ZnxPlaySlider",    "ZnxColorPicker",   "ZnxHSBWheel",     "ZnxColorView",
    "ZnxFileChooser",   "ZnxSpinBoxEx",     "ZnxEntryShelf",    "ZnxShaderShelf",  "ZnxSceneViewport",
    "ZnxSceneTree",     "ZnxAspectFrame",
};

TEST(QtFactory, ListsItsKeysInOrder) { EXPECT_EQ(basicstest::keys(), kKeys); }

// Every key shares the group "ZN", an include file of the key plus ".h", and the key itself as
// tool tip and what's-this text. Only the five listed keys are containers.
TEST(QtFactory, DescribesEveryKey) {
  const QStringList containers = {"ZnxAspectFrame", "ZnxHDockArea", "ZnxVDockArea", "ZnxDialog", "ZnxMainWindow"};
  const QIcon first = Call<QIcon>("iconSet", kKeys.first());
  ASSERT_FALSE(first.isNull());
  // The shared icon is offered at exactly one size, 22 x 22.
  EXPECT_EQ(first.availableSizes(), QList<QSize>{QSize(22, 22)});
  for (const QString &key : kKeys) {
    SCOPED_TRACE(key.toStdString());
    EXPECT_EQ(Call<QString>("group", key), "ZN");
    EXPECT_EQ(Call<QString>("includeFile", key), key + ".h");
    EXPECT_EQ(Call<QString>("toolTip", key), key);
    EXPECT_EQ(Call<QString>("whatsThis", key), key);
    EXPECT_EQ(Call<bool>("isContainer", key), containers.contains(key));
    // Icons have no equality, so each key's icon is compared with the first one through the 22 x
    // 22 images they render.
    EXPECT_EQ(Call<QIcon>("iconSet", key).pixmap(22, 22).toImage(), first.pixmap(22, 22).toImage());
  }
  EXPECT_EQ(Call<QString>("includeFile", "ZnxTrackView"), "ZnxTrackView.h");
  EXPECT_FALSE(Call<bool>("isContainer", "ZnxTrackView"));
  // The lookup is case-sensitive: "znxdialog" is no container, though "ZnxDialog" is.
  EXPECT_FALSE(Call<bool>("isContainer", "znxdialog"));
}

TEST(QtFactory, CreatesOnlyTheExactKey) {
  QWidget parent;
  // Lower case, upper case, a trailing space, a plain Qt class name and the empty key all yield no
  // widget.
  for (const char *key : {"znxdialog", "ZNXDIALOG", "ZnxDialog ", "QWidget", ""})
    EXPECT_EQ(create(key, &parent, "x"), nullptr) << key;
  // A refused key leaves no child behind on the parent.
  EXPECT_TRUE(parent.children().isEmpty());

  // Declared after the parent, the chooser is destroyed first and leaves the parent's children, so
  // the parent never deletes it a second time.
  const std::unique_ptr<QWidget> chooser(create("ZnxFileChooser", &parent, "chooser"));
  ASSERT_NE(chooser, nullptr);
  EXPECT_STREQ(chooser->metaObject()->className(), "ZnxFileChooser");
  EXPECT_EQ(chooser->objectName(), "chooser");
  EXPECT_EQ(chooser->parentWidget(), &parent);
}

TEST(QtFactory, MainWindowIsTopLevelWithItsCentralWidget) {
  QWidget parent;
  const std::unique_ptr<QWidget> made(create("ZnxMainWindow", &parent, "Made"));
  auto *window = qobject_cast<QMainWindow *>(made.get());
  ASSERT_NE(window, nullptr);
  // Though it is made with a parent, the main window is a window of its own.
  EXPECT_TRUE(window->isWindow());
  ASSERT_NE(window->centralWidget(), nullptr);
  // Made by the factory, the window gets a visible central widget named "qt_central_widget".
  EXPECT_EQ(window->centralWidget()->objectName(), "qt_central_widget");
  EXPECT_FALSE(window->centralWidget()->isHidden());

  // A form brings its own central widget.
  const std::unique_ptr<QWidget> loaded(basicstest::formWidget("ZnxMainWindow", nullptr, "Loaded"));
  auto *formWindow = qobject_cast<QMainWindow *>(loaded.get());
  ASSERT_NE(formWindow, nullptr);
  EXPECT_TRUE(formWindow->isWindow());
  // No central widget is set, and no child of that name is left.
  EXPECT_EQ(formWindow->centralWidget(), nullptr);
  EXPECT_EQ(formWindow->findChild<QWidget *>("qt_central_widget"), nullptr);
}

TEST(QtFactory, OffersTheBuiltClassesToDesigner) {
  // The factory also serves as Designer's widget collection; the cast succeeds only if the factory
  // declares that interface.
  auto *collection = qobject_cast<QDesignerCustomWidgetCollectionInterface *>(qtFactory());
  ASSERT_NE(collection, nullptr);
  const QStringList containers = {"ZnxMainWindow", "ZnxDialog", "ZnxVDockArea", "ZnxHDockArea", "ZnxAspectFrame"};
  QStringList names;
  for (QDesignerCustomWidgetInterface *widget : collection->customWidgets()) {
    names << widget->name();
    EXPECT_EQ(widget->group(), "ZN");
    EXPECT_EQ(widget->includeFile(), widget->name() + ".h");
    // The group, include file and container rules that the factory's own answers follow hold for
    // each Designer entry too.
    EXPECT_EQ(widget->isContainer(), containers.contains(widget->name()));
    // A fresh parent on each pass, so each widget is made into an empty parent and is deleted
    // before the next one.
    QWidget parent;
    QPointer<QWidget> made = widget->createWidget(&parent);
    ASSERT_FALSE(made.isNull()) << widget->name().toStdString();
    // Designer's name for an entry is the class name of the widget it makes.
    EXPECT_EQ(made->metaObject()->className(), widget->name());
    delete made;
  }
  // Designer lists the classes in the same order as kKeys.
  EXPECT_EQ(names, (QStringList{"ZnxModelSheet", "ZnxGroupShelfBox", "ZnxGeometryShelf", "ZnxColorShelf", "ZnxColorPalette",
                                 "ZnxMainWindow", "ZnxSoundShelf", "ZnxResourceShelf", "ZnxHZoomBar", "ZnxVZoomBar", "ZnxSketchShelf", "ZnxSplineView", "ZnxSortView", "ZnxColorDialog",
                                 "ZnxDockSceneView", "ZnxDialog", "ZnxVDockArea", "ZnxHDockArea", "ZnxToolBar",
                                 "ZnxSceneViewControl", "ZnxTrackView", "ZnxRulerControl", "ZnxVRuler", "ZnxHRuler", "ZnxGradientEdit",
                                 "ZnxPlayControl", "ZnxPlaySlider", "ZnxColorPicker", "ZnxHSBWheel", "ZnxColorView",
                                 "ZnxFileChooser", "ZnxSpinBoxEx", "ZnxEntryShelf", "ZnxShaderShelf", "ZnxSceneViewport",
                                 "ZnxSceneTree", "ZnxAspectFrame"}));
}

TEST(QtFactory, TheEditorWidgetKeysCreateTheirClasses) {
  QWidget parent;
  for (const char *key : {"ZnxColorShelf", "ZnxColorPalette", "ZnxHZoomBar", "ZnxVZoomBar", "ZnxColorDialog",
                          "ZnxGradientEdit", "ZnxColorPicker", "ZnxHSBWheel", "ZnxColorView", "ZnxSpinBoxEx",
                          "ZnxDockSceneView", "ZnxToolBar", "ZnxSceneViewControl", "ZnxRulerControl", "ZnxVRuler",
                          "ZnxHRuler", "ZnxSceneViewport", "ZnxAspectFrame", "ZnxResourceShelf", "ZnxModelSheet"}) {
    // Each key is made twice, once by the factory and once by the form loader. Each widget is
    // deleted before the next, so the parent stays empty.
    for (QWidget *made : {create(key, &parent, "made"), basicstest::formWidget(key, &parent, "made")}) {
      ASSERT_NE(made, nullptr) << key;
      EXPECT_STREQ(made->metaObject()->className(), key);
      EXPECT_EQ(made->objectName(), "made");
      delete made;
    }
  }
}

} // namespace
