/*
 * Checks that the plug-in registers its classes exactly as kTable describes, and that those
 * classes can be built and read. The first test finds the entry for id 1817 in the repository's
 * list and compares each entry from there against each row, in order: id, both names, icon, entry
 * kind, node flags, ancestor chain and factory. Other tests check the derived-from lookups and
 * creation through the repository. They also read each class's default stream into a record to
 * check the names, logical ids and interpolator classes of its channels. The last test evaluates
 * the perspective camera's defaults.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BasicsKit.h"
#include "CEBRegistry.h"
#include "ZnKernel.h"

namespace {

using basics::Made;

// Each value names the repository entry subclass that a row's entry must be; IsKind turns it into
// a dynamic_cast.
enum class Kind { Geometry, Interp, Image, Key, Node, Shader, Sound, Loader, Module, Tool };

// One expected registration, compared field by field with the entry at the same offset from the
// first plug-in entry.
struct Row {
  uint32_t id;
  const char *className;
  const char *popularName;
  const char *icon;
  Kind kind;
  // Checked only for Node rows; in the table only the two edit cameras and the render camera carry
  // 1.
  uint32_t flags;
  // The full chain of class ids from the root, 100, down to the class itself, so the last element
  // always repeats id.
  std::vector<uint32_t> ancestors;
  // Compared with whether Made yields an object, for every row except the Interp and Key ones.
  bool made; // the class has a body in the plug-in yet
};

// The table as users of the plug-in see it, in registration order.
const std::vector<Row> kTable = {
    {1817, "ZnxMeshGeometry", "Mesh geometry", "", Kind::Geometry, 0, {100, 102, 108, 1817}, true},
    {1810, "ZnxAspectRatioInterpolator", "Aspect ratio interpolator", "", Kind::Interp, 0, {100, 110, 120, 1810}, true},
    {1821, "ZnxAspectRatioInterpolatorSignaler", "Aspect ratio interpolator signaler", "", Kind::Interp, 0,
     {100, 110, 120, 1810, 1821}, true},
    {1888, "ZnxBasicF32Interpolator", "Basic float interpolator", "", Kind::Interp, 0, {100, 110, 121, 1808, 1888}, true},
    {1889, "ZnxBasicF64Interpolator", "Basic double interpolator", "", Kind::Interp, 0, {100, 110, 121, 1808, 1889}, true},
    {1823, "ZnxBlendModeInterpolator", "Blend mode interpolator", "", Kind::Interp, 0, {100, 110, 121, 1823}, true},
    {1891, "ZnxColorInterpolator", "Color interpolator", "", Kind::Interp, 0, {100, 110, 121, 1808, 1891}, true},
    {1812, "ZnxConstantInterpolator", "Constant interpolator", "", Kind::Interp, 0, {100, 110, 121, 1812}, true},
    {1890, "ZnxDeg2RadInterpolator", "Degrees to radians interpolator", "", Kind::Interp, 0, {100, 110, 121, 1808, 1890},
     true},
    {1892, "ZnxFOVInterpolator", "FOV interpolator", "", Kind::Interp, 0, {100, 110, 121, 1808, 1892}, true},
    {1822, "ZnxJitterInterpolator", "Jitter interpolator", "", Kind::Interp, 0, {100, 110, 120, 1822}, true},
    {1832, "ZnxLinearInterpolator", "Linear interpolator", "", Kind::Interp, 0, {100, 110, 121, 1832}, true},
    {1893, "ZnxSPosInterpolator", "Strict positive interpolator", "", Kind::Interp, 0, {100, 110, 121, 1808, 1893}, true},
    {1811, "ZnxStaticInterpolator", "Static interpolator", "", Kind::Interp, 0, {100, 110, 120, 1811}, true},
    {1819, "ZnxStaticInterpolatorSignaler", "Static interpolator signaler", "", Kind::Interp, 0,
     {100, 110, 120, 1811, 1819}, true},
    {1894, "ZnxStaticDeg2RadInterpolator", "Static degrees to radians interpolator", "", Kind::Interp, 0,
     {100, 110, 120, 1894}, true},
    {1895, "ZnxStaticFOVInterpolator", "Static FOV interpolator", "", Kind::Interp, 0, {100, 110, 120, 1895}, true},
    {1896, "ZnxStaticSPosInterpolator", "Static strict positive interpolator", "", Kind::Interp, 0, {100, 110, 120, 1896},
     true},
    {1818, "ZnxStaticFileImage", "Static file image", "", Kind::Image, 0, {100, 102, 119, 1818}, true},
    {112, "ZnKeyframe", "Keyframe", "", Kind::Key, 0, {100, 112}, true},
    {1920, "ZnxBasicF32Keyframe", "Basic float keyframe", "", Kind::Key, 0, {100, 112, 1920}, true},
    {1921, "ZnxBasicF64Keyframe", "Basic double keyframe", "", Kind::Key, 0, {100, 112, 1921}, true},
    {1923, "ZnxColorKeyframe", "Color keyframe", "", Kind::Key, 0, {100, 112, 1923}, true},
    {1922, "ZnxDeg2RadKeyframe", "Deg2rad keyframe", "", Kind::Key, 0, {100, 112, 1922}, true},
    {1924, "ZnxFOVKeyframe", "FOV keyframe", "", Kind::Key, 0, {100, 112, 1924}, true},
    {1925, "ZnxSPosKeyframe", "SPos keyframe", "", Kind::Key, 0, {100, 112, 1925}, true},
    {1926, "ZnxStaticDeg2RadKeyframe", "Static deg2rad keyframe", "", Kind::Key, 0, {100, 112, 1926}, true},
    {1927, "ZnxStaticFOVKeyframe", "Static FOV keyframe", "", Kind::Key, 0, {100, 112, 1927}, true},
    {1928, "ZnxStaticSPosKeyframe", "Static SPos keyframe", "", Kind::Key, 0, {100, 112, 1928}, true},
    {1834, "ZnxOBJLoader", "OBJ", "", Kind::Loader, 0, {100, 251, 1834}, true},
    {1800, "ZnxBlendNode", "Blend node", "UI\\Blend_Node.ico", Kind::Node, 0, {100, 102, 103, 1800}, true},
    {1794, "ZnxColorNode", "Color node", "UI\\Color_Node.ico", Kind::Node, 0, {100, 102, 103, 1794}, true},
    {1815, "ZnxEditOrthographicCamera", "Edit Orthographic camera", "UI\\Orthographic_EditCamera.ico", Kind::Node, 1,
     {100, 102, 103, 115, 1815}, true},
    {1814, "ZnxEditPerspectiveCamera", "Edit Perspective camera", "UI\\Perspective_EditCamera.ico", Kind::Node, 1,
     {100, 102, 103, 115, 1814}, true},
    {1851, "ZnxMaskNode", "Mask node", "UI\\Mask_Node.ico", Kind::Node, 0, {100, 102, 103, 1851}, true},
    {1793, "ZnxOrthographicCamera", "Orthographic camera", "UI\\Orthographic_Camera.ico", Kind::Node, 0,
     {100, 102, 103, 115, 1793}, true},
    {1792, "ZnxPerspectiveCamera", "Perspective camera", "UI\\Perspective_Camera.ico", Kind::Node, 0,
     {100, 102, 103, 115, 1792}, true},
    {1813, "ZnxRenderCamera", "Render camera", "UI\\Render_Camera.ico", Kind::Node, 1, {100, 102, 103, 115, 1813}, true},
    {1803, "ZnxShaderNode", "Shader node", "UI\\Shader_Node.ico", Kind::Node, 0, {100, 102, 103, 1803}, true},
    {1830, "ZnxSoundNode", "Sound node", "UI\\Sound_Node.ico", Kind::Node, 0, {100, 102, 103, 1830}, true},
    {1795, "ZnxTransformNode", "Transform node", "UI\\Transform_Node.ico", Kind::Node, 0, {100, 102, 103, 1795}, true},
    {1828, "ZnxRenderContext", "RGB Software render module", "", Kind::Module, 0, {100, 122, 1828}, true},
    {1839, "ZnxAlphaRenderContext", "Alpha Software render module", "", Kind::Module, 0, {100, 122, 1839}, true},
    {1850, "ZnxRGBARenderContext", "RGBA Software render module", "", Kind::Module, 0, {100, 122, 1850}, true},
    {1816, "ZnxTextureShader", "Texture shader", "", Kind::Shader, 0, {100, 102, 109, 1816}, true},
    {1833, "ZnxWireframeShader", "Wireframe shader", "", Kind::Shader, 0, {100, 102, 109, 1833}, true},
    {1831, "ZnxStaticFileSound", "Static file sound", "", Kind::Sound, 0, {100, 102, 250, 1831}, true},
    {1826, "ZnxCameraTool", "Camera tool", "UI\\Camera_Tool.xpm", Kind::Tool, 0, {100, 117, 1826}, true},
    {1825, "ZnxComboTool", "Transformation tool", "UI\\Combo_Tool.xpm", Kind::Tool, 0, {100, 117, 1825}, true},
    {1805, "ZnxRotateTool", "Rotate tool", "UI\\Rotate_Tool.xpm", Kind::Tool, 0, {100, 117, 1805}, true},
    {1806, "ZnxScaleTool", "Scale tool", "UI\\Scale_Tool.xpm", Kind::Tool, 0, {100, 117, 1806}, true},
    {1820, "ZnxSelectTool", "Object selection tool", "UI\\Select_Tool.xpm", Kind::Tool, 0, {100, 117, 1820}, true},
    {1824, "ZnxSetPivotTool", "Set pivot tool", "UI\\SetPivot_Tool.xpm", Kind::Tool, 0, {100, 117, 1824}, true},
    {1804, "ZnxTranslateTool", "Translate tool", "UI\\Translate_Tool.xpm", Kind::Tool, 0, {100, 117, 1804}, true},
};

// A null result from dynamic_cast converts to false, so a wrong entry type gives false rather than
// failing here.
bool IsKind(CEBRepositoryEntry *entry, Kind kind) {
  switch (kind) {
  case Kind::Geometry: return dynamic_cast<ZnGeometryEntry *>(entry);
  case Kind::Interp: return dynamic_cast<ZnInterpolatorEntry *>(entry);
  case Kind::Image: return dynamic_cast<ZnImageEntry *>(entry);
  case Kind::Key: return dynamic_cast<ZnKeyframeEntry *>(entry);
  case Kind::Node: return dynamic_cast<ZnNodeEntry *>(entry);
  case Kind::Shader: return dynamic_cast<ZnShaderEntry *>(entry);
  case Kind::Sound: return dynamic_cast<ZnSoundEntry *>(entry);
  case Kind::Loader: return dynamic_cast<ZnSceneLoaderEntry *>(entry);
  case Kind::Module: return dynamic_cast<ZnRenderContextEntry *>(entry);
  case Kind::Tool: return dynamic_cast<ZnToolEntry *>(entry);
  }
  // Reached only for a value outside the listed enumerators.
  return false;
}

// Takes the array from the caller and deletes it after copying the ids, so the pointer must not be
// used afterwards; the ids keep the array's order.
std::vector<uint32_t> Ids(CEBPtrArray<CEBRepositoryEntry> *entries) {
  std::vector<uint32_t> ids;
  for (CEBRepositoryEntry *entry : *entries)
    ids.push_back(entry->GetClassId());
  delete entries;
  return ids;
}

TEST(Registration, TheWholeTableInOrderWithNamesIconsKindsFlagsAndAncestors) {
  // The plug-in's entries follow the kernel's own, in table order.
  CEBPtrArray<CEBRepositoryEntry> *all = CEBRepository::GetEntries();
  // Stays -1 when 1817 is absent. The loop does not stop at a match, so if 1817 appears twice the
  // last index wins.
  int32_t start = -1;
  for (int32_t i = 0; i < all->GetSize(); ++i)
    if ((*all)[i]->GetClassId() == 1817)
      start = i;
  ASSERT_GE(start, 0);
  // Keeps start + i inside the list for all 54 rows; for example, with 90 entries and start 40
  // only 50 remain, so the test stops here instead of indexing past the end.
  ASSERT_GE(std::size_t(all->GetSize() - start), kTable.size());
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    const Row &row = kTable[i];
    // Entries are taken consecutively, so any entry registered between two plug-in classes shifts
    // every later comparison by one.
    CEBRepositoryEntry *entry = (*all)[start + int32_t(i)];
    // Tags each failure below with the row's class name.
    SCOPED_TRACE(row.className);
    EXPECT_EQ(entry->GetClassId(), row.id);
    EXPECT_EQ(entry->GetClassNameA(), CEBString(row.className));
    EXPECT_EQ(entry->GetPopularName(), CEBString(row.popularName));
    EXPECT_EQ(entry->GetResourceName(), CEBString(row.icon));
    EXPECT_TRUE(IsKind(entry, row.kind));
    // In the table only the two edit cameras and the render camera expect flag 1; all other nodes
    // expect 0.
    if (row.kind == Kind::Node)
      EXPECT_EQ(static_cast<ZnNodeEntry *>(entry)->GetFlags(), row.flags);
    // Copied into a std::vector so the whole chain is compared at once, length and order included.
    const CEBArray<uint32_t> *ancestors = entry->GetAncestors();
    EXPECT_EQ(std::vector<uint32_t>(ancestors->begin(), ancestors->end()), row.ancestors);
    EXPECT_NE(entry->GetFactory(), nullptr);
  }
}

TEST(Registration, TheBasicFamilyAndTheKeyframes) {
  // Exact equality, so both registration order and the absence of other classes matter. These are
  // the six rows whose ancestors include 1808, while 1808 itself has no row.
  EXPECT_EQ(Ids(CEBRepository::GetEntriesDerivedFrom(1808)),
            (std::vector<uint32_t>{1888, 1889, 1891, 1890, 1892, 1893}));
  // Keyframes are checked by membership only, so order and extra classes do not matter; 112 is
  // listed as well, so the lookup must include the class itself.
  const std::vector<uint32_t> keys = Ids(CEBRepository::GetEntriesDerivedFrom(112));
  for (uint32_t id : {112u, 1920u, 1921u, 1922u, 1923u, 1924u, 1925u, 1926u, 1927u, 1928u})
    EXPECT_NE(std::find(keys.begin(), keys.end(), id), keys.end()) << id;
}

TEST(Registration, EveryBuiltClassIsMadeWithItsOwnIdAndNothingElseIs) {
  // None of these ids may be creatable; 1808 appears in the table only as an ancestor.
  for (uint32_t id : {1808u, 1809u, 1929u, 0u})
    EXPECT_EQ(CEBRepository::CreateInstance(id, nullptr, 0), nullptr) << id;
  for (const Row &row : kTable) {
    if (row.kind == Kind::Interp || row.kind == Kind::Key)
      continue; // they need a text to read
    // Created through the repository by the row's id; its truth value is compared with row.made.
    Made<CEBFactoryObject> object(row.id);
    EXPECT_EQ(bool(object), row.made) << row.className;
    if (!object)
      continue;
    // The factory must build the class that was asked for, not one of its ancestors.
    EXPECT_EQ(object->GetClassId(), row.id);
    if (row.kind == Kind::Tool)
      continue; // tools carry no record
    // Made without a parser: the channels of the default record, evaluated.
    // Render modules and the loader are plain factory objects; nodes all have channels.
    auto *unknown = dynamic_cast<ZnUnknown *>(object.get());
    if (row.kind == Kind::Module || row.kind == Kind::Loader)
      continue;
    // An ASSERT: the first class that is not a ZnUnknown ends the whole test.
    ASSERT_NE(unknown, nullptr) << row.className;
    // Only nodes must have channels; the mesh geometry, for one, has an empty default record.
    if (row.kind == Kind::Node)
      EXPECT_GT(unknown->GetRecord().GetSize(), 0) << row.className;
    // Every channel of the default record must have produced output when the object was made.
    for (ZnInterpolator *channel : unknown->GetRecord())
      EXPECT_NE(channel->GetOutputData(), nullptr) << row.className;
  }
}

// The expected default record of one class; channels (name and logical id) and classes
// (interpolator class name) are parallel, matched by index.
struct DefaultChannels {
  uint32_t classId;
  std::vector<std::pair<const char *, uint32_t>> channels;
  std::vector<const char *> classes;
};

// Shared by all four camera classes, in record order.
const std::vector<const char *> kCameraChannelNames = {"Aspect ratio", "Clipping planes", "Field of view",
                                                        "Focus",        "Translation",     "Rotation"};

TEST(Registration, DefaultRecordsHoldTheChannelsOfTheirClasses) {
  // Pairs the six names with the six logical ids by index and leaves classId 0 for the caller to
  // set; classes must therefore hold six names.
  auto camera = [](std::vector<const char *> classes) {
    std::vector<std::pair<const char *, uint32_t>> channels;
    const uint32_t ids[] = {1799, 1801, 1800, 1802, 1792, 1793};
    for (std::size_t i = 0; i < 6; ++i)
      channels.emplace_back(kCameraChannelNames[i], ids[i]);
    return DefaultChannels{0, channels, classes};
  };
  // Plain cameras use animatable interpolators for field of view, focus, translation and rotation;
  // the edit cameras use static ones.
  DefaultChannels plain = camera({"ZnxAspectRatioInterpolator", "ZnxStaticInterpolator", "ZnxFOVInterpolator",
                                  "ZnxSPosInterpolator", "ZnxBasicF64Interpolator", "ZnxBasicF64Interpolator"});
  DefaultChannels editPerspective =
      camera({"ZnxAspectRatioInterpolator", "ZnxStaticInterpolator", "ZnxStaticFOVInterpolator",
              "ZnxStaticSPosInterpolator", "ZnxStaticInterpolator", "ZnxStaticInterpolator"});
  DefaultChannels editOrthographic =
      camera({"ZnxAspectRatioInterpolator", "ZnxStaticInterpolator", "ZnxStaticDeg2RadInterpolator",
              "ZnxStaticSPosInterpolator", "ZnxStaticInterpolator", "ZnxStaticInterpolator"});
  // The mesh geometry (1817) expects an empty record.
  std::vector<DefaultChannels> cases = {
      {1817, {}, {}},
      {1795,
       {{"Translation", 1792}, {"Rotation", 1793}, {"Scale", 1794}},
       {"ZnxBasicF64Interpolator", "ZnxBasicF64Interpolator", "ZnxBasicF64Interpolator"}},
      {1794, {{"RGB", 1796}, {"Alpha", 1797}}, {"ZnxColorInterpolator", "ZnxColorInterpolator"}},
      {1800, {{"Blend mode", 1809}}, {"ZnxBlendModeInterpolator"}},
      {1851, {{"Mask mode", 1829}}, {"ZnxStaticInterpolator"}},
      {1813, {{"Render camera", 1803}}, {"ZnxConstantInterpolator"}},
      {1803, {{"Shader", 1798}, {"Geometry", 1807}}, {"ZnxConstantInterpolator", "ZnxConstantInterpolator"}},
      {1830, {{"Sound", 1813}}, {"ZnxStaticInterpolator"}},
      {1816, {{"Pivot point", 1810}, {"Image", 1805}}, {"ZnxStaticInterpolator", "ZnxStaticInterpolatorSignaler"}},
  };
  // The same expectations serve both plain cameras; classId is set before each push_back because
  // push_back stores a copy.
  for (uint32_t id : {1792u, 1793u}) {
    plain.classId = id;
    cases.push_back(plain);
  }
  editPerspective.classId = 1814;
  editOrthographic.classId = 1815;
  cases.push_back(editPerspective);
  cases.push_back(editOrthographic);

  for (const DefaultChannels &c : cases) {
    SCOPED_TRACE(c.classId);
    CEBRepositoryEntry *entry = CEBRepository::GetEntry(c.classId);
    ASSERT_NE(entry, nullptr);
    // Any log message written while the default stream is read fails the test below.
    zntest::LogCapture log;
    ZnRecord record;
    CEBNodeParser parser(entry->GetDefaultStream(), true, true);
    // A failed read stops this case before the size check.
    ASSERT_TRUE(record.Read(parser, 0));
    EXPECT_EQ(log.count(), 0) << log.all();
    // An ASSERT, so the loop below never indexes past the record.
    ASSERT_EQ(record.GetSize(), int32_t(c.channels.size()));
    for (std::size_t i = 0; i < c.channels.size(); ++i) {
      ZnInterpolator *channel = record[int32_t(i)];
      EXPECT_EQ(channel->GetName(), CEBString(c.channels[i].first));
      EXPECT_EQ(channel->GetLogicalId(), c.channels[i].second);
      EXPECT_EQ(channel->GetClassNameA(), CEBString(c.classes[i]));
    }
  }
}

// The perspective camera's default record, once evaluated, must hold the default camera's values.
TEST(Registration, CameraDefaultsComeOutAsTheDefaultCamera) {
  CEBRepositoryEntry *entry = CEBRepository::GetEntry(1792);
  ASSERT_NE(entry, nullptr);
  ZnRecord record;
  CEBNodeParser parser(entry->GetDefaultStream(), true, true);
  ASSERT_TRUE(record.Read(parser, 0));
  // Must run before GetOutputData is read; the value lambda only reads what this call computed.
  record.SetOutputDataE(0);
  // Treats each channel's output as an array of doubles and returns element i.
  auto value = [&](uint32_t id, int i) { return static_cast<double *>(record.GetOutputData(id))[i]; };
  // Aspect ratio of a 768 x 576 frame, about 1.3333.
  EXPECT_DOUBLE_EQ(value(1799, 0), 768.0 / 576.0);
  // The two clipping-plane values are 0.01 and 40.
  EXPECT_DOUBLE_EQ(value(1801, 0), 0.01);
  EXPECT_DOUBLE_EQ(value(1801, 1), 40.0);
  // The field of view channel holds 40 degrees converted to radians: 40 × π/180 ≈ 0.6981.
  EXPECT_DOUBLE_EQ(value(1800, 0), 40.0 * 0.017453292519943295);
  EXPECT_DOUBLE_EQ(value(1802, 0), 1.0);
  // Element 2 of translation is 5 and element 1 of rotation is 0.
  EXPECT_DOUBLE_EQ(value(1792, 2), 5.0);
  EXPECT_DOUBLE_EQ(value(1793, 1), 0.0);
}

} // namespace
