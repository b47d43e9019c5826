#pragma once

// A scene for the drawing tools: the kit's orthographic camera over a
// 400 x 400 viewport, and a sketch under a parent node moved by (10, 20)
// and scaled by 2, so that the sketch's point (x, y) lies at window
// (220 + 4 x, 240 + 4 y). Every event is preceded by the transform pass, as
// the viewport does, and carries a value of the viewport's own in its top 8
// bits.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CurvesKit.h"
#include "ZnKernel.h"
#include "kit/NodeKit.h"

class ZnxSketchTool;

namespace curvestest {

// The drawing tools' classes: free hand, line, rectangle, ellipse, polygon,
// Bezier.
inline constexpr uint32_t kFree = 0x5006, kLine = 0x5007, kRect = 0x5008, kEllipse = 0x5009, kPolygon = 0x500A,
                          kBezier = 0x500B;

// What a tool's popup menu showed: "text[*]" for a checked item, "-" for a
// separator, "(text)" for a disabled one.
struct MenuSeen {
  bool opened = false;
  std::vector<std::string> items;
};

class SketchToolTest : public ::testing::Test {
protected:
  static constexpr uint32_t kViewportBits = 0x5A000000;
  static constexpr uint32_t kPress = ZnTool::m_LeftPressed | ZnTool::m_LeftDown;
  static constexpr uint32_t kMove = ZnTool::m_LeftDown;
  static constexpr uint32_t kRelease = ZnTool::m_LeftReleased;
  static constexpr uint32_t kRightPress = ZnTool::m_RightPressed | ZnTool::m_RightDown;
  static constexpr uint32_t kKeyDown = ZnTool::m_KeyPressed;

  void SetUp() override;
  void TearDown() override;

  static ZnToolMgr *Tools() { return ZnContext::GetToolMgr(); }
  static ZnHistory *History() { return ZnContext::GetHistory(); }
  static ZnTool *Tool(uint32_t classId) { return Tools()->GetCachedTool(classId); }
  ZnxSketchTool *SketchTool() const;
  // "Draw sketch" with that shape chosen.
  ZnTool *Drawing(uint32_t shapeClassId);

  static double Wx(double x) { return 220 + 4 * x; }
  static double Wy(double y) { return 240 + 4 * y; }
  // The scene's transform pass, as the viewport runs it before each event.
  void TransformPass();
  // The transform pass, then the event at the sketch's point (x, y).
  bool Mouse(ZnTool *tool, uint32_t flags, double x, double y);
  bool Key(ZnTool *tool, uint32_t flags, uint32_t key);
  // Press, moves through the points, release at the last.
  void Stroke(ZnTool *tool, const std::vector<std::pair<double, double>> &points, uint32_t modifiers = 0);

  // A plain right press on the tool at the sketch's point (x, y); the menu
  // it opens is read and the item of that text (none when empty) chosen.
  MenuSeen RightPressMenu(ZnTool *tool, double x, double y, const std::string &choose, uint32_t modifiers = 0);

  std::string LastLabel() const;
  // Whether the channel's key at the current time holds the live shape.
  bool KeyHoldsLiveShape();
  // Curves, entries and every point, for comparing states.
  std::string Snapshot();
  // The checks every drawing ends with: the model's invariants, the key at
  // the current time, the step's label, and undo and redo of the step.
  void ExpectRecorded(const std::string &before, const char *label = "Draw sketch");

  // The cursor last shown through the program's hook (its resource id).
  static uint32_t s_Cursor;
  static unsigned long ShowCursor(const char *moduleName, uint32_t resourceId);

  zntest::Held<zntest::TestScene> scene;
  zntest::Held<zntest::TestCamera> camera;
  zntest::Held<zntest::TestNode> parent;
  zntest::Held<ZnxSketch> sketch;
};

} // namespace curvestest
