#include "ZnxPropertyDialog.h"

#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "CUIFormLoader.h"
#include "CUIPropertySheet.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "internal/QtText.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

namespace {

constexpr uint32_t kApplyFlag = 0x1;
constexpr uint32_t kHelpFlag = 0x2;

// The connector of the form's own connections: the first top-level widget
// named "Main".
QObject *mainConnector() {
  if (!qApp)
    return nullptr;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QLatin1String("Main"))
      return widget;
  return nullptr;
}

QString tabLabel(CUIComponent *component) {
  if (auto *sheet = dynamic_cast<CUIPropertySheet *>(component))
    return znx::toQString(sheet->GetCaption());
  return znx::toQString(component->GetName());
}

} // namespace

ZnxPropertyDialog::ZnxPropertyDialog() = default;

ZnxPropertyDialog::~ZnxPropertyDialog() {
  // Released while its window is still up (the kernel stops): the window goes
  // too, without calling back into this half-destroyed object.
  if (QWidget *window = GetWidget()) {
    disconnect(window, nullptr, this, nullptr);
    delete window;
  }
}

uint32_t ZnxPropertyDialog::GetClassId() { return m_ClassId; }

bool ZnxPropertyDialog::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!CUIComponent::OnRead(parser, flags))
    return false;
  uint32_t dialogFlags = 0;
  if (!parser.ReadString(CEBString("Caption"), m_Caption) || !parser.ReadU32(CEBString("Flags"), dialogFlags))
    return false;
  CEBString header;
  if (!parser.ReadNodeHeader(header, CEBString("UIComponents")) || !parser.EnterNode())
    return false;
  if (!ReadComponents(parser) || !parser.LeaveNode() || m_Components.GetSize() == 0 || !Build(dialogFlags)) {
    ReleaseComponents();
    return false;
  }
  return true;
}

bool ZnxPropertyDialog::ReadComponents(CEBNodeParser &parser) {
  while (parser.GetType() == CEBNodeParser::TypeNode) {
    CEBString className;
    if (!parser.ReadNodeHeader(className))
      return false;
    CEBRepositoryEntry *entry = CEBRepository::GetEntry(className);
    if (!entry || !entry->IsDerivedFrom(100))
      return false;
    // The child's own reader may stop short of (or run past) its closing
    // brace: the next child is found from the child's opening brace,
    // counting nested nodes.
    const uint32_t opening = parser.GetPosition();
    if (!parser.EnterNode())
      return false;
    auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(entry, &parser, 0));
    if (!object)
      return false;
    // Every chain begins with 100, kernel classes' too: only a real UI
    // component may go into the dialog.
    auto *component = dynamic_cast<CUIComponent *>(object);
    if (!component) {
      object->Release();
      return false;
    }
    m_Components.AddLast(component);
    parser.SetPosition(opening);
    if (!parser.SkipNode(0))
      return false;
  }
  return true;
}

bool ZnxPropertyDialog::Build(uint32_t flags) {
  const CEBString path = ebGetComputerPath().RelToAbs(CEBString("UI/PropertyDialog.ui"));
  CUIFormLoader loader;
  QWidget *window = loader.Load(znx::toQString(path), mainConnector(), nullptr);
  if (!window)
    return false;
  auto *layout = qobject_cast<QBoxLayout *>(window->layout());
  if (!layout) {
    delete window;
    return false;
  }
  auto *apply = window->findChild<QPushButton *>(QStringLiteral("ApplyButton"));
  auto *help = window->findChild<QPushButton *>(QStringLiteral("HelpButton"));
  if (apply && !(flags & kApplyFlag))
    apply->hide();
  if (help && !(flags & kHelpFlag))
    help->hide();

  const QString caption = znx::toQString(m_Caption);
  if (m_Components.GetSize() == 1) {
    CUIComponent *component = m_Components.GetAt(0);
    window->setWindowTitle(caption + QLatin1Char(' ') + tabLabel(component));
    if (QWidget *widget = component->GetWidget()) {
      widget->setParent(window);
      widget->move(0, 0);
      widget->show();
      layout->insertWidget(0, widget, 0);
    }
  } else {
    window->setWindowTitle(caption);
    auto *tabs = new QTabWidget(window);
    // Every tab's title whole: the window opens as wide as the tabs need.
    tabs->setUsesScrollButtons(false);
    tabs->setElideMode(Qt::ElideNone);
    for (CUIComponent *component : m_Components)
      if (QWidget *widget = component->GetWidget())
        tabs->addTab(widget, tabLabel(component));
    layout->insertWidget(0, tabs, 0);
  }
  layout->activate();

  connect(window, &QObject::destroyed, this, &ZnxPropertyDialog::OnDestroy);
  const std::pair<const char *, void (ZnxPropertyDialog::*)()> buttons[] = {
      {"OkButton", &ZnxPropertyDialog::OnOK},
      {"CancelButton", &ZnxPropertyDialog::OnCancel},
      {"ApplyButton", &ZnxPropertyDialog::OnApply},
      {"HelpButton", &ZnxPropertyDialog::OnHelp},
  };
  for (const auto &[name, slot] : buttons)
    if (auto *button = window->findChild<QPushButton *>(QLatin1String(name)))
      connect(button, &QPushButton::clicked, this, slot);

  SetWidget(window);
  // The form's geometry counts as a place chosen, the screen's corner: once
  // it is forgotten, the dialog opens centred over the main window it
  // belongs to.
  window->setAttribute(Qt::WA_Moved, false);
  window->show();
  return true;
}

void ZnxPropertyDialog::ReleaseComponents() {
  // A component that stands for a widget dies with it; one without a widget
  // still holds the reference its creation gave.
  for (CUIComponent *component : m_Components) {
    if (!component)
      continue;
    if (QWidget *widget = component->GetWidget())
      delete widget;
    else
      component->Release();
  }
  m_Components.RemoveAll();
}

void ZnxPropertyDialog::OnDestroy() {
  SetWidget(nullptr);
  Release();
}

void ZnxPropertyDialog::OnOK() {
  OnApply();
  // The click is still being delivered by a button of the window.
  if (QWidget *window = GetWidget())
    window->deleteLater();
}

void ZnxPropertyDialog::OnCancel() {
  if (QWidget *window = GetWidget())
    window->deleteLater();
}

void ZnxPropertyDialog::OnApply() {
  for (CUIComponent *component : m_Components)
    if (component && CEBRepository::IsDerivedFrom(component->GetClassId(), CUIPropertySheet::m_ClassId))
      if (auto *sheet = dynamic_cast<CUIPropertySheet *>(component))
        sheet->Apply(0, 0);
  ZnContext::GetHistory()->Commit(m_Caption);
}

void ZnxPropertyDialog::OnHelp() {}
