/*
 * Converts single components of channel values to and from text. Text and Parse read or write the
 * element at index in a typed array at value, picking the C++ type from the CEBData type code.
 * HasComponents tells which codes are handled. Codes above kLastValueType hold object pointers,
 * which are written as the object's name and parsed back through the resolver. Parse writes only
 * when the text is valid, so a rejected text leaves the stored element unchanged.
 */
#include "ChannelText.h"

#include "CEBData.h"
#include "CEBFactoryObject.h"
#include "QtText.h"
#include "ZnContext.h"
#include "ZnResolver.h"

#include <limits>

namespace znx::channeltext {

namespace {

// Types above this one hold object pointers; the one itself is the font.
constexpr uint32_t kLastValueType = 32;

// value is an array of T, and index must lie within it.
template <class T> T &At(void *value, uint32_t index) { return static_cast<T *>(value)[index]; }
template <class T> const T &At(const void *value, uint32_t index) { return static_cast<const T *>(value)[index]; }

// Writes only on success, so a rejected text keeps the old value.
template <class T> bool Store(void *value, uint32_t index, bool ok, T parsed) {
  if (ok)
    At<T>(value, index) = parsed;
  return ok;
}

template <class T> bool StoreSigned(void *value, uint32_t index, const QString &text) {
  bool ok = false;
  const qlonglong parsed = text.toLongLong(&ok, 10);
  // toLongLong accepts the full 64-bit range, so the narrower range is checked here. For example,
  // "200" fails for int8_t, whose maximum is 127.
  ok = ok && parsed >= std::numeric_limits<T>::min() && parsed <= std::numeric_limits<T>::max();
  return Store<T>(value, index, ok, static_cast<T>(parsed));
}

template <class T> bool StoreUnsigned(void *value, uint32_t index, const QString &text) {
  bool ok = false;
  const qulonglong parsed = text.toULongLong(&ok, 10);
  // A minus sign must not wrap round to a large value.
  ok = ok && !text.trimmed().startsWith(QLatin1Char('-')) && parsed <= std::numeric_limits<T>::max();
  return Store<T>(value, index, ok, static_cast<T>(parsed));
}

bool StoreObject(uint32_t type, void *value, uint32_t index, const QString &text) {
  // Empty text clears the pointer and counts as success.
  if (text.isEmpty())
    return Store<CEBFactoryObject *>(value, index, true, nullptr);
  ZnResolver *resolver = ZnContext::GetResolver();
  auto *object = resolver ? static_cast<CEBFactoryObject *>(resolver->Find(toCEBString(text), type)) : nullptr;
  // The object found must also derive from the type; otherwise nothing is stored.
  return Store(value, index, object && object->IsDerivedFrom(type), object);
}

} // namespace

// True for the listed value types and for every object type. Other codes up to 32, the font among
// them, are not handled.
bool HasComponents(uint32_t type) {
  switch (type) {
  case CEBData::TypeBOOL:
  case CEBData::TypeCHAR:
  case CEBData::TypeF32:
  case CEBData::TypeF64:
  case CEBData::TypeF80:
  case CEBData::TypePATHNAME:
  case CEBData::TypeS8:
  case CEBData::TypeS16:
  case CEBData::TypeS32:
  case CEBData::TypeS64:
  case CEBData::TypeSTRING:
  case CEBData::TypeU8:
  case CEBData::TypeU16:
  case CEBData::TypeU32:
  case CEBData::TypeU64:
    return true;
  default:
    return type > kLastValueType;
  }
}

QString Text(uint32_t type, const void *value, uint32_t index) {
  switch (type) {
  case CEBData::TypeBOOL:
    return At<bool>(value, index) ? QStringLiteral("true") : QStringLiteral("false");
  case CEBData::TypeCHAR:
    // The cast through unsigned char turns bytes above 127 into code points 128 to 255 rather than
    // negative values.
    return QString(QChar(static_cast<unsigned char>(At<char>(value, index))));
  case CEBData::TypeF32:
    // %g keeps six significant digits, so 0.1234567 shows as 0.123457.
    return QString::asprintf("%g", static_cast<double>(At<float>(value, index)));
  case CEBData::TypeF64:
  case CEBData::TypeF80:
    return QString::asprintf("%g", At<double>(value, index));
  case CEBData::TypePATHNAME:
  case CEBData::TypeSTRING:
    return toQString(At<CEBString>(value, index));
  case CEBData::TypeS8:
    return QString::number(At<int8_t>(value, index));
  case CEBData::TypeS16:
    return QString::number(At<int16_t>(value, index));
  case CEBData::TypeS32:
    return QString::number(At<int32_t>(value, index));
  case CEBData::TypeS64:
    return QString::number(At<int64_t>(value, index));
  case CEBData::TypeU8:
    return QString::number(At<uint8_t>(value, index));
  case CEBData::TypeU16:
    return QString::number(At<uint16_t>(value, index));
  case CEBData::TypeU32:
    return QString::number(At<uint32_t>(value, index));
  case CEBData::TypeU64:
    return QString::number(At<uint64_t>(value, index));
  default:
    break;
  }
  if (type > kLastValueType) {
    CEBFactoryObject *object = At<CEBFactoryObject *>(value, index);
    // A null pointer gives empty text, which Parse reads back as null.
    return object ? toQString(object->GetName()) : QString();
  }
  return {};
}

bool Parse(uint32_t type, const QString &text, void *value, uint32_t index) {
  bool ok = false;
  switch (type) {
  case CEBData::TypeBOOL: {
    // Only true or false in any case, or 1 or 0, are accepted; "yes", for example, fails.
    const bool yes = text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
    const bool no = text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0");
    return Store<bool>(value, index, yes || no, yes);
  }
  case CEBData::TypeCHAR:
    // The text must be exactly one character with a code of at most 255.
    return Store<char>(value, index, text.size() == 1 && text.at(0).unicode() <= 0xFF,
                       static_cast<char>(text.isEmpty() ? 0 : text.at(0).unicode()));
  case CEBData::TypeF32: {
    const float parsed = text.toFloat(&ok);
    return Store<float>(value, index, ok, parsed);
  }
  case CEBData::TypeF64:
  case CEBData::TypeF80: {
    const double parsed = text.toDouble(&ok);
    return Store<double>(value, index, ok, parsed);
  }
  case CEBData::TypePATHNAME:
  case CEBData::TypeSTRING:
    // Strings and path names always succeed.
    return Store<CEBString>(value, index, true, toCEBString(text));
  case CEBData::TypeS8:
    return StoreSigned<int8_t>(value, index, text);
  case CEBData::TypeS16:
    return StoreSigned<int16_t>(value, index, text);
  case CEBData::TypeS32:
    return StoreSigned<int32_t>(value, index, text);
  case CEBData::TypeS64:
    return StoreSigned<int64_t>(value, index, text);
  case CEBData::TypeU8: {
    // Read as a 16-bit number of which the low byte is kept.
    uint16_t wide = 0;
    if (!StoreUnsigned<uint16_t>(&wide, 0, text))
      return false;
    // For example, "300" fits in 16 bits and stores 44, which is 300 & 0xFF, while "70000" fails.
    return Store<uint8_t>(value, index, true, static_cast<uint8_t>(wide & 0xFF));
  }
  case CEBData::TypeU16:
    return StoreUnsigned<uint16_t>(value, index, text);
  case CEBData::TypeU32:
    return StoreUnsigned<uint32_t>(value, index, text);
  case CEBData::TypeU64:
    return StoreUnsigned<uint64_t>(value, index, text);
  default:
    break;
  }
  // An unhandled code at or below kLastValueType fails without writing anything.
  return type > kLastValueType && StoreObject(type, value, index, text);
}

} // namespace znx::channeltext
