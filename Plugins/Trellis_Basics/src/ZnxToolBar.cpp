/*
 * Builds a fixed-width column of checkable buttons, one for each tool the tool manager reports,
 * and keeps the checked button and the selected tool in step in both directions. The constructor
 * connects four kernel signals under this object's address, and the destructor drops them by that
 * same tag. m_Tools and m_Buttons are parallel vectors that are only appended to, so index i of
 * one always pairs with index i of the other. A click goes through OnTool to the selection
 * manager, which reports the choice back through OnToolSelect.
 */
#include "ZnxToolBar.h"

#include "CEBPathConverter.h"
#include "CEBRepositoryEntry.h"
#include "ZnContext.h"
#include "ZnSelectionMgr.h"
#include "ZnTool.h"
#include "ZnToolMgr.h"

#include <QButtonGroup>
#include <QIcon>
#include <QPixmap>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

ZnxToolBar::ZnxToolBar(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  // The object's address tags every connection so the destructor can remove exactly these four by
  // data.
  const uintptr_t data = reinterpret_cast<uintptr_t>(this);
  ZnToolMgr *tools = ZnContext::GetToolMgr();
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  tools->OnToolAddConnectSignal(new CEBSignalM<ZnxToolBar, ZnTool *>(this, &ZnxToolBar::OnToolAdd, data));
  tools->OnToolRemoveConnectSignal(new CEBSignalM<ZnxToolBar, ZnTool *>(this, &ZnxToolBar::OnToolRemove, data));
  selection->OnToolSelectConnectSignal(new CEBSignalM<ZnxToolBar, ZnTool *>(this, &ZnxToolBar::OnToolSelect, data));
  selection->OnToolUnSelectConnectSignal(
      new CEBSignalM<ZnxToolBar, ZnTool *>(this, &ZnxToolBar::OnToolUnSelect, data));

  auto *box = new QVBoxLayout(this);
  box->setContentsMargins(2, 2, 2, 2);
  box->setSpacing(0);
  // This spacer and the one added after the column push the buttons to the vertical centre of the
  // bar.
  box->addItem(new QSpacerItem(25, 25, QSizePolicy::Minimum, QSizePolicy::Expanding));
  auto *column = new QWidget(this);
  column->setObjectName(QStringLiteral("Group"));
  m_pColumn = new QVBoxLayout(column);
  m_pColumn->setContentsMargins(0, 0, 0, 0);
  m_pColumn->setSpacing(0);
  box->addWidget(column);
  box->addItem(new QSpacerItem(25, 25, QSizePolicy::Minimum, QSizePolicy::Expanding));
  // The group is a child of the column widget, so Qt deletes it with the column; while exclusive,
  // checking one button unchecks the one checked before.
  m_pGroup = new QButtonGroup(column);
  m_pGroup->setExclusive(true);
  // 25-pixel buttons plus the 2-pixel margins on each side give 29.
  setFixedWidth(29);

  // Tools registered before this bar existed get their buttons here; a null array adds none.
  CEBPtrArray<ZnTool> *existing = tools->GetToolArray();
  for (int32_t i = 0; existing && i < existing->GetSize(); ++i)
    OnToolAdd(existing->GetAt(i), data);
}

ZnxToolBar::~ZnxToolBar() {
  const uintptr_t data = reinterpret_cast<uintptr_t>(this);
  if (ZnToolMgr *tools = ZnContext::GetToolMgr()) {
    tools->OnToolAddDisconnectSignalByData(data);
    tools->OnToolRemoveDisconnectSignalByData(data);
  }
  if (ZnSelectionMgr *selection = ZnContext::GetSelectionMgr()) {
    selection->OnToolSelectDisconnectSignalByData(data);
    selection->OnToolUnSelectDisconnectSignalByData(data);
  }
}

QToolButton *ZnxToolBar::button(ZnTool *tool) const {
  const auto it = std::find(m_Tools.begin(), m_Tools.end(), tool);
  // The position found in m_Tools is also the button's position in m_Buttons, because OnToolAdd
  // appends to both vectors together.
  return it == m_Tools.end() ? nullptr : m_Buttons[static_cast<std::size_t>(it - m_Tools.begin())];
}

void ZnxToolBar::OnToolAdd(ZnTool *tool, uintptr_t) {
  if (!tool)
    return;
  // A tool added again after removal finds its hidden button and shows it, so one tool never gets
  // two entries.
  QToolButton *b = button(tool);
  if (b) {
    b->show();
  } else {
    b = new QToolButton(m_pColumn->parentWidget());
    b->setCheckable(true);
    b->setFixedSize(25, 25);
    // A tool without a repository entry gets a blank button with no tooltip.
    if (CEBRepositoryEntry *entry = tool->GetEntry()) {
      CEBString file = entry->GetResourceName();
      if (!file.IsEmpty()) {
        // Names of the repository may still use back slashes.
        QString path = QString::fromUtf8(ebGetComputerPath().RelToAbs(file).GetView());
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QPixmap pixmap(path);
        if (!pixmap.isNull())
          b->setIcon(QIcon(pixmap));
      }
      b->setToolTip(tr(std::string(entry->GetPopularName().GetView()).c_str()));
    }
    m_pGroup->addButton(b);
    m_pColumn->addWidget(b);
    b->show();
    connect(b, &QToolButton::clicked, this, &ZnxToolBar::OnTool);
    m_Buttons.push_back(b);
    m_Tools.push_back(tool);
  }
  // Only checks; a tool that is not selected leaves the button's state as it was.
  if (ZnContext::GetSelectionMgr()->IsSelected(tool))
    b->setChecked(true);
}

void ZnxToolBar::OnToolRemove(ZnTool *tool, uintptr_t) {
  // The button is only hidden, so the pairing survives and button() still finds it if the tool
  // comes back.
  if (QToolButton *b = button(tool))
    b->hide();
}

void ZnxToolBar::OnTool() {
  // In an exclusive group at most one button is checked, so the first checked one is the one just
  // pressed.
  for (std::size_t i = 0; i < m_Buttons.size(); ++i)
    if (m_Buttons[i]->isChecked()) {
      ZnContext::GetSelectionMgr()->Select(m_Tools[i]);
      return;
    }
}

void ZnxToolBar::OnToolSelect(ZnTool *tool, uintptr_t) {
  // Checking a button of the exclusive group unchecks the others, so a selection made elsewhere
  // moves the pressed button.
  if (QToolButton *b = button(tool))
    b->setChecked(true);
}

void ZnxToolBar::OnToolUnSelect(ZnTool *tool, uintptr_t) {
  QToolButton *b = button(tool);
  if (!b || !b->isChecked())
    return;
  // An exclusive group keeps its last button on: it lets go for a moment.
  m_pGroup->setExclusive(false);
  b->setChecked(false);
  // Exclusivity is restored at once; the group may now hold no checked button until the next
  // selection.
  m_pGroup->setExclusive(true);
}
