/*
 * Implements the sketch node: a record of channels for placement, visibility, control points and
 * edge style, plus a topology of Bezier segments and curves that is read and written after the
 * record. Reading binds raw pointers to the channel outputs and rebuilds points, segments and
 * optional contours. It then reads the curve list or, when that is absent, derives curves from
 * shared endpoints and rescales the edge width. Writing turns each segment's point addresses back
 * into entry indices. Transform and drawing use the bound pointers, and drawing is handed to the
 * reference-counted geometry object.
 */
#include "ZnxSketch.h"

#include <GL/gl.h>

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBMessageBox.h"
#include "CEBNodeParser.h"
#include "ZnInterpolator.h"
#include "ZnMatrix.h"
#include "ZnRecord.h"
#include "ZnxSketchGeometry.h"
#include "internal/SketchPoint.h"

namespace {

using namespace znx::sketch;

// Expands to the text of one three-value placement channel, so the translation, rotation and scale
// channels below differ only in name, id and starting values.
#define ZNX_PLACEMENT_CHANNEL(name, id, data)                                                                      \
  "ZnxBasicF64Interpolator {\tName { \"" name "\" }\tLogicalId { " id " }\tInput { \"F64\", 3 }"                 \
  "\tOutput { \"F64\", 3 }\tData { " data " }\tKeyframeList {} }"

// A new sketch: at the origin, visible, no points, a black outline 0.02
// units wide.
#define ZNX_DEFAULT_RECORD \
  "Record {" ZNX_PLACEMENT_CHANNEL("Translation", "1792", "0, 0, 0") ZNX_PLACEMENT_CHANNEL( \
  "Rotation", "1793", "0, 0, 0") ZNX_PLACEMENT_CHANNEL("Scale", "1794", "1, 1, 1") \
  "ZnxStaticInterpolator {\tName { \"Visible\" }\tLogicalId { 1814 }\tInput { \"U8\", 1 }\tOutput { \"U8\", 1 }" \
  "\tData { 1 }\tKeyframeList {ZnKeyframe {\t\t\tInput { \"U8\", 1 }\t\t\tFrame { 0.0 }\t\t\tData { 1 } } } }" \
  "ZnxCtrlPntsInterpolator {\tName { \"Control points\" }\tLogicalId { 20480 }\tInput { \"F64PTRARRAY\", 1 }" \
  "\tOutput { \"F64PTRARRAY\", 1 }\tKeyframeList {} }" \
  "ZnxColorInterpolator {\tName { \"Edge color\" }\tLogicalId { 20481 }\tInput { \"U8\", 3 }" \
  "\tOutput { \"F32\", 3 }\tData { 0, 0, 0 }\tKeyframeList {ZnxColorKeyframe {\t\t\tInput { \"U8\", 3 }" \
  "\t\t\tFrame { 0.0 }\t\t\tData { 0, 0, 0 } } } }" \
  "ZnxBasicF32Interpolator {\tName { \"Edge width\" }\tLogicalId { 20482 }\tInput { \"F32\", 1 }" \
  "\tOutput { \"F32\", 1 }\tData { 0.01 }\tKeyframeList {ZnxBasicF32Keyframe {\t\t\tInput { \"F32\", 1 }" \
  "\t\t\tFrame { 0.0 }\t\t\tData { 0.01 } } } }" \
  "}"

// The record alone, without the topology counts that kDefaultText appends.
const char kDefaultRecord[] = ZNX_DEFAULT_RECORD;
// What a new sketch reads: the record and an empty topology.
const char kDefaultText[] = ZNX_DEFAULT_RECORD "Control point count { 0 } Bezier count { 0 } Curve count { 0 }";

#undef ZNX_DEFAULT_RECORD

#undef ZNX_PLACEMENT_CHANNEL

// 1/140 in single precision: legacy widths were in other units.
constexpr float kLegacyWidthScale = 0.0071428571827709675f;

// Turns a count or index into text for the log messages below.
CEBString Num(long value) {
  CEBString text;
  text.Format(32, "%ld", value);
  return text;
}

// Puts the sketch's name in square brackets at the start of every logged message.
CEBString Label(ZnxSketch &sketch) { return "[" + sketch.GetName() + "]"; }

// The channel's output when it is of that type with at least dim values;
// otherwise null, with a warning when the channel exists (a hostile record
// must not be read as something else).
void *Output(ZnxSketch &sketch, uint32_t logicalId, uint32_t type, uint32_t dim) {
  ZnInterpolator *channel = sketch.GetRecord().Find(logicalId);
  if (!channel)
    return nullptr;
  void *output = channel->MakeOutputData();
  // Both the type and a minimum count must match, so a channel with more values than asked for
  // still passes.
  if (output && channel->GetOutputType() == type && channel->GetOutputDim() >= dim)
    return output;
  CEBLog::Warning(Label(sketch) + " channel [" + channel->GetName() + "] has the wrong value type or count, ignored");
  return nullptr;
}

// Point addresses sit at even entries: with 6 entries, indices 0, 2 and 4 pass while 3, 6 and -2
// fail.
bool IsEntryOfPoint(int32_t index, int32_t entries) { return index >= 0 && index < entries && index % 2 == 0; }

} // namespace

// The sketch takes its own reference on the geometry, and the holder's deleter gives it back.
ZnxSketch::ZnxSketch() : m_pGeometry(new ZnxSketchGeometry(this)) { m_pGeometry->AddRef(); }

ZnxSketch::~ZnxSketch() {
  if (m_pControlPoints)
    FreeAllPoints(*m_pControlPoints);
  // The points are freed before the geometry reference is dropped.
  m_pGeometry.reset();
}

void ZnxSketch::GeometryRelease::operator()(ZnxSketchGeometry *geometry) const {
  if (geometry)
    geometry->Release();
}

const char *ZnxSketch::DefaultRecordText() { return kDefaultRecord; }

const char *ZnxSketch::DefaultText() { return kDefaultText; }

bool ZnxSketch::Fail(const CEBString &why) {
  CEBLog::Error(Label(*this) + " " + why);
  // Always returns false, so the readers can end with return Fail(...).
  return false;
}

void ZnxSketch::BindChannels() {
  // Each pointer is null when its channel is missing or has the wrong type, and the code here
  // checks for null before using one.
  m_pPosition = static_cast<const double *>(Output(*this, m_PositionId, CEBData::TypeF64, 3));
  m_pRotation = static_cast<const double *>(Output(*this, m_RotationId, CEBData::TypeF64, 3));
  m_pScale = static_cast<const double *>(Output(*this, m_ScaleId, CEBData::TypeF64, 3));
  m_pVisible = static_cast<const uint8_t *>(Output(*this, m_VisibleId, CEBData::TypeU8, 1));
  // Visibility may be stored as U8 or as BOOL; U8 is tried first.
  if (!m_pVisible)
    m_pVisible = static_cast<const uint8_t *>(Output(*this, m_VisibleId, CEBData::TypeBOOL, 1));
  auto *points = static_cast<CEBPtrArray<double> *>(Output(*this, m_ControlPointsId, CEBData::TypeF64PTRARRAY, 1));
  // When the control-point channel has changed, the old array's points are freed before the
  // pointer moves on.
  if (points != m_pControlPoints) {
    // A second read starts from an empty sketch.
    if (m_pControlPoints)
      FreeAllPoints(*m_pControlPoints);
    m_pControlPoints = points;
  }
  m_pEdgeColor = static_cast<const float *>(Output(*this, m_EdgeColorId, CEBData::TypeF32, 3));
  m_pEdgeWidth = static_cast<float *>(Output(*this, m_EdgeWidthId, CEBData::TypeF32, 1));
}

bool ZnxSketch::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnNode::OnRead(parser, flags))
    return false;
  // The base read comes first, and the pointers are then bound to the channels it left in the
  // record.
  BindChannels();
  // Segments and curves are cleared and points freed, so a second read replaces the topology
  // instead of adding to it.
  m_Beziers.RemoveAll(false);
  m_Curves.RemoveAll(false);
  if (m_pControlPoints)
    FreeAllPoints(*m_pControlPoints);
  if (!ReadPoints(parser) || !ReadBeziers(parser) || !ReadContours(parser))
    return false;
  // The curve count is optional. Files without it get their curves from ConvertLegacy, which also
  // rescales the edge width.
  if (parser.IsNodeHeader("Curve count")) {
    int32_t count = 0;
    if (!parser.ReadS32("Curve count", count) || count < 0)
      return Fail("has a curve count that is not a count");
    return ReadCurves(parser, count);
  }
  ConvertLegacy();
  return true;
}

bool ZnxSketch::ReadPoints(CEBNodeParser &parser) {
  int32_t count = 0;
  if (!parser.ReadS32("Control point count", count))
    return Fail("has no control point count");
  // The count is of array entries, not of points, and m_MaxEntries bounds it.
  if (count < 0 || count > m_MaxEntries)
    return Fail("has a control point count out of range: " + Num(count));
  if (count > 0 && !m_pControlPoints)
    return Fail("has control points but no control-point channel");
  if (m_pControlPoints)
    m_pControlPoints->AddExtra(count + 1);
  // One point is appended per two entries: a count of 4 appends two points, at entries 0 and 2.
  for (int32_t i = 0; i < count; i += 2)
    AppendPoint(*m_pControlPoints, NewPoint());
  return true;
}

bool ZnxSketch::ReadBeziers(CEBNodeParser &parser) {
  int32_t count = 0;
  if (!parser.ReadS32("Bezier count", count))
    return Fail("has no Bezier count");
  if (count < 0 || count > m_MaxBeziers)
    return Fail("has a Bezier count out of range: " + Num(count));
  // Indices are checked against the entries just read, so a segment can only name points of this
  // file.
  const int32_t entries = m_pControlPoints ? m_pControlPoints->GetSize() : 0;
  m_Beziers.AddExtra(count);
  for (int32_t b = 0; b < count; ++b) {
    int32_t values[6] = {};
    if (!parser.ReadS32("Bezier", values, 6))
      return Fail("Bezier " + Num(b) + " cannot be read");
    SSketchBezier bezier{};
    for (int k = 0; k < 4; ++k) {
      if (!IsEntryOfPoint(values[k], entries))
        return Fail("Bezier " + Num(b) + " names point entry " +
                    Num(values[k]) + " of " + Num(entries));
      // Segments keep point addresses, not indices; OnWrite maps them back to indices.
      bezier.points[k] = m_pControlPoints->GetAt(values[k]);
    }
    bezier.reserved1 = values[4];
    bezier.reserved2 = values[5];
    m_Beziers.AddLast(&bezier);
  }
  return true;
}

bool ZnxSketch::AddCurve(uint16_t first, uint16_t last, uint8_t flags) {
  // A curve from 2 to 1 is refused, as is any last index not below the segment count.
  if (first > last || last >= m_Beziers.GetSize())
    return Fail("has a curve over segments " + Num(first) + " to " +
                Num(last) + " of " +
                Num(m_Beziers.GetSize()));
  const SSketchCurve curve{first, last, flags};
  m_Curves.AddLast(&curve);
  return true;
}

bool ZnxSketch::ReadContours(CEBNodeParser &parser) {
  if (!parser.IsNodeHeader("Contour count"))
    return true;
  int32_t count = 0;
  const int32_t depth = parser.GetDepth();
  // depth is taken before the read so the skip below knows where to stop.
  if (!parser.ReadS32("Contour count", count)) {
    // Not a number: the contours are left out and the curves read on.
    while (parser.GetDepth() > depth && parser.LeaveNode())
      ;
    // The skip counts as done only when the parser is back at the depth it had before the count.
    return parser.GetDepth() == depth || Fail("has a contour count that cannot be skipped");
  }
  if (count < 0)
    return Fail("has a contour count out of range");
  for (int32_t c = 0; c < count; ++c) {
    uint16_t range[2] = {};
    if (!parser.ReadU16("Contour", range, 2))
      return Fail("contour " + Num(c) + " cannot be read");
    // Each contour becomes a filled curve over its segment range.
    if (!AddCurve(range[0], range[1], SSketchCurve::Filled))
      return false;
  }
  return true;
}

bool ZnxSketch::ReadCurves(CEBNodeParser &parser, int32_t count) {
  for (int32_t c = 0; c < count; ++c) {
    uint16_t values[3] = {};
    if (!parser.ReadU16("Curve", values, 3))
      return Fail("curve " + Num(c) + " cannot be read");
    // The flags are read as 16 bits and narrowed to 8.
    if (!AddCurve(values[0], values[1], static_cast<uint8_t>(values[2])))
      return false;
  }
  return true;
}

void ZnxSketch::ConvertLegacy() {
  const int32_t segments = m_Beziers.GetSize();
  int32_t s = 0;
  // Segments are walked in order. A stretch covered by a curve that starts at s is jumped over,
  // and other segments are joined while each one's end point is the next one's start point.
  // Example: five segments, with a contour over 0 to 1, segments 2 and 3 sharing a point and 4
  // alone, give curves 0 to 1, 2 to 3 and 4 to 4.
  while (s < segments) {
    const SSketchCurve *covering = nullptr;
    for (const SSketchCurve &curve : m_Curves)
      if (curve.first == s) {
        covering = &curve;
        break;
      }
    if (covering) {
      s = covering->last + 1;
      continue;
    }
    const int32_t first = s;
    while (s + 1 < segments && m_Beziers.GetAt(s)->points[SSketchBezier::End] ==
                                   m_Beziers.GetAt(s + 1)->points[SSketchBezier::Start])
      ++s;
    const SSketchCurve curve{static_cast<uint16_t>(first), static_cast<uint16_t>(s), 0};
    m_Curves.AddLast(&curve);
    ++s;
  }

  // Every channel is evaluated at frame 0, so the bound outputs, the edge width among them, hold
  // values before the scaling.
  for (ZnInterpolator *channel : GetRecord())
    if (channel)
      if (void *output = channel->MakeOutputData())
        channel->EvaluateOutput(0.0f, output);
  ZnInterpolator *width = GetRecord().Find(m_EdgeWidthId);
  if (!width || !m_pEdgeWidth)
    return;
  // The scaled width goes into the output first, then into frame 0 as a key, replacing the
  // existing key's data or adding one.
  float scaled = *m_pEdgeWidth * kLegacyWidthScale;
  *m_pEdgeWidth = scaled;
  // The key is touched only when the channel's input is a single F32; otherwise only the output is
  // scaled.
  if (width->GetInputType() != CEBData::TypeF32 || width->GetInputDim() != 1)
    return;
  if (ZnKeyframeItem *item = width->GetItem(0.0f)) {
    item->GetO()->SetDataC(&scaled);
    width->OnChanged(item);
  } else {
    width->AddC(static_cast<void *>(&scaled), 0.0f);
  }
}

bool ZnxSketch::OnWrite(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnNode::OnWrite(parser, flags))
    return false;
  const int32_t entries = m_pControlPoints ? m_pControlPoints->GetSize() : 0;
  if (!parser.WriteS32("Control point count", entries) || !parser.WriteS32("Bezier count", m_Beziers.GetSize()))
    return false;
  // Built once from the array, then used to turn each segment's point addresses back into entry
  // indices.
  const PointIndex index(m_pControlPoints);
  for (const SSketchBezier &bezier : m_Beziers) {
    int32_t values[6] = {0, 0, 0, 0, bezier.reserved1, bezier.reserved2};
    for (int k = 0; k < 4; ++k) {
      values[k] = index.Find(bezier.points[k]);
      // A missing address shows a message box, but writing carries on with the index the lookup
      // gave.
      if (values[k] < 0)
        CEBMessageBox::Show("Zinkraft error", "Wrong data while saving sketch " + GetName());
    }
    if (!parser.WriteS32("Bezier", values, 6))
      return false;
  }
  // The curve count is always written, so a file written here takes the ReadCurves path when read
  // back.
  if (!parser.WriteS32("Curve count", m_Curves.GetSize()))
    return false;
  for (const SSketchCurve &curve : m_Curves) {
    const uint16_t values[3] = {curve.first, curve.last, curve.flags};
    if (!parser.WriteU16("Curve", values, 3))
      return false;
  }
  return true;
}

void ZnxSketch::OnTransform(uint32_t flags) {
  // Only a pass that asks for the matrix applies the placement.
  if (!(flags & m_MatrixFlag))
    return;
  // OpenGL multiplies each call onto the current matrix, so vertices are scaled first, then
  // rotated, then translated.
  if (m_pPosition)
    glTranslated(m_pPosition[0], m_pPosition[1], m_pPosition[2]);
  if (m_pRotation) {
    ZnMatrix rotation;
    rotation.RotateYPRInverse(m_pRotation[0], m_pRotation[1], m_pRotation[2]);
    glMultMatrixd(rotation.GetMatrix());
  }
  if (m_pScale)
    glScaled(m_pScale[0], m_pScale[1], m_pScale[2]);
}

void ZnxSketch::OnDraw(uint32_t flags) {
  // Skipped when the visible channel reads 0 or flags has bit 0x8 set; a sketch without a visible
  // channel is drawn.
  if ((m_pVisible && *m_pVisible == 0) || (flags & 0x8))
    return;
  m_pGeometry->Draw(flags);
}
