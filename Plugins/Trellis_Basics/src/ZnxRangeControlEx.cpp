/*
 * Keeps a double value inside [m_Min, m_Max], optionally snapped to multiples of the line step.
 * Every change of value goes through bound, and the subclass hooks run after the state has been
 * updated.
 */
#include "ZnxRangeControlEx.h"

#include <QtGlobal>

#include <cmath>

namespace {
// The widest range: 1e37 as a float, widened.
constexpr double kLimit = static_cast<double>(1e37f);
} // namespace

ZnxRangeControlEx::ZnxRangeControlEx() : m_Min(-kLimit), m_Max(kLimit) {}

ZnxRangeControlEx::~ZnxRangeControlEx() = default;

// Values outside the range are clamped and returned unsnapped. Snapping happens only inside the
// range: with range 0..10 and line step 4, v = 10 gives trunc(2.5 + 0.5) * 4 = 12.
double ZnxRangeControlEx::bound(double v) const {
  if (v < m_Min)
    return m_Min;
  if (v > m_Max)
    return m_Max;
  // A line step of 0 (or less) has no multiples to snap to.
  if (m_Snap && m_LineStep > 0.0)
    return std::trunc(v / m_LineStep + 0.5) * m_LineStep;
  return v;
}

void ZnxRangeControlEx::directSetValue(double v) {
  m_PrevValue = m_Value;
  m_Value = bound(v);
}

void ZnxRangeControlEx::setValue(double v) {
  if (std::isnan(v))
    return;
  directSetValue(v);
  // Runs even when the bounded value equals the old one.
  valueChange();
}

void ZnxRangeControlEx::setRange(double a, double b) {
  if (std::isnan(a) || std::isnan(b))
    return;
  // For example, setRange(5, 2) warns and leaves the range at 5..5.
  if (a > b) {
    qWarning("QRangeControl::setRange: minValue %f > maxValue %f", a, b);
    b = a;
  }
  if (a == m_Min && b == m_Max)
    return;
  m_Min = a;
  m_Max = b;
  // rangeChange runs before the value is bounded again. valueChange follows only if bounding moved
  // the value, and prevValue is updated only in that case.
  rangeChange();
  const double bounded = bound(m_Value);
  if (bounded != m_Value) {
    m_PrevValue = m_Value;
    m_Value = bounded;
    valueChange();
  }
}

// A new minimum above the maximum raises the maximum to it, so setRange never has to warn.
void ZnxRangeControlEx::setMinValue(double v) { setRange(v, v > m_Max ? v : m_Max); }

void ZnxRangeControlEx::setMaxValue(double v) { setRange(m_Min < v ? m_Min : v, v); }

void ZnxRangeControlEx::setSteps(double line, double page) {
  if (line == m_LineStep && page == m_PageStep)
    return;
  m_LineStep = std::fabs(line);
  m_PageStep = std::fabs(page);
}

// The result goes through bound, so stepping at the maximum stays at the maximum.
void ZnxRangeControlEx::addLine() { setValue(m_Value + m_LineStep); }

void ZnxRangeControlEx::subtractLine() { setValue(m_Value - m_LineStep); }
