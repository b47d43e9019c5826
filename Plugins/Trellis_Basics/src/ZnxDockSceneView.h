#pragma once

#include <QDockWidget>
#include <QString>

class ZnxSceneViewControl;
class ZnxToolBar;

// The dock window of a scene view: the view with its rulers and, to its
// right, the tool palette. Docked in a column of docks it fills the column
// less 2 pixels; floating, it is a resizable window.
class ZnxDockSceneView : public QDockWidget {
  Q_OBJECT

public:
  explicit ZnxDockSceneView(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxDockSceneView() override;

  ZnxSceneViewControl *control() const { return m_pControl; }
  ZnxToolBar *toolBar() const { return m_pToolBar; }

public slots:
  void setGeometry(int x, int y, int w, int h);
  void dockChanged(bool floating);

private:
  ZnxSceneViewControl *m_pControl;
  ZnxToolBar *m_pToolBar;
};
