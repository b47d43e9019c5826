/*
 * Shared base of the configure sheets and preference pages. OnRead finds the edited object by
 * name, remembers it by id and address, loads the form and calls ShowValues. Apply calls KeyValues
 * under an update lock and commits the history step. The helpers read channels into widgets by
 * name, and write a widget's value back as a key only through a channel of the expected type and
 * dimension. GetObject is checked before each read or key, so an object deleted while the dialog
 * is open is never touched.
 */
#include "ZnxConfigureSheet.h"

#include "internal/SharedIds.h"
#include "internal/SheetText.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CUIChannelKey.h"
#include "CUIFormAccess.h"
#include "CUIFormLoader.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnResolver.h"
#include "ZnShader.h"
#include "ZnTimeMgr.h"
#include "ZnUpdateLocker.h"
#include "ZnxKeyframeRangeState.h"

using znx::sheet::QStr;

ZnxConfigureSheet::ZnxConfigureSheet(uint32_t sheetId, Edits edits, const char *form, const char *label)
    : m_SheetId(sheetId), m_Edits(edits), m_Form(form), m_Label(label) {}

// Disconnecting first stops the form's destroyed signal from running OnDestroy, and with it
// Release, on a sheet already being destroyed.
ZnxConfigureSheet::~ZnxConfigureSheet() {
  if (m_pForm) {
    disconnect(m_pForm, nullptr, this, nullptr);
    delete m_pForm.data();
  }
}

// Returns 0 when there is no time manager.
float ZnxConfigureSheet::Now() {
  const ZnTimeMgr *timeMgr = ZnContext::GetTimeMgr();
  return timeMgr ? timeMgr->GetAbs() : 0.0f;
}

ZnUnknown *ZnxConfigureSheet::GetObject() const {
  // Both the id and the address must match: an address alone could belong to a newer object.
  if (!m_pObjectSeen)
    return nullptr;
  // The id may have been taken by a newer object: only the same one counts.
  CEBFactoryObject *object = CEBFactoryObject::GetObjectA(m_ObjectId);
  return object == m_pObjectSeen ? dynamic_cast<ZnUnknown *>(object) : nullptr;
}

bool ZnxConfigureSheet::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!CUIComponent::OnRead(parser, flags))
    return false;
  // A preference page has no object; its label is its caption.
  if (m_Edits == Edits::Preferences) {
    SetCaption(CEBString(m_Label));
  } else {
    const bool isNode = m_Edits == Edits::Node;
    CEBString name;
    if (!parser.ReadString(CEBString(isNode ? "Node" : "Shader"), name)) {
      CEBLog::Error(CEBString("[") + CEBString(m_Label) + "] the sheet names no " + (isNode ? "node" : "shader"));
      return false;
    }
    ZnResolver *resolver = ZnContext::GetResolver();
    const uint32_t kind = isNode ? ZnNode::m_ClassId : ZnShader::m_ClassId;
    // Without a resolver the lookup gives null, and the read fails with the error below.
    auto *object = resolver ? static_cast<CEBFactoryObject *>(resolver->Find(name, kind)) : nullptr;
    auto *unknown = dynamic_cast<ZnUnknown *>(object);
    if (!unknown) {
      CEBLog::Error("[" + name + "] no such " + (isNode ? "node" : "shader") + " to configure");
      return false;
    }
    m_pObjectSeen = object;
    m_ObjectId = object->GetId();
    // A shader is often named after its cell (an imported picture makes
    // both), and the two sheets then share a dialog: the caption, its tab's
    // title, says that this one edits the shader.
    SetCaption(isNode ? name : name + " (" + m_Label + ")");
  }

  const CEBString path = ebGetComputerPath().RelToAbs(CEBString(m_Form));
  CUIFormLoader loader;
  // The unique_ptr owns the form until SetWidget takes it, so every early return deletes it.
  // m_pForm is set before ShowValues because Widget searches through it.
  std::unique_ptr<QWidget> form(loader.Load(QStr(path), nullptr, nullptr));
  if (!form)
    return false;
  m_pForm = form.get();
  if (!ShowValues()) {
    m_pForm = nullptr;
    return false;
  }
  // The connection is made only after ShowValues succeeds, so a form discarded on failure never
  // runs OnDestroy.
  connect(form.get(), &QObject::destroyed, this, &ZnxConfigureSheet::OnDestroy);
  SetWidget(form.release());
  return true;
}

// Does nothing without a form, or when the edited object has gone.
void ZnxConfigureSheet::Apply(uint32_t flags, uintptr_t) {
  if (!m_pForm || (m_Edits != Edits::Preferences && !GetObject()))
    return;
  // A field still being typed into takes its text when it loses the focus:
  // what the user typed before OK or Apply counts.
  if (QWidget *focused = QApplication::focusWidget(); focused && m_pForm->isAncestorOf(focused))
    focused->clearFocus();
  ZnUpdateLocker locker(0);
  KeyValues();
  // Only flag bit 0 commits, and a preference page never does.
  if ((flags & 0x1) && m_Edits != Edits::Preferences)
    ZnContext::GetHistory()->Commit(CEBString(m_Label));
}

void ZnxConfigureSheet::Notify(uint32_t, uintptr_t) {}

// When the form is destroyed from outside, the sheet drops its widget and releases itself.
void ZnxConfigureSheet::OnDestroy() {
  SetWidget(nullptr);
  m_pForm = nullptr;
  Release();
}

QObject *ZnxConfigureSheet::Widget(const char *name) const {
  return m_pForm ? CUIFormAccess::FindChild(m_pForm, QString::fromUtf8(name)) : nullptr;
}

QVariant ZnxConfigureSheet::Get(const char *widget, const char *property) const {
  QObject *object = Widget(widget);
  return object ? CUIFormAccess::GetProperty(object, property) : QVariant();
}

void ZnxConfigureSheet::Set(const char *widget, const char *property, const QVariant &value) const {
  if (QObject *object = Widget(widget))
    CUIFormAccess::SetProperty(object, property, value);
}

void ZnxConfigureSheet::SetVisible(std::initializer_list<const char *> widgets, bool visible) const {
  for (const char *name : widgets)
    if (auto *widget = qobject_cast<QWidget *>(Widget(name)))
      widget->setVisible(visible);
}

// Every widget is tried even after a failure, and values advances once per widget so positions
// stay matched. A failed slot keeps its previous value.
bool ZnxConfigureSheet::GetNumbers(std::initializer_list<const char *> widgets, double *values) const {
  bool all = true;
  for (const char *name : widgets) {
    const QVariant value = Get(name, "value");
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok)
      *values = number;
    all = all && ok;
    ++values;
  }
  return all;
}

// values must hold at least as many numbers as there are widgets.
void ZnxConfigureSheet::SetNumbers(std::initializer_list<const char *> widgets, const double *values) const {
  for (const char *name : widgets)
    Set(name, "value", *values++);
}

ZnInterpolator *ZnxConfigureSheet::Channel(uint32_t logicalId, uint32_t type, uint32_t dim) const {
  ZnUnknown *object = GetObject();
  if (!object)
    return nullptr;
  // Type 0 accepts any input type from m_FirstObjectType upward, that is, object references.
  ZnInterpolator *channel = object->GetRecord().Find(logicalId);
  const bool fits = channel && channel->GetInputDim() == dim &&
                    (type ? channel->GetInputType() == type : channel->GetInputType() >= CEBData::m_FirstObjectType);
  if (!fits)
    CEBLog::Warning("[" + object->GetName() + "] " + (channel ? "a channel of another shape" : "no channel") +
                    " with logical id " + CEBString(logicalId) + ": not shown in its sheet");
  return fits ? channel : nullptr;
}

bool ZnxConfigureSheet::ReadInput(uint32_t logicalId, uint32_t type, uint32_t dim, float time, void *values) const {
  ZnInterpolator *channel = Channel(logicalId, type, dim);
  if (!channel)
    return false;
  channel->EvaluateInput(time, values);
  return true;
}

bool ZnxConfigureSheet::KeyInput(uint32_t logicalId, uint32_t type, uint32_t dim, float time, void *values) const {
  return KeyChannel(Channel(logicalId, type, dim), time, values);
}

// The lambda makes one undo state for each channel CUIChannelKey changes, carrying the shader to
// announce as reloaded.
bool ZnxConfigureSheet::KeyChannel(ZnInterpolator *channel, float time, void *values, ZnShader *reloaded) {
  return channel &&
         CUIChannelKey::Write(channel, time, values, [reloaded](ZnInterpolator *changed, float at) -> ZnState * {
           return new ZnxKeyframeRangeState(changed, at, reloaded);
         });
}

void ZnxConfigureSheet::ShowTriple(uint32_t logicalId, std::initializer_list<const char *> widgets,
                                   float time) const {
  double values[3] = {0, 0, 0};
  if (ReadInput(logicalId, CEBData::TypeF64, 3, time, values))
    SetNumbers(widgets, values);
}

void ZnxConfigureSheet::KeyTriple(uint32_t logicalId, std::initializer_list<const char *> widgets, float time) const {
  double values[3] = {0, 0, 0};
  if (GetNumbers(widgets, values))
    KeyInput(logicalId, CEBData::TypeF64, 3, time, values);
}

namespace {
constexpr uint32_t kScale = 0x702;
} // namespace

void ZnxConfigureSheet::ShowPlacement(float time) const {
  ShowTriple(znx::ids::kTranslationId, {"TransX", "TransY", "TransZ"}, time);
  ShowTriple(znx::ids::kRotationId, {"RotY", "RotX", "RotZ"}, time);
  ShowTriple(kScale, {"ScaleX", "ScaleY", "ScaleZ"}, time);
}

void ZnxConfigureSheet::KeyPlacement(float time) const {
  KeyTriple(znx::ids::kTranslationId, {"TransX", "TransY", "TransZ"}, time);
  KeyTriple(znx::ids::kRotationId, {"RotY", "RotX", "RotZ"}, time);
  KeyTriple(kScale, {"ScaleX", "ScaleY", "ScaleZ"}, time);
}

namespace {
constexpr int kModes = 4;
} // namespace

void ZnxConfigureSheet::ShowMode(uint32_t logicalId, const char *combo, float time) const {
  uint8_t mode = 0;
  // A stored mode of 4 or more leaves the combo as the form set it.
  if (ReadInput(logicalId, CEBData::TypeU8, 1, time, &mode) && mode < kModes)
    Set(combo, "currentItem", int(mode));
}

void ZnxConfigureSheet::KeyMode(uint32_t logicalId, const char *combo, float time) const {
  bool ok = false;
  const int item = Get(combo, "currentItem").toInt(&ok);
  if (!ok)
    return;
  // Example: item -1 (nothing selected) or 7 is written as mode 0.
  uint8_t mode = item >= 0 && item < kModes ? uint8_t(item) : 0;
  KeyInput(logicalId, CEBData::TypeU8, 1, time, &mode);
}

namespace {

constexpr uint32_t kFrameSize = 0x707;
constexpr int kCustomAspect = 6;
// The frame size each "AspectRatio" item stands for, matched exactly.
constexpr uint32_t kAspects[kCustomAspect][2] = {{768, 576}, {720, 576}, {16, 9}, {15, 9}, {2, 1}, {1, 1}};

} // namespace

// Item 6 is the custom item, the one after the six presets.
void ZnxConfigureSheet::ShowCustomSize(int aspectItem) const {
  SetVisible({"Width", "L", "Height"}, aspectItem == kCustomAspect);
}

void ZnxConfigureSheet::ShowFrameSize() const {
  uint32_t size[2] = {0, 0};
  if (!ReadInput(kFrameSize, CEBData::TypeU32, 2, 0.0f, size))
    return;
  // The values are clamped to INT32_MAX because the widgets hold signed ints.
  Set("Width", "value", int(std::min<uint32_t>(size[0], INT32_MAX)));
  Set("Height", "value", int(std::min<uint32_t>(size[1], INT32_MAX)));
  int item = 0;
  // Example: 16 × 9 stops at item 2, while 1920 × 1080 matches none and ends at item 6, the custom
  // item. 32 × 18 is custom too, because matching is exact, not by ratio.
  while (item < kCustomAspect && (kAspects[item][0] != size[0] || kAspects[item][1] != size[1]))
    ++item;
  Set("AspectRatio", "currentItem", item);
  ShowCustomSize(item);
}

void ZnxConfigureSheet::KeyFrameSize() const {
  bool ok = false;
  const int item = Get("AspectRatio", "currentItem").toInt(&ok);
  // Items past 6 are rejected.
  if (!ok || item < 0 || item > kCustomAspect)
    return;
  uint32_t size[2] = {0, 0};
  if (item < kCustomAspect) {
    size[0] = kAspects[item][0];
    size[1] = kAspects[item][1];
  } else {
    bool wide = false, high = false;
    // A size of 0 divides by zero where the frame is drawn: 1 at least.
    size[0] = uint32_t(std::max(Get("Width", "value").toInt(&wide), 1));
    size[1] = uint32_t(std::max(Get("Height", "value").toInt(&high), 1));
    if (!wide || !high)
      return;
  }
  KeyInput(kFrameSize, CEBData::TypeU32, 2, 0.0f, size);
}
