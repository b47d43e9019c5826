#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QButtonGroup;
class QToolButton;
class QVBoxLayout;
class ZnTool;

// The column of toggle buttons beside a scene view, one per tool of the tool
// manager; a press selects the tool, and selections made elsewhere move the
// pressed button.
class ZnxToolBar : public QWidget {
  Q_OBJECT

public:
  explicit ZnxToolBar(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxToolBar() override;

  // The tool's button; null when it has none.
  QToolButton *button(ZnTool *tool) const;

public slots:
  void OnTool();

private:
  void OnToolAdd(ZnTool *tool, uintptr_t data);
  void OnToolRemove(ZnTool *tool, uintptr_t data);
  void OnToolSelect(ZnTool *tool, uintptr_t data);
  void OnToolUnSelect(ZnTool *tool, uintptr_t data);

  QButtonGroup *m_pGroup = nullptr;
  QVBoxLayout *m_pColumn = nullptr;
  std::vector<ZnTool *> m_Tools;
  std::vector<QToolButton *> m_Buttons;
};
