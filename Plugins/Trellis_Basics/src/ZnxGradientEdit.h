#pragma once

#include "internal/GradientHandles.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <vector>

// Edits a multi-stop RGBA gradient: a bar over a checkerboard with movable
// separators between its spans, a swatch on each side of every separator and
// at both ends. The gradient is a flat list of floats, 9 a span: start colour
// (red, green, blue, alpha), end position, end colour; owners fill and read
// it through "index" and "value" and edit the selected colour through
// "color" and "alpha". Positions rise from 0 to 1.
class ZnxGradientEdit : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double value READ value WRITE setValue)
  Q_PROPERTY(int index READ index WRITE setIndex)
  Q_PROPERTY(QColor color READ color WRITE setColor)
  Q_PROPERTY(double alpha READ alpha WRITE setAlpha)

public:
  // The largest index: the list is never grown past it.
  static constexpr int m_MaxIndex = 65535;

  explicit ZnxGradientEdit(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxGradientEdit() override;

  // The float at the index; 0 past the end.
  double value() const;
  // Ignored past the end; the bar shows it at its next paint.
  void setValue(double value);
  int index() const { return m_Index; }
  // Grows the list with zeros to hold the index and selects colour 0; an
  // index outside 0 to 65,535 is refused with a warning.
  void setIndex(int index);
  // The selected colour; white and 1 when none is selected or its four
  // floats are not all there (then writes are ignored).
  QColor color() const;
  void setColor(const QColor &color);
  double alpha() const;
  void setAlpha(double alpha);

signals:
  void seperatorMoved(int positionIndex, float position);
  void seperatorAdded(int positionIndex, float position);
  void seperatorRemoved(int positionIndex);
  void selectionChanged(int colorIndex);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  int spanCount() const { return int(m_Values.size() / 9); }
  int barLength() const { return width() - 22; }
  // A span's end position held to 0 to 1 (NaN as 0).
  double position(int span) const;
  int pixel(int span) const;
  bool hasColor(int index) const;
  float at(int index) const;
  void renderSpans(int first, int last);
  void renderAll();
  void addSeparator(double p, int x);
  void selectColor(int index, bool linked);
  // Applies a component to the selected colour (and its linked side).
  void writeSelected(int component, float value);

  std::vector<float> m_Values;
  QImage m_Rows[2];
  int m_Selected = -1;
  int m_Current = -1;
  int m_Dragged = -1;
  int m_DragOffset = 11;
  bool m_Linked = false;
  znx::GradientHandles m_Handles;
  int m_Index = 0;
  // The list was written through "value": the bar is rendered afresh.
  bool m_Dirty = false;
};
