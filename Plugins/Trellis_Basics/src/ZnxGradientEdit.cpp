/*
 * Draws and edits the gradient list. renderAll rebuilds two one-pixel-high checkerboard rows of
 * the bar, renderSpans redraws a range of spans into them, and paintEvent stacks the rows in
 * 12-line bands and draws the handles. Presses pick a separator in the top strip, a swatch in the
 * bottom strip, or add a separator on the bar; moves drag the picked separator between its
 * neighbours; Delete removes the current separator's 9 floats. m_Selected is the first float of
 * the selected colour, m_Current the position float of the current separator, and m_Linked ties
 * both swatches of a separator so writes reach both.
 */
#include "ZnxGradientEdit.h"

#include "CEBLog.h"
#include "CEBString.h"
#include "internal/HSBConversion.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

ZnxGradientEdit::ZnxGradientEdit(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  setFocusPolicy(Qt::ClickFocus);
  m_Handles = znx::GradientHandles::Make(palette());
}

ZnxGradientEdit::~ZnxGradientEdit() = default;

float ZnxGradientEdit::at(int index) const {
  // A negative index or one past the end reads as 0.
  return index >= 0 && size_t(index) < m_Values.size() ? m_Values[size_t(index)] : 0.0f;
}

double ZnxGradientEdit::value() const { return at(m_Index); }

void ZnxGradientEdit::setValue(double value) {
  // Writes never grow the list; setIndex must have made room first.
  if (m_Index < 0 || size_t(m_Index) >= m_Values.size())
    return;
  m_Values[size_t(m_Index)] = float(value);
  m_Dirty = true;
}

void ZnxGradientEdit::setIndex(int index) {
  if (index < 0 || index > m_MaxIndex) {
    CEBLog::Warning(CEBString("[") + objectName().toUtf8().constData() + "] refuses the gradient index " +
                    int32_t(index) + ": it runs from 0 to " + int32_t(m_MaxIndex));
    return;
  }
  m_Index = index;
  // The list only grows: setIndex(17) on an empty list gives 18 floats, two spans.
  if (m_Values.size() < size_t(index) + 1) {
    m_Values.resize(size_t(index) + 1, 0.0f);
    m_Dirty = true;
  }
  // Colour 0 is the first span's start colour.
  m_Selected = 0;
}

// All four floats must be present: with 9 floats, index 5 (floats 5 to 8) has a colour and index 6
// does not.
bool ZnxGradientEdit::hasColor(int index) const { return index >= 0 && size_t(index) + 4 <= m_Values.size(); }

QColor ZnxGradientEdit::color() const {
  if (!hasColor(m_Selected))
    return Qt::white;
  // Each component is held to 0 to 1, scaled and truncated: 0.5 gives 127.
  auto byte = [this](int i) { return int(std::trunc(znx::ClampUnit(at(m_Selected + i)) * 255.0)); };
  return QColor(byte(0), byte(1), byte(2));
}

double ZnxGradientEdit::alpha() const { return hasColor(m_Selected) ? at(m_Selected + 3) : 1.0; }

void ZnxGradientEdit::writeSelected(int component, float value) {
  if (!hasColor(m_Selected))
    return;
  m_Values[size_t(m_Selected + component)] = value;
  int other = -1;
  // A start colour at 9k (k > 0) pairs with the previous span's end colour at 9k - 4; an end
  // colour at 9k + 5 pairs with the next span's start colour at 9k + 9, so selection 14 also
  // writes 18.
  if (m_Linked && m_Selected % 9 == 0 && m_Selected > 0)
    other = m_Selected - 4;
  else if (m_Linked && m_Selected % 9 == 5)
    other = m_Selected + 4;
  // -1, or a partner past the end (the last end colour), is skipped.
  if (hasColor(other))
    m_Values[size_t(other + component)] = value;
  const int span = m_Selected / 9;
  // Redraws the span before through the span after, which covers whichever side the partner is on.
  renderSpans(std::max(0, span - 1), span + 1);
  update();
}

void ZnxGradientEdit::setColor(const QColor &color) {
  writeSelected(0, float(color.red() / 255.0));
  writeSelected(1, float(color.green() / 255.0));
  writeSelected(2, float(color.blue() / 255.0));
}

void ZnxGradientEdit::setAlpha(double alpha) { writeSelected(3, float(znx::ClampUnit(alpha))); }

double ZnxGradientEdit::position(int span) const {
  if (span < 0)
    return 0.0;
  return znx::ClampUnit(at(9 * span + 4));
}

int ZnxGradientEdit::pixel(int span) const {
  // With position 0.5 and width 222 the bar is 200 long and the pixel is 100; a negative bar
  // length counts as 0.
  return span < 0 ? 0 : int(std::trunc(position(span) * std::max(0, barLength())));
}

void ZnxGradientEdit::renderSpans(int first, int last) {
  // The row image sets the bounds, so nothing is drawn before renderAll has sized the rows.
  const int length = m_Rows[0].width();
  if (length <= 0)
    return;
  // A trailing group of fewer than 9 floats is no span and is not drawn.
  last = std::min(last, spanCount() - 1);
  auto *dark = reinterpret_cast<uint32_t *>(m_Rows[0].scanLine(0));
  auto *light = reinterpret_cast<uint32_t *>(m_Rows[1].scanLine(0));
  for (int span = std::max(0, first); span <= last; ++span) {
    // Span 0 starts at pixel 0; every other span starts where the previous one ends.
    const int start = span == 0 ? 0 : pixel(span - 1);
    const int end = pixel(span);
    // Zero-width (or falling) spans draw nothing.
    if (end <= start)
      continue;
    double from[4], to[4];
    for (int i = 0; i < 4; ++i) {
      from[i] = znx::ClampUnit(at(9 * span + i));
      to[i] = znx::ClampUnit(at(9 * span + 5 + i));
    }
    for (int x = std::max(0, start); x < std::min(end, length); ++x) {
      // t runs from 0 at the start pixel to just under 1 at the last one.
      const double t = double(x - start) / double(end - start);
      double c[4];
      for (int i = 0; i < 4; ++i)
        c[i] = from[i] + (to[i] - from[i]) * t;
      const double a = c[3];
      auto over = [&c, a](int grey) {
        // Blends the colour over a grey by its alpha: red 1 at alpha 0.5 over 128 gives
        // trunc(127.5 + 64) = 191.
        auto mix = [a, grey](double v) { return int(std::trunc(v * a * 255.0 + (1.0 - a) * grey)); };
        return qRgb(mix(c[0]), mix(c[1]), mix(c[2]));
      };
      // Checks alternate every 12 pixels, and the two rows start with opposite greys, so rows
      // swapped every 12 lines make a checkerboard.
      const bool first12 = x % 24 < 12;
      dark[x] = over(first12 ? 128 : 192);
      light[x] = over(first12 ? 192 : 128);
    }
  }
}

void ZnxGradientEdit::renderAll() {
  const int length = std::max(0, barLength());
  for (QImage &row : m_Rows) {
    // RGB32 lets renderSpans write whole pixels as uint32_t; the white fill remains past the last
    // span's end.
    row = QImage(length, 1, QImage::Format_RGB32);
    row.fill(Qt::white);
  }
  renderSpans(0, spanCount() - 1);
  m_Dirty = false;
}

void ZnxGradientEdit::resizeEvent(QResizeEvent *) { renderAll(); }

void ZnxGradientEdit::changeEvent(QEvent *event) {
  if (event->type() == QEvent::PaletteChange)
    m_Handles = znx::GradientHandles::Make(palette());
  QWidget::changeEvent(event);
}

void ZnxGradientEdit::paintEvent(QPaintEvent *) {
  // Renders afresh after writes through setValue or when the bar length no longer matches the
  // rows.
  if (m_Dirty || m_Rows[0].width() != std::max(0, barLength()))
    renderAll();
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const int w = width();
  const int h = height();
  painter.setPen(palette().color(QPalette::Shadow));
  // The frame sits 10 pixels in; the bar starts at x 11 and is width - 22 long.
  painter.drawRect(10, 10, w - 21, h - 21);
  for (int y = 0; y < h - 22 && !m_Rows[0].isNull(); ++y)
    painter.drawImage(11, y + 11, m_Rows[y % 24 < 12 ? 0 : 1]);

  using znx::GradientHandles;
  auto handle = [this, &painter](int x, int y, GradientHandles::Kind kind, bool selected) {
    painter.drawPixmap(x, y, m_Handles.pixmaps[kind][selected ? 1 : 0]);
  };
  const int count = int(m_Values.size());
  // The last span's end is no separator, so it gets no marker.
  for (int span = 0; span + 1 < spanCount(); ++span) {
    const int index = 9 * span + 4;
    const int x = pixel(span);
    // The marker lights when its separator is current; the left swatch is the span's end colour
    // (index + 1), the right one the next start colour (index + 5), and a linked selection lights
    // both.
    handle(x + 7, 0, GradientHandles::Marker, m_Current == index);
    handle(x + 1, h - 9, GradientHandles::LeftSwatch,
           m_Selected == index + 1 || (m_Linked && m_Selected == index + 5));
    handle(x + 12, h - 9, GradientHandles::RightSwatch,
           m_Selected == index + 5 || (m_Linked && m_Selected == index + 1));
  }
  if (spanCount() > 0) {
    // The fixed end swatches: colour 0 at the left and the last four floats at the right, e.g. 14
    // for 18 floats.
    handle(11, h - 9, GradientHandles::RightSwatch, m_Selected == 0);
    handle(barLength() + 2, h - 9, GradientHandles::LeftSwatch, m_Selected == count - 4);
  }
}

void ZnxGradientEdit::selectColor(int index, bool linked) {
  m_Selected = index;
  m_Linked = linked;
  update();
  // Emitted even when the index has not changed.
  emit selectionChanged(index);
}

void ZnxGradientEdit::mousePressEvent(QMouseEvent *event) {
  // The edit takes the focus for Delete; it grabs nothing.
  setFocus(Qt::MouseFocusReason);
  m_Dragged = -1;
  const int x = int(event->position().x());
  const int y = int(event->position().y());
  const int h = height();
  const int length = barLength();
  const int spans = spanCount();
  if (y >= 0 && y <= 9) {
    for (int span = 0; span + 1 < spans; ++span) {
      const int px = pixel(span);
      // A marker is hit within pixels px + 7 to px + 18; the first separator hit wins.
      if (x < px + 7 || x > px + 18)
        continue;
      const int index = 9 * span + 4;
      // Pressing the current, already linked separator keeps the selection as it is.
      const bool same = m_Current == index && m_Linked;
      m_Current = m_Dragged = index;
      // mouseMoveEvent computes x + offset - 11, which gives back px at the press point, so the
      // grip does not jump.
      m_DragOffset = px - x + 11;
      if (!same)
        selectColor(index + 5, true);
      m_Linked = true;
      return;
    }
    return;
  }
  if (y >= h - 9 && y <= h - 1) {
    if (spans == 0)
      return;
    const int count = int(m_Values.size());
    int selected = m_Selected;
    // End swatches are tested before separators; a left swatch gives the end colour 9s + 5, a
    // right swatch the next start colour 9s + 9.
    if (x >= 11 && x <= 20) {
      selected = 0;
    } else if (x >= length + 2 && x <= length + 11) {
      selected = count - 4;
    } else {
      for (int span = 0; span + 1 < spans; ++span) {
        const int px = pixel(span);
        if (x >= px + 1 && x <= px + 10) {
          selected = 9 * span + 5;
          break;
        }
        if (x >= px + 11 && x <= px + 21) {
          selected = 9 * span + 9;
          break;
        }
      }
    }
    // A press on nothing keeps m_Selected; it changes only a linked selection, which becomes
    // unlinked.
    if (selected == m_Selected && !m_Linked)
      return;
    // Both colours beside a separator map to its position float (9s + 5 - 1 and 9s + 9 - 5); the
    // end swatches have no separator.
    if (selected == 0 || selected == count - 4)
      m_Current = -1;
    else if (selected % 9 == 5)
      m_Current = selected - 1;
    else
      m_Current = selected - 5;
    selectColor(selected, false);
    return;
  }
  // p is the pressed pixel as a fraction of the bar.
  if (y >= 11 && y <= h - 11 && x >= 12 && x <= length + 10 && length > 0)
    addSeparator(double(x - 11) / length, x);
}

void ZnxGradientEdit::addSeparator(double p, int x) {
  // Rejects 0, 1, anything outside them and NaN.
  if (!(p > 0.0 && p < 1.0))
    return;
  // The new separator goes into the first span that ends beyond p; an end exactly at p, or p past
  // every end, adds nothing.
  for (int span = 0; span < spanCount(); ++span) {
    const double end = position(span);
    if (p == end)
      return;
    if (end <= p)
      continue;
    const int index = 9 * span + 4;
    static constexpr float kWhite[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Inserting p and 8 whites at the end-position slot splits the span: it now ends at p in
    // white, and a new span starts white and keeps the old end position and colour.
    m_Values.insert(m_Values.begin() + index, float(p));
    m_Values.insert(m_Values.begin() + index + 1, std::begin(kWhite), std::end(kWhite));
    m_Current = m_Dragged = index;
    // After the insert this span ends at the new separator.
    m_DragOffset = pixel(span) - x + 11; // span is now the new separator's
    m_Selected = index + 5;
    renderSpans(span, span + 1);
    update();
    emit seperatorAdded(index, float(p));
    emit selectionChanged(m_Selected);
    return;
  }
}

void ZnxGradientEdit::mouseMoveEvent(QMouseEvent *event) {
  // Only a left-button drag of a picked separator moves anything.
  if (m_Dragged < 0 || !(event->buttons() & Qt::LeftButton))
    return;
  const int span = m_Dragged / 9;
  const int length = barLength();
  // Also guards a drag whose span no longer has a next one.
  if (span + 1 >= spanCount() || length <= 0)
    return;
  // The grip stays where it was taken.
  int px = int(event->position().x()) + m_DragOffset - 11;
  // Held 2 pixels right of the previous separator (1 for the first) and 1 left of the next span's
  // end: neighbours at 40 and 100 give 42 to 99.
  const int low = span == 0 ? 1 : pixel(span - 1) + 2;
  const int high = pixel(span + 1) - 1;
  px = std::max(px, low);
  px = std::min(px, high);
  const float p = float(px) / float(length);
  m_Values[size_t(m_Dragged)] = p;
  renderSpans(span, span + 1);
  update();
  emit seperatorMoved(m_Dragged, p);
}

void ZnxGradientEdit::keyPressEvent(QKeyEvent *event) {
  // Delete needs a current separator with all 9 of its floats present.
  if (event->key() != Qt::Key_Delete || m_Current < 0 || size_t(m_Current) + 9 > m_Values.size()) {
    QWidget::keyPressEvent(event);
    return;
  }
  const int index = m_Current;
  // Removes the position, the end colour and the next start colour, merging two spans: the first
  // span's start colour now runs to the next span's end position and colour.
  m_Values.erase(m_Values.begin() + index, m_Values.begin() + index + 9);
  m_Current = m_Dragged = -1;
  m_DragOffset = 11;
  m_Linked = false;
  m_Selected = 0;
  // Only the merged span changes pixels.
  renderSpans(index / 9, index / 9);
  update();
  emit seperatorRemoved(index);
  emit selectionChanged(0);
}
