// The paste rules of CUIDragObject: what a payload may do to a target, and
// doing it as one undo step. Every refusal is silent and records nothing:
// each Paste first asks its own mode's rule again, and every check comes
// before the first undo state.
#include "CUIDragObject.h"

#include "internal/PasteKit.h"

#include "CEBFactoryObject.h"
#include "CEBRepositoryEntry.h"
#include "ZnContext.h"
#include "ZnGeometry.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframeInstance.h"
#include "ZnKeyframeRangeState.h"
#include "ZnKeyframeResource.h"
#include "ZnNode.h"
#include "ZnNodeState.h"
#include "ZnParentState.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceLoaderInfo.h"
#include "ZnShader.h"
#include "ZnSound.h"
#include "ZnUnknown.h"
#include "ZnUpdateLocker.h"
#include "pxwInput.h"

using namespace trellis::paste;

namespace {

// Key bits polled from the keyboard when no DropKeys is active.
constexpr uint32_t CtrlKeys = PXW_KEY_LEFT_CTRL | PXW_KEY_RIGHT_CTRL;
constexpr uint32_t ShiftKeys = PXW_KEY_LEFT_SHIFT | PXW_KEY_RIGHT_SHIFT;
// Loading a stored clip shares every kind by name; a stored node tree makes
// its nodes anew and shares images, shaders and sounds.
constexpr uint32_t ClipShareMask = 31;
constexpr uint32_t NodeShareMask = 26;

// During a drop the event's modifiers decide; otherwise the live keyboard flags are read.
bool Held(Qt::KeyboardModifier key, uint32_t keys) {
  if (const CUIDragObject::DropKeys *drop = CUIDragObject::DropKeys::Current())
    return drop->Keys().testFlag(key);
  return (pxwKeyboardGetFlags() & keys) != 0;
}
bool CtrlHeld() { return Held(Qt::ControlModifier, CtrlKeys); }
bool ShiftHeld() { return Held(Qt::ShiftModifier, ShiftKeys); }

// 1 or 4, each with or without 2.
bool ClipMode(uint32_t mode) {
  // The key bit is stripped first, so a clip mode is copy or move, with or without keying.
  const uint32_t base = mode & ~CUIDragObject::m_KeyMode;
  return base == CUIDragObject::m_CopyMode || base == CUIDragObject::m_MoveMode;
}
// A stored clip is always copied out: 1 or 3.
bool StoredMode(uint32_t mode) { return mode == 1 || mode == 3; }
// Keying one value: 1 (a new key) or 4 (the key there replaced).
bool KeyMode(uint32_t mode) { return mode == CUIDragObject::m_CopyMode || mode == CUIDragObject::m_MoveMode; }

// A null array gives no targets; null entries are kept, so each position lines up with its row of
// the match table.
std::vector<ZnUnknown *> Targets(CEBPtrArray<ZnUnknown> *array) {
  std::vector<ZnUnknown *> targets;
  if (array)
    for (int32_t i = 0; i < array->GetSize(); ++i)
      targets.push_back(array->GetAt(i));
  return targets;
}

// Null channels are kept in place, so indices still line up with the clip's logical ids.
std::vector<ZnInterpolator *> ChannelsOf(ZnKeyframeInstance *clip) {
  std::vector<ZnInterpolator *> channels;
  const CEBPtrArray<ZnInterpolator> *array = clip->GetInterpolatorArray();
  for (int32_t i = 0; i < array->GetSize(); ++i)
    channels.push_back(array->GetAt(i));
  return channels;
}

bool NoNullChannel(const std::vector<ZnInterpolator *> &channels) {
  for (ZnInterpolator *channel : channels)
    if (!channel)
      return false;
  return true;
}

// Both the dynamic class and the resource's own type must say keyframes.
ZnKeyframeResource *StoredClip(ZnResource *resource) {
  auto *stored = dynamic_cast<ZnKeyframeResource *>(resource);
  return stored && stored->GetType() == ZnResource::m_KeyframeType ? stored : nullptr;
}

// A stored clip loaded back for one paste. Its channels are new objects
// whose one reference is this holder's: they go when it goes, whatever the
// paste did with their keys.
class LoadedClip {
public:
  explicit LoadedClip(ZnKeyframeResource *stored) : m_pStored(stored) {
    ZnResourceLoader *loader = ZnContext::GetResourceLoader();
    // A missing loader or a failed load leaves m_Loaded false, and ok then refuses.
    m_Loaded = loader && loader->LoadKeyframe(stored, &m_Clip, ClipShareMask, 0);
  }
  // Releases whatever channels the load filled in, last first, even when the load failed part way.
  ~LoadedClip() {
    CEBPtrArray<ZnInterpolator> *channels = m_Clip.GetInterpolatorArray();
    for (int32_t i = channels->GetSize() - 1; i >= 0; --i)
      if (ZnInterpolator *channel = channels->GetAt(i))
        channel->Release();
  }
  // Copies would release the same channels twice.
  LoadedClip(const LoadedClip &) = delete;
  LoadedClip &operator=(const LoadedClip &) = delete;

  // Loaded whole: the channels read back are exactly the stored ids, in
  // their stored groups (a channel the loader skipped would shift every
  // later one onto the wrong target), over a range that can be dropped.
  bool ok() {
    if (!m_Loaded || !ValidRange(m_Clip.GetBeginTime(), m_Clip.GetEndTime()))
      return false;
    const CEBArray<uint32_t> *storedIds = m_pStored->GetLogicalIdArray();
    CEBArray<uint32_t> ids(64);
    m_Clip.GetLogicalIdArray(&ids);
    if (ids.GetSize() != storedIds->GetSize())
      return false;
    for (int32_t i = 0; i < ids.GetSize(); ++i)
      if (*ids.GetAt(i) != *storedIds->GetAt(i))
        return false;
    const CEBArray<int32_t> *storedGroups = m_pStored->GetGroupArray();
    const CEBArray<int32_t> *groups = m_Clip.GetGroupArray();
    // ValidGroups is checked against the number of ids read back, so no group size reaches past
    // them.
    if (groups->GetSize() != storedGroups->GetSize() || !ValidGroups(*groups, ids.GetSize(), nullptr))
      return false;
    for (int32_t i = 0; i < groups->GetSize(); ++i)
      if (*groups->GetAt(i) != *storedGroups->GetAt(i))
        return false;
    return NoNullChannel(ChannelsOf(&m_Clip));
  }
  ZnKeyframeInstance *clip() { return &m_Clip; }

private:
  ZnKeyframeResource *m_pStored;
  ZnKeyframeInstance m_Clip;
  bool m_Loaded = false;
};

// Ends the paste's undo step under that label.
void Commit(const char *label) { ZnContext::GetHistory()->Commit(CEBString(label)); }

} // namespace

// --- Masks -----------------------------------------------------------------------

uint32_t CUIDragObject::ClipMask() {
  // The preference value 1 swaps what Shift means: with it set and Shift up, the key bit is added.
  // Ctrl chooses copy, otherwise move.
  const bool flip = GetFrameOperations() == 1;
  return (ShiftHeld() != flip ? m_KeyMode : 0) | (CtrlHeld() ? m_CopyMode : m_MoveMode);
}

uint32_t CUIDragObject::ResourceMask() {
  const bool flip = GetFrameOperations() == 1;
  // A stored clip is always copied out; only the key bit varies with Shift and the preference.
  return m_CopyMode | (ShiftHeld() != flip ? m_KeyMode : 0);
}

// --- Any source ------------------------------------------------------------------
// The first format decides: at most one decoder answers.

namespace {

// The payload kinds a target takes, tried in this order.
enum Kinds : unsigned { Objects = 1, Entries = 2, Clips = 4, Resources = 8, Colors = 16 };
// Kind sets per target: an interpolator takes objects, clips and resources; objects take clips and
// resources; a node takes every kind except clips.
constexpr unsigned OnInterpolator = Objects | Clips | Resources;
constexpr unsigned OnObjects = Clips | Resources;
constexpr unsigned OnNode = Objects | Entries | Resources | Colors;

// The rule applied to what the source carries; R{} (refused) when it
// carries none of the kinds.
template <typename R, unsigned kinds, typename Rule> R OnPayload(const QMimeData *source, Rule rule) {
  // Each kind is compiled in only when the target takes it, and the first decoder that answers
  // wins.
  if constexpr ((kinds & Objects) != 0)
    if (CEBFactoryObject *object = CUIDragObject::Decode2CEBFactoryObject(source))
      return rule(object);
  if constexpr ((kinds & Entries) != 0)
    if (CEBRepositoryEntry *entry = CUIDragObject::Decode2CEBRepositoryEntry(source))
      return rule(entry);
  if constexpr ((kinds & Clips) != 0)
    if (ZnKeyframeInstance *clip = CUIDragObject::Decode2ZnKeyframeInstance(source))
      return rule(clip);
  if constexpr ((kinds & Resources) != 0)
    if (ZnResource *resource = CUIDragObject::Decode2ZnResource(source))
      return rule(resource);
  if constexpr ((kinds & Colors) != 0) {
    CEBColor<unsigned char> color;
    if (CUIDragObject::Decode2CEBColor(source, &color))
      return rule(std::as_const(color));
  }
  // R{} is 0 for masks and false for checks and pastes.
  return R{};
}

} // namespace

uint32_t CUIDragObject::CanPaste(const QMimeData *source, ZnInterpolator *target, float time) {
  // The generic lambda resolves to the overload for the decoded payload's type, so a source is
  // checked and pasted by one rule.
  return OnPayload<uint32_t, OnInterpolator>(source, [&](auto payload) { return CanPaste(payload, target, time); });
}

bool CUIDragObject::CanPaste(const QMimeData *source, ZnInterpolator *target, float time, uint32_t mode) {
  return OnPayload<bool, OnInterpolator>(source,
                                         [&](auto payload) { return CanPaste(payload, target, time, mode); });
}

bool CUIDragObject::Paste(const QMimeData *source, ZnInterpolator *target, float time, uint32_t mode) {
  return OnPayload<bool, OnInterpolator>(source, [&](auto payload) { return Paste(payload, target, time, mode); });
}

uint32_t CUIDragObject::CanPaste(const QMimeData *source, ZnUnknown *target, float time) {
  return OnPayload<uint32_t, OnObjects>(source, [&](auto payload) { return CanPaste(payload, target, time); });
}

bool CUIDragObject::CanPaste(const QMimeData *source, ZnUnknown *target, float time, uint32_t mode) {
  return OnPayload<bool, OnObjects>(source, [&](auto payload) { return CanPaste(payload, target, time, mode); });
}

bool CUIDragObject::Paste(const QMimeData *source, ZnUnknown *target, float time, uint32_t mode) {
  return OnPayload<bool, OnObjects>(source, [&](auto payload) { return Paste(payload, target, time, mode); });
}

uint32_t CUIDragObject::CanPaste(const QMimeData *source, CEBPtrArray<ZnUnknown> *targets, float time) {
  return OnPayload<uint32_t, OnObjects>(source, [&](auto payload) { return CanPaste(payload, targets, time); });
}

bool CUIDragObject::CanPaste(const QMimeData *source, CEBPtrArray<ZnUnknown> *targets, float time, uint32_t mode) {
  return OnPayload<bool, OnObjects>(source, [&](auto payload) { return CanPaste(payload, targets, time, mode); });
}

bool CUIDragObject::Paste(const QMimeData *source, CEBPtrArray<ZnUnknown> *targets, float time, uint32_t mode) {
  return OnPayload<bool, OnObjects>(source, [&](auto payload) { return Paste(payload, targets, time, mode); });
}

uint32_t CUIDragObject::CanPaste(const QMimeData *source, ZnNode *target) {
  // const auto& lets a decoded colour bind to the colour overloads' const reference.
  return OnPayload<uint32_t, OnNode>(source, [&](const auto &payload) { return CanPaste(payload, target); });
}

bool CUIDragObject::CanPaste(const QMimeData *source, ZnNode *target, uint32_t mode) {
  return OnPayload<bool, OnNode>(source, [&](const auto &payload) { return CanPaste(payload, target, mode); });
}

bool CUIDragObject::Paste(const QMimeData *source, ZnNode *target, uint32_t mode, const double *position) {
  return OnPayload<bool, OnNode>(source,
                                 [&](const auto &payload) { return Paste(payload, target, mode, position); });
}

// --- A clip onto one interpolator ------------------------------------------------

bool CUIDragObject::CanPaste(ZnKeyframeInstance *clip, ZnInterpolator *target, float time, uint32_t mode) {
  // A clip fits an interpolator only when it holds exactly one channel, with the target's logical
  // id and the same value shape.
  if (!IsInitialized() || !clip || !target || !ClipMode(mode) || !InRange(time) ||
      !ValidRange(clip->GetBeginTime(), clip->GetEndTime()))
    return false;
  const CEBPtrArray<ZnInterpolator> *channels = clip->GetInterpolatorArray();
  if (channels->GetSize() != 1)
    return false;
  ZnInterpolator *source = channels->GetAt(0);
  return source && source->GetLogicalId() == target->GetLogicalId() && SameShape(source, target);
}

uint32_t CUIDragObject::CanPaste(ZnKeyframeInstance *clip, ZnInterpolator *target, float time) {
  // The mask the keys select, or 0 when that mode is refused here.
  const uint32_t mask = ClipMask();
  return CanPaste(clip, target, time, mask) ? mask : 0;
}

bool CUIDragObject::Paste(ZnKeyframeInstance *clip, ZnInterpolator *target, float time, uint32_t mode) {
  // Asks the rule again, so a mode that changed since the drag was offered records nothing.
  if (!CanPaste(clip, target, time, mode))
    return false;
  ZnUpdateLocker lock;
  const bool copy = (mode & m_CopyMode) != 0;
  // Without the key bit the span is cleared first; the last argument is true for a live clip and
  // false for a loaded one.
  DropClip(clip->GetInterpolatorArray()->GetAt(0), clip->GetBeginTime(), clip->GetEndTime(), target, time, copy,
           (mode & m_KeyMode) == 0, true);
  SetCurrentTime(time);
  Commit(copy ? "Copy" : "Move");
  return true;
}

// --- A stored clip onto one interpolator -------------------------------------------

bool CUIDragObject::CanPaste(ZnResource *resource, ZnInterpolator *target, float time, uint32_t mode) {
  // Only the stored ids are checked here; value shapes are known only after loading, and Paste
  // checks them there.
  ZnKeyframeResource *stored = StoredClip(resource);
  if (!IsInitialized() || !stored || !target || !StoredMode(mode) || !InRange(time))
    return false;
  const CEBArray<uint32_t> *ids = stored->GetLogicalIdArray();
  return ids->GetSize() == 1 && *ids->GetAt(0) == target->GetLogicalId();
}

uint32_t CUIDragObject::CanPaste(ZnResource *resource, ZnInterpolator *target, float time) {
  const uint32_t mask = ResourceMask();
  return CanPaste(resource, target, time, mask) ? mask : 0;
}

bool CUIDragObject::Paste(ZnResource *resource, ZnInterpolator *target, float time, uint32_t mode) {
  if (!CanPaste(resource, target, time, mode))
    return false;
  ZnUpdateLocker lock;
  // The loaded channel lives until this function returns, whatever DropClip does with its keys.
  LoadedClip loaded(StoredClip(resource));
  if (!loaded.ok())
    return false;
  ZnInterpolator *source = loaded.clip()->GetInterpolatorArray()->GetAt(0);
  // A refusal after loading records nothing, because no undo state has been inserted yet.
  if (!SameShape(source, target))
    return false;
  // The loaded channel goes with the paste: nothing may record it.
  DropClip(source, loaded.clip()->GetBeginTime(), loaded.clip()->GetEndTime(), target, time, false,
           (mode & m_KeyMode) == 0, false);
  SetCurrentTime(time);
  Commit("Move");
  return true;
}

// --- A kernel object or a colour keyed onto an interpolator -------------------------

bool CUIDragObject::CanPaste(CEBFactoryObject *object, ZnInterpolator *target, float time, uint32_t mode) {
  // A single object can only be keyed, at a time in range, on an interpolator that takes it.
  return IsInitialized() && KeyMode(mode) && InRange(time) && TakesObject(target, object);
}

uint32_t CUIDragObject::CanPaste(CEBFactoryObject *object, ZnInterpolator *target, float time) {
  if (!target)
    return 0;
  // Move (replace) when a key already exists at that time, copy (a new key) otherwise.
  const uint32_t mask = target->GetItem(time) ? m_MoveMode : m_CopyMode;
  return CanPaste(object, target, time, mask) ? mask : 0;
}

bool CUIDragObject::Paste(CEBFactoryObject *object, ZnInterpolator *target, float time, uint32_t mode) {
  if (!CanPaste(object, target, time, mode))
    return false;
  ZnUpdateLocker lock;
  // Inserting with a label makes this state its own undo step, so no separate Commit follows.
  ZnContext::GetHistory()->Insert(new ZnKeyframeRangeState(target, time), CEBString("Add keyframe"));
  KeyObject(target, object, time);
  SetCurrentTime(time);
  return true;
}

bool CUIDragObject::CanPaste(const CEBColor<unsigned char> &, ZnInterpolator *target, float time, uint32_t mode) {
  // Colours are keyed only on colour interpolators that take them.
  return IsInitialized() && KeyMode(mode) && InRange(time) && target &&
         target->IsDerivedFrom(ColorInterpolatorClassId) && TakesColor(target);
}

uint32_t CUIDragObject::CanPaste(const CEBColor<unsigned char> &color, ZnInterpolator *target, float time) {
  if (!target)
    return 0;
  const uint32_t mask = target->GetItem(time) ? m_MoveMode : m_CopyMode;
  return CanPaste(color, target, time, mask) ? mask : 0;
}

bool CUIDragObject::Paste(const CEBColor<unsigned char> &color, ZnInterpolator *target, float time, uint32_t mode) {
  if (!CanPaste(color, target, time, mode))
    return false;
  ZnUpdateLocker lock;
  ZnContext::GetHistory()->Insert(new ZnKeyframeRangeState(target, time), CEBString("Add keyframe"));
  // False keys the colour's RGB part; the alpha channels elsewhere in this file are keyed with
  // true.
  KeyColor(target, color, time, false);
  SetCurrentTime(time);
  return true;
}

// --- Clips onto objects: matching by logical id ----------------------------------

bool CUIDragObject::TryGroup(int32_t first, int32_t count, const std::vector<ZnInterpolator *> *channels,
                             ZnUnknown *target, std::vector<int32_t> &row) {
  if (!target)
    return count == 0;
  ZnRecord &record = target->GetRecord();
  for (int32_t index = first; index < first + count; ++index) {
    const uint32_t id = *m_pLogicalIdArray->GetAt(index);
    ZnInterpolator *source = channels ? (*channels)[size_t(index)] : nullptr;
    bool placed = false;
    for (int32_t slot = 0; slot < record.GetSize() && !placed; ++slot) {
      ZnInterpolator *channel = record.GetAt(slot);
      // A slot already holding a clip index is skipped, so no slot takes two channels.
      if (row[size_t(slot)] != -1 || !channel || channel->GetLogicalId() != id)
        continue;
      if (channels && !SameShape(source, channel))
        continue;
      row[size_t(slot)] = index;
      placed = true;
    }
    if (!placed)
      return false;
  }
  return true;
}

bool CUIDragObject::MatchClip(const CEBArray<uint32_t> &ids, const std::vector<ZnInterpolator *> *channels,
                              const CEBArray<int32_t> &groups, const std::vector<ZnUnknown *> &targets) {
  // Callers may pass the shared array itself, and copying it onto itself is skipped.
  if (&ids != m_pLogicalIdArray.get())
    *m_pLogicalIdArray = ids;
  int32_t used = 0;
  // Sizes come from files too: none may reach past the ids.
  if (targets.empty() || !ValidGroups(groups, ids.GetSize(), &used) || used == 0)
    return false;
  // Channels must match the ids one for one, so TryGroup's index into them stays in range.
  if (channels && int32_t(channels->size()) != ids.GetSize())
    return false;

  MatchTable &table = *m_pProcessed;
  // Every row starts empty; a null target keeps an empty row.
  table.assign(targets.size(), {});
  for (size_t k = 0; k < targets.size(); ++k)
    if (targets[k])
      table[k].assign(size_t(targets[k]->GetRecord().GetSize()), -1);

  int32_t first = 0;
  for (int32_t g = 0; g < groups.GetSize(); ++g) {
    const int32_t count = *groups.GetAt(g);
    bool placed = false;
    for (size_t k = 0; k < targets.size() && !placed; ++k) {
      // A failed try puts back only the row it touched.
      *m_pBackup = table[k];
      placed = TryGroup(first, count, channels, targets[k], table[k]);
      if (!placed)
        table[k] = *m_pBackup;
    }
    if (!placed)
      return false;
    first += count;
  }
  return true;
}

bool CUIDragObject::CanPasteClipOnObjects(ZnKeyframeInstance *clip, const std::vector<ZnUnknown *> &targets,
                                          float time, uint32_t mode) {
  if (!IsInitialized() || !clip || !ClipMode(mode) || !InRange(time) ||
      !ValidRange(clip->GetBeginTime(), clip->GetEndTime()))
    return false;
  const std::vector<ZnInterpolator *> channels = ChannelsOf(clip);
  if (!NoNullChannel(channels))
    return false;
  // Fills the shared id array that MatchClip reads, and leaves the match in m_pProcessed for the
  // paste that follows.
  clip->GetLogicalIdArray(m_pLogicalIdArray.get());
  return MatchClip(*m_pLogicalIdArray, &channels, *clip->GetGroupArray(), targets);
}

bool CUIDragObject::PasteClipOnObjects(ZnKeyframeInstance *clip, const std::vector<ZnUnknown *> &targets, float time,
                                       uint32_t mode, bool loaded) {
  // The drops below announce changes: the table must not change under them.
  const MatchTable table = *m_pProcessed;
  const std::vector<ZnInterpolator *> channels = ChannelsOf(clip);
  // A loaded clip is always moved: its channels are temporary, so they are never recorded.
  const bool copy = !loaded && (mode & m_CopyMode) != 0;
  const bool clear = (mode & m_KeyMode) == 0;
  for (size_t k = 0; k < targets.size(); ++k) {
    if (!targets[k])
      continue;
    ZnRecord &record = targets[k]->GetRecord();
    for (size_t slot = 0; slot < table[k].size(); ++slot) {
      const int32_t index = table[k][slot];
      // Slots left at -1 receive nothing.
      if (index >= 0)
        DropClip(channels[size_t(index)], clip->GetBeginTime(), clip->GetEndTime(), record.GetAt(int32_t(slot)),
                 time, copy, clear, !loaded);
    }
  }
  SetCurrentTime(time);
  // The step is labelled by the mode actually used.
  Commit(copy ? "Copy" : "Move");
  return true;
}

bool CUIDragObject::CanPasteStoredOnObjects(ZnResource *resource, const std::vector<ZnUnknown *> &targets,
                                            float time, uint32_t mode) {
  ZnKeyframeResource *stored = StoredClip(resource);
  if (!IsInitialized() || !stored || !StoredMode(mode) || !InRange(time))
    return false;
  // Matching here uses ids only; shapes are checked again once the clip is loaded.
  return MatchClip(*stored->GetLogicalIdArray(), nullptr, *stored->GetGroupArray(), targets);
}

bool CUIDragObject::PasteStoredOnObjects(ZnResource *resource, const std::vector<ZnUnknown *> &targets, float time,
                                         uint32_t mode) {
  if (!CanPasteStoredOnObjects(resource, targets, time, mode))
    return false;
  ZnUpdateLocker lock;
  LoadedClip loaded(StoredClip(resource));
  if (!loaded.ok())
    return false;
  // Matched again with the loaded channels' value shapes.
  const std::vector<ZnInterpolator *> channels = ChannelsOf(loaded.clip());
  loaded.clip()->GetLogicalIdArray(m_pLogicalIdArray.get());
  // A refusal here still records nothing; the loaded channels are released when this function
  // returns.
  if (!MatchClip(*m_pLogicalIdArray, &channels, *loaded.clip()->GetGroupArray(), targets))
    return false;
  return PasteClipOnObjects(loaded.clip(), targets, time, mode, true);
}

bool CUIDragObject::CanPaste(ZnKeyframeInstance *clip, ZnUnknown *target, float time, uint32_t mode) {
  // A single target is treated as a list of one.
  return CanPasteClipOnObjects(clip, {target}, time, mode);
}

uint32_t CUIDragObject::CanPaste(ZnKeyframeInstance *clip, ZnUnknown *target, float time) {
  const uint32_t mask = ClipMask();
  return CanPaste(clip, target, time, mask) ? mask : 0;
}

bool CUIDragObject::Paste(ZnKeyframeInstance *clip, ZnUnknown *target, float time, uint32_t mode) {
  if (!CanPaste(clip, target, time, mode))
    return false;
  ZnUpdateLocker lock;
  return PasteClipOnObjects(clip, {target}, time, mode, false);
}

bool CUIDragObject::CanPaste(ZnResource *resource, ZnUnknown *target, float time, uint32_t mode) {
  return CanPasteStoredOnObjects(resource, {target}, time, mode);
}

uint32_t CUIDragObject::CanPaste(ZnResource *resource, ZnUnknown *target, float time) {
  const uint32_t mask = ResourceMask();
  return CanPaste(resource, target, time, mask) ? mask : 0;
}

bool CUIDragObject::Paste(ZnResource *resource, ZnUnknown *target, float time, uint32_t mode) {
  // PasteStoredOnObjects asks the rule again itself, so no check is needed here.
  return PasteStoredOnObjects(resource, {target}, time, mode);
}

bool CUIDragObject::CanPaste(ZnKeyframeInstance *clip, CEBPtrArray<ZnUnknown> *targets, float time, uint32_t mode) {
  return CanPasteClipOnObjects(clip, Targets(targets), time, mode);
}

uint32_t CUIDragObject::CanPaste(ZnKeyframeInstance *clip, CEBPtrArray<ZnUnknown> *targets, float time) {
  const uint32_t mask = ClipMask();
  return CanPaste(clip, targets, time, mask) ? mask : 0;
}

bool CUIDragObject::Paste(ZnKeyframeInstance *clip, CEBPtrArray<ZnUnknown> *targets, float time, uint32_t mode) {
  // The list is built once, so the check and the paste see the same targets.
  const std::vector<ZnUnknown *> list = Targets(targets);
  if (!CanPasteClipOnObjects(clip, list, time, mode))
    return false;
  ZnUpdateLocker lock;
  return PasteClipOnObjects(clip, list, time, mode, false);
}

bool CUIDragObject::CanPaste(ZnResource *resource, CEBPtrArray<ZnUnknown> *targets, float time, uint32_t mode) {
  return CanPasteStoredOnObjects(resource, Targets(targets), time, mode);
}

uint32_t CUIDragObject::CanPaste(ZnResource *resource, CEBPtrArray<ZnUnknown> *targets, float time) {
  const uint32_t mask = ResourceMask();
  return CanPaste(resource, targets, time, mask) ? mask : 0;
}

bool CUIDragObject::Paste(ZnResource *resource, CEBPtrArray<ZnUnknown> *targets, float time, uint32_t mode) {
  return PasteStoredOnObjects(resource, Targets(targets), time, mode);
}

// --- Onto a node: kernel objects by class --------------------------------------------

namespace {

// The rule applied to the object as the first of its classes that goes on a
// node; R{} (refused) for any other object.
template <typename R, typename Rule> R ByClass(CEBFactoryObject *object, Rule rule) {
  if (auto *node = dynamic_cast<ZnNode *>(object))
    return rule(node);
  if (auto *shader = dynamic_cast<ZnShader *>(object))
    return rule(shader);
  if (auto *sound = dynamic_cast<ZnSound *>(object))
    return rule(sound);
  if (auto *geometry = dynamic_cast<ZnGeometry *>(object))
    return rule(geometry);
  return R{};
}

} // namespace

uint32_t CUIDragObject::CanPaste(CEBFactoryObject *object, ZnNode *target) {
  return ByClass<uint32_t>(object, [&](auto *thing) { return CanPaste(thing, target); });
}

bool CUIDragObject::CanPaste(CEBFactoryObject *object, ZnNode *target, uint32_t mode) {
  return ByClass<bool>(object, [&](auto *thing) { return CanPaste(thing, target, mode); });
}

bool CUIDragObject::Paste(CEBFactoryObject *object, ZnNode *target, uint32_t mode, const double *position) {
  return ByClass<bool>(object, [&](auto *thing) { return Paste(thing, target, mode, position); });
}

// --- A node onto a node ------------------------------------------------------------

bool CUIDragObject::CanPaste(ZnNode *node, ZnNode *target, uint32_t mode) {
  target = NodeTarget(target);
  // Refuses the node itself, a node that contains the target, and the scene; copying a node under
  // one of its own descendants is refused too.
  if (!IsInitialized() || !node || !target || node == target || node->IsAncestorOf(target) || IsScene(node))
    return false;
  if (mode == m_CopyMode)
    return true;
  // A move must change the parent; a copy may land under the current one.
  return mode == m_MoveMode && node->GetParent() != target;
}

uint32_t CUIDragObject::CanPaste(ZnNode *node, ZnNode *target) {
  const uint32_t mask = CtrlHeld() ? m_CopyMode : m_MoveMode;
  return CanPaste(node, target, mask) ? mask : 0;
}

bool CUIDragObject::Paste(ZnNode *node, ZnNode *target, uint32_t mode, const double *) {
  if (!CanPaste(node, target, mode))
    return false;
  // The target is replaced again, since CanPaste changed only its own copy.
  target = NodeTarget(target);
  ZnUpdateLocker lock;
  if (mode == m_MoveMode) {
    // The old parent is recorded before the node is moved.
    ZnContext::GetHistory()->Insert(new ZnParentState(node), CEBString("Reattach node"));
    node->SetParentT(target);
    return true;
  }
  // The copy takes the subtree with it.
  ZnNode *copy = node->CloneDeep();
  // A failed clone gives false with nothing recorded.
  if (!copy)
    return false;
  Adopt(copy, target, "Copy node");
  return true;
}

// --- Shaders, sounds and geometry onto a node ----------------------------------------
// Mode 1 makes a node that shows the thing, mode 2 keys it on the target.

namespace {

// What one kind of media goes on a node by: the channel that takes it, the
// class of node made to show it (none: only keying is offered) and the undo
// labels of the two modes.
struct MediaRule {
  // The logical id of the channel the media is keyed on.
  uint32_t logicalId;
  uint32_t nodeClassId;
  // When false, only keying is offered and nodeClassId is not used.
  bool creates;
  const char *createLabel;
  const char *keyLabel;
};

MediaRule ShaderRule() {
  // The node class is read at every call, so a class set later is taken into account.
  return {ShaderId, CUIDragObject::GetShader2NodeClassId(), true, "Create node from shader", "Add shader keyframe"};
}
MediaRule SoundRule() {
  return {SoundId, CUIDragObject::GetSound2NodeClassId(), true, "Create node from sound", "Add sound keyframe"};
}
// Geometry makes no node of its own.
MediaRule GeometryRule() { return {GeometryId, 0, false, "", "Add shader keyframe"}; }

// Copy needs a node class derived from ZnNode; key needs the target's channel to take the media;
// every other mode is refused.
bool CanPasteMedia(CEBFactoryObject *media, const MediaRule &rule, ZnNode *target, uint32_t mode) {
  target = NodeTarget(target);
  if (!CUIDragObject::IsInitialized() || !media || !target)
    return false;
  if (mode == CUIDragObject::m_CopyMode)
    return rule.creates && CEBRepository::IsDerivedFrom(rule.nodeClassId, ZnNode::m_ClassId);
  return mode == CUIDragObject::m_KeyMode && TakesObject(Channel(target, rule.logicalId), media);
}

uint32_t MediaMask(CEBFactoryObject *media, const MediaRule &rule, ZnNode *target) {
  // Shift selects keying, otherwise a new node.
  const uint32_t mask = ShiftHeld() ? CUIDragObject::m_KeyMode : CUIDragObject::m_CopyMode;
  return CanPasteMedia(media, rule, target, mask) ? mask : 0;
}

// Done once CanPasteMedia allowed the mode.
bool PasteMedia(CEBFactoryObject *media, const MediaRule &rule, ZnNode *target, uint32_t mode,
                const double *position) {
  target = NodeTarget(target);
  ZnUpdateLocker lock;
  if (mode == CUIDragObject::m_KeyMode) {
    // Keying happens at the current time, not at the drop point.
    const float now = CurrentTime();
    ZnInterpolator *channel = Channel(target, rule.logicalId);
    ZnContext::GetHistory()->Insert(new ZnKeyframeRangeState(channel, now), CEBString(rule.keyLabel));
    KeyObject(channel, media, now);
    // The target is updated at that time, so the new key shows at once.
    target->OnUpdate(now, 0);
    return true;
  }
  ZnNode *node = NewNode(rule.nodeClassId);
  if (!node)
    return false;
  ZnInterpolator *channel = Channel(node, rule.logicalId);
  // The media is checked against the new node's channel before anything is recorded.
  if (!TakesObject(channel, media)) {
    // A node that cannot show the thing is no result.
    node->Release();
    return false;
  }
  // The media and the drop position are keyed at time 0 on the new node.
  KeyObject(channel, media, 0.0f);
  ZnInterpolator *place = Channel(node, PositionId);
  if (position && TakesPosition(place))
    KeyPosition(place, position, 0.0f);
  node->SetName(media->GetName());
  Adopt(node, target, rule.createLabel);
  return true;
}

} // namespace

bool CUIDragObject::CanPaste(ZnShader *shader, ZnNode *target, uint32_t mode) {
  return CanPasteMedia(shader, ShaderRule(), target, mode);
}

uint32_t CUIDragObject::CanPaste(ZnShader *shader, ZnNode *target) { return MediaMask(shader, ShaderRule(), target); }

bool CUIDragObject::Paste(ZnShader *shader, ZnNode *target, uint32_t mode, const double *position) {
  return CanPaste(shader, target, mode) && PasteMedia(shader, ShaderRule(), target, mode, position);
}

bool CUIDragObject::CanPaste(ZnSound *sound, ZnNode *target, uint32_t mode) {
  return CanPasteMedia(sound, SoundRule(), target, mode);
}

uint32_t CUIDragObject::CanPaste(ZnSound *sound, ZnNode *target) { return MediaMask(sound, SoundRule(), target); }

bool CUIDragObject::Paste(ZnSound *sound, ZnNode *target, uint32_t mode, const double *position) {
  return CanPaste(sound, target, mode) && PasteMedia(sound, SoundRule(), target, mode, position);
}

bool CUIDragObject::CanPaste(ZnGeometry *geometry, ZnNode *target, uint32_t mode) {
  return CanPasteMedia(geometry, GeometryRule(), target, mode);
}

uint32_t CUIDragObject::CanPaste(ZnGeometry *geometry, ZnNode *target) {
  return MediaMask(geometry, GeometryRule(), target);
}

bool CUIDragObject::Paste(ZnGeometry *geometry, ZnNode *target, uint32_t mode, const double *position) {
  return CanPaste(geometry, target, mode) && PasteMedia(geometry, GeometryRule(), target, mode, position);
}

// --- A class onto a node ------------------------------------------------------------

bool CUIDragObject::CanPaste(CEBRepositoryEntry *entry, ZnNode *target, uint32_t mode) {
  // A class is only ever copied, as a new node, and only a node class is accepted.
  return IsInitialized() && entry && NodeTarget(target) && mode == m_CopyMode &&
         entry->IsDerivedFrom(ZnNode::m_ClassId);
}

uint32_t CUIDragObject::CanPaste(CEBRepositoryEntry *entry, ZnNode *target) {
  return CanPaste(entry, target, m_CopyMode) ? m_CopyMode : 0;
}

bool CUIDragObject::Paste(CEBRepositoryEntry *entry, ZnNode *target, uint32_t mode, const double *position) {
  if (!CanPaste(entry, target, mode))
    return false;
  target = NodeTarget(target);
  ZnUpdateLocker lock;
  ZnNode *node = NewNode(entry);
  if (!node)
    return false;
  ZnInterpolator *place = Channel(node, PositionId);
  if (position && TakesPosition(place))
    KeyPosition(place, position, 0.0f);
  // The new node takes the class's popular name.
  node->SetName(entry->GetPopularName());
  Adopt(node, target, "Create node");
  return true;
}

// --- A stored node tree onto a node ---------------------------------------------------

bool CUIDragObject::CanPaste(ZnResource *resource, ZnNode *target, uint32_t mode) {
  // Only a stored node tree is accepted, and never one holding a scene root.
  return IsInitialized() && resource && NodeTarget(target) && mode == m_CopyMode &&
         resource->GetType() == ZnResource::m_NodeType && !ZnResourceLoader::HoldsSceneRoot(resource);
}

uint32_t CUIDragObject::CanPaste(ZnResource *resource, ZnNode *target) {
  return CanPaste(resource, target, m_CopyMode) ? m_CopyMode : 0;
}

bool CUIDragObject::Paste(ZnResource *resource, ZnNode *target, uint32_t mode, const double *) {
  if (!CanPaste(resource, target, mode))
    return false;
  target = NodeTarget(target);
  ZnUpdateLocker lock;
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  ZnResourceLoaderInfo info;
  // A missing loader counts as a failed load.
  const bool loaded = loader && loader->LoadNode(resource, &info, NodeShareMask, 0);
  CEBPtrArray<ZnNode> *roots = info.GetRootArray();
  ZnNode *node = loaded && roots->GetSize() > 0 ? roots->GetAt(0) : nullptr;
  // The loaded root has the last word: two stored nodes of one name could
  // mislead the look-up in the text.
  if (!node || !info.IsCreated(node) || IsScene(node)) {
    // Everything the load created is released, so a refused paste leaves no new objects behind.
    info.ReleaseCreated();
    return false;
  }
  // Only the first tree is pasted: every other node the read left to us
  // goes. Images, shaders and sounds it made stay for the pasted tree.
  for (CEBFactoryObject *object : info.GetCreated())
    if (object != node && dynamic_cast<ZnNode *>(object))
      object->Release();
  Adopt(node, target, "Create node from resource");
  return true;
}

// --- A colour onto a node -------------------------------------------------------------

namespace {

// A colour node keyed with the colour at time 0, with one reference for the
// caller; null when the class cannot be made or has no colour channel.
ZnNode *NewColorNode(uint32_t classId, const CEBColor<unsigned char> &color) {
  ZnNode *node = NewNode(classId);
  if (!node)
    return nullptr;
  ZnInterpolator *rgb = Channel(node, ColorId);
  if (!TakesColor(rgb)) {
    node->Release();
    return nullptr;
  }
  KeyColor(rgb, color, 0.0f, false);
  ZnInterpolator *alpha = Channel(node, AlphaId);
  if (TakesColor(alpha))
    KeyColor(alpha, color, 0.0f, true);
  node->SetName(CEBString("Color"));
  return node;
}

} // namespace

bool CUIDragObject::CanPaste(const CEBColor<unsigned char> &, ZnNode *target, uint32_t mode) {
  target = NodeTarget(target);
  if (!IsInitialized() || !target)
    return false;
  // Whether a colour node can be made at all decides copy mode and the wrapping case below.
  const bool creates = CEBRepository::IsDerivedFrom(m_Color2NodeClassId, ZnNode::m_ClassId);
  if (mode == m_CopyMode)
    return creates;
  if (mode != m_KeyMode)
    return false;
  // Keyed on the target, or the target wrapped in a new colour node: a
  // target without parent has nowhere to put one.
  return TakesColor(Channel(target, ColorId)) || TakesColor(Channel(target, AlphaId)) ||
         (creates && target->GetParent());
}

uint32_t CUIDragObject::CanPaste(const CEBColor<unsigned char> &color, ZnNode *target) {
  // Shift selects keying, otherwise a new colour node.
  const uint32_t mask = ShiftHeld() ? m_KeyMode : m_CopyMode;
  return CanPaste(color, target, mask) ? mask : 0;
}

bool CUIDragObject::Paste(const CEBColor<unsigned char> &color, ZnNode *target, uint32_t mode, const double *) {
  if (!CanPaste(color, target, mode))
    return false;
  target = NodeTarget(target);
  ZnUpdateLocker lock;
  ZnHistory *history = ZnContext::GetHistory();
  // A copy makes a colour node under the target and commits it through Adopt.
  if (mode == m_CopyMode) {
    ZnNode *node = NewColorNode(m_Color2NodeClassId, color);
    if (!node)
      return false;
    Adopt(node, target, "Create node from color");
    return true;
  }

  const float now = CurrentTime();
  ZnInterpolator *rgb = Channel(target, ColorId);
  ZnInterpolator *alpha = Channel(target, AlphaId);
  // Each channel gets its own labelled state and key at the current time; a target with both gets
  // two undo steps.
  if (TakesColor(rgb)) {
    history->Insert(new ZnKeyframeRangeState(rgb, now), CEBString("Add rgb keyframe"));
    KeyColor(rgb, color, now, false);
    target->OnUpdate(now, 0);
  }
  if (TakesColor(alpha)) {
    history->Insert(new ZnKeyframeRangeState(alpha, now), CEBString("Add alpha keyframe"));
    KeyColor(alpha, color, now, true);
    target->OnUpdate(now, 0);
  }
  if (TakesColor(rgb) || TakesColor(alpha))
    return true;

  // Neither channel: a colour node goes between the target and its parent.
  ZnNode *parent = target->GetParent();
  ZnNode *node = NewColorNode(m_Color2NodeClassId, color);
  if (!node)
    return false;
  // Both nodes are recorded before either parent changes.
  history->Insert(new ZnNodeState(node->GetId()));
  history->Insert(new ZnNodeState(target));
  node->SetParentT(parent);
  target->SetParentT(node);
  Commit("Create node from color");
  // Drops the reference NewColorNode handed over, after the commit.
  node->Release();
  return true;
}
