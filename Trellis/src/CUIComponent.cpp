/*
 * Base of UI components: the program-wide list of components with lookup by name, lookup of the
 * main window, reading of the component's name from node text, and two signal lists fired when a
 * component is added or removed. The child read and write hooks accept anything and write nothing
 * by default.
 */
#include "CUIComponent.h"

#include "CEBNodeParser.h"

#include <QApplication>
#include <QMainWindow>

// The components that GetComponent searches.
CEBPtrArray<CUIComponent> CUIComponent::m_Array(64);
CEBPtrArray<CEBSignal> CUIComponent::OnAddSignalArray(64);
CEBPtrArray<CEBSignal> CUIComponent::OnRemoveSignalArray(64);
// Default node text of a component: an empty Name.
CEBStringStream CUIComponent::m_DefaultStream("Name { \"\" }\r\n");

CUIComponent::CUIComponent(const CUIComponent &other)
    : CEBShareable(other), CEBFactoryObject(other), m_pWidget(other.m_pWidget), m_Name(other.m_Name) {}

CUIComponent &CUIComponent::operator=(const CUIComponent &other) {
  CEBFactoryObject::operator=(other);
  m_pWidget = other.m_pWidget;
  m_Name = other.m_Name;
  return *this;
}

CUIComponent::~CUIComponent() = default;

uint32_t CUIComponent::GetClassId() { return m_ClassId; }

CEBString CUIComponent::GetName() { return m_Name; }

void CUIComponent::SetName(CEBString name) { m_Name = name; }

// A failure in the base read returns before the name is read, leaving m_Name as it was.
bool CUIComponent::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!CEBFactoryObject::OnRead(parser, flags))
    return false;
  return parser.ReadString(CEBString("Name"), m_Name);
}

// Writes nothing and reports success.
bool CUIComponent::OnWrite(CEBNodeParser &, uint32_t) { return true; }

bool CUIComponent::OnReadChild(CEBNodeParser &, CUIComponent *) { return true; }

bool CUIComponent::OnWriteChild(CEBNodeParser &, CUIComponent *) { return true; }

// Returns the first component whose name matches, ignoring case; null entries are skipped, and
// there is no result for an unmatched or empty list.
CUIComponent *CUIComponent::GetComponent(const CEBString &name) {
  for (CUIComponent *component : m_Array)
    if (component && component->GetName().IsEqualNoCase(name))
      return component;
  return nullptr;
}

QMainWindow *CUIComponent::GetMainWindow() {
  if (!qApp)
    return nullptr;
  // Qt keeps its top-level widgets in no particular order: the program has
  // one "Main".
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QLatin1String("Main"))
      if (auto *window = qobject_cast<QMainWindow *>(widget))
        return window;
  return nullptr;
}

// Hands the component to every signal connected to the add list.
void CUIComponent::OnAddEmitSignal(CUIComponent *component) {
  ebEmitSignal<CUIComponent *>(OnAddSignalArray, component);
}

uint32_t CUIComponent::OnAddConnectSignal(CUIComponentSignal *signal) {
  return ebConnectSignal(OnAddSignalArray, signal);
}

void CUIComponent::OnAddDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnAddSignalArray, data, false);
}

void CUIComponent::OnAddDisconnectSignalById(uint32_t id) { ebDisconnectSignalById(OnAddSignalArray, id, false); }

// Hands the component to every signal connected to the remove list.
void CUIComponent::OnRemoveEmitSignal(CUIComponent *component) {
  ebEmitSignal<CUIComponent *>(OnRemoveSignalArray, component);
}

uint32_t CUIComponent::OnRemoveConnectSignal(CUIComponentSignal *signal) {
  return ebConnectSignal(OnRemoveSignalArray, signal);
}

void CUIComponent::OnRemoveDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnRemoveSignalArray, data, false);
}

void CUIComponent::OnRemoveDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnRemoveSignalArray, id, false);
}
