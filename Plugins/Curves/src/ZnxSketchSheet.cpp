/*
 * Edits a sketch node's edge width, edge colour and position, rotation and scale in a loaded form.
 * OnRead resolves the named node, keeps its pointer and id, evaluates the channels of the expected
 * shape, loads the form and fills its widgets; afterwards Node() gives the node only while its id
 * still maps to that same object. Apply reads every widget, then writes keys at the current time
 * (the width at time 0) and commits to the history when flags has 0x1. OnChangeColor shows a
 * colour dialog and puts the choice back into the form, so it reaches the channel only on Apply.
 */
#include "ZnxSketchSheet.h"

#include "internal/SheetText.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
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
#include "ZnTimeMgr.h"
#include "ZnUpdateLocker.h"
#include "ZnxSketch.h"

namespace {

constexpr const char *kSheetForm = "UI/SketchSheet.ui";
constexpr const char *kColor = "EdgeColor";
constexpr const char *kCurrent[] = {"currentRedValue", "currentGreenValue", "currentBlueValue"};
// As the colour view spells them.
constexpr const char *kPrevious[] = {"previousRedValue", "previoustGreenValue", "previousBlueValue"};

// A channel's logical id and the three widgets that show its components, in order.
struct Triple {
  uint32_t logicalId;
  const char *widgets[3];
};
// Rotation holds the angles about Y, X and Z in that order.
constexpr Triple kPlacement[] = {
    {ZnxSketch::m_PositionId, {"TransX", "TransY", "TransZ"}},
    {ZnxSketch::m_RotationId, {"RotY", "RotX", "RotZ"}},
    {ZnxSketch::m_ScaleId, {"ScaleX", "ScaleY", "ScaleZ"}},
};

float Now() { return ZnContext::GetTimeMgr()->GetAbs(); }

// A colour component (0 to 1) as the byte a key holds, truncated.
uint8_t Byte(double component) {
  // Negative values and NaN give 0, values above 1 give 255; 0.5 gives 127 from 127.5.
  if (!(component > 0.0))
    return 0;
  return static_cast<uint8_t>(std::min(component, 1.0) * 255.0);
}

} // namespace

ZnxSketchSheet::ZnxSketchSheet() = default;

ZnxSketchSheet::~ZnxSketchSheet() {
  if (m_pForm) {
    // Disconnected first, so the form's destroyed signal cannot reach OnDestroy while this object
    // is being destroyed.
    disconnect(m_pForm, nullptr, this, nullptr);
    delete m_pForm;
  }
}

ZnNode *ZnxSketchSheet::Node() const {
  if (!m_pNodeSeen)
    return nullptr;
  CEBFactoryObject *object = CEBFactoryObject::GetObjectA(m_NodeId);
  // A deleted node, or an id now held by another object, gives null.
  return object == m_pNodeSeen ? static_cast<ZnNode *>(object) : nullptr;
}

ZnInterpolator *ZnxSketchSheet::Channel(uint32_t logicalId, uint32_t type, uint32_t dim) const {
  ZnNode *node = Node();
  if (!node)
    return nullptr;
  ZnInterpolator *channel = node->GetRecord().Find(logicalId);
  // The channel must match both input type and dimension; otherwise a warning is logged and null
  // returned.
  if (channel && channel->GetInputType() == type && channel->GetInputDim() == dim)
    return channel;
  CEBLog::Warning("[" + node->GetName() + "] " + (channel ? "a channel of another shape" : "no channel") +
                  " with logical id " + CEBString(logicalId) + ": not shown in the sketch sheet");
  return nullptr;
}

QObject *ZnxSketchSheet::Widget(const char *name) const {
  return m_pForm ? CUIFormAccess::FindChild(m_pForm, QString::fromUtf8(name)) : nullptr;
}

double ZnxSketchSheet::Number(const char *widget, const char *property, bool *ok) const {
  QObject *object = Widget(widget);
  const QVariant value = object ? CUIFormAccess::GetProperty(object, property) : QVariant();
  bool read = false;
  const double number = value.toDouble(&read);
  *ok = *ok && read;
  return number;
}

void ZnxSketchSheet::SetNumber(const char *widget, const char *property, double value) const {
  if (QObject *object = Widget(widget))
    CUIFormAccess::SetProperty(object, property, value);
}

bool ZnxSketchSheet::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!CUIComponent::OnRead(parser, flags))
    return false;
  CEBString name;
  if (!parser.ReadString(CEBString("Node"), name)) {
    CEBLog::Error("[ZnxSketchSheet] the sheet names no node");
    return false;
  }
  ZnResolver *resolver = ZnContext::GetResolver();
  auto *node = resolver ? static_cast<ZnNode *>(resolver->Find(name, ZnNode::m_ClassId)) : nullptr;
  if (!node) {
    CEBLog::Error("[" + name + "] no such node to configure");
    return false;
  }
  m_pNodeSeen = node;
  m_NodeId = node->GetId();

  const float now = Now();
  float width = 0.0f;
  float color[3] = {0.0f, 0.0f, 0.0f};
  double placement[3][3] = {};
  ZnInterpolator *widthChannel = Channel(ZnxSketch::m_EdgeWidthId, CEBData::TypeF32, 1);
  // The width is read at time 0, where Apply keys it.
  if (widthChannel)
    widthChannel->EvaluateInput(0.0f, &width);
  ZnInterpolator *colorChannel = Channel(ZnxSketch::m_EdgeColorId, CEBData::TypeU8, 3);
  // The colour channel must have a 3-byte input and a 3-float output; the float output is what the
  // form shows.
  if (colorChannel && (colorChannel->GetOutputType() != CEBData::TypeF32 || colorChannel->GetOutputDim() != 3))
    colorChannel = nullptr;
  if (colorChannel)
    colorChannel->EvaluateOutput(now, color);
  // Records which placement channels exist, so only their widgets are filled.
  bool placed[3] = {};
  for (int i = 0; i < 3; ++i)
    if (ZnInterpolator *channel = Channel(kPlacement[i].logicalId, CEBData::TypeF64, 3)) {
      channel->EvaluateInput(now, placement[i]);
      placed[i] = true;
    }

  SetCaption(name);
  CUIFormLoader loader;
  // The form is owned here until SetWidget takes it; a load failure returns with m_pForm unset.
  std::unique_ptr<QWidget> form(loader.Load(QStr(ebGetComputerPath().RelToAbs(CEBString(kSheetForm))), nullptr));
  if (!form)
    return false;
  // Set before any SetNumber, which finds widgets through m_pForm.
  m_pForm = form.get();

  if (widthChannel)
    SetNumber("EdgeWidth", "value", width);
  if (colorChannel) {
    for (int i = 0; i < 3; ++i) {
      SetNumber(kColor, kCurrent[i], color[i]);
      // The previous colour is set to the current one, so the colour view starts with no change.
      SetNumber(kColor, kPrevious[i], color[i]);
    }
    SetNumber(kColor, "currentAlphaValue", 1.0);
    SetNumber(kColor, "previoustAlphaValue", 1.0);
  }
  if (QObject *button = Widget(kColor))
    connect(button, SIGNAL(clicked()), this, SLOT(OnChangeColor()));
  for (int i = 0; i < 3; ++i)
    if (placed[i])
      for (int j = 0; j < 3; ++j)
        SetNumber(kPlacement[i].widgets[j], "value", placement[i][j]);

  // When the form is destroyed, OnDestroy clears the pointers to it.
  connect(form.get(), &QObject::destroyed, this, &ZnxSketchSheet::OnDestroy);
  SetWidget(form.release());
  return true;
}

void ZnxSketchSheet::Apply(uint32_t flags, uintptr_t) {
  if (!m_pForm || !Node())
    return;
  // A field still being typed into takes its text only when it loses the
  // focus: what the user typed before OK or Apply from the keyboard counts.
  if (QWidget *focused = QApplication::focusWidget(); focused && m_pForm->isAncestorOf(focused))
    focused->clearFocus();
  // Held until Apply returns, across all the channel writes.
  ZnUpdateLocker lock(0);
  const float now = Now();

  // Every widget is read before any channel is written.
  bool widthRead = true, colorRead = true, placed[3] = {true, true, true};
  const float width = static_cast<float>(Number("EdgeWidth", "value", &widthRead));
  float color[3];
  for (int i = 0; i < 3; ++i)
    color[i] = static_cast<float>(Number(kColor, kCurrent[i], &colorRead));
  double placement[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      placement[i][j] = Number(kPlacement[i].widgets[j], "value", &placed[i]);

  for (int i = 0; i < 3; ++i)
    if (placed[i])
      if (ZnInterpolator *channel = Channel(kPlacement[i].logicalId, CEBData::TypeF64, 3))
        CUIChannelKey::Write(channel, now, placement[i]);

  if (widthRead)
    if (ZnInterpolator *channel = Channel(ZnxSketch::m_EdgeWidthId, CEBData::TypeF32, 1)) {
      // One width for all times, kept at 0.
      float old = 0.0f;
      channel->EvaluateInput(0.0f, &old);
      float value = width;
      // A key is written only when the value changed.
      if (old != value)
        CUIChannelKey::Write(channel, 0.0f, &value);
    }

  if (colorRead)
    if (ZnInterpolator *channel = Channel(ZnxSketch::m_EdgeColorId, CEBData::TypeU8, 3);
        channel && channel->GetOutputType() == CEBData::TypeF32 && channel->GetOutputDim() == 3) {
      // Compared as shown (floats), stored as the bytes a key holds.
      float old[3] = {0.0f, 0.0f, 0.0f};
      channel->EvaluateOutput(now, old);
      // Compared bit for bit; a change writes the truncated bytes at the current time.
      if (std::memcmp(old, color, sizeof old) != 0) {
        uint8_t bytes[3] = {Byte(color[0]), Byte(color[1]), Byte(color[2])};
        CUIChannelKey::Write(channel, now, bytes);
      }
    }

  // With 0x1 the edits are committed to the history as one step.
  if (flags & 0x1)
    ZnContext::GetHistory()->Commit(CEBString("Sketch"));
}

void ZnxSketchSheet::OnChangeColor() {
  CUIFormLoader loader;
  std::unique_ptr<QWidget> widget(loader.CreateWidget(QStringLiteral("ZnxColorDialog")));
  auto *dialog = qobject_cast<QDialog *>(widget.get());
  QObject *picker = dialog ? CUIFormAccess::FindChild(dialog, QStringLiteral("ColorPicker")) : nullptr;
  if (!picker) {
    CEBLog::Error("[ZnxSketchSheet] the colour dialog cannot be made");
    return;
  }
  bool ok = true;
  QColor color;
  // The form's current colour seeds the picker as bytes; the alpha controls are hidden, since only
  // RGB is kept.
  color.setRgb(Byte(Number(kColor, kCurrent[0], &ok)), Byte(Number(kColor, kCurrent[1], &ok)),
               Byte(Number(kColor, kCurrent[2], &ok)));
  CUIFormAccess::SetProperty(picker, "color", color);
  CUIFormAccess::SetProperty(picker, "alpha", 1.0);
  for (const char *name : {"Alpha", "AlphaSlider", "L7"})
    if (auto *child = dialog->findChild<QWidget *>(QString::fromLatin1(name)))
      child->hide();
  // A cancelled dialog changes nothing; the dialog is deleted when widget goes out of scope.
  if (!dialog->exec())
    return;
  const QColor chosen = CUIFormAccess::GetProperty(picker, "color").value<QColor>();
  const int components[3] = {chosen.red(), chosen.green(), chosen.blue()};
  for (int i = 0; i < 3; ++i) {
    SetNumber(kColor, kCurrent[i], components[i] / 255.0);
    SetNumber(kColor, kPrevious[i], components[i] / 255.0);
  }
}

void ZnxSketchSheet::OnDestroy() {
  // Qt is already destroying the form, so both pointers are cleared before Release and nothing
  // deletes it a second time.
  SetWidget(nullptr);
  m_pForm = nullptr;
  Release();
}
