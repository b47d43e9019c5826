#pragma once

// A double value held within a range, with a line step and a page step.
// Not a widget: a widget that is one (the spin box) hears changes through the
// two hooks, which run after each change.
class ZnxRangeControlEx {
public:
  ZnxRangeControlEx();
  virtual ~ZnxRangeControlEx();

  double minValue() const { return m_Min; }
  double maxValue() const { return m_Max; }
  double lineStep() const { return m_LineStep; }
  double pageStep() const { return m_PageStep; }
  double value() const { return m_Value; }
  double prevValue() const { return m_PrevValue; }
  bool snap() const { return m_Snap; }

  // A NaN is refused: value, previous value and hook stay as they were.
  void setValue(double v);
  // a > b warns and takes b = a; NaN bounds are refused.
  void setRange(double a, double b);
  void setMinValue(double v);
  void setMaxValue(double v);
  // Stored as absolute values.
  void setSteps(double line, double page);
  void setSnap(bool snap) { m_Snap = snap; }
  void addLine();
  void subtractLine();

  // v held in the range; with snap on (and a line step above 0) rounded to
  // the nearest multiple of the line step, which may leave it a little
  // outside the range.
  double bound(double v) const;

protected:
  virtual void valueChange() {}
  virtual void rangeChange() {}

private:
  void directSetValue(double v);

  double m_Min;
  double m_Max;
  double m_LineStep = 1.0;
  double m_PageStep = 10.0;
  double m_Value = 0.0;
  double m_PrevValue = 0.0;
  bool m_Snap = false;
};
