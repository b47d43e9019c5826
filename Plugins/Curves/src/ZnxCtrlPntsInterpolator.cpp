/*
 * Drives a sketch's control-point array from keyframes that each hold a full copy of the
 * coordinates. EvaluateOutput writes into the existing array. Outside the keyed range it copies
 * the nearest keyframe and grows the array by new point blocks; between two keyframes it blends
 * each entry linearly. OnAdd and OnChanged first pad every keyframe that holds a double-pointer
 * array with the output's current values, so none of them is shorter than the array. The
 * destructor frees the point blocks left in the output.
 */
#include "ZnxCtrlPntsInterpolator.h"

#include <string>

#include "CEBData.h"
#include "CEBNodeParser.h"
#include "CEBPtrArray.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "ZnKeyframe.h"
#include "internal/SketchPoint.h"

namespace {

// Repository class id passed to CreateInstance for new keyframes.
constexpr uint32_t kKeyframeClass = 112;

// Entry i of a keyframe, or the output's current value where the keyframe
// is shorter.
double ValueAt(const CEBPtrArray<double> *key, const CEBPtrArray<double> &output, int32_t i) {
  // For example, with a 6-entry keyframe and an 8-entry output, entries 6 and 7 read the output's
  // own value, so they blend to themselves.
  return key && i < key->GetSize() ? *key->GetAt(i) : *output.GetAt(i);
}

} // namespace

ZnxCtrlPntsInterpolator::~ZnxCtrlPntsInterpolator() {
  // The base frees an array of this type entry by entry, which a point
  // block's y entry cannot survive.
  if (GetOutputType() == CEBData::TypeF64PTRARRAY)
    if (auto *output = static_cast<CEBPtrArray<double> *>(GetOutputData()))
      znx::sketch::FreeAllPoints(*output);
}

ZnKeyframe *ZnxCtrlPntsInterpolator::NewKeyframe() {
  // The keyframe is built by parsing a text description holding the input type and dimension, at
  // frame 0.
  const std::string text = "Input { \"" + std::to_string(GetInputType()) + "\", " + std::to_string(GetInputDim()) +
                           " } Frame { 0.0 }";
  CEBStringStream stream(text.c_str(), false);
  CEBNodeParser parser(&stream, true, true);
  return static_cast<ZnKeyframe *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kKeyframeClass, &parser, 0)));
}

CEBPtrArray<double> *ZnxCtrlPntsInterpolator::Output() {
  if (GetOutputType() != CEBData::TypeF64PTRARRAY)
    return nullptr;
  return static_cast<CEBPtrArray<double> *>(MakeOutputData());
}

CEBPtrArray<double> *ZnxCtrlPntsInterpolator::Values(ZnKeyframe *key) const {
  // Returns null for a missing key, another data type or an empty keyframe.
  if (!key || key->GetType() != CEBData::TypeF64PTRARRAY || key->GetCount() < 1)
    return nullptr;
  return static_cast<CEBPtrArray<double> *>(key->GetData());
}

void *ZnxCtrlPntsInterpolator::EvaluateOutput(float time, void *buffer) {
  CEBPtrArray<double> *output = Output();
  if (!output)
    return buffer;
  ZnKeyframeItem *prevItem = GetPreviousItem(time, true);
  ZnKeyframeItem *nextItem = GetNextItem(time, false);
  if (!prevItem && !nextItem) {
    // No keyframes: the output stays as it is.
  } else if (!prevItem || !nextItem) {
    // Before the first keyframe the first holds, after the last the last.
    ZnKeyframe *key = prevItem ? prevItem->GetO() : m_Keyframes.GetHead();
    if (CEBPtrArray<double> *values = Values(key)) {
      // Padding comes first, so the copy loop can read index i for every output entry.
      FillUp(*values, *output);
      const int32_t common = output->GetSize();
      for (int32_t i = 0; i < common; ++i)
        *output->GetAt(i) = *values->GetAt(i);
      // Entries the output lacks become points of their own, in pairs, so
      // that the array keeps its two entries per point block.
      for (int32_t i = common; i < values->GetSize(); i += 2) {
        double *point = znx::sketch::NewPoint();
        point[0] = *values->GetAt(i);
        if (i + 1 < values->GetSize())
          point[1] = *values->GetAt(i + 1);
        znx::sketch::AppendPoint(*output, point);
      }
    }
  } else {
    ZnKeyframe *prev = prevItem->GetO();
    ZnKeyframe *next = nextItem->GetO();
    const CEBPtrArray<double> *from = Values(prev);
    const CEBPtrArray<double> *to = Values(next);
    // u runs from 0 at prev's frame to 1 at next's. For frames 10 and 20 at time 12.5, u is 0.25.
    const float u = (time - prev->GetFrame()) / (next->GetFrame() - prev->GetFrame());
    for (int32_t i = 0; i < output->GetSize(); ++i) {
      const double a = ValueAt(from, *output, i);
      const double b = ValueAt(to, *output, i);
      *output->GetAt(i) = a + (b - a) * u;
    }
  }
  // A buffer other than the output gets a copy; passing null or the output itself returns the
  // output.
  if (buffer && buffer != output) {
    CEBData::CopyData(CEBData::TypeF64PTRARRAY, 1, output, buffer);
    return buffer;
  }
  return output;
}

void ZnxCtrlPntsInterpolator::FillUp(CEBPtrArray<double> &keyframe, const CEBPtrArray<double> &output) const {
  // Appends copies from the keyframe's length onward, so a keyframe as long as the output or
  // longer is left alone.
  for (int32_t i = keyframe.GetSize(); i < output.GetSize(); ++i)
    keyframe.AddLast(new double(*output.GetAt(i)));
}

void ZnxCtrlPntsInterpolator::FillUpAll() {
  const CEBPtrArray<double> *output = Output();
  if (!output)
    return;
  for (ZnKeyframeItem *item = m_Keyframes.GetHeadItem(); item; item = item->GetNextItem())
    if (CEBPtrArray<double> *values = Values(item->GetO()))
      FillUp(*values, *output);
}

void ZnxCtrlPntsInterpolator::OnAdd(ZnKeyframeItem *first, ZnKeyframeItem *last) {
  // Padding is done before the base's handling.
  FillUpAll();
  ZnDynamicInterpolator::OnAdd(first, last);
}

void ZnxCtrlPntsInterpolator::OnChanged(ZnKeyframeItem *item) {
  FillUpAll();
  ZnDynamicInterpolator::OnChanged(item);
}
