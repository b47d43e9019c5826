#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <cstdint>
#include <initializer_list>

#include "CUIPropertySheet.h"

class CEBFactoryObject;
class ZnInterpolator;
class ZnShader;
class ZnUnknown;

// What every configure sheet shares: the object it edits, found by name in
// the sheet's text, the form it is built from, reading channels into the
// form's widgets and writing each changed channel back as a key with its
// undo state, one update lock and one commit per apply. The preference pages
// take the same shape with no edited object and no history.
class ZnxConfigureSheet : public QObject, public CUIPropertySheet {
  Q_OBJECT

public:
  ~ZnxConfigureSheet() override;

  uint32_t GetClassId() override { return m_SheetId; }
  // The name, the object ("Node" or "Shader"), the form, the widgets' values.
  // False, with no form left behind, when a key is missing, the name resolves
  // to no object of the kind or the form does not load.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // Flag bit 0: commits under the sheet's label (a page of preferences
  // records nothing).
  void Apply(uint32_t flags, uintptr_t data) override;
  void Notify(uint32_t flags, uintptr_t data) override;

public slots:
  void OnDestroy();

protected:
  enum class Edits { Node, Shader, Preferences };

  // For a preference page the label is its caption.
  ZnxConfigureSheet(uint32_t sheetId, Edits edits, const char *form, const char *label);

  // The form is built and the object found: put the values into the widgets
  // and make the sheet's own connections. False fails the read.
  virtual bool ShowValues() = 0;
  // Under the apply's update lock, the object still there.
  virtual void KeyValues() = 0;

  // The edited object; null once it has gone (or for a preference page).
  ZnUnknown *GetObject() const;
  QWidget *GetForm() const { return m_pForm; }
  // The time manager's current time.
  static float Now();

  // The form's widget of that name, searched recursively; null, with "Could
  // not find widget [name]" in the log, when there is none.
  QObject *Widget(const char *name) const;
  QVariant Get(const char *widget, const char *property) const;
  void Set(const char *widget, const char *property, const QVariant &value) const;
  void SetVisible(std::initializer_list<const char *> widgets, bool visible) const;
  // The "value" of each widget as a double; false when one is missing.
  bool GetNumbers(std::initializer_list<const char *> widgets, double *values) const;
  void SetNumbers(std::initializer_list<const char *> widgets, const double *values) const;

  // The object's first channel of that logical id whose input holds dim
  // values of type (type 0: object references); a missing channel, or one
  // of another shape, is null with a warning naming the object.
  ZnInterpolator *Channel(uint32_t logicalId, uint32_t type, uint32_t dim) const;
  // The channel's input value at time into values; false (values untouched)
  // without the channel.
  bool ReadInput(uint32_t logicalId, uint32_t type, uint32_t dim, float time, void *values) const;
  // Keys values at time when they differ from the channel's value there, with
  // a ZnxKeyframeRangeState in the pending history step; false when nothing
  // was written.
  bool KeyInput(uint32_t logicalId, uint32_t type, uint32_t dim, float time, void *values) const;
  // The same for a channel found elsewhere (of the input type of values).
  // A channel that chooses a shader's picture names the shader, which undo
  // and redo of the key then announce as reloaded.
  static bool KeyChannel(ZnInterpolator *channel, float time, void *values, ZnShader *reloaded = nullptr);

  // A channel of three doubles shown in and keyed from three fields.
  void ShowTriple(uint32_t logicalId, std::initializer_list<const char *> widgets, float time) const;
  void KeyTriple(uint32_t logicalId, std::initializer_list<const char *> widgets, float time) const;
  // A byte channel of four modes shown as the combo's item: a value past
  // them leaves the form's own item, and an item past them is written as 0.
  void ShowMode(uint32_t logicalId, const char *combo, float time) const;
  void KeyMode(uint32_t logicalId, const char *combo, float time) const;
  // The frame size (channel 0x707, at time 0) as an "AspectRatio" item, or
  // the custom item with "Width" and "Height" shown.
  void ShowFrameSize() const;
  void KeyFrameSize() const;
  // "Width", "L" and "Height" are shown for the custom item only.
  void ShowCustomSize(int aspectItem) const;
  // Translation, rotation (RotY, RotX, RotZ: the channel's order) and scale
  // at time.
  void ShowPlacement(float time) const;
  void KeyPlacement(float time) const;

private:
  const uint32_t m_SheetId;
  const Edits m_Edits;
  const char *const m_Form;
  const char *const m_Label;
  // The object may go while the dialog is open: it is found again by id,
  // its address only compared.
  uint16_t m_ObjectId = 0;
  const CEBFactoryObject *m_pObjectSeen = nullptr;
  QPointer<QWidget> m_pForm;
};
