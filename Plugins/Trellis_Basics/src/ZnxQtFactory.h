#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <memory>
#include <vector>

class QWidget;

// The widget classes of the plug-in, by key (the class name): what the form
// loader and Qt Designer learn of them and how each is made. The plug-in's
// registration hands every class that is built to the form loader; Qt
// Designer finds the same classes through this collection.
//
// Classes still to come are listed by keys() but not made: a form names
// their Qt base, which stands in for them.
class ZnxQtFactory : public QObject, public QDesignerCustomWidgetCollectionInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
  Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
  explicit ZnxQtFactory(QObject *parent = nullptr);
  ~ZnxQtFactory() override;

  // The 37 keys.
  Q_INVOKABLE QStringList keys() const;
  // A new widget of the class named exactly by key, with that parent and
  // object name; null for any other key and for a class not built yet. A
  // main window is a top-level window with a central widget
  // "qt_central_widget" (a form brings its own instead).
  Q_INVOKABLE QWidget *create(const QString &key, QWidget *parent, const QString &name) const;
  Q_INVOKABLE QString group(const QString &key) const;
  Q_INVOKABLE QIcon iconSet(const QString &key) const;
  Q_INVOKABLE QString includeFile(const QString &key) const;
  Q_INVOKABLE QString toolTip(const QString &key) const;
  Q_INVOKABLE QString whatsThis(const QString &key) const;
  Q_INVOKABLE bool isContainer(const QString &key) const;

  // The classes that are built, for Qt Designer.
  QList<QDesignerCustomWidgetInterface *> customWidgets() const override;

  // Registers every built class with the form loader.
  static void RegisterWidgets();

private:
  std::vector<std::unique_ptr<QDesignerCustomWidgetInterface>> m_Widgets;
};
