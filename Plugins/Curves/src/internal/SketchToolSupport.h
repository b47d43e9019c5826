#pragma once

#include <cstdint>
#include <memory>

#include "ZnTool.h"

class ZnNode;
class ZnxSketch;
class ZnxSketchState;

// What the sketch drawing tools share: the selected sketch, the mapping of
// window points onto its plane, the start-point pick, the key at the
// current time, and the edit that runs from a press to its release.
namespace znx::sketchtool {

// The viewport's own value rides in the top 8 bits of a tool event's flags.
inline constexpr uint32_t kEventBits = 0x00FFFFFF;
inline constexpr uint32_t kPlainRightPress = ZnTool::m_RightPressed | ZnTool::m_RightDown;
// "v" and "V": the key that closes a drawing.
inline constexpr uint32_t kKeyV = 118, kKeyShiftV = 86;
// The system's hand cursor.
inline constexpr uint32_t kHandCursor = 32649;

// The top of the node's tree.
const ZnNode *RootOf(const ZnNode *node);

// The single selected node when it is a sketch; null otherwise (a tool
// reshapes nothing but a sketch).
ZnxSketch *SelectedSketch();

// Ctrl or Shift on either side.
bool HasCtrl(uint32_t flags);
bool HasShift(uint32_t flags);

// The window point (y up) on the sketch's plane z = 0, through the current
// projection and viewport and the sketch's matrix of the last transform
// pass; false when the plane is seen edge-on or the matrix is singular.
bool MapToSketch(ZnxSketch &sketch, double x, double y, double out[2]);

// Whether a point of the sketch lies in the 5 x 5 pixel box round the
// window point.
bool HitsPoint(ZnxSketch &sketch, const double *point, double x, double y);

// The live control points become the control-point channel's key at the
// current time (added, or the existing key overwritten).
void StoreShape(ZnxSketch &sketch);

// A drawing in progress: the sketch it goes into and the undo state made
// before its first change. The sketch is held until the edit ends; an edit
// whose sketch left its scene, or whose sketch another step (an undo)
// changed since the tool last touched it, is dropped with its state.
class SketchEdit {
public:
  SketchEdit();
  ~SketchEdit();
  SketchEdit(const SketchEdit &) = delete;
  SketchEdit &operator=(const SketchEdit &) = delete;

  void Begin(ZnxSketch *sketch);
  ZnxSketch *Sketch() const { return m_pSketch; }
  explicit operator bool() const { return m_pSketch != nullptr; }
  // Call after each change the tool makes, so that later checks see it.
  void Touched();
  // False, and the edit dropped, when the sketch is no longer the tool's.
  bool StillValid();
  // Stores the key and records the state under the label, in one update
  // lock, and ends the edit.
  void Finish(const char *label);
  void Drop();

private:
  struct Shape {
    int32_t beziers, curves, entries;
    bool operator==(const Shape &) const = default;
  };
  Shape Current() const;

  ZnxSketch *m_pSketch = nullptr;
  const ZnNode *m_pRoot = nullptr;
  Shape m_Shape{};
  std::unique_ptr<ZnxSketchState> m_pState;
};

} // namespace znx::sketchtool
