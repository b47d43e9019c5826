#pragma once

#include <QObject>

#include <cstdint>

#include "ZnTool.h"

class ZnxSketch;

// "Draw sketch": passes every event to its current shape tool (free-hand
// until the user picks another), except a plain right press, which picks
// the curve under the pointer and opens the shape menu.
class ZnxSketchTool final : public QObject, public ZnTool {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x5001;
  // The menu item that deletes the picked curve; the others carry their
  // tool's class id.
  static constexpr int m_DeleteCurveItem = 1;

  ZnxSketchTool();
  ~ZnxSketchTool() override;
  ZnxSketchTool(const ZnxSketchTool &) = delete;
  ZnxSketchTool &operator=(const ZnxSketchTool &) = delete;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnKey(uint32_t flags, uint32_t key) override;
  bool OnMouse(uint32_t flags, double x, double y) override;

  ZnTool *GetShapeTool() const { return m_pShapeTool; }
  // The lowest-index curve of the selected sketch whose outline, 3 pixels
  // wide, touches the 3 x 3 pixels round the window point; -1 for none.
  void PickCurve(double x, double y);
  int32_t GetPickedCurve() const { return m_PickedCurve; }

public slots:
  void OnMenuItem(int id);

private:
  void RunMenu(double x, double y);
  void DeletePickedCurve();

  ZnTool *m_pShapeTool = nullptr;
  ZnxSketch *m_pPickedSketch = nullptr;
  int32_t m_PickedCurve = -1;
};
