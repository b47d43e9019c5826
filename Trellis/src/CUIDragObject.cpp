/*
 * A QMimeData that carries one payload in a drag: a kernel object, a class entry, a keyframe clip,
 * a resource or a colour, each named by a single format. Only a colour travels as bytes; every
 * other payload offers just a token naming this process, and the Decode2 functions hand its
 * pointer back only when the source is a CUIDragObject of this process and IsAlive still finds
 * that payload. The static members are scratch for the paste rules: Initialize creates them and
 * reads the frame-operations preference, UnInitialize frees them, and IsInitialized tells whether
 * they exist. DropKeys instances form a stack of keyboard modifiers that override live key polling
 * while a drop is handled.
 */
#include "CUIDragObject.h"

#include "CEBFactoryObject.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "ZnContext.h"
#include "ZnInterpolator.h"
#include "ZnKeyframeInstance.h"
#include "ZnResource.h"
#include "ZnResourceMgr.h"

#include <QDropEvent>
#include <QStringList>
#include <QVariant>

#include <unistd.h>

#include <cstring>
#include <random>
#include <unordered_map>

uint32_t CUIDragObject::m_Shader2NodeClassId = 0;
uint32_t CUIDragObject::m_Sound2NodeClassId = 0;
uint32_t CUIDragObject::m_Color2NodeClassId = 0;
// Points at the registry's FrameOperations byte after Initialize; null before, after UnInitialize,
// or when the registry returns none.
const unsigned char *CUIDragObject::m_pFrameOperations = nullptr;
// Scratch shared by the clip matching of the paste rules; all three must exist for IsInitialized
// to hold.
std::unique_ptr<CEBArray<uint32_t>> CUIDragObject::m_pLogicalIdArray;
std::unique_ptr<CUIDragObject::MatchTable> CUIDragObject::m_pProcessed;
std::unique_ptr<std::vector<int32_t>> CUIDragObject::m_pBackup;

namespace {

// The bytes of every pointer payload of this process: its id and a number
// drawn once, little-endian. They name the process, never the thing.
QByteArray ProcessToken() {
  // A static local, so the number is drawn once per process and reused by every later payload.
  static const uint64_t number = [] {
    std::random_device device;
    // Two 32-bit draws are joined into one 64-bit number.
    return (uint64_t(device()) << 32) ^ uint64_t(device());
  }();
  QByteArray bytes;
  // Writes the count lowest bytes of value, least significant first: 0x0102 with count 4 gives 02
  // 01 00 00.
  const auto put = [&](uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
      bytes.append(char((value >> (8 * i)) & 0xFF));
  };
  // The process id is cut to its low four bytes.
  put(uint32_t(::getpid()), 4);
  put(number, 8);
  return bytes;
}

// The first format a source offers, as bytes.
QByteArray FirstFormat(const QMimeData *source) {
  if (!source)
    return {};
  // An own payload answers from its format directly; any other source goes through its format
  // list, and a source with none gives empty bytes.
  if (auto *own = qobject_cast<const CUIDragObject *>(source)) {
    const char *name = own->format(0);
    return name ? QByteArray(name) : QByteArray();
  }
  const QStringList names = source->formats();
  return names.isEmpty() ? QByteArray() : names.first().toLatin1();
}

// A payload object of this process whose first format is that one.
const CUIDragObject *OwnPayload(const QMimeData *source, const char *format) {
  // A foreign QMimeData with the same first format gives null, because only a CUIDragObject passes
  // the cast.
  if (FirstFormat(source) != format)
    return nullptr;
  return qobject_cast<const CUIDragObject *>(source);
}

} // namespace

// The other constructors delegate here, so each payload kind starts from its own format and
// default fields.
CUIDragObject::CUIDragObject(const char *format) : m_Format(format) {}

CUIDragObject::CUIDragObject(CEBFactoryObject *object) : CUIDragObject(m_FactoryObjectFormat) {
  m_pObject = object;
  // The id is kept with the pointer, so IsAlive can later tell whether that pointer still names
  // the same object.
  m_ObjectId = object ? object->GetId() : CEBFactoryObject::m_NoId;
}

CUIDragObject::CUIDragObject(CEBRepositoryEntry *entry) : CUIDragObject(m_RepositoryEntryFormat) {
  m_pEntry = entry;
  // The class id is kept so IsAlive can check that the registry still maps it to this entry.
  m_EntryClassId = entry ? entry->GetClassId() : 0;
}

// The drag owns the clip; each channel is paired with its id at creation, and a null channel is
// paired with m_NoId.
CUIDragObject::CUIDragObject(std::unique_ptr<ZnKeyframeInstance> clip) : CUIDragObject(m_KeyframeInstanceFormat) {
  m_pClip = std::move(clip);
  if (!m_pClip)
    return;
  const CEBPtrArray<ZnInterpolator> *channels = m_pClip->GetInterpolatorArray();
  for (int32_t i = 0; i < channels->GetSize(); ++i) {
    ZnInterpolator *channel = channels->GetAt(i);
    m_ClipChannels.emplace_back(channel, channel ? channel->GetId() : CEBFactoryObject::m_NoId);
  }
}

CUIDragObject::CUIDragObject(ZnResource *resource) : CUIDragObject(m_ResourceFormat) { m_pResource = resource; }

CUIDragObject::CUIDragObject(const CEBColor<unsigned char> &color) : CUIDragObject(m_ColorFormat) {
  m_Color = color;
}

CUIDragObject::~CUIDragObject() = default;

// The clip is copied deeply, while the object, entry and resource pointers are shared; the channel
// list is copied, so the clone checks the same ids.
std::unique_ptr<CUIDragObject> CUIDragObject::Clone() const {
  auto copy = std::unique_ptr<CUIDragObject>(new CUIDragObject(m_Format.constData()));
  copy->m_pObject = m_pObject;
  copy->m_ObjectId = m_ObjectId;
  copy->m_pEntry = m_pEntry;
  copy->m_EntryClassId = m_EntryClassId;
  if (m_pClip)
    copy->m_pClip = std::make_unique<ZnKeyframeInstance>(*m_pClip);
  copy->m_ClipChannels = m_ClipChannels;
  copy->m_pResource = m_pResource;
  copy->m_Color = m_Color;
  return copy;
}

// --- The one format ---------------------------------------------------------------

QStringList CUIDragObject::formats() const { return {QString::fromLatin1(m_Format)}; }

// The whole type is compared as Latin-1 bytes, exactly and case-sensitively.
bool CUIDragObject::hasFormat(const QString &mimeType) const { return mimeType.toLatin1() == m_Format; }

// Only index 0 names a format; every other index gives null.
const char *CUIDragObject::format(int i) const { return i == 0 ? m_Format.constData() : nullptr; }

bool CUIDragObject::provides(const char *mime) const { return mime && std::strcmp(mime, m_Format.constData()) == 0; }

// An unprovided type gives empty bytes; a colour gives four bytes in R, G, B, A order; every other
// payload gives only the process token.
QByteArray CUIDragObject::encodedData(const char *mime) const {
  if (!provides(mime))
    return {};
  if (m_Format == m_ColorFormat) {
    const char bytes[4] = {char(m_Color.GetR()), char(m_Color.GetG()), char(m_Color.GetB()), char(m_Color.GetA())};
    return QByteArray(bytes, 4);
  }
  return ProcessToken();
}

// The requested meta type is ignored; the bytes come back wrapped in a QVariant.
QVariant CUIDragObject::retrieveData(const QString &mimeType, QMetaType) const {
  const QByteArray name = mimeType.toLatin1();
  return provides(name.constData()) ? QVariant(encodedData(name.constData())) : QVariant();
}

// Each format has its own test. A colour, or any unknown format, falls through to false, so no
// Decode2 function that checks liveness ever returns one.
bool CUIDragObject::IsAlive() const {
  if (m_Format == m_FactoryObjectFormat)
    return m_pObject && CEBFactoryObject::GetObjectA(m_ObjectId) == m_pObject;
  if (m_Format == m_RepositoryEntryFormat)
    return m_pEntry && CEBRepository::GetEntry(m_EntryClassId) == m_pEntry;
  if (m_Format == m_ResourceFormat)
    return m_pResource &&
           (ZnContext::GetResourceMgr()->Contains(m_pResource) || ZnContext::GetClipboard()->Contains(m_pResource));
  if (m_Format == m_KeyframeInstanceFormat) {
    if (!m_pClip)
      return false;
    const CEBPtrArray<ZnInterpolator> *channels = m_pClip->GetInterpolatorArray();
    // A clip whose channel count changed since the drag began is refused before any lookup.
    if (channels->GetSize() != int32_t(m_ClipChannels.size()))
      return false;
    // One pass over the live channels, however long the clip: the keys,
    // which may be most of the live objects, are not walked.
    std::unordered_map<const CEBFactoryObject *, uint16_t> live;
    // Maps every live channel to its id once, so each clip channel then costs one lookup: a clip
    // of 3 channels makes 3.
    for (ZnInterpolator *object : *ZnInterpolator::GetArray())
      if (object)
        live.emplace(object, object->GetId());
    for (int32_t i = 0; i < channels->GetSize(); ++i) {
      const auto &[channel, id] = m_ClipChannels[size_t(i)];
      if (channels->GetAt(i) != channel || !channel)
        return false;
      const auto found = live.find(static_cast<const CEBFactoryObject *>(channel));
      // A channel that is missing, or found under another id, means this address now belongs to a
      // different object.
      if (found == live.end() || found->second != id)
        return false;
    }
    return true;
  }
  return false;
}

// --- Decoders ----------------------------------------------------------------------

namespace {

// The out-parameter form of a decoder: out is left alone when nothing decodes.
template <typename T> bool Found(T *thing, T **out) {
  if (!thing)
    return false;
  if (out)
    *out = thing;
  return true;
}

} // namespace

CEBFactoryObject *CUIDragObject::Decode2CEBFactoryObject(const QMimeData *source) {
  const CUIDragObject *own = OwnPayload(source, m_FactoryObjectFormat);
  // Null unless the source is an own payload of this format whose object is still alive.
  return own && own->IsAlive() ? own->m_pObject : nullptr;
}

bool CUIDragObject::Decode2CEBFactoryObject(const QMimeData *source, CEBFactoryObject **out) {
  return Found(Decode2CEBFactoryObject(source), out);
}

CEBRepositoryEntry *CUIDragObject::Decode2CEBRepositoryEntry(const QMimeData *source) {
  const CUIDragObject *own = OwnPayload(source, m_RepositoryEntryFormat);
  return own && own->IsAlive() ? own->m_pEntry : nullptr;
}

bool CUIDragObject::Decode2CEBRepositoryEntry(const QMimeData *source, CEBRepositoryEntry **out) {
  return Found(Decode2CEBRepositoryEntry(source), out);
}

ZnKeyframeInstance *CUIDragObject::Decode2ZnKeyframeInstance(const QMimeData *source) {
  const CUIDragObject *own = OwnPayload(source, m_KeyframeInstanceFormat);
  return own && own->IsAlive() ? own->m_pClip.get() : nullptr;
}

bool CUIDragObject::Decode2ZnKeyframeInstance(const QMimeData *source, ZnKeyframeInstance **out) {
  return Found(Decode2ZnKeyframeInstance(source), out);
}

ZnResource *CUIDragObject::Decode2ZnResource(const QMimeData *source) {
  const CUIDragObject *own = OwnPayload(source, m_ResourceFormat);
  return own && own->IsAlive() ? own->m_pResource : nullptr;
}

bool CUIDragObject::Decode2ZnResource(const QMimeData *source, ZnResource **out) {
  return Found(Decode2ZnResource(source), out);
}

// Unlike the other decoders this one also takes foreign sources, reading their data for the colour
// format; exactly four bytes must come back.
bool CUIDragObject::Decode2CEBColor(const QMimeData *source, CEBColor<unsigned char> *out) {
  if (FirstFormat(source) != m_ColorFormat)
    return false;
  const QByteArray bytes = qobject_cast<const CUIDragObject *>(source)
                               ? qobject_cast<const CUIDragObject *>(source)->encodedData(m_ColorFormat)
                               : source->data(QString::fromLatin1(m_ColorFormat));
  if (bytes.size() != 4)
    return false;
  if (out)
    out->SetRGBA(uint8_t(bytes[0]), uint8_t(bytes[1]), uint8_t(bytes[2]), uint8_t(bytes[3]));
  return true;
}

CEBColor<unsigned char> CUIDragObject::Decode2CEBColor(const QMimeData *source) {
  // Opaque white is returned when nothing decodes, since Decode2CEBColor leaves the colour
  // untouched then.
  CEBColor<unsigned char> color(255, 255, 255, 255);
  Decode2CEBColor(source, &color);
  return color;
}

// --- Start and stop -------------------------------------------------------------

void CUIDragObject::Initialize() {
  // Each scratch object is made only if missing, so calling twice keeps what exists; the
  // preference pointer is read again on every call.
  if (!m_pLogicalIdArray)
    m_pLogicalIdArray = std::make_unique<CEBArray<uint32_t>>(64);
  if (!m_pProcessed)
    m_pProcessed = std::make_unique<MatchTable>();
  if (!m_pBackup)
    m_pBackup = std::make_unique<std::vector<int32_t>>();
  m_pFrameOperations = static_cast<const unsigned char *>(CEBRegistry::Get(CEBString("FrameOperations")));
}

void CUIDragObject::UnInitialize() {
  m_pLogicalIdArray.reset();
  m_pProcessed.reset();
  m_pBackup.reset();
  // The preference's value goes with the kernel's stop.
  m_pFrameOperations = nullptr;
}

bool CUIDragObject::IsInitialized() { return m_pLogicalIdArray && m_pProcessed && m_pBackup; }

// Reads 0 while no preference byte is known.
uint32_t CUIDragObject::GetFrameOperations() { return m_pFrameOperations ? *m_pFrameOperations : 0; }

namespace {
// The innermost DropKeys still alive, or null when no drop is being handled.
const CUIDragObject::DropKeys *g_pDropKeys = nullptr;
} // namespace

// Pushes itself over the current one; instances must be destroyed in reverse order of creation,
// which scoped locals give.
CUIDragObject::DropKeys::DropKeys(Qt::KeyboardModifiers keys) : m_Keys(keys), m_pOuter(g_pDropKeys) {
  g_pDropKeys = this;
}

CUIDragObject::DropKeys::~DropKeys() { g_pDropKeys = m_pOuter; }

const CUIDragObject::DropKeys *CUIDragObject::DropKeys::Current() { return g_pDropKeys; }

void CUIDragObject::AcceptAs(QDropEvent *event, uint32_t operations) {
  // Move is chosen when the operations hold the move bit, copy otherwise; if the event does not
  // offer that action, the proposed action is accepted instead.
  const Qt::DropAction action = (operations & m_MoveMode) ? Qt::MoveAction : Qt::CopyAction;
  if (event->possibleActions() & action) {
    event->setDropAction(action);
    event->accept();
  } else {
    event->acceptProposedAction();
  }
}
