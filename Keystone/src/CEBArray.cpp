/*
 * Explicitly instantiates CEBArray for bool, char, every fixed-width integer, float, double and
 * CEBString, and CEBPtrArray for void, double and CEBSignal, so code using these element types
 * links against one compiled copy of each.
 */
#include "CEBArray.h"
#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "CEBStringArray.h"

// The instances that the whole program shares.
template class CEBArray<bool>;
template class CEBArray<char>;
template class CEBArray<int8_t>;
template class CEBArray<uint8_t>;
template class CEBArray<int16_t>;
template class CEBArray<uint16_t>;
template class CEBArray<int32_t>;
template class CEBArray<uint32_t>;
template class CEBArray<int64_t>;
template class CEBArray<uint64_t>;
template class CEBArray<float>;
template class CEBArray<double>;
template class CEBArray<CEBString>;

template class CEBPtrArray<void>;
template class CEBPtrArray<double>;
template class CEBPtrArray<CEBSignal>;
