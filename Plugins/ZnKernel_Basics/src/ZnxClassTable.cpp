/*
 * Holds the plug-in's class table: one row per class with its id, class name, display name, icon
 * resource, entry kind, node flags, ancestor ids, optional default record stream and maker.
 * ZnxClassTable exposes the rows to the factory, which creates objects through each row's maker.
 * ZnxMakeEntry turns a row into a repository entry of the kind the row names and streams the row's
 * nonzero ancestor ids into it. Default records are text held in CEBStringStream objects built at
 * static initialisation and attached to the geometry, node and shader rows that name one.
 */
#include "ZnxClassTable.h"

#include "CEBRegistry.h"
#include "CEBRepositoryEntry.h"
#include "CEBStringStream.h"
#include "ZnInterpolatorEntry.h"
#include "ZnKeyframe.h"
#include "ZnToolEntry.h"
#include "ZnUnknownEntry.h"
#include "ZnxAspectRatioInterpolator.h"
#include "ZnxBlendNode.h"
#include "ZnxCodeInterpolators.h"
#include "ZnxColorNode.h"
#include "ZnxKeyedInterpolators.h"
#include "ZnxLaterEntries.h"
#include "ZnxMaskNode.h"
#include "ZnxOBJLoader.h"
#include "ZnxOrthographicCamera.h"
#include "ZnxPerspectiveCamera.h"
#include "ZnxRenderCamera.h"
#include "ZnxStaticInterpolator.h"
#include "ZnxStepInterpolators.h"
#include "ZnxTangentKeyframe.h"
#include "ZnxTransformNode.h"
#include "ZnxCameraTool.h"
#include "ZnxComboTool.h"
#include "ZnxSelectTool.h"
#include "ZnxToolEntries.h"
#include "ZnxTransformTools.h"
#include "ZnxMeshGeometry.h"
#include "ZnxRenderContext.h"
#include "ZnxRenderContextEntry.h"
#include "ZnxShaderNode.h"
#include "ZnxSoundNode.h"
#include "ZnxStaticFileImage.h"
#include "ZnxStaticFileSound.h"
#include "ZnxTextureShader.h"
#include "ZnxWireframeShader.h"

namespace {

// --- Default records -------------------------------------------------------
// Every new object of these classes reads its channels from here.

const char kMeshGeometryText[] = "Record {\r\n}\r\n";

// One blend-mode channel with logical id 1809, the id ZnxBlendNode::OnRead looks up. Its single U8
// input starts at 1 and its output type is BLENDMODE, which is the type that lookup asks for.
const char kBlendNodeText[] = R"(Record {
  ZnxBlendModeInterpolator {
    Name { "Blend mode" }
    LogicalId { 1809 }
    Input { "U8", 1 }
    Output { "BLENDMODE", 1 }
    Data { 1 }
    KeyframeList {
    }
  }
}
)";

// Two color channels, RGB (1796) and Alpha (1797), stored as U8 and output as F32; every component
// starts at 255, the top of the U8 range.
const char kColorNodeText[] = R"(Record {
  ZnxColorInterpolator {
    Name { "RGB" }
    LogicalId { 1796 }
    Input { "U8", 3 }
    Output { "F32", 3 }
    Data { 255, 255, 255 }
    KeyframeList {
    }
  }
  ZnxColorInterpolator {
    Name { "Alpha" }
    LogicalId { 1797 }
    Input { "U8", 1 }
    Output { "F32", 1 }
    Data { 255 }
    KeyframeList {
    }
  }
}
)";

// Mask mode (1829) is a single U8 starting at 0, held by a static interpolator.
const char kMaskNodeText[] = R"(Record {
  ZnxStaticInterpolator {
    Name { "Mask mode" }
    LogicalId { 1829 }
    Input { "U8", 1 }
    Output { "U8", 1 }
    Data { 0 }
    KeyframeList {
    }
  }
}
)";

// Translation (1792), rotation (1793) and scale (1794), each three F64 values. Scale starts at 1,
// 1, 1 and the other two start at 0, 0, 0.
const char kTransformNodeText[] = R"(Record {
  ZnxBasicF64Interpolator {
    Name { "Translation" }
    LogicalId { 1792 }
    Input { "F64", 3 }
    Output { "F64", 3 }
    Data { 0, 0, 0 }
    KeyframeList {
    }
  }
  ZnxBasicF64Interpolator {
    Name { "Rotation" }
    LogicalId { 1793 }
    Input { "F64", 3 }
    Output { "F64", 3 }
    Data { 0, 0, 0 }
    KeyframeList {
    }
  }
  ZnxBasicF64Interpolator {
    Name { "Scale" }
    LogicalId { 1794 }
    Input { "F64", 3 }
    Output { "F64", 3 }
    Data { 1, 1, 1 }
    KeyframeList {
    }
  }
}
)";

// The projecting cameras: the plain ones animate field of view, focus and
// placement; the edit ones hold every value still.
#define ZNX_CAMERA_FIXED_CHANNELS                                                                                  \
  "  ZnxAspectRatioInterpolator {\r\n"                                                                             \
  "    Name { \"Aspect ratio\" }\r\n"                                                                              \
  "    LogicalId { 1799 }\r\n"                                                                                     \
  "    Input { \"U32\", 2 }\r\n"                                                                                   \
  "    Output { \"F64\", 1 }\r\n"                                                                                  \
  "    Data { 768, 576 }\r\n"                                                                                      \
  "    KeyframeList {\r\n"                                                                                         \
  "      ZnKeyframe {\r\n"                                                                                         \
  "        Input { \"U32\", 2 }\r\n"                                                                               \
  "        Frame { 0.0 }\r\n"                                                                                      \
  "        Data { 768, 576 }\r\n"                                                                                  \
  "      }\r\n"                                                                                                    \
  "    }\r\n"                                                                                                      \
  "  }\r\n"                                                                                                        \
  "  ZnxStaticInterpolator {\r\n"                                                                                  \
  "    Name { \"Clipping planes\" }\r\n"                                                                           \
  "    LogicalId { 1801 }\r\n"                                                                                     \
  "    Input { \"F64\", 2 }\r\n"                                                                                   \
  "    Output { \"F64\", 2 }\r\n"                                                                                  \
  "    Data { 0.01, 40.0 }\r\n"                                                                                    \
  "    KeyframeList {\r\n"                                                                                         \
  "      ZnKeyframe {\r\n"                                                                                         \
  "        Input { \"F64\", 2 }\r\n"                                                                               \
  "        Frame { 0.0 }\r\n"                                                                                      \
  "        Data { 0.01, 40.0 }\r\n"                                                                                \
  "      }\r\n"                                                                                                    \
  "    }\r\n"                                                                                                      \
  "  }\r\n"

// Builds one F64 channel whose single key at frame 0 repeats the channel's Data value, purely by
// joining adjacent string literals. Every argument must therefore be a literal, which is why ids
// and values are passed in quotes.
#define ZNX_CAMERA_SCALAR_CHANNEL(interpolator, keyframe, name, id, value)                                       \
  "  " interpolator " {\r\n"                                                                                       \
  "    Name { \"" name "\" }\r\n"                                                                                  \
  "    LogicalId { " id " }\r\n"                                                                                   \
  "    Input { \"F64\", 1 }\r\n"                                                                                   \
  "    Output { \"F64\", 1 }\r\n"                                                                                  \
  "    Data { " value " }\r\n"                                                                                     \
  "    KeyframeList {\r\n"                                                                                         \
  "      " keyframe " {\r\n"                                                                                       \
  "        Input { \"F64\", 1 }\r\n"                                                                               \
  "        Frame { 0.0 }\r\n"                                                                                      \
  "        Data { " value " }\r\n"                                                                                 \
  "      }\r\n"                                                                                                    \
  "    }\r\n"                                                                                                      \
  "  }\r\n"

// Builds a three-F64 channel with an empty key list, so only the Data default applies; like the
// other macros it takes string-literal arguments.
#define ZNX_CAMERA_PLACEMENT_CHANNEL(interpolator, name, id, value)                                              \
  "  " interpolator " {\r\n"                                                                                       \
  "    Name { \"" name "\" }\r\n"                                                                                  \
  "    LogicalId { " id " }\r\n"                                                                                   \
  "    Input { \"F64\", 3 }\r\n"                                                                                   \
  "    Output { \"F64\", 3 }\r\n"                                                                                  \
  "    Data { " value " }\r\n"                                                                                     \
  "    KeyframeList {\r\n"                                                                                         \
  "    }\r\n"                                                                                                      \
  "  }\r\n"

// Shared by the plain orthographic and perspective cameras. The fixed channels come first: aspect
// ratio 768 by 576, in the U32 x 2 to F64 x 1 shape that ZnxAspectRatioInterpolator::OnRead
// checks, evaluating to 1.333..., then clipping planes 0.01 and 40.0. Field of view 40.0 and focus
// 1.0 follow, each keyed at frame 0, then translation 0, 0, 5 and rotation 0, 0, 0.
const char kCameraText[] =
    "Record {\r\n" ZNX_CAMERA_FIXED_CHANNELS
    ZNX_CAMERA_SCALAR_CHANNEL("ZnxFOVInterpolator", "ZnxFOVKeyframe", "Field of view", "1800", "40.0")
    ZNX_CAMERA_SCALAR_CHANNEL("ZnxSPosInterpolator", "ZnxSPosKeyframe", "Focus", "1802", "1.0")
    ZNX_CAMERA_PLACEMENT_CHANNEL("ZnxBasicF64Interpolator", "Translation", "1792", "0.0, 0.0, 5.0")
    ZNX_CAMERA_PLACEMENT_CHANNEL("ZnxBasicF64Interpolator", "Rotation", "1793", "0, 0, 0") "}\r\n";

// Same layout and values as kCameraText, with each interpolator and keyframe class replaced by its
// static counterpart.
const char kEditPerspectiveCameraText[] =
    "Record {\r\n" ZNX_CAMERA_FIXED_CHANNELS
    ZNX_CAMERA_SCALAR_CHANNEL("ZnxStaticFOVInterpolator", "ZnxStaticFOVKeyframe", "Field of view", "1800", "40.0")
    ZNX_CAMERA_SCALAR_CHANNEL("ZnxStaticSPosInterpolator", "ZnxStaticSPosKeyframe", "Focus", "1802", "1.0")
    ZNX_CAMERA_PLACEMENT_CHANNEL("ZnxStaticInterpolator", "Translation", "1792", "0.0, 0.0, 5.0")
    ZNX_CAMERA_PLACEMENT_CHANNEL("ZnxStaticInterpolator", "Rotation", "1793", "0, 0, 0") "}\r\n";

// Differs from the edit perspective record only in its field of view, which uses the static
// degrees-to-radians interpolator and keyframe instead of the static FOV ones.
const char kEditOrthographicCameraText[] =
    "Record {\r\n" ZNX_CAMERA_FIXED_CHANNELS
    ZNX_CAMERA_SCALAR_CHANNEL("ZnxStaticDeg2RadInterpolator", "ZnxStaticDeg2RadKeyframe", "Field of view", "1800",
                              "40.0")
    ZNX_CAMERA_SCALAR_CHANNEL("ZnxStaticSPosInterpolator", "ZnxStaticSPosKeyframe", "Focus", "1802", "1.0")
    ZNX_CAMERA_PLACEMENT_CHANNEL("ZnxStaticInterpolator", "Translation", "1792", "0.0, 0.0, 5.0")
    ZNX_CAMERA_PLACEMENT_CHANNEL("ZnxStaticInterpolator", "Rotation", "1793", "0, 0, 0") "}\r\n";

#undef ZNX_CAMERA_FIXED_CHANNELS
#undef ZNX_CAMERA_SCALAR_CHANNEL
#undef ZNX_CAMERA_PLACEMENT_CHANNEL

// A constant channel (1803) whose input and output are a ZnCameraNode; it has neither a Data line
// nor keys.
const char kRenderCameraText[] = R"(Record {
  ZnxConstantInterpolator {
    Name { "Render camera" }
    LogicalId { 1803 }
    Input { "ZnCameraNode", 1 }
    Output { "ZnCameraNode", 1 }
    KeyframeList {
    }
  }
}
)";

// Shader (1798) and Geometry (1807) channels whose values are a ZnShader and a ZnGeometry; both
// give their Data as * rather than a number.
const char kShaderNodeText[] = R"(Record {
  ZnxConstantInterpolator {
    Name { "Shader" }
    LogicalId { 1798 }
    Input { "ZnShader", 1 }
    Output { "ZnShader", 1 }
    Data { * }
    KeyframeList {
    }
  }
  ZnxConstantInterpolator {
    Name { "Geometry" }
    LogicalId { 1807 }
    Input { "ZnGeometry", 1 }
    Output { "ZnGeometry", 1 }
    Data { * }
    KeyframeList {
    }
  }
}
)";

// One static Sound channel (1813) holding a ZnSound, with Data written as * like the shader node's
// channels.
const char kSoundNodeText[] = R"(Record {
  ZnxStaticInterpolator {
    Name { "Sound" }
    LogicalId { 1813 }
    Input { "ZnSound", 1 }
    Output { "ZnSound", 1 }
    Data { * }
    KeyframeList {
    }
  }
}
)";

// Pivot point (1810) is three F64 values starting at 0. Image (1805) uses the signaler
// interpolator, holds a ZnImage and has no Data line.
const char kTextureShaderText[] = R"(Record {
  ZnxStaticInterpolator {
    Name { "Pivot point" }
    LogicalId { 1810 }
    Input { "F64", 3 }
    Output { "F64", 3 }
    Data { 0, 0, 0 }
    KeyframeList {
    }
  }
  ZnxStaticInterpolatorSignaler {
    Name { "Image" }
    LogicalId { 1805 }
    Input { "ZnImage", 1 }
    Output { "ZnImage", 1 }
    KeyframeList {
    }
  }
}
)";

// Built when the plug-in loads, before the factory can be asked for; they
// outlive the entries that point at them.
CEBStringStream g_MeshGeometryStream(kMeshGeometryText);
// Each stream wraps one of the texts above and is handed to its table row by address, so it must
// not move or be destroyed while entries use it.
CEBStringStream g_BlendNodeStream(kBlendNodeText);
CEBStringStream g_ColorNodeStream(kColorNodeText);
CEBStringStream g_EditOrthographicCameraStream(kEditOrthographicCameraText);
CEBStringStream g_EditPerspectiveCameraStream(kEditPerspectiveCameraText);
CEBStringStream g_MaskNodeStream(kMaskNodeText);
// The plain orthographic and perspective cameras read the same kCameraText through two separate
// stream objects, one per table row.
CEBStringStream g_OrthographicCameraStream(kCameraText);
CEBStringStream g_PerspectiveCameraStream(kCameraText);
CEBStringStream g_RenderCameraStream(kRenderCameraText);
CEBStringStream g_ShaderNodeStream(kShaderNodeText);
CEBStringStream g_SoundNodeStream(kSoundNodeText);
CEBStringStream g_TransformNodeStream(kTransformNodeText);
CEBStringStream g_TextureShaderStream(kTextureShaderText);

// --- Makers ----------------------------------------------------------------

CEBFactoryObject *MakeTool(uint32_t classId) {
  // All seven tool rows share this maker, which picks the class by the id it is given; an id
  // without a case here yields null.
  switch (classId) {
  case ZnxTranslateTool::m_ClassId:
    return new ZnxTranslateTool;
  case ZnxRotateTool::m_ClassId:
    return new ZnxRotateTool;
  case ZnxScaleTool::m_ClassId:
    return new ZnxScaleTool;
  case ZnxSetPivotTool::m_ClassId:
    return new ZnxSetPivotTool;
  case ZnxCameraTool::m_ClassId:
    return new ZnxCameraTool;
  case ZnxComboTool::m_ClassId:
    return new ZnxComboTool;
  case ZnxSelectTool::m_ClassId:
    return new ZnxSelectTool;
  default:
    return nullptr;
  }
}

// Ignores the id, since the row that names Make already fixes T. MakeWithId is used by the four
// projecting camera rows: 1792 and 1814 build ZnxPerspectiveCamera, and 1793 and 1815 build
// ZnxOrthographicCamera, each passed its own id.
template <class T> CEBFactoryObject *Make(uint32_t) { return new T; }
// The plain camera and its edit variant share one body.
template <class T> CEBFactoryObject *MakeWithId(uint32_t classId) { return new T(classId); }

// Used by all nine tangent keyframe rows, 1920 to 1928, which pass their own id through. The
// registry default is set on every call, before the keyframe is built.
CEBFactoryObject *MakeTangentKeyframe(uint32_t classId) {
  // Users who never chose an interpolation get cubic keys.
  CEBRegistry::SetDefaultu32("DefaultInterpolationType", 3);
  return new ZnxTangentKeyframe(classId);
}

using K = ZnxEntryKind;

// The whole class table, in registration order.
const ZnxClassRow kClasses[] = {
    {1817, "ZnxMeshGeometry", "Mesh geometry", "", K::Geometry, 0, {100, 102, 108, 1817}, &g_MeshGeometryStream,
     Make<ZnxMeshGeometry>},
    {1810, "ZnxAspectRatioInterpolator", "Aspect ratio interpolator", "", K::Interpolator, 0,
     {100, 110, 120, 1810}, nullptr, Make<ZnxAspectRatioInterpolator>},
    {1821, "ZnxAspectRatioInterpolatorSignaler", "Aspect ratio interpolator signaler", "", K::Interpolator, 0,
     {100, 110, 120, 1810, 1821}, nullptr, Make<ZnxAspectRatioInterpolatorSignaler>},
    {1888, "ZnxBasicF32Interpolator", "Basic float interpolator", "", K::Interpolator, 0,
     {100, 110, 121, 1808, 1888}, nullptr, Make<ZnxBasicF32Interpolator>},
    {1889, "ZnxBasicF64Interpolator", "Basic double interpolator", "", K::Interpolator, 0,
     {100, 110, 121, 1808, 1889}, nullptr, Make<ZnxBasicF64Interpolator>},
    {1823, "ZnxBlendModeInterpolator", "Blend mode interpolator", "", K::Interpolator, 0, {100, 110, 121, 1823},
     nullptr, Make<ZnxBlendModeInterpolator>},
    {1891, "ZnxColorInterpolator", "Color interpolator", "", K::Interpolator, 0, {100, 110, 121, 1808, 1891},
     nullptr, Make<ZnxColorInterpolator>},
    {1812, "ZnxConstantInterpolator", "Constant interpolator", "", K::Interpolator, 0, {100, 110, 121, 1812},
     nullptr, Make<ZnxConstantInterpolator>},
    {1890, "ZnxDeg2RadInterpolator", "Degrees to radians interpolator", "", K::Interpolator, 0,
     {100, 110, 121, 1808, 1890}, nullptr, Make<ZnxDeg2RadInterpolator>},
    {1892, "ZnxFOVInterpolator", "FOV interpolator", "", K::Interpolator, 0, {100, 110, 121, 1808, 1892}, nullptr,
     Make<ZnxFOVInterpolator>},
    {1822, "ZnxJitterInterpolator", "Jitter interpolator", "", K::Interpolator, 0, {100, 110, 120, 1822}, nullptr,
     Make<ZnxJitterInterpolator>},
    {1832, "ZnxLinearInterpolator", "Linear interpolator", "", K::Interpolator, 0, {100, 110, 121, 1832}, nullptr,
     Make<ZnxLinearInterpolator>},
    {1893, "ZnxSPosInterpolator", "Strict positive interpolator", "", K::Interpolator, 0,
     {100, 110, 121, 1808, 1893}, nullptr, Make<ZnxSPosInterpolator>},
    {1811, "ZnxStaticInterpolator", "Static interpolator", "", K::Interpolator, 0, {100, 110, 120, 1811}, nullptr,
     Make<ZnxStaticInterpolator>},
    {1819, "ZnxStaticInterpolatorSignaler", "Static interpolator signaler", "", K::Interpolator, 0,
     {100, 110, 120, 1811, 1819}, nullptr, Make<ZnxStaticInterpolatorSignaler>},
    {1894, "ZnxStaticDeg2RadInterpolator", "Static degrees to radians interpolator", "", K::Interpolator, 0,
     {100, 110, 120, 1894}, nullptr, Make<ZnxStaticDeg2RadInterpolator>},
    {1895, "ZnxStaticFOVInterpolator", "Static FOV interpolator", "", K::Interpolator, 0, {100, 110, 120, 1895},
     nullptr, Make<ZnxStaticFOVInterpolator>},
    {1896, "ZnxStaticSPosInterpolator", "Static strict positive interpolator", "", K::Interpolator, 0,
     {100, 110, 120, 1896}, nullptr, Make<ZnxStaticSPosInterpolator>},
    {1818, "ZnxStaticFileImage", "Static file image", "", K::Image, 0, {100, 102, 119, 1818}, nullptr,
     Make<ZnxStaticFileImage>},
    {112, "ZnKeyframe", "Keyframe", "", K::Keyframe, 0, {100, 112}, nullptr, Make<ZnKeyframe>},
    {1920, "ZnxBasicF32Keyframe", "Basic float keyframe", "", K::Keyframe, 0, {100, 112, 1920}, nullptr,
     MakeTangentKeyframe},
    {1921, "ZnxBasicF64Keyframe", "Basic double keyframe", "", K::Keyframe, 0, {100, 112, 1921}, nullptr,
     MakeTangentKeyframe},
    {1923, "ZnxColorKeyframe", "Color keyframe", "", K::Keyframe, 0, {100, 112, 1923}, nullptr,
     MakeTangentKeyframe},
    {1922, "ZnxDeg2RadKeyframe", "Deg2rad keyframe", "", K::Keyframe, 0, {100, 112, 1922}, nullptr,
     MakeTangentKeyframe},
    {1924, "ZnxFOVKeyframe", "FOV keyframe", "", K::Keyframe, 0, {100, 112, 1924}, nullptr, MakeTangentKeyframe},
    {1925, "ZnxSPosKeyframe", "SPos keyframe", "", K::Keyframe, 0, {100, 112, 1925}, nullptr, MakeTangentKeyframe},
    {1926, "ZnxStaticDeg2RadKeyframe", "Static deg2rad keyframe", "", K::Keyframe, 0, {100, 112, 1926}, nullptr,
     MakeTangentKeyframe},
    {1927, "ZnxStaticFOVKeyframe", "Static FOV keyframe", "", K::Keyframe, 0, {100, 112, 1927}, nullptr,
     MakeTangentKeyframe},
    {1928, "ZnxStaticSPosKeyframe", "Static SPos keyframe", "", K::Keyframe, 0, {100, 112, 1928}, nullptr,
     MakeTangentKeyframe},
    {1834, "ZnxOBJLoader", "OBJ", "", K::SceneLoader, 0, {100, 251, 1834}, nullptr, Make<ZnxOBJLoader>},
    {1800, "ZnxBlendNode", "Blend node", "UI\\Blend_Node.ico", K::Node, 0, {100, 102, 103, 1800}, &g_BlendNodeStream,
     Make<ZnxBlendNode>},
    {1794, "ZnxColorNode", "Color node", "UI\\Color_Node.ico", K::Node, 0, {100, 102, 103, 1794}, &g_ColorNodeStream,
     Make<ZnxColorNode>},
    {1815, "ZnxEditOrthographicCamera", "Edit Orthographic camera", "UI\\Orthographic_EditCamera.ico", K::Node, 1,
     {100, 102, 103, 115, 1815}, &g_EditOrthographicCameraStream, MakeWithId<ZnxOrthographicCamera>},
    {1814, "ZnxEditPerspectiveCamera", "Edit Perspective camera", "UI\\Perspective_EditCamera.ico", K::Node, 1,
     {100, 102, 103, 115, 1814}, &g_EditPerspectiveCameraStream, MakeWithId<ZnxPerspectiveCamera>},
    {1851, "ZnxMaskNode", "Mask node", "UI\\Mask_Node.ico", K::Node, 0, {100, 102, 103, 1851}, &g_MaskNodeStream,
     Make<ZnxMaskNode>},
    {1793, "ZnxOrthographicCamera", "Orthographic camera", "UI\\Orthographic_Camera.ico", K::Node, 0,
     {100, 102, 103, 115, 1793}, &g_OrthographicCameraStream, MakeWithId<ZnxOrthographicCamera>},
    {1792, "ZnxPerspectiveCamera", "Perspective camera", "UI\\Perspective_Camera.ico", K::Node, 0,
     {100, 102, 103, 115, 1792}, &g_PerspectiveCameraStream, MakeWithId<ZnxPerspectiveCamera>},
    {1813, "ZnxRenderCamera", "Render camera", "UI\\Render_Camera.ico", K::Node, 1, {100, 102, 103, 115, 1813},
     &g_RenderCameraStream, Make<ZnxRenderCamera>},
    {1803, "ZnxShaderNode", "Shader node", "UI\\Shader_Node.ico", K::Node, 0, {100, 102, 103, 1803},
     &g_ShaderNodeStream, Make<ZnxShaderNode>},
    {1830, "ZnxSoundNode", "Sound node", "UI\\Sound_Node.ico", K::Node, 0, {100, 102, 103, 1830}, &g_SoundNodeStream,
     Make<ZnxSoundNode>},
    {1795, "ZnxTransformNode", "Transform node", "UI\\Transform_Node.ico", K::Node, 0, {100, 102, 103, 1795},
     &g_TransformNodeStream, Make<ZnxTransformNode>},
    {1828, "ZnxRenderContext", "RGB Software render module", "", K::RenderModule, 0, {100, 122, 1828}, nullptr,
     Make<ZnxRenderContext>},
    {1839, "ZnxAlphaRenderContext", "Alpha Software render module", "", K::RenderModule, 0, {100, 122, 1839},
     nullptr, Make<ZnxAlphaRenderContext>},
    {1850, "ZnxRGBARenderContext", "RGBA Software render module", "", K::RenderModule, 0, {100, 122, 1850}, nullptr,
     Make<ZnxRGBARenderContext>},
    {1816, "ZnxTextureShader", "Texture shader", "", K::Shader, 0, {100, 102, 109, 1816}, &g_TextureShaderStream,
     Make<ZnxTextureShader>},
    {1833, "ZnxWireframeShader", "Wireframe shader", "", K::Shader, 0, {100, 102, 109, 1833}, nullptr,
     Make<ZnxWireframeShader>},
    {1831, "ZnxStaticFileSound", "Static file sound", "", K::Sound, 0, {100, 102, 250, 1831}, nullptr,
     Make<ZnxStaticFileSound>},
    {1826, "ZnxCameraTool", "Camera tool", "UI\\Camera_Tool.xpm", K::Tool, 0, {100, 117, 1826}, nullptr, MakeTool},
    {1825, "ZnxComboTool", "Transformation tool", "UI\\Combo_Tool.xpm", K::Tool, 0, {100, 117, 1825}, nullptr,
     MakeTool},
    {1805, "ZnxRotateTool", "Rotate tool", "UI\\Rotate_Tool.xpm", K::Tool, 0, {100, 117, 1805}, nullptr, MakeTool},
    {1806, "ZnxScaleTool", "Scale tool", "UI\\Scale_Tool.xpm", K::Tool, 0, {100, 117, 1806}, nullptr, MakeTool},
    {1820, "ZnxSelectTool", "Object selection tool", "UI\\Select_Tool.xpm", K::Tool, 0, {100, 117, 1820}, nullptr,
     MakeTool},
    {1824, "ZnxSetPivotTool", "Set pivot tool", "UI\\SetPivot_Tool.xpm", K::Tool, 0, {100, 117, 1824}, nullptr,
     MakeTool},
    {1804, "ZnxTranslateTool", "Translate tool", "UI\\Translate_Tool.xpm", K::Tool, 0, {100, 117, 1804}, nullptr,
     MakeTool},
};

// The rows are 1 geometry, 17 interpolators, 1 image, 10 keyframes, 1 scene loader, 11 nodes, 3
// render modules, 2 shaders, 1 sound and 7 tools, which makes 54. Adding or removing a row breaks
// the build until this count is changed.
static_assert(std::size(kClasses) == 54);

// Chooses the entry class from row.kind. Only geometry, node and shader entries receive the row's
// default stream, which stays null for the shader and sound rows that have none. Only node entries
// receive the row's flags.
CEBRepositoryEntry *NewEntry(const ZnxClassRow &row) {
  switch (row.kind) {
  case K::Geometry:
    return new ZnGeometryEntry(row.id, row.className, row.popularName, row.resourceName, row.defaultStream);
  case K::Interpolator:
    return new ZnInterpolatorEntry(row.id, row.className, row.popularName, row.resourceName);
  case K::Image:
    return new ZnImageEntry(row.id, row.className, row.popularName, row.resourceName);
  case K::Keyframe:
    return new ZnKeyframeEntry(row.id, row.className, row.popularName, row.resourceName);
  case K::Node:
    // Node flags are 1 for the two edit cameras and the render camera, and 0 for the other eight
    // node rows.
    return new ZnNodeEntry(row.id, row.className, row.popularName, row.resourceName, row.defaultStream,
                           row.nodeFlags);
  case K::Shader:
    return new ZnShaderEntry(row.id, row.className, row.popularName, row.resourceName, row.defaultStream);
  case K::Sound:
    return new ZnSoundEntry(row.id, row.className, row.popularName, row.resourceName);
  case K::SceneLoader:
    return new ZnxOBJLoaderEntry(row.id, row.className, row.popularName, row.resourceName);
  case K::RenderModule:
    // The format is RGBA only when the id equals ZnxRGBARenderContext::m_ClassId (1850); rows 1828
    // and 1839 both get RGB.
    return new ZnxRenderContextEntry(row.id, row.className, row.popularName, row.resourceName,
                                     row.id == ZnxRGBARenderContext::m_ClassId ? CEBFormat::RGBA() : CEBFormat::RGB());
  case K::Tool:
    return new ZnxToolEntry(row.id, row.className, row.popularName, row.resourceName);
  }
  // Reached only when row.kind matches none of the cases above.
  return nullptr;
}

} // namespace

// The span views the static array directly, so it stays valid for the whole run and keeps
// registration order.
std::span<const ZnxClassRow> ZnxClassTable() { return kClasses; }

// Streams each ancestor id into the new entry in array order, skipping any zero. Rows list base
// ids first and their own id last. For example, the aspect ratio signaler gives 100, 110, 120,
// 1810, 1821, which places it after its plain interpolator's id 1810.
CEBRepositoryEntry *ZnxMakeEntry(const ZnxClassRow &row) {
  CEBRepositoryEntry *entry = NewEntry(row);
  for (const uint32_t ancestor : row.ancestors)
    if (ancestor)
      *entry << ancestor;
  return entry;
}
