/*
 * Renders the scene offscreen with OpenGL and turns each drawn frame into a frame of an SWF film,
 * which is written to the render folder as the prefix plus ".swf". Create builds a Film: an
 * offscreen layer, a toolkit context, a movie that starts with the scene's background colour, and
 * a hook for dying surfaces. Each Render updates and draws the scene, reads the projection and
 * viewport, and lets Film::Frame add tags. Frame turns visible cells into JPEG bitmaps, sketches
 * into shapes and texts into fonts and text records, places them at depths in drawing order, moves
 * them by matrices and colour transforms, and shows the frame. Finish or Destroy writes the film
 * once, and only after at least one frame.
 */
#include "ZnxSWFRenderContext.h"

#include "internal/SharedIds.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBSignal.h"
#include "CEBString.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "CUIFolders.h"
#include "ZnContext.h"
#include "ZnData.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnSceneNode.h"
#include "ZnShader.h"
#include "ZnSwf.h"
#include "ZnxZinkraftScene.h"
#include "internal/SwfShapes.h"
#include "pxwContext.h"
#include "pxwContextScope.h"
#include "pxwFont.h"
#include "pxwFontCodes.h"
#include "pxwOffscreenLayer.h"

using znx::swf::Contour;
using znx::swf::Fixer;
using znx::swf::IPoint;
using znx::swf::Quad;

namespace {

using znx::ids::kDrawFrame;

// Class ids of the three node kinds that are exported; Exported maps each to its Kind and skips
// every other class.
constexpr uint32_t kCellClass = 2053, kTextClass = 2065, kSketchClass = 0x5000;
constexpr uint32_t kShaderClass = 109, kImageClass = 119;
// Logical ids of the channels looked up in a node's or the scene's record.
constexpr uint32_t kVisibleId = 1814, kShaderId = 1798, kImageId = 1805, kBackgroundId = 1796;
constexpr uint32_t kTextId = 1811, kHorizontalId = 2052, kVerticalId = 2053, kFontId = 1812;
constexpr uint32_t kPointsId = 0x5000, kEdgeColorId = 0x5001, kEdgeWidthId = 0x5002;
// Quality given to every JPEG a cell's image is encoded as.
constexpr int kJpegQuality = 50;

// Picks how Frame captures an item: a cell is one bitmap, a sketch one shape per curve, a text one
// text character per non-empty line.
enum class Kind { Cell, Sketch, Text };

// The last Render's projection and viewport, for the window positions.
struct View {
  // All zeros until the first Read; Read follows each Render's Draw, so positions use the matrices
  // the frame was drawn with.
  double projection[16] = {};
  GLint viewport[4] = {0, 0, 0, 0};

  void Read() {
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
  }
  // The window point of (x, y, z) under the model-view matrix.
  std::array<double, 2> Project(const double *model, double x, double y, double z = 0.0) const {
    // A failed projection gives a NaN pair; callers hand it on to a Fixer, whose clamping then
    // triggers Warn's warning.
    double wx = 0, wy = 0, wz = 0;
    if (gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz) != GL_TRUE)
      return {std::nan(""), std::nan("")};
    return {wx, wy};
  }
  std::array<double, 2> ProjectPlain(double x, double y) const {
    // Identity model-view: scene units go through the projection alone, with no node transform.
    static constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return Project(kIdentity, x, y);
  }
};

// The typed output of a channel, or null when the channel is missing, of another type, or narrower
// than dim; e.g. an edge colour needs at least 3 F32 values.
template <class T> const T *Output(ZnUnknown &object, uint32_t logicalId, uint32_t type, uint32_t dim) {
  ZnInterpolator *channel = object.GetRecord().Find(logicalId);
  if (!channel || channel->GetOutputType() != type || channel->GetOutputDim() < dim)
    return nullptr;
  return static_cast<const T *>(channel->MakeOutputData());
}

// The object a channel of an object type holds, when it derives from base.
template <class T> T *ObjectOutput(ZnUnknown &object, uint32_t logicalId, uint32_t base) {
  // Accepts only object types derived from base, so a shader or image channel of an unrelated
  // class yields null.
  ZnInterpolator *channel = object.GetRecord().Find(logicalId);
  if (!channel || channel->GetOutputType() < CEBData::m_FirstObjectType ||
      !CEBRepository::IsDerivedFrom(channel->GetOutputType(), base) || channel->GetOutputDim() < 1)
    return nullptr;
  // The output data holds a pointer to the object, not the object itself.
  auto *const *value = static_cast<T *const *>(channel->MakeOutputData());
  return value ? *value : nullptr;
}

bool IsVisible(ZnNode &node) {
  // No visibility channel means visible; a channel whose data cannot be made counts as hidden.
  ZnInterpolator *channel = node.GetRecord().Find(kVisibleId);
  if (!channel)
    return true;
  const auto *value = static_cast<const uint8_t *>(channel->MakeOutputData());
  return value && *value != 0;
}

std::string_view TextOf(ZnNode &node) {
  const CEBString *text = Output<CEBString>(node, kTextId, CEBData::TypeSTRING, 1);
  // An empty view when the node has no string channel, which Exported treats like an empty text.
  return text ? text->GetView() : std::string_view();
}

std::string Label(ZnNode &node) {
  // E.g. "[ClassName NodeName]", the prefix of every message about a node.
  return "[" + std::string(node.GetClassNameA().GetView()) + " " + std::string(node.GetName().GetView()) + "]";
}

// NaN gives 0 and other values are clamped and truncated; e.g. 0.5 * 255 = 127.5 gives 127.
uint8_t Byte(double value) { return static_cast<uint8_t>(std::isnan(value) ? 0 : std::clamp(value, 0.0, 255.0)); }

// A sketch as its written keys and control points give it.
struct SketchData {
  struct Segment {
    // Four entries of the points array: each is the index of a point's x, its y follows.
    int32_t points[4];
  };
  struct Curve {
    // First and last segment, both inclusive; bit 0 of flags marks a filled curve and bit 1 a
    // closed one.
    uint16_t first, last, flags;
  };
  std::vector<Segment> segments;
  std::vector<Curve> curves;
};

// Reads "Bezier count", "Bezier", "Curve count" and "Curve" from the text
// the sketch writes of itself; the other keys are passed over.
SketchData ReadSketch(ZnNode &node) {
  SketchData data;
  // The node writes itself into this stream; a second parser on the same stream then reads it
  // back.
  CEBMemoryStream stream;
  {
    CEBNodeParser writer(&stream, false, true);
    // A failed write leaves no segments, so Exported does not export the sketch.
    if (!node.OnWrite(writer, 0))
      return data;
  }
  CEBNodeParser parser(&stream, true, true);
  CEBString header;
  // Reading stops at the first entry that fails, keeping what came before it.
  while (parser.GetType() == CEBNodeParser::TypeNode) {
    if (!parser.PeekNodeHeader(header))
      break;
    const std::string_view key = header.GetView();
    if (key == "Bezier") {
      int32_t values[6] = {};
      // Six values are read, but only the first four are kept as the segment's point entries.
      if (!parser.ReadS32("Bezier", values, 6))
        break;
      data.segments.push_back({{values[0], values[1], values[2], values[3]}});
    } else if (key == "Curve") {
      uint16_t values[3] = {};
      if (!parser.ReadU16("Curve", values, 3))
        break;
      data.curves.push_back({values[0], values[1], values[2]});
    } else if (!parser.SkipNode(0)) {
      break;
    }
  }
  return data;
}

// The per-node state that lives across frames, kept in Film::items under the node's object id.
struct Item {
  Kind kind = Kind::Cell;
  // Compared only: read while the node is met in the frame at hand.
  ZnNode *node = nullptr;
  // Cleared at the start of each Frame and set when the node is met; unseen items leave the stage.
  bool seen = false;
  bool fresh = true; // not captured yet
  // Lets each item log its clamping warning at most once.
  bool warned = false;
  // The depth of this frame, and where the characters stand now.
  uint32_t depth = 0;
  // Where the characters were placed; a change of depth or image makes Frame take them off and
  // place them again.
  bool onStage = false;
  uint32_t stageDepth = 0;
  const void *stageImage = nullptr;
  // One character per depth.
  std::vector<uint32_t> characters;
  // Cells: this frame's surface and its bitmap shape.
  const void *image = nullptr;
  uint32_t shape = 0;
  // Set by each capture and reset once Frame has emitted it, so a stale matrix never reaches a
  // later frame.
  std::optional<SWFMatrix> matrix;
  std::optional<SWFColorTransform> colorTransform;
  // The colour of the last capture; Store compares against it to set colorChanged.
  float color[4] = {1, 1, 1, 1};
  bool colorChanged = true;
  bool matrixChanged = true;
  // Scale factors from the last capture, compared to detect a change of matrix.
  double fx = 1, fy = 1;
  // Sketches: the pixels a scene unit spanned when their shapes were made.
  double unitW = 1, unitH = 1;
  // The 2x2 part of the last model-view, and the window point of the node's origin.
  double terms[4] = {0, 0, 0, 0};
  double wx = 0, wy = 0;
};

// One entry per surface met, failures included (shape 0), so a failing surface is logged and tried
// once.
struct Bitmap {
  const CEBSurface *surface; // null once the surface is gone
  uint32_t shape;            // 0: no bitmap could be made of it
  double w, h;
};

// Stands for an image surface that has died since it was placed.
const char kGoneImage = 0;

} // namespace

// Everything one render needs, built by Create and owned by m_pFilm until Destroy.
struct ZnxSWFRenderContext::Film {
  ZnRenderFormat format{0, 0};
  pxw::OffscreenLayer layer;
  PXWCONTEXT *toolkit = nullptr;
  std::unique_ptr<SWFMovie> movie;
  // The bitmap tags point into these; they go after the movie.
  std::vector<std::unique_ptr<SWFJpegImage>> jpegs;
  // Keyed by the node's object id; the stored node pointer tells a reused id from the same node.
  std::map<uint16_t, Item> items; // by the node's object id
  // Parsed sketches cached per id with their node, so Exported does not reparse every frame.
  std::map<uint16_t, std::pair<ZnNode *, SketchData>> sketches;
  std::vector<Bitmap> bitmaps;
  // Connected in Create; calls OnSurfaceGone when a surface is removed.
  std::unique_ptr<CEBSignalM<ZnxSWFRenderContext::Film, CEBSurface *>> surfaceGone;
  View view;
  bool created = false;
  // Stays true until a Render has drawn a frame; Finish writes nothing before that.
  bool firstFrame = true;
  // Once true, Render and Finish do nothing more.
  bool written = false;

  ~Film() {
    // Disconnected first, so no removal reaches a film that is being torn down.
    if (surfaceGone)
      CEBSurface::OnRemoveDisconnectSignalById(surfaceGone->GetId());
    movie.reset();
    jpegs.clear();
    // The toolkit context goes last, after the movie and its JPEG data.
    if (toolkit)
      pxwDeleteContext(toolkit);
  }

  // Nulls the cached bitmap so a new surface at the same address is not mistaken for it, and marks
  // items with kGoneImage so their image differs from any live surface and Frame places them
  // afresh.
  void OnSurfaceGone(CEBSurface *surface, uintptr_t) {
    for (Bitmap &bitmap : bitmaps)
      if (bitmap.surface == surface)
        bitmap.surface = nullptr;
    for (auto &[id, item] : items) {
      if (item.stageImage == surface)
        item.stageImage = &kGoneImage;
      if (item.image == surface)
        item.image = &kGoneImage;
    }
  }

  void Warn(Item &item, Fixer &fixer) {
    // Only when this Fixer clamped something, and once per item.
    if (fixer.Clamped() && !item.warned && item.node) {
      item.warned = true;
      CEBLog::Warning("[ZnxSWFRenderContext] " + CEBString(Label(*item.node).c_str()) +
                      " has values that SWF cannot hold (not a number or out of range): they are clamped");
    }
  }

  // Window point to twips, y down.
  std::pair<int32_t, int32_t> Twips(double wx, double wy, Fixer &fixer) const {
    // 20 twips a pixel, with y flipped by the viewport's height; e.g. at height 480, wy 100 gives
    // (480 - 100) * 20 = 7600.
    return {fixer.Twips(wx * 20.0), fixer.Twips((double(view.viewport[3]) - wy) * 20.0)};
  }

  SWFColorTransform ColorTransform(const float *c, Fixer &fixer) const {
    // Multiply terms only, each component times 255, no add terms; e.g. alpha 0.5 gives 127.5 to
    // the Fixer.
    return SWFColorTransform(true, false, 0, 0, 0, 0, fixer.Multiplier(double(c[0]) * 255.0),
                             fixer.Multiplier(double(c[1]) * 255.0), fixer.Multiplier(double(c[2]) * 255.0),
                             fixer.Multiplier(double(c[3]) * 255.0));
  }

  SWFMatrix Matrix(const Item &item, double sx, double sy, double r0, double r1, Fixer &fixer) const {
    // Scales sx and sy, rotate-skew terms r0 and r1, and the item's window point in twips as
    // translation.
    const auto [tx, ty] = Twips(item.wx, item.wy, fixer);
    return SWFMatrix(true, fixer.Fixed16(sx), fixer.Fixed16(sy), true, fixer.Fixed16(r0), fixer.Fixed16(r1), tx, ty);
  }

  // Stores this frame's captured values; the flags tell what changed.
  void Store(Item &item, const double *m, double fx, double fy, double wx, double wy, const float *color) {
    // Only the 2x2 terms are compared; the translation is compared through wx and wy.
    const double terms[4] = {m[0], m[1], m[4], m[5]};
    // A fresh item sets both flags, so its first Move carries matrix and colour.
    item.matrixChanged = item.fresh || fx != item.fx || fy != item.fy || wx != item.wx || wy != item.wy ||
                         !std::equal(terms, terms + 4, item.terms);
    item.colorChanged = item.fresh || !std::equal(color, color + 4, item.color);
    item.fx = fx, item.fy = fy, item.wx = wx, item.wy = wy;
    std::copy(terms, terms + 4, item.terms);
    std::copy(color, color + 4, item.color);
    item.fresh = false;
  }

  // --- cells ---------------------------------------------------------------

  std::pair<double, double> CellSize(int width, int height) const {
    // A width by height surface spans width/128 by height/128 scene units about the origin; the
    // result is its projected size in pixels, window y running up.
    const auto a = view.ProjectPlain(-width / 256.0, height / 256.0);
    const auto b = view.ProjectPlain(width / 256.0, -height / 256.0);
    return {b[0] - a[0], a[1] - b[1]};
  }
  // The pixels a scene unit spans under the projection alone.
  std::pair<double, double> UnitSize() const { return CellSize(128, 128); }

  // The matrix that places a character drawn in the projection's pixels
  // through the node's model-view; fx and fy follow a projection that has
  // changed since the character was made.
  void Capture(Item &item, ZnNode &node, double fx, double fy, const float *color) {
    Fixer fixer;
    // GL's column-major order: m[0], m[1] is the x axis, m[4], m[5] the y axis.
    const double *m = *node.GetLocalMatrix();
    const auto origin = view.Project(m, 0, 0);
    Store(item, m, fx, fy, origin[0], origin[1], color);
    // Twips run y down, so the terms that mix x and y change sign while the diagonal keeps it; fx
    // scales the x row and fy the y row.
    item.matrix = Matrix(item, fx * m[0], fy * m[5], -fy * m[1], -fx * m[4], fixer);
    item.colorTransform = ColorTransform(item.color, fixer);
    Warn(item, fixer);
  }

  const Bitmap *BitmapOf(CEBSurface *surface, ZnNode &node) {
    // Matches by surface pointer; a cached failure returns null without logging again.
    for (const Bitmap &bitmap : bitmaps)
      if (bitmap.surface == surface)
        return bitmap.shape ? &bitmap : nullptr;
    // Recorded before any failure, so the failure stays cached with shape 0.
    bitmaps.push_back({surface, 0, 0, 0});
    const size_t at = bitmaps.size() - 1;
    const int width = surface->GetWidth(), height = surface->GetHeight();
    const auto fail = [&](const char *why) -> const Bitmap * {
      CEBLog::Error(CEBString("[ZnxSWFRenderContext] the image of ") + Label(node).c_str() +
                    " cannot be exported: " + why);
      return nullptr;
    };
    if (width <= 0 || height <= 0)
      return fail("it has no pixels");
    CEBSurface rgba;
    if (!rgba.Create(CEBFormat::RGBA(), width, height) || !ZnContext::GetSurfaceMgr()->Convert(surface, &rgba))
      return fail("it cannot be converted to RGBA");
    // Surfaces hold their rows bottom-up, the JPEG top-down.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    const unsigned char *data = rgba.Lock(false);
    if (!data)
      return fail("its pixels cannot be read");
    // Output row r comes from source row height - 1 - r, stepped by the pitch.
    for (int row = 0; row < height; ++row)
      std::memcpy(pixels.data() + size_t(row) * size_t(width) * 4,
                  data + int64_t(height - 1 - row) * rgba.GetPitch(), size_t(width) * 4);
    rgba.Unlock(false);
    // The JPEG carries the colour; its alpha plane goes into the tag beside it.
    auto jpeg = std::make_unique<SWFJpegImage>(width, height, pixels, kJpegQuality);
    if (!jpeg->IsValid())
      return fail("it cannot be encoded as a JPEG");
    auto bits = std::make_unique<SWFDefineBitsJPEG3>(jpeg->GetJpeg(), jpeg->GetJpegLength(), jpeg->GetAlpha().data(),
                                                     jpeg->GetAlpha().size());
    if (!bits->IsValid())
      return fail("its alpha plane cannot be compressed");
    const uint32_t bitmapId = bits->GetCharacterId();
    // Kept after the tag is added, since the tag points into this encoder's data.
    jpegs.push_back(std::move(jpeg));
    movie->Add(std::move(bits));

    // The shape is a rectangle of the image's projected size centred on the origin; e.g. w = 100
    // px gives x = 1000 twips, from -1000 to 1000.
    const auto [w, h] = CellSize(width, height);
    Fixer fixer;
    const int32_t x = fixer.Twips(10 * w), y = fixer.Twips(10 * h);
    auto shape = std::make_unique<SWFDefineShape>(SWFRect{-x, -y, x, y});
    // The fill's scale makes one image pixel w/width pixels wide in twips, starting at the
    // rectangle's corner.
    shape->AddFillStyle(SWFFillStyle::Bitmap(
        true, bitmapId,
        SWFMatrix(true, fixer.Fixed16(w / width * 20), fixer.Fixed16(h / height * 20), false, 0, 0, -x, -y)));
    shape->FinishStyles();
    const int32_t w20 = fixer.Delta(20 * w), h20 = fixer.Delta(20 * h);
    // Starts at (-x, +y) with fill style 1, then four edges right, up, left and down close the
    // rectangle.
    shape->AddRecord(SWFShapeRecord::StyleChange(false, false, true, true, -x, fixer.Twips(10 * h), 1, 0, 0));
    shape->AddRecord(SWFShapeRecord::StraightEdge(w20, 0));
    shape->AddRecord(SWFShapeRecord::StraightEdge(0, -h20));
    shape->AddRecord(SWFShapeRecord::StraightEdge(-w20, 0));
    shape->AddRecord(SWFShapeRecord::StraightEdge(0, h20));
    shape->AddRecord(SWFShapeRecord::EndOfShape());
    bitmaps[at].shape = shape->GetCharacterId();
    bitmaps[at].w = w;
    bitmaps[at].h = h;
    movie->Add(std::move(shape));
    if (fixer.Clamped())
      CEBLog::Warning(CEBString("[ZnxSWFRenderContext] the image of ") + Label(node).c_str() +
                      " has a size that SWF cannot hold: it is clamped");
    return &bitmaps[at];
  }

  void CaptureCell(Item &item, ZnNode &node) {
    CEBSurface *surface = nullptr;
    // The surface is that of the image of the node's shader; a missing link leaves it null.
    if (auto *shader = ObjectOutput<ZnShader>(node, kShaderId, kShaderClass))
      if (auto *image = ObjectOutput<ZnImage>(*shader, kImageId, kImageClass))
        surface = image->GetSurface();
    const Bitmap *bitmap = surface ? BitmapOf(surface, node) : nullptr;
    // Null when no bitmap could be made, which Frame treats as nothing to show.
    item.image = bitmap ? surface : nullptr;
    item.shape = bitmap ? bitmap->shape : 0;
    item.characters.assign(1, item.shape);
    if (!bitmap) {
      item.matrix.reset();
      item.colorTransform.reset();
      return;
    }
    const auto [w, h] = CellSize(surface->GetWidth(), surface->GetHeight());
    // Now over then: e.g. a shape made at 100 px that projects to 150 px now gives fx = 1.5.
    Capture(item, node, w / bitmap->w, h / bitmap->h, node.GetLocalColor());
  }

  // --- sketches ------------------------------------------------------------

  const SketchData &SketchOf(ZnNode &node) {
    // A different node under the same id is parsed anew.
    auto it = sketches.find(node.GetId());
    if (it == sketches.end() || it->second.first != &node)
      it = sketches.insert_or_assign(node.GetId(), std::make_pair(&node, ReadSketch(node))).first;
    return it->second.second;
  }

  // Every curve a shape in the projection's twips about the node's origin,
  // as a cell's rectangle is: the node's matrix then places it.
  void DefineSketch(Item &item, ZnNode &node, const SketchData &data) {
    Fixer fixer;
    // The point pool, edge colour (3 F32) and edge width; missing ones leave points unusable,
    // lines black or widths 0.
    const auto *points = Output<CEBPtrArray<double>>(node, kPointsId, CEBData::TypeF64PTRARRAY, 1);
    const float *edgeColor = Output<float>(node, kEdgeColorId, CEBData::TypeF32, 3);
    const float *edgeWidth = Output<float>(node, kEdgeWidthId, CEBData::TypeF32, 1);
    // Kept for CaptureSketch, which scales by how the unit's size has changed since.
    std::tie(item.unitW, item.unitH) = UnitSize();
    const auto origin = view.ProjectPlain(0, 0);
    const auto twips = [&](const std::array<float, 2> &p) {
      const auto at = view.ProjectPlain(double(p[0]), double(p[1]));
      // Offsets from the projected origin, y flipped, so the shape is drawn about the node's
      // origin.
      return IPoint{fixer.Twips((at[0] - origin[0]) * 20.0), fixer.Twips((origin[1] - at[1]) * 20.0)};
    };
    // The edge reaches its width to either side of the curve.
    const auto across = view.ProjectPlain(2.0 * (edgeWidth ? double(*edgeWidth) : 0.0), 0);
    // E.g. width 0.05 with a unit spanning 200 px: 0.1 unit is 20 px, 400 twips.
    const int32_t lineWidth = fixer.Value(std::hypot(across[0] - origin[0], across[1] - origin[1]) * 20.0, 0, 65535);
    // An open filled curve is closed by a pixel-wide line in its fill colour.
    constexpr int32_t kRimWidth = 20;
    const float *color = node.GetLocalColor();
    // The node's alpha is not used; fills are opaque.
    const SWFColor fillColor{Byte(color[0] * 255.0), Byte(color[1] * 255.0), Byte(color[2] * 255.0)};
    const SWFColor lineColor = edgeColor ? SWFColor{Byte(edgeColor[0] * 255.0), Byte(edgeColor[1] * 255.0),
                                                    Byte(edgeColor[2] * 255.0)}
                                         : SWFColor{};

    // A point entry names the x of a two-entry point block.
    const auto point = [&](int32_t entry, std::array<double, 2> &out) {
      // E.g. entry 6 reads points 6 and 7; entry 7, a negative one, or one past the pool fails.
      if (!points || entry < 0 || entry % 2 != 0 || entry + 1 >= points->GetSize())
        return false;
      const double *x = points->GetAt(entry), *y = points->GetAt(entry + 1);
      if (!x || !y)
        return false;
      out = {*x, *y};
      return true;
    };
    for (size_t c = 0; c < data.curves.size(); ++c) {
      const SketchData::Curve &curve = data.curves[c];
      std::vector<std::array<std::array<double, 2>, 4>> segments;
      // A bad segment range or any failing point drops the whole curve with one error.
      bool whole = curve.first <= curve.last && curve.last < data.segments.size();
      for (size_t s = curve.first; whole && s <= curve.last; ++s) {
        std::array<std::array<double, 2>, 4> segment;
        for (int k = 0; k < 4 && whole; ++k)
          whole = point(data.segments[s].points[k], segment[size_t(k)]);
        segments.push_back(segment);
      }
      if (!whole || segments.empty()) {
        CEBLog::Error(CEBString("[ZnxSWFRenderContext] ") + Label(node).c_str() + " curve " +
                      static_cast<unsigned long>(c) + " names a segment or point that the sketch does not have: " +
                      "it is left out");
        continue;
      }
      // SplitSegment gives the start at 0 and, for four quadratic pieces, control and end pairs at
      // 1 + 2q and 2 + 2q.
      const IPoint start = twips(znx::swf::SplitSegment(segments.front())[0]);
      std::vector<Quad> pieces;
      for (const auto &segment : segments) {
        const auto split = znx::swf::SplitSegment(segment);
        for (size_t q = 0; q < 4; ++q)
          pieces.push_back({twips(split[1 + 2 * q]), twips(split[2 + 2 * q])});
      }
      const bool filled = curve.flags & 1, closed = curve.flags & 2;
      // Filled but open: the rim closes it in the fill colour.
      const bool rimmed = filled && !closed;
      // The curve lies within its points' box; lines reach half their width
      // past it, and points moved off degenerate edges up to two twips more.
      IPoint low = start, high = start;
      for (const Quad &q : pieces)
        for (const IPoint &p : {q.control, q.end})
          low = {std::min(low.x, p.x), std::min(low.y, p.y)}, high = {std::max(high.x, p.x), std::max(high.y, p.y)};
      // Integer halving: e.g. lineWidth 400 gives 200 + 2 = 202 twips.
      const double margin = std::max(lineWidth, rimmed ? kRimWidth : 0) / 2 + 2;
      auto shape = std::make_unique<SWFDefineShape>(SWFRect{fixer.Twips(low.x - margin), fixer.Twips(low.y - margin),
                                                            fixer.Twips(high.x + margin), fixer.Twips(high.y + margin)});
      // Style index 0 stands for no fill or no line.
      const uint32_t fill = filled ? shape->AddSolidFill(fillColor) : 0;
      const uint32_t line = lineWidth != 0 ? shape->AddLineStyle(uint32_t(lineWidth), lineColor) : 0;
      const uint32_t rim = rimmed ? shape->AddLineStyle(kRimWidth, fillColor) : 0;
      shape->FinishStyles();
      // Selects the fill and the line, 0 where none, and moves to the start.
      shape->AddRecord(SWFShapeRecord::StyleChange(line != 0, false, fill != 0, true, start.x, start.y, fill, 0, line));
      IPoint current = start;
      // current ends at the last piece's end, which the closing edge goes back from.
      znx::swf::AddPieces(*shape, current, pieces, fixer);
      const auto back = [&] {
        shape->AddRecord(SWFShapeRecord::StraightEdge(fixer.Delta(double(start.x) - current.x),
                                                      fixer.Delta(double(start.y) - current.y)));
      };
      // The rim switches to its own line style and draws straight back to the start; a closed
      // curve gets the edge in its own styles, only when it did not end at the start.
      if (rim) {
        shape->AddRecord(SWFShapeRecord::StyleChange(true, false, false, false, 0, 0, 0, 0, rim));
        back();
      } else if (closed && !(current == start)) {
        back();
      }
      shape->AddRecord(SWFShapeRecord::EndOfShape());
      // Each curve is a character of its own, at a depth of its own.
      item.characters.push_back(shape->GetCharacterId());
      movie->Add(std::move(shape));
    }
    Warn(item, fixer);
  }

  void CaptureSketch(Item &item, ZnNode &node) {
    // Colours are in the shapes, so the transform multiplies by white and leaves them unchanged.
    static constexpr float kWhite[4] = {1, 1, 1, 1};
    const auto [w, h] = UnitSize();
    Capture(item, node, w / item.unitW, h / item.unitH, kWhite);
  }

  // --- texts ---------------------------------------------------------------

  // The scale that brings outlines to the film's em: the text's height is
  // one line of the font (its height in ems) and fills the em's 1024 units,
  // so an em of the font takes 1024 / height units. The outlines' own em is
  // read off the first glyph with ink: its outline's height over its black
  // box's, which the font gives in ems.
  static double OutlineScale(const PXWFONT &font,
                             const std::vector<std::pair<unsigned char, std::vector<uint8_t>>> &outlines) {
    // With no font height the outlines go in unscaled.
    if (!(font.height > 0))
      return 1.0;
    constexpr double kFine = 64; // steps a unit to measure in
    std::vector<Contour> contours;
    for (const auto &[code, buffer] : outlines) {
      // The glyph's black box height, which the font gives in ems.
      const double box = font.glyphMetrics[code].gmfBlackBoxY;
      if (!(box > 0) || !znx::swf::ConvertOutline(buffer, contours, kFine))
        continue;
      int64_t low = INT64_MAX, high = INT64_MIN;
      for (const Contour &contour : contours)
        for (const Quad &q : contour.pieces)
          low = std::min<int64_t>(low, q.end.y), high = std::max<int64_t>(high, q.end.y);
      // E.g. height 1.2, an outline of 640 steps (10 units) and a box of 0.5 give an em of 20
      // units and a scale of 1024 / 1.2 / 20, about 42.67.
      if (high > low)
        return 1024.0 / font.height / (double(high - low) / kFine / box);
    }
    return 1.0;
  }

  // One glyph shape per character of the line met first; a code whose
  // outline cannot be read ends the glyphs of the line. The line is in the
  // font's codes.
  void DefineLine(Item &item, ZnNode &node, const PXWFONT &font, std::string_view line, int number,
                  uint8_t horizontal, Fixer &fixer) {
    // The line's width in the font's units: the sum of its advances.
    double width = 0;
    for (const char c : line)
      width += font.glyphMetrics[static_cast<unsigned char>(c)].gmfCellIncX;
    const auto origin = view.ProjectPlain(0, 0);
    const auto corner = view.ProjectPlain(width, font.height);
    const double projectedWidth = corner[0] - origin[0], lineHeight = corner[1] - origin[1];
    // Alignment 1 centres the line, 2 ends it at the origin, anything else starts it there.
    const double align = horizontal == 1 ? -width / 2 : horizontal == 2 ? -width : 0.0;
    const double projectedAlign = view.ProjectPlain(align, 0)[0] - origin[0];

    const LOGFONTA &logFont = font.logFont;
    auto define = std::make_unique<SWFDefineFont>();
    const uint32_t fontId = define->GetCharacterId();
    // The code table holds the fonts' Windows-1252 codes, so it says so:
    // the ANSI encoding (kind 3), where kind 1 would mark them Shift-JIS.
    auto info = std::make_unique<SWFDefineFontInfo>(
        std::string(logFont.lfFaceName, strnlen(logFont.lfFaceName, sizeof logFont.lfFaceName)), fontId, 3,
        logFont.lfItalic != 0, logFont.lfWeight == 700);
    // OutlineScale measures the outlines' own em, so fetching them 31 times larger does not change
    // the final size.
    LOGFONTA large = logFont;
    large.lfHeight = int32_t(std::clamp<int64_t>(int64_t(large.lfHeight) * 31, INT32_MIN, INT32_MAX));
    large.lfWidth = int32_t(std::clamp<int64_t>(int64_t(large.lfWidth) * 31, INT32_MIN, INT32_MAX));
    // The outlines of the line's codes, each once, in the order met; a code
    // whose outline cannot be read ends them.
    std::vector<std::pair<unsigned char, std::vector<uint8_t>>> outlines;
    bool met[256] = {};
    for (const char ch : line) {
      const auto code = static_cast<unsigned char>(ch);
      if (met[code])
        continue;
      met[code] = true;
      // A first call asks the size; UINT32_MAX means no outline.
      const uint32_t size = pxwGetGlyphOutline(&large, code, 0, nullptr);
      std::vector<uint8_t> buffer(size == UINT32_MAX ? 0 : size);
      if (size == UINT32_MAX || pxwGetGlyphOutline(&large, code, size, buffer.data()) != size) {
        CEBLog::Warning(CEBString("[ZnxSWFRenderContext] ") + Label(node).c_str() + " has no outline for code " +
                        static_cast<unsigned long>(code) + ": the rest of its line goes without glyphs");
        // Codes after this one get no glyph and only keep their advance below.
        break;
      }
      outlines.emplace_back(code, std::move(buffer));
    }
    const double scale = OutlineScale(font, outlines);
    // Glyph index per code in the font's order; -1 for none.
    int glyphOf[256];
    std::fill(std::begin(glyphOf), std::end(glyphOf), -1);
    int glyphs = 0;
    std::vector<Contour> contours;
    for (const auto &[code, buffer] : outlines) {
      znx::swf::ConvertOutline(buffer, contours, scale);
      define->AddGlyph(znx::swf::GlyphShape(contours, fixer));
      info->AddCode(code);
      glyphOf[code] = glyphs++;
    }

    auto text = std::make_unique<SWFDefineText2>(
        SWFRect{0, 0, fixer.Twips(std::trunc(projectedWidth) * 20), fixer.Twips(std::trunc((number + 1) * lineHeight) * 20)},
        SWFMatrix::Identity());
    // The start x moved by the alignment, e.g. half the projected width left for a centred line.
    const int32_t x = fixer.Offset(std::trunc(projectedAlign) * 20);
    // The text is white, so the colour transform alone gives its colour; the height is the
    // projected line height, at most 65535 twips.
    text->AddStyleRecord(true, true, true, true, fontId, uint32_t(fixer.Value(lineHeight * 20, 0, 65535)),
                         SWFColor{255, 255, 255, 255}, x, fixer.Offset(std::trunc(number * lineHeight) * 20));
    // Runs of at most 127 glyphs, each further one placed at the x reached;
    // a character without a glyph keeps its advance.
    std::vector<std::pair<int32_t, std::vector<SWFDefineText2::Glyph>>> runs{{x, {}}};
    int64_t reached = x;
    for (const char ch : line) {
      const auto code = static_cast<unsigned char>(ch);
      const double advance = view.ProjectPlain(font.glyphMetrics[code].gmfCellIncX, 0)[0] - origin[0];
      const int32_t twips = fixer.Twips(std::trunc(advance) * 20);
      auto &run = runs.back();
      // A code without a glyph adds its advance to the glyph before it, or to the run's start when
      // the run is empty.
      if (glyphOf[code] < 0) {
        if (run.second.empty())
          run.first = fixer.Offset(double(run.first) + twips);
        else
          run.second.back().m_Advance = fixer.Twips(double(run.second.back().m_Advance) + twips);
      } else {
        // Past 127 glyphs a new run starts at the x reached.
        if (run.second.size() == 127)
          runs.push_back({fixer.Offset(double(reached)), {}});
        runs.back().second.push_back({uint32_t(glyphOf[code]), twips});
      }
      reached += twips;
    }
    for (size_t r = 0; r < runs.size(); ++r) {
      // Each run after the first gets an x-only style record; the first gets one only when leading
      // codes without glyphs moved it.
      if (r > 0 || runs[r].first != x)
        text->AddStyleRecord(false, false, true, false, 0, 0, SWFColor{}, runs[r].first, 0);
      if (!runs[r].second.empty())
        text->AddGlyphRecord(std::move(runs[r].second));
    }
    // One text character per line, at depths one after the other.
    item.characters.push_back(text->GetCharacterId());
    movie->Add(std::move(define));
    movie->Add(std::move(info));
    movie->Add(std::move(text));
  }

  void DefineText(Item &item, ZnNode &node) {
    // Without a font the text has no characters, and Frame places nothing for it.
    const PXWFONT *font = Output<PXWFONT>(node, kFontId, ZnData::TypeFONT, 1);
    if (!font)
      return;
    const uint8_t *horizontal = Output<uint8_t>(node, kHorizontalId, CEBData::TypeU8, 1);
    Fixer fixer;
    std::u32string missing;
    // Codes the fonts lack are collected in missing, warned about once and left out.
    const std::string codes = pxw::FontCodes::Codes(TextOf(node), &missing);
    const std::string_view text = codes;
    if (!missing.empty())
      CEBLog::Warning(CEBString("[ZnxSWFRenderContext] ") + Label(node).c_str() + " the fonts have no code for " +
                      pxw::FontCodes::Describe(missing).c_str() + ": left out of the film");
    int number = 1;
    for (size_t from = 0; from != std::string_view::npos; ++number) {
      const size_t end = text.find('\n', from);
      const std::string_view line = text.substr(from, end == std::string_view::npos ? end : end - from);
      from = end == std::string_view::npos ? end : end + 1;
      if (!line.empty())
        DefineLine(item, node, *font, line, number, horizontal ? *horizontal : 0, fixer);
    }
    Warn(item, fixer);
  }

  void CaptureText(Item &item, ZnNode &node) {
    const PXWFONT *font = Output<PXWFONT>(node, kFontId, ZnData::TypeFONT, 1);
    const uint8_t *vertical = Output<uint8_t>(node, kVerticalId, CEBData::TypeU8, 1);
    const std::string_view text = TextOf(node);
    // Newlines after the first character; e.g. "a\nb\nc" gives 2.
    const double k = text.empty() ? 0.0 : double(std::count(text.begin() + 1, text.end(), '\n'));
    const double hl = font ? font->height : 0.0;
    const uint8_t align = vertical ? *vertical : 0;
    // E.g. k = 2, hl = 1: alignment 2 gives 2, alignment 1 gives 0.75, anything else -1.
    const double v = align == 1 ? (k * hl - hl / 2) / 2 : align == 2 ? k * hl : -hl;
    double m[16];
    const double *local = *node.GetLocalMatrix();
    std::copy(local, local + 16, m);
    // Moves the translation along the node's own y axis by v units.
    for (int r = 0; r < 4; ++r)
      m[12 + r] += v * m[4 + r];
    Fixer fixer;
    const auto at = view.Project(m, 0, hl);
    // Factors 1: texts are not rescaled when the projection changes.
    Store(item, m, 1, 1, at[0], at[1], node.GetLocalColor());
    item.matrix = Matrix(item, m[0], m[5], -m[1], -m[4], fixer);
    item.colorTransform = ColorTransform(item.color, fixer);
    Warn(item, fixer);
  }

  // --- the frame -------------------------------------------------------------

  // Whether the node is exported now, and as what.
  std::optional<Kind> Exported(ZnNode &node) {
    const uint32_t classId = node.GetClassId();
    // Every other class is not exported.
    const std::optional<Kind> kind = classId == kCellClass     ? Kind::Cell
                                     : classId == kTextClass   ? Kind::Text
                                     : classId == kSketchClass ? Kind::Sketch
                                                               : std::optional<Kind>();
    // Hidden nodes, empty texts and sketches with no segments are not exported this frame.
    if (!kind || !IsVisible(node))
      return std::nullopt;
    if (*kind == Kind::Text && TextOf(node).empty())
      return std::nullopt;
    if (*kind == Kind::Sketch && SketchOf(node).segments.empty())
      return std::nullopt;
    return kind;
  }

  Item *SeenItem(ZnNode *node) {
    if (!node)
      return nullptr;
    const auto it = items.find(node->GetId());
    // The item only when met this frame and held by this very node.
    return it != items.end() && it->second.seen && it->second.node == node ? &it->second : nullptr;
  }

  void Place(uint32_t depth, uint32_t character) {
    // A new character at the depth, with no matrix or colour; the following Move supplies them.
    movie->Add(std::make_unique<SWFPlaceObject2>(false, false, true, false, depth, character, std::nullopt,
                                                 std::nullopt, 0, std::nullopt, 0));
  }
  void Move(uint32_t depth, std::optional<SWFMatrix> matrix, std::optional<SWFColorTransform> colorTransform) {
    // Changes the object at the depth; an empty optional leaves that part as it was.
    movie->Add(std::make_unique<SWFPlaceObject2>(false, false, false, true, depth, 0, matrix, colorTransform, 0,
                                                 std::nullopt, 0));
  }
  void TakeOff(Item &item) {
    // Removes every depth from where it was placed, which may differ from the current depth.
    for (size_t d = 0; d < item.characters.size(); ++d)
      movie->Add(std::make_unique<SWFRemoveObject2>(item.stageDepth + uint32_t(d)));
    item.onStage = false;
  }

  void Frame(ZnSceneNode *scene) {
    // Every item starts unseen; only nodes met below keep their place.
    for (auto &[id, item] : items)
      item.seen = false;
    std::vector<Item *> met;
    const CEBPtrArray<ZnNode> &nodes = *ZnNode::GetArray();
    // Walks every node in the global array, in its order.
    for (int32_t i = 0; i < nodes.GetSize(); ++i) {
      ZnNode *node = nodes.GetAt(i);
      const std::optional<Kind> kind = node ? Exported(*node) : std::nullopt;
      if (!kind)
        continue;
      // The meeting order gives a new item its first depth, index + 1, unless a drawing order sets
      // it below.
      const uint32_t index = uint32_t(met.size());
      auto it = items.find(node->GetId());
      if (it != items.end() && (it->second.node != node || it->second.kind != *kind)) {
        // Another node under a freed one's id: the old characters leave.
        if (it->second.onStage)
          TakeOff(it->second);
        items.erase(it);
        it = items.end();
      }
      const bool made = it == items.end();
      // Definitions are made only here, so a text's lines and a sketch's curves are defined once
      // per item.
      if (made) {
        Item item;
        item.kind = *kind;
        item.node = node;
        item.depth = index + 1;
        it = items.emplace(node->GetId(), std::move(item)).first;
      }
      Item &item = it->second;
      item.seen = true;
      switch (*kind) {
      case Kind::Cell:
        CaptureCell(item, *node);
        break;
      case Kind::Text:
        if (made)
          DefineText(item, *node);
        CaptureText(item, *node);
        break;
      case Kind::Sketch:
        if (made)
          DefineSketch(item, *node, SketchOf(*node));
        CaptureSketch(item, *node);
        break;
      }
      met.push_back(&item);
    }

    // Depths in the drawing order: later nodes are drawn on top.
    if (auto *zinkraft = dynamic_cast<ZnxZinkraftScene *>(scene))
      if (const auto *order = zinkraft->GetDrawingOrder()) {
        uint32_t running = 1;
        for (CEBNameable<CEBFactoryObject> *element : *order)
          if (Item *item = element ? SeenItem(dynamic_cast<ZnNode *>(element)) : nullptr) {
            item->depth = running;
            running += uint32_t(item->characters.size());
          }
      }
    // Orders the items met by depth so placing runs from bottom to top.
    for (size_t i = 0; i < met.size(); ++i)
      for (size_t j = i + 1; j < met.size(); ++j)
        if (met[j]->depth < met[i]->depth)
          std::swap(met[i], met[j]);

    // Nodes no longer exported, then those that changed depth or image,
    // leave their depths before anything is placed.
    for (auto &[id, item] : items)
      if (!item.seen && item.onStage)
        TakeOff(item);
    for (Item *item : met)
      if (item->onStage && (item->depth != item->stageDepth || item->image != item->stageImage))
        TakeOff(*item);

    for (Item *item : met) {
      // A cell without an image shows nothing; if it was on stage its image differed from
      // stageImage, so it was taken off above.
      if (item->kind == Kind::Cell && !item->image) {
        item->matrix.reset();
        item->colorTransform.reset();
        continue;
      }
      const bool placed = !item->onStage;
      if (placed) {
        for (size_t d = 0; d < item->characters.size(); ++d)
          Place(item->depth + uint32_t(d), item->characters[d]);
        item->onStage = true;
        item->stageDepth = item->depth;
        item->stageImage = item->image;
      }
      // Texts and sketches get matrix and colour at every depth each frame; cells only what
      // changed, and both when just placed.
      if (item->kind != Kind::Cell) {
        for (size_t d = 0; d < item->characters.size(); ++d)
          Move(item->depth + uint32_t(d), item->matrix, item->colorTransform);
      } else if (placed || (item->matrixChanged && item->colorChanged)) {
        Move(item->depth, item->matrix, item->colorTransform);
      } else if (item->matrixChanged) {
        Move(item->depth, item->matrix, std::nullopt);
      } else if (item->colorChanged) {
        Move(item->depth, std::nullopt, item->colorTransform);
      }
      item->matrix.reset();
      item->colorTransform.reset();
    }
    // One shown frame per call, whatever was placed.
    movie->Add(std::make_unique<SWFShowFrame>());
  }

  bool Write() {
    const std::string path = FilmPath();
    Fixer fixer;
    const float rate = CEBRegistry::Getf32("RenderFPS");
    // The frame rate comes from RenderFPS, clamped to 0..255.
    const int32_t fps = fixer.Value(double(rate), 0, 255);
    // Stage size in twips; e.g. 640 px gives 12800.
    const int32_t width = fixer.Value(double(format.m_Width) * 20.0, 0, INT32_MAX);
    const int32_t height = fixer.Value(double(format.m_Height) * 20.0, 0, INT32_MAX);
    // A failed write leaves written false, so a later Finish or Destroy tries again.
    written = movie->Write(path, width, height, fps);
    if (!written)
      CEBLog::Error(CEBString("[ZnxSWFRenderContext] ") + movie->GetError().c_str());
    return written;
  }
};

ZnxSWFRenderContext::ZnxSWFRenderContext() = default;

// Destroy writes a film that has frames but was not written yet.
ZnxSWFRenderContext::~ZnxSWFRenderContext() { Destroy(); }

std::string ZnxSWFRenderContext::FilmPath() {
  // The render folder, with the given fallbacks; e.g. folder "renders" and prefix "shot" give
  // "renders/shot.swf".
  const CEBString folder = CUIFolders::Get("RenderDirectory", ebGetFragmentPath(), CUIFolders::GetPictures());
  std::string path(folder.GetView());
  if (!path.empty() && path.back() != '/')
    path += '/';
  return path + std::string(CEBRegistry::Getstr("RenderPrefix").GetView()) + ".swf";
}

bool ZnxSWFRenderContext::Create(ZnRenderFormat format) {
  // Any earlier film is written and freed first.
  Destroy();
  auto film = std::make_unique<Film>();
  film->format = format;
  const auto fail = [](const std::string &why) {
    CEBLog::Error(CEBString("[ZnxSWFRenderContext] cannot render: ") + why.c_str());
    return false;
  };
  const int width = int(std::min<uint32_t>(format.m_Width, INT32_MAX));
  const int height = int(std::min<uint32_t>(format.m_Height, INT32_MAX));
  std::string error;
  // On any failure the new film is freed here and m_pFilm stays empty, so Render does nothing.
  if (!film->layer.Create(width, height, error))
    return fail(error);
  if (!film->layer.MakeCurrent())
    return fail("the offscreen context cannot be made current");
  // A context of its own: the scene's lists and textures are made again in it.
  if (!film->layer.SharesLists())
    ZnContext::OnContextChangedEmitSignal();
  glViewport(0, 0, width, height);
  film->toolkit = pxwCreateCompatibleContext(pxwGetCurrentContext());
  // Restored before the checks, so the caller's context is current again even when the toolkit
  // context failed.
  const bool restored = film->layer.Restore();
  if (!film->toolkit)
    return fail("no toolkit context");
  if (!restored)
    return fail("the caller's context cannot be made current again");

  film->movie = std::make_unique<SWFMovie>();
  SWFColor background;
  // The scene's background channel at time 0, as three or more bytes or three or more floats;
  // otherwise the default colour.
  if (ZnSceneNode *scene = ZnContext::GetSceneNode())
    if (ZnInterpolator *channel = scene->GetRecord().Find(kBackgroundId)) {
      if (channel->GetInputType() == CEBData::TypeU8 && channel->GetInputDim() >= 3) {
        uint8_t bytes[16] = {};
        if (const auto *rgb = static_cast<const uint8_t *>(channel->EvaluateInput(0.0f, bytes)))
          background = SWFColor{rgb[0], rgb[1], rgb[2]};
      } else if (channel->GetOutputType() == CEBData::TypeF32 && channel->GetOutputDim() >= 3) {
        float floats[16] = {};
        if (const auto *rgb = static_cast<const float *>(channel->EvaluateOutput(0.0f, floats)))
          background = SWFColor{Byte(rgb[0] * 255.0), Byte(rgb[1] * 255.0), Byte(rgb[2] * 255.0)};
      }
    }
  film->movie->Add(std::make_unique<SWFSetBackgroundColor>(background));
  film->surfaceGone = std::make_unique<CEBSignalM<Film, CEBSurface *>>(film.get(), &Film::OnSurfaceGone, 0);
  CEBSurface::OnRemoveConnectSignal(film->surfaceGone.get());
  // Set last, only once every step has succeeded.
  film->created = true;
  m_pFilm = std::move(film);
  return true;
}

bool ZnxSWFRenderContext::Finish() {
  // Nothing to write without a film, before the first frame, or once written: that counts as
  // success.
  if (!m_pFilm || m_pFilm->firstFrame || m_pFilm->written)
    return true;
  return m_pFilm->Write();
}

std::string ZnxSWFRenderContext::GetWriteError() const {
  // The movie's reason for a failed write; empty when there is no movie.
  return m_pFilm && m_pFilm->movie ? m_pFilm->movie->GetReason() : std::string();
}

void ZnxSWFRenderContext::Destroy() {
  if (!m_pFilm)
    return;
  Finish();
  m_pFilm.reset();
}

void ZnxSWFRenderContext::Render(ZnSceneNode *scene, ZnCameraNode *camera, float time) {
  Film *film = m_pFilm.get();
  // Nothing without a scene or a created film, or after the film is written.
  if (!scene || !film || !film->created || film->written)
    return;
  pxw::ContextScope toolkit(film->toolkit);
  // A frame whose context cannot be made current is skipped and adds no tags.
  if (!film->layer.MakeCurrent())
    return;
  scene->Update(time, 0);
  scene->Draw(camera, kDrawFrame);
  // Read after Draw, so the captures use the matrices this frame was drawn with.
  film->view.Read();
  film->Frame(scene);
  film->firstFrame = false;
  // The caller's context is current again after each frame.
  film->layer.Restore();
}

ZnRenderFormat ZnxSWFRenderContextEntry::GetLargestFormat() {
  uint32_t width = 0, height = 0;
  // An empty format when the offscreen maximum cannot be queried.
  if (!pxw::OffscreenLayer::QueryMaxSize(width, height))
    return {};
  // The stage and the positions on it are twips, 20 a pixel.
  constexpr uint32_t kStage = uint32_t(Fixer::kWide) / 20;
  // Each side is the smaller of the offscreen maximum and the widest twip value over 20.
  return {std::min(width, kStage), std::min(height, kStage)};
}
