/*
 * Builds the plug-in's widget classes from one constant table of rows, each holding a key, a
 * container flag and a maker function, and serves that table on two paths. The constructor wraps
 * each row that has a maker in a DesignerWidget for Qt Designer, and RegisterWidgets hands the
 * same makers to the form loader. Lookups by key go through findRow, so create and isContainer
 * agree with keys() on spelling. The Designer wrappers answer every query by calling back into the
 * factory with their key; they hold a reference to it, which stays valid because the factory owns
 * them in m_Widgets. Only create adds a central widget to a main window; the makers given to the
 * form loader do not.
 */
#include "ZnxQtFactory.h"

#include "CUIFormLoader.h"
#include "ZnxAspectFrame.h"
#include "ZnxColorDialog.h"
#include "ZnxColorPalette.h"
#include "ZnxColorPicker.h"
#include "ZnxColorShelf.h"
#include "ZnxColorView.h"
#include "ZnxDialog.h"
#include "ZnxDockSceneView.h"
#include "ZnxFileChooser.h"
#include "ZnxEntryShelf.h"
#include "ZnxGeometryShelf.h"
#include "ZnxGradientEdit.h"
#include "ZnxGroupShelfBox.h"
#include "ZnxHDockArea.h"
#include "ZnxHRuler.h"
#include "ZnxHSBWheel.h"
#include "ZnxHZoomBar.h"
#include "ZnxMainWindow.h"
#include "ZnxModelSheet.h"
#include "ZnxPlayControl.h"
#include "ZnxPlaySlider.h"
#include "ZnxResourceShelf.h"
#include "ZnxRulerControl.h"
#include "ZnxSceneViewControl.h"
#include "ZnxSceneTree.h"
#include "ZnxSortView.h"
#include "ZnxSceneViewport.h"
#include "ZnxShaderShelf.h"
#include "ZnxSketchShelf.h"
#include "ZnxSoundShelf.h"
#include "ZnxSpinBoxEx.h"
#include "ZnxSplineView.h"
#include "ZnxTrackView.h"
#include "ZnxToolBar.h"
#include "ZnxVDockArea.h"
#include "ZnxVRuler.h"
#include "ZnxVZoomBar.h"
#include "internal/ZnxQtFactoryIcon.h"

#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <array>
#include <span>

namespace {

using MakeWidget = QWidget *(*)(QWidget *parent, const QString &name);

// Gives each class a function with the MakeWidget signature, so template instances and the
// hand-written makers below can share one table; W needs a constructor taking (parent, name).
template <class W> QWidget *makeWidget(QWidget *parent, const QString &name) { return new W(parent, name); }

// A main window is always a window of its own, whatever its parent.
QWidget *makeMainWindow(QWidget *parent, const QString &name) {
  return new ZnxMainWindow(parent, name, Qt::Window);
}

// The extra constructor arguments are those of the widgets' defaults.
QWidget *makeColorShelf(QWidget *parent, const QString &name) { return new ZnxColorShelf(parent, name, 0); }

QWidget *makeColorDialog(QWidget *parent, const QString &name) {
  return new ZnxColorDialog(parent, name, false, Qt::WindowFlags());
}

// container tells Designer and the form loader whether the widget may hold child widgets; make is
// the single place a class gets built.
struct WidgetRow {
  const char *key;
  bool container;
  MakeWidget make; // null until the class is built
};

// Every widget class of the plug-in, in the order keys() lists them.
constexpr std::array kWidgets{
    WidgetRow{"ZnxModelSheet", false, makeWidget<ZnxModelSheet>},
    WidgetRow{"ZnxGroupShelfBox", false, makeWidget<ZnxGroupShelfBox>},
    WidgetRow{"ZnxGeometryShelf", false, makeWidget<ZnxGeometryShelf>},
    WidgetRow{"ZnxColorShelf", false, makeColorShelf},
    WidgetRow{"ZnxColorPalette", false, makeWidget<ZnxColorPalette>},
    WidgetRow{"ZnxMainWindow", true, makeMainWindow},
    WidgetRow{"ZnxSoundShelf", false, makeWidget<ZnxSoundShelf>},
    WidgetRow{"ZnxResourceShelf", false, makeWidget<ZnxResourceShelf>},
    WidgetRow{"ZnxHZoomBar", false, makeWidget<ZnxHZoomBar>},
    WidgetRow{"ZnxVZoomBar", false, makeWidget<ZnxVZoomBar>},
    WidgetRow{"ZnxSketchShelf", false, makeWidget<ZnxSketchShelf>},
    WidgetRow{"ZnxSplineView", false, makeWidget<ZnxSplineView>},
    WidgetRow{"ZnxSortView", false, makeWidget<ZnxSortView>},
    WidgetRow{"ZnxColorDialog", false, makeColorDialog},
    WidgetRow{"ZnxDockSceneView", false, makeWidget<ZnxDockSceneView>},
    WidgetRow{"ZnxDialog", true, makeWidget<ZnxDialog>},
    WidgetRow{"ZnxVDockArea", true, makeWidget<ZnxVDockArea>},
    WidgetRow{"ZnxHDockArea", true, makeWidget<ZnxHDockArea>},
    WidgetRow{"ZnxToolBar", false, makeWidget<ZnxToolBar>},
    WidgetRow{"ZnxSceneViewControl", false, makeWidget<ZnxSceneViewControl>},
    WidgetRow{"ZnxTrackView", false, makeWidget<ZnxTrackView>},
    WidgetRow{"ZnxRulerControl", false, makeWidget<ZnxRulerControl>},
    WidgetRow{"ZnxVRuler", false, makeWidget<ZnxVRuler>},
    WidgetRow{"ZnxHRuler", false, makeWidget<ZnxHRuler>},
    WidgetRow{"ZnxGradientEdit", false, makeWidget<ZnxGradientEdit>},
    WidgetRow{"ZnxPlayControl", false, makeWidget<ZnxPlayControl>},
    WidgetRow{"ZnxPlaySlider", false, makeWidget<ZnxPlaySlider>},
    WidgetRow{"ZnxColorPicker", false, makeWidget<ZnxColorPicker>},
    WidgetRow{"ZnxHSBWheel", false, makeWidget<ZnxHSBWheel>},
    WidgetRow{"ZnxColorView", false, makeWidget<ZnxColorView>},
    WidgetRow{"ZnxFileChooser", false, makeWidget<ZnxFileChooser>},
    WidgetRow{"ZnxSpinBoxEx", false, makeWidget<ZnxSpinBoxEx>},
    WidgetRow{"ZnxEntryShelf", false, makeWidget<ZnxEntryShelf>},
    WidgetRow{"ZnxShaderShelf", false, makeWidget<ZnxShaderShelf>},
    WidgetRow{"ZnxSceneViewport", false, makeWidget<ZnxSceneViewport>},
    WidgetRow{"ZnxSceneTree", false, makeWidget<ZnxSceneTree>},
    WidgetRow{"ZnxAspectFrame", true, makeWidget<ZnxAspectFrame>},
};
// Keeps the table in step with the count promised for keys(): adding or removing a row means
// changing both.
static_assert(kWidgets.size() == 37);

// A linear scan over the rows with an exact, case-sensitive match against the Latin-1 key; the
// first matching row wins, and an unknown key gives null.
const WidgetRow *findRow(const QString &key) {
  const auto row = std::ranges::find_if(kWidgets, [&key](const WidgetRow &r) { return key == QLatin1String(r.key); });
  return row == kWidgets.end() ? nullptr : &*row;
}

// One class as Qt Designer sees it.
class DesignerWidget : public QDesignerCustomWidgetInterface {
public:
  // The factory reference must outlive the wrapper, which holds since the factory owns every
  // wrapper it builds.
  DesignerWidget(const ZnxQtFactory &factory, QString key) : m_Factory(factory), m_Key(std::move(key)) {}

  QString name() const override { return m_Key; }
  QString group() const override { return m_Factory.group(m_Key); }
  QString toolTip() const override { return m_Factory.toolTip(m_Key); }
  QString whatsThis() const override { return m_Factory.whatsThis(m_Key); }
  QString includeFile() const override { return m_Factory.includeFile(m_Key); }
  QIcon icon() const override { return m_Factory.iconSet(m_Key); }
  bool isContainer() const override { return m_Factory.isContainer(m_Key); }
  // Designer-made widgets get an empty object name; Designer names them itself.
  QWidget *createWidget(QWidget *parent) override { return m_Factory.create(m_Key, parent, QString()); }
  // The dock areas take their pages through addWidget: forms must say so.
  QString domXml() const override {
    // Every other class returns an empty string, which leaves Designer to use its default XML.
    if (m_Key != QLatin1String("ZnxHDockArea") && m_Key != QLatin1String("ZnxVDockArea"))
      return {};
    // For "ZnxHDockArea" this gives class ZnxHDockArea and object name "HDockArea", because mid(3)
    // drops the first three characters.
    return QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\"/><customwidgets><customwidget>"
                          "<class>%1</class><addpagemethod>addWidget</addpagemethod></customwidget></customwidgets>"
                          "</ui>")
        .arg(m_Key, m_Key.mid(3));
  }

private:
  const ZnxQtFactory &m_Factory;
  QString m_Key;
};

} // namespace

ZnxQtFactory::ZnxQtFactory(QObject *parent) : QObject(parent) {
  // Wrappers are built in table order, so customWidgets() lists classes in the same order as
  // keys().
  for (const WidgetRow &row : kWidgets)
    if (row.make)
      m_Widgets.push_back(std::make_unique<DesignerWidget>(*this, QLatin1String(row.key)));
}

ZnxQtFactory::~ZnxQtFactory() = default;

// Lists every row whether or not it has a maker, so a key from here can still make create() return
// null.
QStringList ZnxQtFactory::keys() const {
  QStringList keys;
  for (const WidgetRow &row : kWidgets)
    keys.append(QLatin1String(row.key));
  return keys;
}

QWidget *ZnxQtFactory::create(const QString &key, QWidget *parent, const QString &name) const {
  const WidgetRow *row = findRow(key);
  // An unknown key or a row without a maker returns null before anything is built.
  if (!row || !row->make)
    return nullptr;
  QWidget *widget = row->make(parent, name);
  // qobject_cast picks out main windows. The central widget is parented to the window, so it is
  // deleted with the window.
  if (auto *window = qobject_cast<ZnxMainWindow *>(widget)) {
    auto *central = new QWidget(window);
    central->setObjectName(QStringLiteral("qt_central_widget"));
    window->setCentralWidget(central);
    central->show();
  }
  return widget;
}

// All classes share one group and one icon; the icon is built again from the pixmap data on each
// call.
QString ZnxQtFactory::group(const QString &) const { return QStringLiteral("ZN"); }

QIcon ZnxQtFactory::iconSet(const QString &) const { return QIcon(QPixmap(znx::kQtFactoryIcon)); }

// For example "ZnxToolBar" gives "ZnxToolBar.h".
QString ZnxQtFactory::includeFile(const QString &key) const { return key + QLatin1String(".h"); }

QString ZnxQtFactory::toolTip(const QString &key) const { return key; }

QString ZnxQtFactory::whatsThis(const QString &key) const { return key; }

// An unknown key counts as no container.
bool ZnxQtFactory::isContainer(const QString &key) const {
  const WidgetRow *row = findRow(key);
  return row && row->container;
}

// Pointers that do not own: they stay valid only while the factory lives.
QList<QDesignerCustomWidgetInterface *> ZnxQtFactory::customWidgets() const {
  QList<QDesignerCustomWidgetInterface *> widgets;
  for (const auto &widget : m_Widgets)
    widgets.append(widget.get());
  return widgets;
}

// Static, so it needs no factory instance; the table alone decides what gets registered.
void ZnxQtFactory::RegisterWidgets() {
  // A form brings its own central widget: no "qt_central_widget" here.
  for (const WidgetRow &row : kWidgets)
    if (row.make)
      CUIFormLoader::RegisterWidget(QLatin1String(row.key), row.make, row.container);
}
