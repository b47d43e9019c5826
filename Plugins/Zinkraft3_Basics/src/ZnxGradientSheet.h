#pragma once

#include <vector>

#include "ZnxConfigureSheet.h"

class ZnInterpolator;

// The configure sheet of a gradient cell shader: the gradient editor shows
// its stops, separators are added and removed in a working list of stop
// channels, and applying rewrites the whole gradient as one undo step.
class ZnxGradientSheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x2000806;
  // The most stop channels a gradient holds.
  static constexpr size_t m_MaxStops = 64;

  ZnxGradientSheet();
  ~ZnxGradientSheet() override;

  // The working list, in gradient order.
  const std::vector<ZnInterpolator *> &GetWorkingList() const { return m_Working; }

public slots:
  void OnColorChanged();
  void OnSelectionChanged(int index);
  void OnSeperatorAdded(int index, float position);
  void OnSeperatorRemoved(int index);

protected:
  bool ShowValues() override;
  void KeyValues() override;

private:
  // Each channel with a reference of the sheet's own.
  std::vector<ZnInterpolator *> m_Working;
};
