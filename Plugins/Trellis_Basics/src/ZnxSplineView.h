#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CEBString;
class ZnInterpolator;
class ZnKeyframe;
class ZnNode;
namespace znx {
class SplineMode;
class TimeSelectMode;
class MoveCopyMode;
class KeyDragMode;
class HandleDragMode;
} // namespace znx

// The curve editor of the selected node: one animated parameter as one curve
// per component over time, its keys and tangent handles, and the edits on
// them (time selection, moving or copying keys, dragging values and
// tangents, a context menu and the named commands Copy and Delete). Its
// sibling widgets ("Property", "Channel", "NameLabel", "StatusLabel" and the
// two zoom bars) are found in its parent each time they are needed.
class ZnxSplineView : public QWidget {
  Q_OBJECT

public:
  explicit ZnxSplineView(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxSplineView() override;

  ZnNode *node() const { return m_pNode; }
  ZnInterpolator *parameter() const { return m_pParameter; }
  Q_INVOKABLE int component() const { return m_Component; }
  Q_INVOKABLE double valueMin() const { return m_ValueMin; }
  Q_INVOKABLE double valueMax() const { return m_ValueMax; }
  Q_INVOKABLE double visibleTimeStart() const { return m_VisibleTimeStart; }
  Q_INVOKABLE double visibleTimeLength() const { return m_VisibleTimeLength; }
  Q_INVOKABLE double visibleValueStart() const { return m_VisibleValueStart; }
  Q_INVOKABLE double visibleValueLength() const { return m_VisibleValueLength; }

  // The graph's left edge: left of it, the margin of the value labels.
  Q_INVOKABLE int graphLeft() const;
  // The mappings between pixels and time (ms) or value; time runs over the
  // graph.
  double timeOfX(double x) const;
  double timeSpanOfDx(double dx) const;
  int xOfTime(double t) const;
  int widthOfSpan(double dt) const;
  double valueOfY(double y) const;
  int yOfValue(double v) const;

  // Shows the node's basic parameters (none: clears the view).
  void showNode(ZnNode *node);

  QSize sizeHint() const override { return {400, 200}; }

public slots:
  void SetParameter(int index);
  void SetComponent(int index);
  void HValueChanged(float value);
  void HVisibleChanged(float value);
  void VValueChanged(float value);
  void VVisibleChanged(float value);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  friend class znx::SplineMode;
  friend class znx::TimeSelectMode;
  friend class znx::MoveCopyMode;
  friend class znx::KeyDragMode;
  friend class znx::HandleDragMode;

  enum class Side { In, Out };
  struct Handle {
    ZnKeyframe *key = nullptr;
    Side side = Side::In;
  };

  void setParameter(ZnInterpolator *parameter);
  void fitValueRange(double *min, double *max);
  void applyValueRange(double min, double max, double start, double visible);
  void setTimeRange(float min, float max);
  QWidget *sibling(const char *name) const;
  void repaintNow();
  void paintCurves(QPainter &p);
  void paintKeys(QPainter &p);
  int graphWidth() const;
  std::vector<QString> valueLabels() const;

  // Values of the parameter: the key's components, and its value at a time.
  double keyValue(ZnKeyframe *key, int component) const;
  bool evaluate(double time);
  // Tangent handle positions of a key.
  bool handlePoint(ZnKeyframe *key, Side side, double *time, double *value) const;

  ZnKeyframe *keyAt(QPoint at) const;
  Handle handleAt(QPoint at) const;
  void updateStatus(QPoint at);
  void showName();
  void popupMenu(QPoint at);
  void evaluateOutput();
  // Named commands and menu actions.
  void copy();
  void remove();
  void insertKey();
  void setInterpolation(uintptr_t type);
  void selectAll();

  // Listeners.
  void onNodeSelect(ZnNode *node, uintptr_t);
  void onNodeUnSelect(ZnNode *node, uintptr_t);
  void onTimeSelection(float, float, uintptr_t);
  void onTimeRange(float min, float max, uintptr_t);
  void onTimeChanged(uintptr_t);
  void onUpdate(uint32_t, uintptr_t);
  void onTrigger(CEBString name, uintptr_t, uintptr_t);
  void onNameChanged(void *object, CEBString name, uintptr_t);

  ZnNode *m_pNode = nullptr;
  ZnInterpolator *m_pParameter = nullptr;
  std::vector<ZnInterpolator *> m_Offered;
  int m_Component = 0;
  double m_TimeMin = 0;
  double m_TimeMax = 0;
  double m_VisibleTimeStart = 0;
  double m_VisibleTimeLength = 0;
  double m_ValueMin = 0;
  double m_ValueMax = 255;
  double m_VisibleValueStart = 0;
  double m_VisibleValueLength = 255;
  // The conversion buffer: one double per component.
  std::vector<double> m_Values;
  // The parameter's own buffer for evaluations.
  void *m_pEvalBuffer = nullptr;
  QImage m_Picture;
  // The label margin's width and what it was measured for.
  struct LabelMargin {
    int height = -1;
    QFont font;
    double top = 0;
    double length = 0;
    int left = -1;
  };
  mutable LabelMargin m_Margin;
  QPoint m_Press;
  float m_DragOffset = 0;
  std::unique_ptr<znx::SplineMode> m_Modes[4];
  znx::SplineMode *m_pMode = nullptr;
};
