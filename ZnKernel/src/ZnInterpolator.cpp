/*
 * Keeps a time-ordered list of keyframes for one channel, whose input and output values each have
 * a type and a count set by SetShape, and edits that list through single keys, frame ranges,
 * copies and rescaling. Every insertion goes through BaseAdd and every removal through BaseRemove.
 * These keep the list sorted by frame and a lookup cursor that is trusted only while the list
 * version is unchanged. Public edits call the OnAdd, OnChanged and OnRemove hooks, which are empty
 * here, with the first and last item they touch. OnRead and OnWrite carry the name, logical id,
 * shapes, default input and key list as node text, with key frames stored relative to the range
 * start. Channels whose input or output type is an object type are listed, so that ForgetObject
 * can null their pointers to an object that goes away.
 */
#include "ZnInterpolator.h"

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "ZnContext.h"
#include "ZnTimeMgr.h"
#include "internal/ZnLiveLists.h"

#include <cmath>
#include <string>
#include <typeinfo>

namespace {

// Type ids at or above this value are object-pointer types. ForgetInValue, SetShape, ForgetIn and
// GetReferences all split on it.
constexpr uint32_t g_ObjectTypes = CEBData::m_FirstObjectType;

// Points every element of an object-pointer value that holds object at null.
bool ForgetInValue(void *value, uint32_t type, uint32_t count, const CEBFactoryObject *object) {
  // The value is read as count object pointers only for an object type. For count 3 holding {A, B,
  // A}, forgetting A leaves {null, B, null} and returns true.
  if (!value || type < g_ObjectTypes)
    return false;
  bool forgot = false;
  auto *objects = static_cast<CEBFactoryObject **>(value);
  for (uint32_t i = 0; i < count; ++i)
    if (objects[i] == object) {
      objects[i] = nullptr;
      forgot = true;
    }
  return forgot;
}

// The count is not used. A null value is skipped, so callers may pass a buffer that was never
// made.
void FreeValue(uint32_t type, uint32_t, void *value) {
  if (!value)
    return;
  CEBData::DeleteData(type, value);
}

} // namespace

ZnInterpolator::ZnInterpolator() = default;

// The channel is unlisted first, so ForgetObject no longer reaches it. ClearAll then releases the
// keys. Inside a destructor, virtual calls resolve to this class's own empty hooks.
ZnInterpolator::~ZnInterpolator() {
  ListAsObjectChannel(false);
  ClearAll();
  FreeBuffers();
  // Listeners of the channel's own event are the channel's to delete.
  OnEvaluateOutputSignalArray.DeleteAll();
}

uint32_t ZnInterpolator::GetClassId() { return m_ClassId; }

// Must run while m_InputType and m_OutputType still describe the buffers, which is why SetShape
// calls it before overwriting them.
void ZnInterpolator::FreeBuffers() {
  FreeValue(m_InputType, m_InputDim, m_pDefaultInputData);
  FreeValue(m_OutputType, m_OutputDim, m_pOutputData);
  m_pDefaultInputData = nullptr;
  m_pOutputData = nullptr;
}

// The order matters. Old buffers are freed with the old shape, the channel is listed or unlisted
// by the new types, then fresh buffers are made for the new shape.
void ZnInterpolator::SetShape(uint32_t inputType, uint32_t inputDim, uint32_t outputType, uint32_t outputDim) {
  FreeBuffers();
  m_InputType = inputType;
  m_InputDim = inputDim;
  m_OutputType = outputType;
  m_OutputDim = outputDim;
  // Listed when either side is an object type. Example: input of a plain type and output of an
  // object type is listed.
  ListAsObjectChannel(m_InputType >= g_ObjectTypes || m_OutputType >= g_ObjectTypes);
  m_pDefaultInputData = NewInputData();
  m_pOutputData = NewOutputData();
}

// --- Hooks ---------------------------------------------------------------------

void ZnInterpolator::OnAdd(ZnKeyframeItem *, ZnKeyframeItem *) {}
// These hooks do nothing here. Public edits pass the first and last item of the range they touch,
// and OnChanged gets an item whose value was rewritten in place.
void ZnInterpolator::OnChanged(ZnKeyframeItem *) {}
void ZnInterpolator::OnRemove(ZnKeyframeItem *, ZnKeyframeItem *) {}
void ZnInterpolator::OnPreReplaceKeyFrames(ZnKeyframeList *) {}

// --- Lookup --------------------------------------------------------------------

ZnKeyframeItem *ZnInterpolator::GetCursor() const {
  // The cursor is used only while the list version still equals the one SetCursor recorded. After
  // any change that moves the version, searches restart from the head.
  if (m_pCursor && m_CursorVersion == m_Keyframes.GetVersion())
    return m_pCursor;
  return m_Keyframes.GetHeadItem();
}

void ZnInterpolator::SetCursor(ZnKeyframeItem *item) const {
  m_pCursor = item;
  m_CursorVersion = m_Keyframes.GetVersion();
}

ZnKeyframe *ZnInterpolator::Get(float time) {
  ZnKeyframeItem *item = GetItem(time);
  return item ? item->GetO() : nullptr;
}

ZnKeyframe *ZnInterpolator::GetPrevious(float time, bool inclusive) {
  ZnKeyframeItem *item = GetPreviousItem(time, inclusive);
  return item ? item->GetO() : nullptr;
}

ZnKeyframe *ZnInterpolator::GetNext(float time, bool inclusive) {
  ZnKeyframeItem *item = GetNextItem(time, inclusive);
  return item ? item->GetO() : nullptr;
}

float ZnInterpolator::GetFirstFrame() const {
  ZnKeyframe *key = m_Keyframes.GetHead();
  return key ? key->GetFrame() : 0.0f;
}

float ZnInterpolator::GetLastFrame() const {
  ZnKeyframe *key = m_Keyframes.GetTail();
  return key ? key->GetFrame() : 0.0f;
}

// m_ToLast means one past the last key, so an exclusive end still covers it. Example: last key at
// 10 resolves to 11, and an empty list resolves to 1.
float ZnInterpolator::ResolveEnd(float end) const {
  if (end != m_ToLast)
    return end;
  ZnKeyframe *last = m_Keyframes.GetTail();
  return last ? last->GetFrame() + 1.0f : 1.0f;
}

// The result is milliseconds per frame, so 40 matches 25 frames per second. A zero, negative or
// non-finite value from the time manager also falls back to 40.
float ZnInterpolator::GetFrameLength() {
  // 25 frames per second while there is no time manager.
  const ZnTimeMgr *times = ZnContext::GetTimeMgr();
  const float length = times ? times->GetFrameToMilliSecond() : 0.0f;
  return length > 0.0f && std::isfinite(length) ? length : 40.0f;
}

// --- List primitives ---------------------------------------------------------

ZnKeyframeItem *ZnInterpolator::BaseAdd(ZnKeyframe *key) {
  // The new key's place is the first item at or after its frame. With none, it goes to the tail.
  // On an equal frame, the old key is replaced in place and released, and the cursor stays put.
  // Otherwise the key goes before that item. Example: with keys at 0 and 10, adding 5 inserts
  // before 10, while adding 10 replaces the key there.
  ZnKeyframeItem *next = GetNextItem(key->GetFrame(), true);
  if (!next) {
    m_Keyframes.AddTail(key);
    // Keys added in time order then each start their search where the last
    // one went, not at the head.
    SetCursor(m_Keyframes.GetTailItem());
    return m_Keyframes.GetTailItem();
  }
  // The same key can be added again at its own frame. It is then kept, not released.
  if (next->GetO() && next->GetO()->GetFrame() == key->GetFrame()) {
    ZnKeyframe *old = next->GetO();
    next->SetO(key);
    if (old && old != key)
      old->Release();
    return next;
  }
  m_Keyframes.AddPrevious(next, key);
  // The inserted item now sits just before next, and the next search starts from it.
  SetCursor(next->GetPreviousItem());
  return next->GetPreviousItem();
}

void ZnInterpolator::BaseDelete(ZnKeyframeItem *item) {
  if (ZnKeyframe *key = BaseRemove(item))
    key->Release();
}

// Unlinks the item and hands its key to the caller without releasing it. BaseDelete is the
// releasing variant.
ZnKeyframe *ZnInterpolator::BaseRemove(ZnKeyframeItem *item) {
  ZnKeyframe *key = item->GetO();
  m_Keyframes.Remove(item);
  return key;
}

// Only the input shape is compared, because keys hold input values.
bool ZnInterpolator::Fits(ZnKeyframe *key) const {
  return key->GetType() == m_InputType && key->GetCount() == m_InputDim;
}

// --- New keys --------------------------------------------------------------------

ZnKeyframe *ZnInterpolator::New(void *data, float time) {
  // New hands data to the key as given through SetData, while NewC passes it to SetDataC to copy.
  ZnKeyframe *key = NewKeyframe();
  if (!key)
    return nullptr;
  key->SetData(data);
  key->SetFrame(time);
  return key;
}

ZnKeyframe *ZnInterpolator::NewC(void *data, float time) {
  ZnKeyframe *key = NewKeyframe();
  if (!key)
    return nullptr;
  key->SetDataC(data);
  key->SetFrame(time);
  return key;
}

// Returns a new key owned by the caller, or null when no copy of the right class can be made.
ZnKeyframe *ZnInterpolator::NewC(ZnKeyframe *key) {
  if (!key)
    return nullptr;
  // A plain key is its frame and value only: copied as they stand, a value
  // of thousands of object pointers is not written out as names and looked
  // up again one by one. Subclasses keep parameters of their own: they go
  // through their text.
  if (typeid(*key) == typeid(ZnKeyframe)) {
    // For a count of 3, the text reads Input { "<type name>", 3 }, so the repository builds an
    // empty key of the same shape, and the value is copied into it afterwards.
    const std::string text = "Input { \"" + std::string(CEBData::ConvertTypeToString(key->GetType()).GetView()) +
                             "\", " + std::to_string(key->GetCount()) + " }";
    CEBStringStream stream(text.c_str(), false);
    CEBNodeParser parser(&stream, true, true);
    auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(key->GetClassId(), &parser, 0));
    auto *copy = dynamic_cast<ZnKeyframe *>(object);
    // The copy is taken only when its shape matches and the value copy succeeds, or when there is
    // no value to copy. Otherwise it is released and the key is cloned instead.
    if (copy && copy->GetType() == key->GetType() && copy->GetCount() == key->GetCount() &&
        (!key->GetData() || copy->SetDataC(key->GetData()))) {
      copy->SetFrame(key->GetFrame());
      return copy;
    }
    if (object)
      object->Release();
  }
  // A clone that is not a keyframe is released, and null is returned.
  CEBFactoryObject *clone = key->Clone();
  auto *copy = dynamic_cast<ZnKeyframe *>(clone);
  if (!copy && clone)
    clone->Release();
  return copy;
}

ZnKeyframe *ZnInterpolator::NewC(ZnKeyframe *key, float time) {
  ZnKeyframe *copy = NewC(key);
  if (copy)
    copy->SetFrame(time);
  return copy;
}

// Copies only a key lying exactly at from, returning null when there is none.
ZnKeyframe *ZnInterpolator::New(float from, float time) {
  ZnKeyframeItem *item = GetItem(from);
  return item ? NewC(item->GetO(), time) : nullptr;
}

// The new key's value is what the channel evaluates at evalTime, and the key is placed at time.
ZnKeyframe *ZnInterpolator::NewE(float evalTime, float time) {
  ZnKeyframe *key = NewKeyframe();
  if (!key)
    return nullptr;
  if (key->GetData())
    EvaluateInput(evalTime, key->GetData());
  key->SetFrame(time);
  return key;
}

// --- Inserting -------------------------------------------------------------------

ZnKeyframe *ZnInterpolator::Add(ZnKeyframe *key) {
  // Add owns the key it is given. It stays in the list or is released, and a null key from a
  // failed copy returns null.
  if (!key)
    return nullptr;
  // A key of another value shape would be read past its end by evaluation.
  if (!Fits(key)) {
    CEBLog::Warning(CEBString("Keyframe [") + key->GetClassNameA() + "] does not fit interpolator [" +
                    GetClassNameA() + "] \"" + m_Name + "\", not added");
    key->Release();
    return nullptr;
  }
  // When a key already sits at that frame, BaseAdd replaces it, and the hooks still see an add,
  // not a change.
  ZnKeyframeItem *item = BaseAdd(key);
  OnAdd(item, item);
  return key;
}

ZnKeyframe *ZnInterpolator::AddC(ZnKeyframe *key) { return Add(NewC(key)); }

ZnKeyframe *ZnInterpolator::AddC(ZnKeyframe *key, float time) { return Add(NewC(key, time)); }

ZnKeyframe *ZnInterpolator::Add(float from, float time) { return Add(New(from, time)); }

// An existing key at time takes the data, and OnChanged fires. Otherwise a new key is made. When
// none can be made, the data is freed, so the call always consumes it.
ZnKeyframe *ZnInterpolator::Add(void *data, float time) {
  if (ZnKeyframeItem *item = GetItem(time)) {
    item->GetO()->SetData(data);
    OnChanged(item);
    return item->GetO();
  }
  ZnKeyframe *key = New(data, time);
  if (!key) {
    DeleteInputData(data);
    return nullptr;
  }
  ZnKeyframeItem *item = BaseAdd(key);
  OnAdd(item, item);
  return key;
}

// Unlike Add, the data is only copied, so the caller keeps it on every path.
ZnKeyframe *ZnInterpolator::AddC(void *data, float time) {
  if (ZnKeyframeItem *item = GetItem(time)) {
    item->GetO()->SetDataC(data);
    OnChanged(item);
    return item->GetO();
  }
  ZnKeyframe *key = NewC(data, time);
  if (!key)
    return nullptr;
  ZnKeyframeItem *item = BaseAdd(key);
  OnAdd(item, item);
  return key;
}

ZnKeyframe *ZnInterpolator::AddC(ZnInterpolator *interpolator, void *data, float time) {
  return interpolator && data ? interpolator->AddC(data, time) : nullptr;
}

// A key already at time is re-evaluated in place rather than replaced.
ZnKeyframe *ZnInterpolator::AddE(float evalTime, float time) {
  if (ZnKeyframeItem *item = GetItem(time)) {
    if (item->GetO()->GetData())
      EvaluateInput(evalTime, item->GetO()->GetData());
    OnChanged(item);
    return item->GetO();
  }
  ZnKeyframe *key = NewE(evalTime, time);
  if (!key)
    return nullptr;
  ZnKeyframeItem *item = BaseAdd(key);
  OnAdd(item, item);
  return key;
}

// The key fires OnRemove, then OnAdd. Example: with keys at 0 and 5, Move(0, 5) releases the key
// at 5 and puts the moved key there.
ZnKeyframe *ZnInterpolator::Move(float from, float to) {
  ZnKeyframe *key = Remove(from);
  if (!key)
    return nullptr;
  key->SetFrame(to);
  ZnKeyframeItem *item = BaseAdd(key);
  OnAdd(item, item);
  return key;
}

// --- Removing --------------------------------------------------------------------

void ZnInterpolator::Delete(ZnKeyframeItem *item) {
  if (!item)
    return;
  // The hook runs before unlinking, so listeners still find the item in the list.
  OnRemove(item, item);
  BaseDelete(item);
}

void ZnInterpolator::Delete(float time) { Delete(GetItem(time)); }

// The match is by pointer, not by frame.
void ZnInterpolator::Delete(ZnKeyframe *key) { Delete(m_Keyframes.FindFirst(key)); }

// The caller owns the returned key.
ZnKeyframe *ZnInterpolator::Remove(ZnKeyframeItem *item) {
  if (!item)
    return nullptr;
  OnRemove(item, item);
  return BaseRemove(item);
}

ZnKeyframe *ZnInterpolator::Remove(float time) { return Remove(GetItem(time)); }

ZnKeyframe *ZnInterpolator::Remove(ZnKeyframe *key) { return Remove(m_Keyframes.FindFirst(key)); }

void ZnInterpolator::ClearAll() {
  if (m_Keyframes.IsEmpty())
    return;
  // One notification covers the whole list before any key goes.
  OnRemove(m_Keyframes.GetHeadItem(), m_Keyframes.GetTailItem());
  // Last to first: the foundation finds the newest objects fastest.
  while (ZnKeyframeItem *item = m_Keyframes.GetTailItem())
    BaseDelete(item);
}

// --- Ranges ----------------------------------------------------------------------

void ZnInterpolator::ClearRange(float begin, float end) {
  // Clears the half-open span [begin, end). Example: with keys 0, 5 and 10, ClearRange(3, 10)
  // deletes 5 and stops at 10.
  end = ResolveEnd(end);
  ZnKeyframeItem *first = GetNextItem(begin, true);
  // Written as !(x < end), so an end of NaN also clears nothing.
  if (!first || !(first->GetO()->GetFrame() < end))
    return;
  ZnKeyframeItem *last = GetPreviousItem(end, false);
  OnRemove(first, last ? last : first);
  for (ZnKeyframeItem *item = first; item && item->GetO()->GetFrame() < end;) {
    ZnKeyframeItem *next = item->GetNextItem();
    BaseDelete(item);
    item = next;
  }
}

// Appends copies of keys in [begin, end) to out, leaving this list unchanged. A key that cannot be
// copied is skipped.
void ZnInterpolator::CopyRange(float begin, float end, ZnKeyframeList *out) {
  end = ResolveEnd(end);
  for (ZnKeyframeItem *item = GetNextItem(begin, true); item && item->GetO()->GetFrame() < end;
       item = item->GetNextItem())
    if (ZnKeyframe *copy = NewC(item->GetO()))
      out->AddTail(copy);
}

// Each key leaves through Remove, so it gets its own OnRemove, and the next item is taken before
// the unlink.
void ZnInterpolator::MoveRange(float begin, float end, ZnKeyframeList *out) {
  end = ResolveEnd(end);
  for (ZnKeyframeItem *item = GetNextItem(begin, true); item && item->GetO()->GetFrame() < end;) {
    ZnKeyframeItem *next = item->GetNextItem();
    out->AddTail(Remove(item));
    item = next;
  }
}

// Drains in from its head. Fitting keys are added, misfits are released, and null entries are
// skipped. One OnAdd spans the items of the first and last keys taken, which need not be the
// earliest and latest frames.
void ZnInterpolator::MoveRange(ZnKeyframeList *in) {
  ZnKeyframeItem *first = nullptr;
  ZnKeyframeItem *last = nullptr;
  while (!in->IsEmpty()) {
    ZnKeyframe *key = in->GetHead();
    in->RemoveHead();
    if (!key)
      continue;
    if (!Fits(key)) {
      CEBLog::Warning(CEBString("Keyframe [") + key->GetClassNameA() + "] does not fit interpolator [" +
                      GetClassNameA() + "] \"" + m_Name + "\", not added");
      key->Release();
      continue;
    }
    last = BaseAdd(key);
    if (!first)
      first = last;
  }
  if (first)
    OnAdd(first, last);
}

// The copies are made before the destination is cleared. Example: with keys 0, 5 and 10,
// CopyRange(0, 10, 20, true) copies 0 and 5, shifts them to 20 and 25, clears [20, 30), then adds
// them.
void ZnInterpolator::CopyRange(float begin, float end, float to, bool replace) {
  end = ResolveEnd(end);
  const float delta = to - begin;
  const float destinationEnd = end + delta;
  ZnKeyframeList keys;
  CopyRange(begin, end, &keys);
  MoveFrames(&keys, delta);
  if (replace)
    ClearRange(to, destinationEnd);
  MoveRange(&keys);
}

void ZnInterpolator::MoveRange(float begin, float end, float to, bool replace) {
  const float delta = to - begin;
  float destinationEnd = end + delta;
  // With m_ToLast, the cleared destination ends at the resolved end itself, unshifted. Example:
  // last key 10 and delta 4 clear up to 11, not 15.
  if (end == m_ToLast) {
    end = ResolveEnd(end);
    destinationEnd = end;
  }
  ZnKeyframeList keys;
  // The keys leave the list before the destination is cleared, so a destination overlapping the
  // source cannot delete them.
  MoveRange(begin, end, &keys);
  MoveFrames(&keys, delta);
  if (replace)
    ClearRange(to, destinationEnd);
  MoveRange(&keys);
}

void ZnInterpolator::ScaleRange(float begin, float end, float newBegin, float newEnd) {
  end = ResolveEnd(end);
  newEnd = ResolveEnd(newEnd);
  const float frame = GetFrameLength();
  // The first frame of the span stays on newBegin and the last one (end - one
  // frame) lands on newEnd - one frame. A span of one frame or less has no
  // last frame apart from its first: its keys move unscaled.
  const float span = end - begin - frame;
  // Example with a frame of 40: moving [0, 400) onto [0, 800) gives (800 - 40) / 360, so a key at
  // 360 lands on 760.
  const float factor = span > 0.0f ? (newEnd - newBegin - frame) / span : 1.0f;
  ZnKeyframeList keys;
  MoveRange(begin, end, &keys);
  MoveFrames(&keys, -begin);
  ScaleFrames(&keys, factor);
  MoveFrames(&keys, newBegin);
  ClipFrames(&keys);
  // Keys already in the new span are deleted before the scaled ones return.
  ClearRange(newBegin, newEnd);
  MoveRange(&keys);
}

void ZnInterpolator::MoveFrames(ZnKeyframeList *list, float delta) {
  for (ZnKeyframeItem *item = list->GetHeadItem(); item; item = item->GetNextItem())
    if (ZnKeyframe *key = item->GetO())
      key->SetFrame(key->GetFrame() + delta);
}

void ZnInterpolator::ScaleFrames(ZnKeyframeList *list, float factor) {
  for (ZnKeyframeItem *item = list->GetHeadItem(); item; item = item->GetNextItem())
    if (ZnKeyframe *key = item->GetO())
      key->SetFrame(key->GetFrame() * factor);
}

// Snaps each key to the nearest multiple of the frame length. With 40, 59 becomes 40 and 60
// becomes 80, while trunc takes -59 to 0. Keys that snap together meet in MoveRange, where the
// later one replaces the earlier.
void ZnInterpolator::ClipFrames(ZnKeyframeList *list) {
  const float frame = GetFrameLength();
  for (ZnKeyframeItem *item = list->GetHeadItem(); item; item = item->GetNextItem())
    if (ZnKeyframe *key = item->GetO())
      key->SetFrame(frame * std::trunc(key->GetFrame() / frame + 0.5f));
}

// --- Node text -------------------------------------------------------------------

bool ZnInterpolator::OnRead(CEBNodeParser &parser, uint32_t flags) { return OnRead(parser, 0.0f, m_ToLast, flags, false); }

bool ZnInterpolator::OnWrite(CEBNodeParser &parser, uint32_t flags) { return OnWrite(parser, 0.0f, m_ToLast, flags); }

// Reads in the order OnWrite writes: base, Name, LogicalId, input and output shapes, default
// input, then the key list.
bool ZnInterpolator::OnRead(CEBNodeParser &parser, float begin, float end, uint32_t flags, bool clear) {
  CEBString name;
  uint32_t logicalId = 0;
  if (!CEBFactoryObject::OnRead(parser, flags) || !parser.ReadString("Name", name) ||
      !parser.ReadU32("LogicalId", logicalId))
    return false;
  m_Name = name;
  m_LogicalId = logicalId;
  uint32_t inputType = 0, inputDim = 0, outputType = 0, outputDim = 0;
  // A type that the tables cannot make is refused, not guessed at.
  if (!CEBData::ReadInput(parser, &inputType, &inputDim) || !CEBData::IsInstalled(inputType) ||
      !CEBData::ReadOutput(parser, &outputType, &outputDim) || !CEBData::IsInstalled(outputType))
    return false;
  // Keys survive only when the input shape is unchanged, because keys of another shape would no
  // longer fit.
  if (!m_Keyframes.IsEmpty() && (inputType != m_InputType || inputDim != m_InputDim))
    ClearAll();
  SetShape(inputType, inputDim, outputType, outputDim);
  // Fails when either buffer for the new shape cannot be made.
  if (!m_pDefaultInputData || !m_pOutputData)
    return false;
  return CEBData::Read(parser, m_InputType, m_InputDim, m_pDefaultInputData) &&
         ReadRange(parser, begin, end, flags, clear);
}

bool ZnInterpolator::OnWrite(CEBNodeParser &parser, float begin, float end, uint32_t flags) {
  if (!CEBFactoryObject::OnWrite(parser, flags) || !parser.WriteString("Name", m_Name) ||
      !parser.WriteU32("LogicalId", m_LogicalId) || !CEBData::WriteInput(parser, m_InputType, m_InputDim) ||
      !CEBData::WriteOutput(parser, m_OutputType, m_OutputDim))
    return false;
  if (m_pDefaultInputData && !CEBData::Write(parser, m_InputType, m_InputDim, m_pDefaultInputData))
    return false;
  return WriteRange(parser, begin, end, flags);
}

// The end is resolved against the keys present before reading. With clear, [begin, end) is emptied
// first. Stored frames are shifted by begin.
bool ZnInterpolator::ReadRange(CEBNodeParser &parser, float begin, float end, uint32_t flags, bool clear) {
  end = ResolveEnd(end);
  if (clear)
    ClearRange(begin, end);
  CEBString header;
  if (!parser.ReadNodeHeader(header, "KeyframeList") || !parser.EnterNode())
    return false;
  while (parser.GetType() == CEBNodeParser::TypeNode) {
    CEBString className;
    if (!parser.ReadNodeHeader(className))
      return false;
    const uint32_t brace = parser.GetPosition();
    ZnKeyframe *key = nullptr;
    // Only key classes are made from a key list: any other class named there
    // would be created for nothing, or worse, taken for a key.
    CEBRepositoryEntry *entry = CEBRepository::GetEntry(className);
    // The node is entered only for a registered key class, so other class names are never created.
    if (entry && entry->IsDerivedFrom(ZnKeyframe::m_ClassId) && parser.EnterNode()) {
      auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(entry, &parser, flags));
      key = dynamic_cast<ZnKeyframe *>(object);
      if (!key && object)
        object->Release();
    }
    // Past the whole child, however much of it the key read.
    parser.SetPosition(brace);
    if (!parser.SkipNode(0)) {
      if (key)
        key->Release();
      return false;
    }
    if (!key) {
      CEBLog::Warning(CEBString("Unknown keyframe [") + className + "] in interpolator [" + GetClassNameA() +
                      "], skipping");
      continue;
    }
    if (!Fits(key)) {
      CEBLog::Warning(CEBString("Keyframe [") + className + "] holds " + CEBData::ConvertTypeToString(key->GetType()) +
                      " x " + static_cast<unsigned long>(key->GetCount()) + " where interpolator [" + GetClassNameA() +
                      "] takes " + CEBData::ConvertTypeToString(m_InputType) + " x " +
                      static_cast<unsigned long>(m_InputDim) + ", skipping");
      key->Release();
      continue;
    }
    // Example: with begin 100, a stored frame of 40 lands at 140.
    key->SetFrame(key->GetFrame() + begin);
    ZnKeyframeItem *item = BaseAdd(key);
    OnAdd(item, item);
  }
  return parser.LeaveNode();
}

// Writes keys in [begin, end) with frames relative to begin. Each key's frame is shifted only
// while it is written and is restored even when writing fails.
bool ZnInterpolator::WriteRange(CEBNodeParser &parser, float begin, float end, uint32_t flags) {
  end = ResolveEnd(end);
  if (!parser.WriteNodeHeader("KeyframeList") || !parser.EnterNode(true))
    return false;
  for (ZnKeyframeItem *item = m_Keyframes.GetHeadItem(); item; item = item->GetNextItem()) {
    ZnKeyframe *key = item->GetO();
    const float time = key->GetFrame();
    if (time < begin || !(time < end))
      continue;
    key->SetFrame(time - begin);
    const bool written = parser.WriteNodeHeader(key->GetClassNameA()) && parser.EnterNode(true) &&
                         key->OnWrite(parser, flags) && parser.LeaveNode(true);
    key->SetFrame(time);
    if (!written)
      return false;
  }
  return parser.LeaveNode(true);
}

// Keys are asked only when the input holds objects and the repository relates classId to the input
// type. The default and output buffers are not searched.
void ZnInterpolator::GetReferences(CEBPtrArray<void> *references, uint32_t classId) {
  if (m_InputType < g_ObjectTypes || !CEBRepository::IsDerivedFrom(classId, m_InputType))
    return;
  for (ZnKeyframeItem *item = m_Keyframes.GetHeadItem(); item; item = item->GetNextItem())
    item->GetO()->GetReferences(references, classId);
}

// --- Values and buffers ----------------------------------------------------------

uint32_t ZnInterpolator::GetInputDataSize(uint32_t count) const { return CEBData::GetDataSize(m_InputType, count); }

uint32_t ZnInterpolator::GetOutputDataSize(uint32_t count) const { return CEBData::GetDataSize(m_OutputType, count); }

void *ZnInterpolator::NewInputData() const { return CEBData::NewData(m_InputType, m_InputDim); }

void *ZnInterpolator::NewOutputData() const { return CEBData::NewData(m_OutputType, m_OutputDim); }

void ZnInterpolator::DeleteInputData(void *p) const { FreeValue(m_InputType, m_InputDim, p); }

void ZnInterpolator::DeleteOutputData(void *p) const { FreeValue(m_OutputType, m_OutputDim, p); }

// A null destination gets a fresh buffer that the caller owns. With a null source, that buffer is
// returned unfilled.
void *ZnInterpolator::CopyInputData(void *source, void *destination) const {
  if (!destination)
    destination = NewInputData();
  if (source && destination)
    CEBData::CopyData(m_InputType, m_InputDim, source, destination);
  return destination;
}

void *ZnInterpolator::CopyOutputData(void *source, void *destination) const {
  if (!destination)
    destination = NewOutputData();
  if (source && destination)
    CEBData::CopyData(m_OutputType, m_OutputDim, source, destination);
  return destination;
}

// Returns null when no key lies at time.
void *ZnInterpolator::CopyInputData(float time, void *destination) {
  ZnKeyframeItem *item = GetItem(time);
  return item ? CopyInputData(item->GetO()->GetData(), destination) : nullptr;
}

// The result is whatever EvaluateInput returns for the buffer.
void *ZnInterpolator::CopyInputDataE(float time, void *destination) {
  if (!destination)
    destination = NewInputData();
  return destination ? EvaluateInput(time, destination) : nullptr;
}

void *ZnInterpolator::CopyOutputDataE(float time, void *destination) {
  if (!destination)
    destination = NewOutputData();
  return destination ? EvaluateOutput(time, destination) : nullptr;
}

void ZnInterpolator::SetDefaultInputDataC(void *source) {
  if (source && m_pDefaultInputData)
    CEBData::CopyData(m_InputType, m_InputDim, source, m_pDefaultInputData);
}

void ZnInterpolator::SetOutputDataC(void *source) {
  if (source && m_pOutputData)
    CEBData::CopyData(m_OutputType, m_OutputDim, source, m_pOutputData);
}

void ZnInterpolator::SetOutputDataE(float time) {
  if (m_pOutputData)
    EvaluateOutput(time, m_pOutputData);
}

// Makes the output buffer on first use, for example after a failed allocation in SetShape.
void *ZnInterpolator::MakeOutputData() {
  if (!m_pOutputData)
    m_pOutputData = NewOutputData();
  return m_pOutputData;
}

// Takes ownership of data and frees the old buffer with the current output shape. A null buffer is
// refused, and the old one is kept.
bool ZnInterpolator::ReplaceOutputData(void *data) {
  if (!data)
    return false;
  FreeValue(m_OutputType, m_OutputDim, m_pOutputData);
  m_pOutputData = data;
  return true;
}

// --- Forgetting objects that go ----------------------------------------------------

bool ZnInterpolator::ForgetIn(const CEBFactoryObject *object) {
  // The |= operator does not short-circuit, so every buffer and key is cleared even after a first
  // hit.
  bool forgot = ForgetInValue(m_pDefaultInputData, m_InputType, m_InputDim, object);
  forgot |= ForgetInValue(m_pOutputData, m_OutputType, m_OutputDim, object);
  if (m_InputType >= g_ObjectTypes)
    for (ZnKeyframeItem *item = m_Keyframes.GetHeadItem(); item; item = item->GetNextItem())
      if (ZnKeyframe *key = item->GetO())
        forgot |= key->ForgetObject(object);
  return forgot;
}

// Adding happens only when absent and removing only when present, so repeated calls keep at most
// one entry.
void ZnInterpolator::ListAsObjectChannel(bool listed) {
  CEBPtrArrayIndex<ZnInterpolator> &channels = znObjectChannels();
  const int32_t index = channels.FindFirst(this);
  if (listed && index < 0)
    channels.AddLast(this);
  else if (!listed && index >= 0)
    channels.RemoveAt(index);
}

void ZnInterpolator::ForgetObject(const CEBFactoryObject *object) {
  // Only a channel with an object type can point at an object; of those,
  // the live ones forget it.
  const CEBPtrArray<ZnInterpolator> &channels = znObjectChannels().GetArray();
  ZnLiveIndex<ZnInterpolator> &live = znLiveIndex<ZnInterpolator>();
  // A listed channel that is no longer in the live index is skipped.
  for (int32_t i = 0; i < channels.GetSize(); ++i)
    if (live.Contains(channels[i]))
      channels[i]->ForgetIn(object);
}

// --- Events --------------------------------------------------------------------------

void ZnInterpolator::OnEvaluateOutputEmitSignal(float time, void *previous, void *current) {
  ebEmitSignal<float, void *, void *>(OnEvaluateOutputSignalArray, time, previous, current);
}

uint32_t ZnInterpolator::OnEvaluateOutputConnectSignal(ZnEvaluateOutputSignal *signal) {
  return ebConnectSignal(OnEvaluateOutputSignalArray, signal);
}

void ZnInterpolator::OnEvaluateOutputDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnEvaluateOutputSignalArray, data, true);
}

void ZnInterpolator::OnEvaluateOutputDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnEvaluateOutputSignalArray, id, true);
}
