#pragma once

#include <QString>
#include <QToolBox>

class QAbstractButton;
class QLineEdit;
class ZnxResourceGroup;

// The user's library of resources: a tool box whose pages are named
// resource groups, managed through one context menu (groups, the whole
// sheet as a model sheet file, the current group's resources). Each page's
// tab button carries the page label as its object name.
class ZnxModelSheet : public QToolBox {
  Q_OBJECT
public:
  ZnxModelSheet(QWidget *parent, const QString &name, Qt::WindowFlags flags = Qt::WindowFlags());
  ~ZnxModelSheet() override;

  // The current page's group; null with no page.
  ZnxResourceGroup *CurrentGroup() const;
  // The tab button of the page; null when there is no such page.
  QAbstractButton *PageButton(int index) const;

public slots:
  void RenameFinished();

protected:
  void contextMenuEvent(QContextMenuEvent *event) override;
  void itemInserted(int index) override;
  void itemRemoved(int index) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  enum Command {
    NewGroup = 1,
    RenameGroup,
    DeleteGroup,
    LoadGroup,
    SaveGroupAs,
    LoadModelSheet,
    SaveModelSheetAs,
    DeleteResource,
    DeleteAllResources,
    InstantiateResource,
    LoadResource,
    SaveResourceAs
  };

  void Run(int command);
  ZnxResourceGroup *AppendGroup(const QString &label);
  void StartRename();
  void LoadSheet(const QString &path);
  void SaveSheet(const QString &path);
  // Button object names follow the labels, page by page.
  void NameButtons();
  // Modal file dialog of the sheet; the chosen files, empty when cancelled.
  QStringList AskFiles(const char *caption, const char *filter, bool save, bool several,
                       const QString &preselect = QString());

  int m_RenameIndex = -1;
};
