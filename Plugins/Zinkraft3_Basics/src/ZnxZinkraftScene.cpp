/*
 * Keeps the root scene's five channels in its record, evaluates them at each update and draws
 * every node through a camera. A read repairs the record from the built-in default record text,
 * then FindChannels caches pointers into the channels' output buffers, which OnUpdate refills and
 * the drawing routines read. Each drawing runs a transform pass, evaluates the drawing order,
 * applies the camera projection and runs a second transform pass; DrawNodes and Pick then set each
 * node's kept colour, blend mode and matrix before it draws. OnReadSorting and OnWriteSorting
 * merge and filter the drawing order's keys when subsets of nodes are read or written.
 */
#include "ZnxZinkraftScene.h"

#include <GL/gl.h>

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "SZnJitter2d.h"
#include "ZnCameraNode.h"
#include "ZnContext.h"
#include "ZnInterpolator.h"
#include "ZnRecord.h"
#include "ZnSelectionMgr.h"
#include "ZnTool.h"
#include "ZnToolMgr.h"
#include "ZnxSortInterpolator.h"
#include "internal/DefaultCamera.h"
#include "pxwDrawState.h"

namespace {

using NodeArray = ZnxZinkraftScene::NodeArray;

// Class ids that Fits requires the aspect ratio channel and the two sample channels to derive
// from.
constexpr uint32_t kAspectRatioClass = 1810;
constexpr uint32_t kJitterClass = 1822;
// Depth-of-field offsets move the eye by a third of a sample step.
constexpr double kEyeScale = 0.33;

// Expands to one sample channel's text: a name and logical id given as string literals, one U8
// input keyed to 1 at frame 0, and one U32 output.
#define ZNX_JITTER_CHANNEL(name, id)                                                                               \
  "ZnxJitterInterpolator {\tName { \"" name "\" }\tLogicalId { " id " }\tInput { \"U8\", 1 }\tOutput { \"U32\", 1 }" \
  "\tData { 1 }\tKeyframeList {ZnKeyframe {\t\t\tInput { \"U8\", 1 }\t\t\tFrame { 0.0 }\t\t\tData { 1 } } } }"

// A new scene: 768 x 576, mid-grey, one sample of antialiasing and depth of
// field, and a drawing order without keys.
const char kSceneRecord[] =
    "Record {"
    "ZnxAspectRatioInterpolatorSignaler {\tName { \"Aspect ratio\" }\tLogicalId { 1799 }\tInput { \"U32\", 2 }"
    "\tOutput { \"F64\", 1 }\tData { 768, 576 }\tKeyframeList {ZnKeyframe {\t\t\tInput { \"U32\", 2 }"
    "\t\t\tFrame { 0.0 }\t\t\tData { 768, 576 } } } }"
    "ZnxColorInterpolator {\tName { \"Background color\" }\tLogicalId { 1796 }\tInput { \"U8\", 3 }"
    "\tOutput { \"F32\", 3 }\tData { 127, 127, 127 }\tKeyframeList {ZnxColorKeyframe {\t\t\tInput { \"U8\", 3 }"
    "\t\t\tFrame { 0.0 }\t\t\tData { 127, 127, 127 } } } }" ZNX_JITTER_CHANNEL("Antialiasing", "2048")
        ZNX_JITTER_CHANNEL("Depth of field", "2049")
    "ZnxSortInterpolator {\tName { \"Sorting\" }\tLogicalId { 2050 }\tInput { \"PTRARRAY\", 1 }"
    "\tOutput { \"PTRARRAY\", 1 }\tKeyframeList {} }"
    "}";

#undef ZNX_JITTER_CHANNEL

// The logical ids that RepairRecord checks, in the order it appends missing channels to the
// record.
constexpr uint32_t kChannelIds[] = {ZnxZinkraftScene::m_AspectRatioId, ZnxZinkraftScene::m_BackgroundId,
                                    ZnxZinkraftScene::m_AntialiasingId, ZnxZinkraftScene::m_DepthOfFieldId,
                                    ZnxZinkraftScene::m_SortingId};

// Reaches the node behind a drawing-order element through its ZnUnknown base, without a runtime
// class check.
ZnNode *AsNode(CEBNameable<CEBFactoryObject> *element) {
  return static_cast<ZnNode *>(static_cast<ZnUnknown *>(element));
}

bool Derives(ZnInterpolator *channel, uint32_t classId) {
  return CEBRepository::IsDerivedFrom(channel->GetClassId(), classId);
}

// Whether the channel is one the scene can read its value from.
bool Fits(ZnInterpolator *channel, uint32_t logicalId) {
  // A channel without an output buffer fails for every id, since the scene reads values straight
  // from that buffer.
  if (!channel || !channel->GetOutputData())
    return false;
  switch (logicalId) {
  // The aspect ratio must have the default record's shape: two U32 inputs to one F64 output.
  case ZnxZinkraftScene::m_AspectRatioId:
    return Derives(channel, kAspectRatioClass) && channel->GetInputType() == CEBData::TypeU32 &&
           channel->GetInputDim() == 2 && channel->GetOutputType() == CEBData::TypeF64 &&
           channel->GetOutputDim() == 1;
  case ZnxZinkraftScene::m_BackgroundId:
    // Any class fits the background if it outputs three F32 components, which Draw passes to the
    // clear colour.
    return channel->GetOutputType() == CEBData::TypeF32 && channel->GetOutputDim() == 3;
  case ZnxZinkraftScene::m_AntialiasingId:
  case ZnxZinkraftScene::m_DepthOfFieldId:
    // The value is the address of a sample table, which only this class
    // makes (its buffer is widened to hold it).
    return Derives(channel, kJitterClass);
  case ZnxZinkraftScene::m_SortingId:
    return dynamic_cast<ZnxSortInterpolator *>(channel) != nullptr;
  }
  // Ids other than the five never fit.
  return false;
}

// Position of the first non-null channel with the logical id, or -1; a later duplicate is never
// found.
int32_t IndexOf(ZnRecord &record, uint32_t logicalId) {
  for (int32_t i = 0; i < record.GetSize(); ++i)
    if (record.GetAt(i) && record.GetAt(i)->GetLogicalId() == logicalId)
      return i;
  return -1;
}

} // namespace

// The camera overlay preference is kept as a pointer into the registry, and only when its value
// there is a bool; while it is null, DrawInteractive draws the overlay.
ZnxZinkraftScene::ZnxZinkraftScene() {
  znx::SceneBuilt();
  CEBRegistry::SetDefaultb("CameraHUD", true);
  if (CEBRegistry::GetType("CameraHud") == CEBData::TypeBOOL)
    m_pCameraHUD = static_cast<const bool *>(CEBRegistry::Get("CameraHud"));
}

ZnxZinkraftScene::~ZnxZinkraftScene() { znx::SceneGone(); }

const char *ZnxZinkraftScene::DefaultRecordText() { return kSceneRecord; }

bool ZnxZinkraftScene::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnSceneNode::OnRead(parser, flags))
    return false;
  // The repair comes before FindChannels so that the cached pointers lead into the channels the
  // record holds afterwards; a failed base read skips both and keeps the old pointers.
  RepairRecord();
  FindChannels();
  return true;
}

void ZnxZinkraftScene::RepairRecord() {
  ZnRecord &record = GetRecord();
  ZnRecord defaults;
  bool defaultsRead = false;
  for (const uint32_t id : kChannelIds) {
    const int32_t index = IndexOf(record, id);
    if (index >= 0 && Fits(record.GetAt(index), id))
      continue;
    // The default text is parsed at most once per read, and only when some channel needs
    // replacing.
    if (!defaultsRead) {
      CEBStringStream stream(kSceneRecord, false);
      CEBNodeParser text(&stream, true, true);
      defaultsRead = true;
      if (!defaults.Read(text, 0))
        CEBLog::Error("[" + GetName() + "] the scene's default record cannot be read");
    }
    // If the defaults could not be read and hold no such channel, the warning is still given and
    // the slot is left as it was.
    ZnInterpolator *made = defaults.Get(id);
    // For example, an aspect ratio channel with an F32 output fails Fits, is named here and is
    // replaced at its own index, so its place in the record is kept.
    CEBLog::Warning("[" + GetName() + "] channel " + static_cast<unsigned long>(id) +
                    (index < 0 ? CEBString(" is missing") : " \"" + record.GetAt(index)->GetName() + "\" is a " +
                                                               record.GetAt(index)->GetClassNameA() +
                                                               " of another shape") +
                    "; made again from the default record");
    if (!made)
      continue;
    // The record takes its own reference, since the local default record is destroyed on return.
    made->AddRef();
    if (index < 0) {
      record.AddLast(made);
    } else {
      // The record's reference to the replaced channel is dropped before its slot is overwritten.
      record.GetAt(index)->Release();
      record.SetAt(index, made);
    }
  }
}

void ZnxZinkraftScene::FindChannels() {
  ZnRecord &record = GetRecord();
  // Each pointer leads into a channel's output buffer, so it sees whatever OnUpdate evaluates
  // there.
  m_pAspectRatio = static_cast<const double *>(record.GetOutputData(m_AspectRatioId));
  m_pBackground = static_cast<const float *>(record.GetOutputData(m_BackgroundId));
  // The sample channels' buffers hold a table's address, so they stay untyped until Jitter reads
  // them.
  m_pAntialiasing = record.GetOutputData(m_AntialiasingId);
  m_pDepthOfField = record.GetOutputData(m_DepthOfFieldId);
  m_pSorting = dynamic_cast<ZnxSortInterpolator *>(record.Get(m_SortingId));
  // Without a sorting channel there is no drawing order, and DrawNodes and Pick draw nothing.
  m_pDrawingOrder = m_pSorting ? m_pSorting->GetOrder() : nullptr;
}

void ZnxZinkraftScene::OnUpdate(float time, uint32_t) {
  // The drawing order is left out here: EvaluateSorting computes it during drawing, at the time
  // stored below.
  for (ZnInterpolator *channel : GetRecord())
    if (channel && channel != m_pSorting)
      channel->EvaluateOutput(time, channel->MakeOutputData());
  m_UpdateTime = time;
}

void ZnxZinkraftScene::Update(float time, uint32_t flags) {
  // By index: an object may join or leave the list while others update.
  const CEBPtrArray<ZnUnknown> &live = *ZnUnknown::GetArray();
  // The size is read again on every step, so an object added during the loop is updated in the
  // same call; null slots are skipped.
  for (int32_t i = 0; i < live.GetSize(); ++i)
    if (ZnUnknown *object = live.GetAt(i))
      object->OnUpdate(time, flags);
}

const SZnJitter2d *ZnxZinkraftScene::Jitter(void *output) const {
  // The buffer holds a pointer to the table; a null buffer, a null table or an empty table all
  // give the one-sample table.
  const SZnJitter2d *table = output ? *static_cast<const SZnJitter2d *const *>(output) : nullptr;
  // Not evaluated yet: one sample.
  return table && table->count > 0 ? table : &g_Jitter1;
}

void ZnxZinkraftScene::CaptureState() {
  pxwGetBlendMode(GetLocalBlendMode());
  glGetFloatv(GL_CURRENT_COLOR, GetLocalColor());
  glGetDoublev(GL_MODELVIEW_MATRIX, *GetLocalMatrix());
}

// The scene's kept state is taken after its own transform and before its children's.
void ZnxZinkraftScene::TransformPass(uint32_t flags) {
  OnTransform(flags);
  CaptureState();
  TransformChildren(flags);
}

void ZnxZinkraftScene::EvaluateSorting() {
  if (!m_pSorting)
    return;
  // Evaluated at the last update time, so every pass of a frame sorts for the same time; the order
  // pointer is fetched again afterwards.
  m_pSorting->EvaluateOutput(m_UpdateTime, m_pSorting->MakeOutputData());
  m_pDrawingOrder = m_pSorting->GetOrder();
}

void ZnxZinkraftScene::DrawNodes(uint32_t drawFlags) {
  if (!m_pDrawingOrder)
    return;
  // Each node draws with the colour, blend mode and matrix its last transform pass left it, not
  // whatever the previous node set.
  for (CEBNameable<CEBFactoryObject> *element : *m_pDrawingOrder) {
    if (!element)
      continue;
    ZnNode *node = AsNode(element);
    pxwColor4fv(node->GetLocalColor());
    pxwSetBlendMode(*node->GetLocalBlendMode());
    glLoadMatrixd(*node->GetLocalMatrix());
    node->OnDraw(drawFlags);
  }
}

namespace {

void LoadIdentities() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

} // namespace

void ZnxZinkraftScene::Draw(ZnCameraNode *camera, uint32_t flags) {
  // With 0x10, every node's state is set up under the camera before the picking or drawing below
  // uses it.
  if (flags & 0x10) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    // Picking passes no camera: the view is the one set up before.
    if (camera)
      camera->ApplyProjection(0, 0, 0, 0, 0);
    TransformPass(63);
  }
  // Picking returns before any blending, smoothing or clearing is set.
  if (flags & 0x2) {
    Pick();
    glFinish();
    return;
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  // Without a background channel the clear colour stays as it was.
  if (m_pBackground)
    pxwClearColor(m_pBackground[0], m_pBackground[1], m_pBackground[2], 1.0f);
  pxwColor4f(1, 1, 1, 1);
  // 0x4 wins over 0x1; with neither, only the state above is set and nothing is drawn.
  if (flags & 0x4)
    DrawAccumulated(camera);
  else if (flags & 0x1)
    DrawInteractive(camera, flags);
  glDisable(GL_BLEND);
  glFinish();
}

void ZnxZinkraftScene::DrawAccumulated(ZnCameraNode *camera) {
  const SZnJitter2d *antialias = Jitter(m_pAntialiasing);
  const SZnJitter2d *depth = Jitter(m_pDepthOfField);
  GLint accumulationBits = 0;
  glGetIntegerv(GL_ACCUM_RED_BITS, &accumulationBits);
  // A surface without accumulation bits takes one pass with no offsets; the warning is given once
  // per scene.
  const bool accumulate = accumulationBits > 0;
  if (!accumulate && !m_WarnedNoAccumulation) {
    m_WarnedNoAccumulation = true;
    CEBLog::Warning("[" + GetName() + "] the drawing surface has no accumulation buffer: frames are drawn " +
                    "in one pass, without antialiasing or depth of field");
  }
  const uint32_t aCount = accumulate ? antialias->count : 1;
  const uint32_t dCount = accumulate ? depth->count : 1;
  // With 4 antialiasing and 3 depth-of-field samples there are 12 passes, each added at weight
  // 1/12, and GL_RETURN at factor 1 puts back their average.
  const float weight = 1.0f / float(aCount * dCount);
  // Without depth of field the passes differ in the projection's pixel
  // offset only, which no node's drawing state depends on: the states that
  // the first pass keeps and its drawing order serve every pass.
  const bool samePlacement = dCount == 1;
  if (accumulate)
    glClear(GL_ACCUM_BUFFER_BIT);
  for (uint32_t i = 0; i < aCount; ++i)
    for (uint32_t j = 0; j < dCount; ++j) {
      glClear(GL_COLOR_BUFFER_BIT);
      LoadIdentities();
      // With depth of field every pass transforms again; otherwise only the first does, so 4
      // antialiasing samples give one transform and four draws.
      const bool transform = !samePlacement || i == 0;
      if (transform) {
        // The drawing order is computed between the two transform passes, before the camera's
        // projection is applied.
        TransformPass(36);
        EvaluateSorting();
      }
      if (camera) {
        // Sample i offsets the pixel and sample j the eye, the latter scaled by kEyeScale.
        if (accumulate)
          camera->ApplyProjection(antialias->x[i], antialias->y[i], depth->x[j] * kEyeScale,
                                  depth->y[j] * kEyeScale, 0);
        else
          camera->ApplyProjection(0, 0, 0, 0, 0);
      }
      if (transform)
        TransformPass(63);
      DrawNodes(4);
      if (accumulate)
        glAccum(GL_ACCUM, weight);
    }
  if (accumulate)
    glAccum(GL_RETURN, 1.0f);
}

void ZnxZinkraftScene::DrawInteractive(ZnCameraNode *camera, uint32_t flags) {
  // The same sequence as one accumulated pass without offsets, followed by the interactive
  // overlays.
  glClear(GL_COLOR_BUFFER_BIT);
  LoadIdentities();
  TransformPass(36);
  EvaluateSorting();
  if (camera)
    camera->ApplyProjection(0, 0, 0, 0, 0);
  TransformPass(63);
  DrawNodes(1);

  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  // Selected nodes are drawn again in red at their kept matrices; the push and pop restore the
  // colour afterwards.
  pxwPushColor();
  glColor3f(1, 0, 0);
  for (ZnNode *node : *selection->GetMultipleNodes()) {
    if (!node)
      continue;
    glLoadMatrixd(*node->GetLocalMatrix());
    node->OnDraw(8);
  }
  pxwPopColor();
  // The camera draws itself unless the preference exists and is false.
  if (camera && (!m_pCameraHUD || *m_pCameraHUD))
    camera->OnDraw(32);
  if (ZnTool *tool = selection->GetSingleTool())
    tool->OnDraw(0);
  OnPostDrawEmitSignal(camera, flags);
}

void ZnxZinkraftScene::Pick() {
  if (!m_pDrawingOrder)
    return;
  ZnToolMgr *tools = ZnContext::GetToolMgr();
  // Only nodes in the drawing order can be picked; each draws at its kept matrix under its own
  // name, with no colour or blend state set.
  for (CEBNameable<CEBFactoryObject> *element : *m_pDrawingOrder) {
    if (!element)
      continue;
    ZnNode *node = AsNode(element);
    // OpenGL names hold 32 bits: the tool manager numbers the objects drawn.
    glPushName(tools->GetPickName(node));
    glLoadMatrixd(*node->GetLocalMatrix());
    node->OnDraw(2);
    glPopName();
  }
}

// The read never fails: an object of another class, a first key without an array or a scene
// without a sorting channel leaves the order untouched.
bool ZnxZinkraftScene::OnReadSorting(CEBNodeParser &parser, uint32_t) {
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(ZnxSortInterpolator::m_ClassId,
                                                                               &parser, 0));
  auto *incoming = dynamic_cast<ZnxSortInterpolator *>(object);
  if (!incoming) {
    if (object)
      object->Release();
    return true;
  }
  ZnKeyframe *first = incoming->GetKeyframeList()->GetHead();
  // The nodes listed in the incoming first key are the ones the merge moves.
  NodeArray *covered = ZnxSortInterpolator::GetArray(first);
  if (!covered || !m_pSorting) {
    incoming->Release();
    return true;
  }
  // Each incoming key time first gets a key in this scene's order, so the merge below reaches
  // those times too.
  for (ZnKeyframeItem *item = incoming->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem()) {
    const float time = item->GetO()->GetFrame();
    if (m_pSorting->Exists(time))
      continue;
    if (ZnKeyframe *key = m_pSorting->NewE(time, time))
      if (!m_pSorting->Add(key))
        key->Release();
  }
  NodeArray order;
  for (ZnKeyframeItem *item = m_pSorting->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem()) {
    NodeArray *array = ZnxSortInterpolator::GetArray(item->GetO());
    if (!array)
      continue;
    // Every copy of a covered node is removed, not only the first.
    for (CEBNameable<CEBFactoryObject> *element : *covered)
      while (array->RemoveFirst(element)) {
      }
    // For example, a key [A, B, C] with B and D covered and an incoming order of [D, B] at that
    // frame becomes [A, C, D, B].
    incoming->EvaluateOutput(item->GetO()->GetFrame(), &order);
    for (CEBNameable<CEBFactoryObject> *element : order)
      array->AddLast(element);
  }
  incoming->Release();
  return true;
}

bool ZnxZinkraftScene::OnWriteSorting(CEBNodeParser &parser, CEBPtrArray<ZnNode> *nodes, uint32_t) {
  ZnInterpolator *channel = GetRecord().Get(m_SortingId);
  // A clone is filtered, so writing leaves the scene's own order unchanged.
  CEBFactoryObject *clone = channel ? channel->Clone() : nullptr;
  auto *copy = dynamic_cast<ZnxSortInterpolator *>(clone);
  if (!copy) {
    if (clone)
      clone->Release();
    return true;
  }
  for (ZnKeyframeItem *item = copy->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem()) {
    NodeArray *array = ZnxSortInterpolator::GetArray(item->GetO());
    if (!array)
      continue;
    for (int32_t i = 0; i < array->GetSize(); ++i) {
      CEBNameable<CEBFactoryObject> *element = array->GetAt(i);
      // A null node list empties every key; i steps back because RemoveAt shifts the later
      // elements down.
      if (!nodes || !element || nodes->FindFirst(AsNode(element)) < 0) {
        array->RemoveAt(i);
        --i;
      }
    }
  }
  copy->OnWrite(parser, 0);
  copy->Release();
  // Without a sorting channel nothing is written, and success is still reported.
  return true;
}
