#pragma once

#include <QDockWidget>
#include <QPoint>
#include <QString>

#include <optional>

class QCloseEvent;
class QEvent;
class QMouseEvent;
class ZnxSceneViewControl;
class ZnxToolBar;

// The dock window of a scene view: the view with its rulers and, to its
// right, the tool palette. Docked in a column of docks it fills the column
// less 2 pixels; floating, it is a resizable tool window above the main
// window, dragged by its title, coming out beside its place in the column.
// Its dock area always takes it back: its float button and a
// double-click on its title dock it again, and closing it does too, since
// the main window has no other way to show it.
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
  // Floats a docked view, docks a floating one.
  void toggleFloating();
  // Takes a floating view back into its dock area, as it was shown or hidden.
  void dockBack();

  void setVisible(bool visible) override;

protected:
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  bool onTitle(const QPoint &at) const;
  // Moves a floating view by its title; true when the event was its.
  bool titleDrag(const QMouseEvent &mouse);


  ZnxSceneViewControl *m_pControl;
  ZnxToolBar *m_pToolBar;
  // Floating, shown once the main window shows.
  bool m_ShowWithMain = false;
  // While its title is held: where it was taken, in the window, and whether
  // the pointer has gone far enough to move it.
  std::optional<QPoint> m_TitleHold;
  bool m_TitleMoving = false;
};
