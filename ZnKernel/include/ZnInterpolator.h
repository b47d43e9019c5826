#pragma once

#include "CEBFactoryObject.h"
#include "CEBPtrList.h"
#include "CEBRepositoryEntry.h"
#include "CEBSignal.h"
#include "ZnClassEvent.h"
#include "ZnKernelExport.h"
#include "ZnKeyframe.h"

#include <cstdint>

using ZnKeyframeList = CEBPtrList<ZnKeyframe>;
using ZnKeyframeItem = CEBPtrListItem<ZnKeyframe>;

// A listener of OnEvaluateOutput: (time, previous output, new output).
using ZnEvaluateOutputSignal = CEBBaseSignal<float, void *, void *>;

// One animated channel: a name, a logical id by which its owner finds it, a
// value shape (input type and count held by its keys, output type and count
// it evaluates to) and a list of keys. Subclasses make the keys and evaluate.
//
// Times are milliseconds. Ranges are [begin, end); an end of exactly -1 means
// through the last key. Every edit of the list goes through the operations
// below, so that the hooks OnAdd, OnChanged and OnRemove see it.
class ZNKERNEL_API ZnInterpolator : public CEBFactoryObject {
public:
  static constexpr uint32_t m_ClassId = 110;
  // The end that means "through the last key".
  static constexpr float m_ToLast = -1.0f;

  ZnInterpolator();
  // Deletes every key (one OnRemove over all of them), then the buffers.
  ~ZnInterpolator() override;

  uint32_t GetClassId() override;
  CEBString GetName() override { return m_Name; }
  void SetName(CEBString name) override { m_Name = name; }
  // The object pointers of the keys when the input type is a class-id type
  // from which classId derives.
  void GetReferences(CEBPtrArray<void> *references, uint32_t classId) override;
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  bool OnWrite(CEBNodeParser &parser, uint32_t flags) override;

  // --- What subclasses supply -------------------------------------------
  // A new key of this channel's key class holding an input value, time 0.
  virtual ZnKeyframe *NewKeyframe() = 0;
  // The input-typed value at time into buffer; returns buffer.
  virtual void *EvaluateInput(float time, void *buffer) = 0;
  // The output-typed value at time into buffer; returns buffer.
  virtual void *EvaluateOutput(float time, void *buffer) = 0;
  // The key at exactly time; the last key at or before (inclusive) or
  // before time; the first key at or after (inclusive) or after time.
  virtual ZnKeyframeItem *GetItem(float time) = 0;
  virtual ZnKeyframeItem *GetPreviousItem(float time, bool inclusive) = 0;
  virtual ZnKeyframeItem *GetNextItem(float time, bool inclusive) = 0;
  // Hooks: keys inserted (first to last), changed in value, about to go.
  virtual void OnAdd(ZnKeyframeItem *first, ZnKeyframeItem *last);
  virtual void OnChanged(ZnKeyframeItem *item);
  virtual void OnRemove(ZnKeyframeItem *first, ZnKeyframeItem *last);
  // Called by whoever is about to insert an already shifted list of keys.
  virtual void OnPreReplaceKeyFrames(ZnKeyframeList *list);

  // --- Lookup ------------------------------------------------------------
  bool Exists(float time) { return GetItem(time) != nullptr; }
  ZnKeyframe *Get(float time);
  ZnKeyframe *GetPrevious(float time, bool inclusive);
  ZnKeyframe *GetNext(float time, bool inclusive);
  // Time of the first or last key; 0 when there is none.
  float GetFirstFrame() const;
  float GetLastFrame() const;
  ZnKeyframeList *GetKeyframeList() { return &m_Keyframes; }

  // --- New keys, not inserted (the caller owns them) ------------------------
  ZnKeyframe *New(void *data, float time);
  ZnKeyframe *NewC(void *data, float time);
  ZnKeyframe *NewC(ZnKeyframe *key);
  ZnKeyframe *NewC(ZnKeyframe *key, float time);
  ZnKeyframe *New(float from, float time);
  ZnKeyframe *NewE(float evalTime, float time);
  ZnKeyframe *NewE(float time) { return NewE(time, time); }

  // --- Inserting: each returns the key now in the list, or null -----------
  ZnKeyframe *Add(ZnKeyframe *key);
  ZnKeyframe *AddC(ZnKeyframe *key);
  ZnKeyframe *AddC(ZnKeyframe *key, float time);
  ZnKeyframe *Add(float from, float time);
  ZnKeyframe *Add(void *data, float time);
  ZnKeyframe *AddC(void *data, float time);
  static ZnKeyframe *AddC(ZnInterpolator *interpolator, void *data, float time);
  ZnKeyframe *AddE(float evalTime, float time);
  ZnKeyframe *AddE(float time) { return AddE(time, time); }
  ZnKeyframe *Move(float from, float to);

  // --- Removing ----------------------------------------------------------
  void Delete(ZnKeyframeItem *item);
  void Delete(float time);
  void Delete(ZnKeyframe *key);
  // The key leaves the list and belongs to the caller; null when not found.
  ZnKeyframe *Remove(ZnKeyframeItem *item);
  ZnKeyframe *Remove(float time);
  ZnKeyframe *Remove(ZnKeyframe *key);
  void ClearAll();

  // --- Ranges --------------------------------------------------------------
  void ClearRange(float begin, float end);
  void CopyRange(float begin, float end, float to, bool replace);
  void CopyRange(float begin, float end, ZnKeyframeList *out);
  void MoveRange(float begin, float end, float to, bool replace);
  void MoveRange(float begin, float end, ZnKeyframeList *out);
  void MoveRange(ZnKeyframeList *in);
  void ScaleRange(float begin, float end, float newBegin, float newEnd);
  // Keys of the node "KeyframeList", their times shifted by begin.
  bool ReadRange(CEBNodeParser &parser, float begin, float end, uint32_t flags, bool clear);
  // Keys of [begin, end), their times written relative to begin.
  bool WriteRange(CEBNodeParser &parser, float begin, float end, uint32_t flags);
  bool OnRead(CEBNodeParser &parser, float begin, float end, uint32_t flags, bool clear);
  bool OnWrite(CEBNodeParser &parser, float begin, float end, uint32_t flags);
  // On loose lists: shift, scale, and snap to the frame grid.
  static void MoveFrames(ZnKeyframeList *list, float delta);
  static void ScaleFrames(ZnKeyframeList *list, float factor);
  static void ClipFrames(ZnKeyframeList *list);

  // --- Values and buffers --------------------------------------------------
  uint32_t GetInputDim() const { return m_InputDim; }
  uint32_t GetOutputDim() const { return m_OutputDim; }
  uint32_t GetInputType() const { return m_InputType; }
  uint32_t GetOutputType() const { return m_OutputType; }
  uint32_t GetLogicalId() const { return m_LogicalId; }
  void SetLogicalId(uint32_t id) { m_LogicalId = id; }
  uint32_t GetInputFlags() const { return m_InputFlags; }
  void SetInputFlags(uint32_t flags) { m_InputFlags = flags; }
  uint32_t GetOutputFlags() const { return m_OutputFlags; }
  void SetOutputFlags(uint32_t flags) { m_OutputFlags = flags; }
  void *GetDefaultInputData() const { return m_pDefaultInputData; }
  void *GetOutputData() const { return m_pOutputData; }

  uint32_t GetInputDataSize(uint32_t count) const;
  uint32_t GetInputDataSize() const { return GetInputDataSize(m_InputDim); }
  uint32_t GetOutputDataSize(uint32_t count) const;
  uint32_t GetOutputDataSize() const { return GetOutputDataSize(m_OutputDim); }
  void *NewInputData() const;
  void *NewOutputData() const;
  void DeleteInputData(void *p) const;
  void DeleteOutputData(void *p) const;
  void *CopyInputData(void *source, void *destination) const;
  void *CopyOutputData(void *source, void *destination) const;
  void *CopyOutputData(void *destination) const { return CopyOutputData(m_pOutputData, destination); }
  // The value of the key at exactly time; null when there is none.
  void *CopyInputData(float time, void *destination);
  void *CopyInputDataE(float time, void *destination);
  void *CopyOutputDataE(float time, void *destination);
  void SetDefaultInputDataC(void *source);
  void SetOutputDataC(void *source);
  void SetOutputDataE(float time);
  // Gives the channel an output buffer when it has none; returns it.
  void *MakeOutputData();

  // --- Events ----------------------------------------------------------------
  void OnEvaluateOutputEmitSignal(float time, void *previous, void *current);
  uint32_t OnEvaluateOutputConnectSignal(ZnEvaluateOutputSignal *signal);
  void OnEvaluateOutputDisconnectSignalByData(uintptr_t data);
  void OnEvaluateOutputDisconnectSignalById(uint32_t id);

  ZN_LIVE_LIST(ZnInterpolator)

  // Points every object-pointer value of every live channel (keys, default
  // and output) that holds object at null: the object is going away.
  static void ForgetObject(const CEBFactoryObject *object);

protected:
  // Sets the value shape and makes fresh default and output buffers (for
  // subclasses that build a channel in code).
  void SetShape(uint32_t inputType, uint32_t inputDim, uint32_t outputType, uint32_t outputDim);
  // Takes over a buffer of the output type that a subclass made wider than
  // the declared count (a channel whose output holds more than its declared
  // type), freeing the current one; false, and nothing changes, for null.
  bool ReplaceOutputData(void *data);

  // The list primitives: no hook is called.
  ZnKeyframeItem *BaseAdd(ZnKeyframe *key);
  void BaseDelete(ZnKeyframeItem *item);
  ZnKeyframe *BaseRemove(ZnKeyframeItem *item);

  // The item that the last lookup ended on, while the list is unchanged: the
  // dynamic lookups walk from there, so that evaluation at times that move on
  // a little finds its keys at once.
  ZnKeyframeItem *GetCursor() const;
  void SetCursor(ZnKeyframeItem *item) const;

  // The end of a range with -1 resolved against the current last key.
  float ResolveEnd(float end) const;
  static float GetFrameLength();

  ZnKeyframeList m_Keyframes;

private:
  // Whether a key read from text or handed in fits this channel's input.
  bool Fits(ZnKeyframe *key) const;
  void FreeBuffers();
  bool ForgetIn(const CEBFactoryObject *object);
  // Joins or leaves the channels that ForgetObject looks at.
  void ListAsObjectChannel(bool listed);

  CEBString m_Name;
  uint32_t m_LogicalId = 0;
  uint32_t m_InputDim = 0;
  uint32_t m_OutputDim = 0;
  uint32_t m_InputFlags = 0;
  uint32_t m_OutputFlags = 0;
  uint32_t m_InputType = 0;
  uint32_t m_OutputType = 0;
  void *m_pOutputData = nullptr;
  void *m_pDefaultInputData = nullptr;
  CEBPtrArray<CEBSignal> OnEvaluateOutputSignalArray;
  mutable ZnKeyframeItem *m_pCursor = nullptr;
  mutable uint32_t m_CursorVersion = 0;
};
