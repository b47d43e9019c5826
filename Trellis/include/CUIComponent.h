#pragma once

#include "TrellisExport.h"

#include "CEBFactoryObject.h"
#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "CEBString.h"
#include "CEBStringStream.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

class CEBNodeParser;
class CUIComponent;
class QMainWindow;

// A listener of CUIComponent's OnAdd and OnRemove.
using CUIComponentSignal = CEBBaseSignal<CUIComponent *>;

// The base of every panel, dialog and sheet: a repository object that stands
// for one Qt widget and carries a name. It does not own its widget; a
// subclass that must die with its widget connects the widget's destroyed()
// to a slot of its own that releases it (such a subclass derives from
// QObject first).
//
// While the UI kernel is started, every component that the repository
// creates joins one program-wide live list, and leaves it when its last
// reference goes; OnAdd and OnRemove announce both.
class TRELLIS_API CUIComponent : public CEBFactoryObject {
public:
  CUIComponent() = default;
  // Copies share the name's text and stand for the same widget.
  CUIComponent(const CUIComponent &other);
  CUIComponent &operator=(const CUIComponent &other);
  ~CUIComponent() override;

  uint32_t GetClassId() override;
  CEBString GetName() override;
  void SetName(CEBString name) override;
  // Reads the string "Name"; false when the parser fails.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // Writes nothing.
  bool OnWrite(CEBNodeParser &parser, uint32_t flags) override;
  // A host reads (and writes) where a child goes; the base accepts anything.
  virtual bool OnReadChild(CEBNodeParser &parser, CUIComponent *child);
  virtual bool OnWriteChild(CEBNodeParser &parser, CUIComponent *child);

  // Null once the widget is destroyed.
  QWidget *GetWidget() const { return m_pWidget; }
  void SetWidget(QWidget *widget) { m_pWidget = widget; }

  static CEBPtrArray<CUIComponent> *GetArray() { return &m_Array; }
  // The first live component of that name, ignoring letter case; null when
  // none.
  static CUIComponent *GetComponent(const CEBString &name);
  // The top-level main window named "Main"; null when none.
  static QMainWindow *GetMainWindow();

  // Class events: disconnecting leaves the callback object to the listener.
  static void OnAddEmitSignal(CUIComponent *component);
  static uint32_t OnAddConnectSignal(CUIComponentSignal *signal);
  static void OnAddDisconnectSignalByData(uintptr_t data);
  static void OnAddDisconnectSignalById(uint32_t id);
  static void OnRemoveEmitSignal(CUIComponent *component);
  static uint32_t OnRemoveConnectSignal(CUIComponentSignal *signal);
  static void OnRemoveDisconnectSignalByData(uintptr_t data);
  static void OnRemoveDisconnectSignalById(uint32_t id);

  // The live list: plain pointers, no references.
  static CEBPtrArray<CUIComponent> m_Array;
  static CEBPtrArray<CEBSignal> OnAddSignalArray;
  static CEBPtrArray<CEBSignal> OnRemoveSignalArray;
  // Default property text for component entries: an empty "Name".
  static CEBStringStream m_DefaultStream;

private:
  QPointer<QWidget> m_pWidget;
  CEBString m_Name;
};
