#pragma once

#include <QWidget>

#include <array>

// 64 swatches in 8 columns and 8 rows (index = column + 8 x row), one of
// them selected. A press selects the swatch under the pointer and starts
// dragging its colour at once; a swatch dragged onto another is copied there.
class ZnxColorPalette : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double selectedRedValue READ selectedRedValue WRITE setSelectedRedValue)
  Q_PROPERTY(double selectedGreenValue READ selectedGreenValue WRITE setSelectedGreenValue)
  Q_PROPERTY(double selectedBlueValue READ selectedBlueValue WRITE setSelectedBlueValue)
  Q_PROPERTY(double selectedAlphaValue READ selectedAlphaValue WRITE setSelectedAlphaValue)

public:
  static constexpr int m_Count = 64;
  using Color = std::array<double, 4>;

  explicit ZnxColorPalette(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxColorPalette() override;

  double selectedRedValue() const { return m_Colors[m_Selected][0]; }
  double selectedGreenValue() const { return m_Colors[m_Selected][1]; }
  double selectedBlueValue() const { return m_Colors[m_Selected][2]; }
  double selectedAlphaValue() const { return m_Colors[m_Selected][3]; }
  void setSelectedRedValue(double v) { setSelectedComponent(0, v); }
  void setSelectedGreenValue(double v) { setSelectedComponent(1, v); }
  void setSelectedBlueValue(double v) { setSelectedComponent(2, v); }
  void setSelectedAlphaValue(double v) { setSelectedComponent(3, v); }

  Q_INVOKABLE int selectedIndex() const { return m_Selected; }
  // Swatch i (opaque white for an index out of range).
  Color colorAt(int i) const;
  // The swatch's index under a point of the widget; -1 when the palette is
  // too small to have swatches.
  int indexAt(const QPoint &point) const;

public slots:
  void setSelectedRgb(double r, double g, double b);
  // Emits select(i) when i is the selected swatch; an index out of range is
  // ignored.
  void setColor(int i, double r, double g, double b, double a);

signals:
  void select(int index);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void setSelectedComponent(int i, double v);

  std::array<Color, m_Count> m_Colors;
  int m_Selected = 0;
};
