/*
 * Pairs a line edit holding a path with a button that opens a file dialog and writes the chosen
 * path into the edit. The mode decides whether the dialog picks an existing file, narrowed by the
 * filter, or a directory, and in directory mode setFileName accepts only existing directories.
 */
#include "ZnxFileChooser.h"

#include "CUIFileFilter.h"
#include "CUIFileIconProvider.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

ZnxFileChooser::ZnxFileChooser(QWidget *parent, const QString &name)
    : QWidget(parent), m_pLineEdit(new QLineEdit(this)), m_pButton(new QPushButton(QStringLiteral("..."), this)) {
  setObjectName(name);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(m_pLineEdit);
  // A fixed size keeps the "..." button square beside the edit.
  m_pButton->setFixedSize(23, 23);
  layout->addWidget(m_pButton);
  connect(m_pButton, &QPushButton::clicked, this, &ZnxFileChooser::chooseFile);
  // A long path shows only in part: its tooltip holds it whole.
  connect(m_pLineEdit, &QLineEdit::textChanged, m_pLineEdit, &QWidget::setToolTip);
  // Focus given to the chooser goes to its line edit.
  setFocusProxy(m_pLineEdit);
}

ZnxFileChooser::~ZnxFileChooser() = default;

QString ZnxFileChooser::fileName() const { return m_pLineEdit->text(); }

void ZnxFileChooser::setFileName(const QString &name) {
  switch (m_Mode) {
  case File:
    m_pLineEdit->setText(name);
    break;
  case Directory:
    // A name that is not an existing directory is ignored, leaving the old text.
    if (QFileInfo(name).isDir())
      m_pLineEdit->setText(name);
    break;
  }
}

void ZnxFileChooser::setFilter(const QString &filter) { m_Filter = filter; }

// Used only by the next dialog; the text already shown is not checked again.
void ZnxFileChooser::setMode(Mode mode) { m_Mode = mode; }

void ZnxFileChooser::chooseFile() {
  const QString text = m_pLineEdit->text();
  // Named and non-native, so that the dialog is a widget of this program.
  QFileDialog dialog(this, QString(), text.isEmpty() ? QDir::currentPath() : text);
  dialog.setObjectName(QStringLiteral("file dialog"));
  dialog.setModal(true);
  CUIFileIconProvider::Prepare(dialog);
  if (m_Mode == Directory) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
    // No name filters are set when the filter yields none, so the dialog keeps its default filter.
    if (const QStringList filters = CUIFileFilter::NameFilters(m_Filter); !filters.isEmpty())
      dialog.setNameFilters(filters);
  }
  // Cancelling leaves the text unchanged.
  if (dialog.exec() != QDialog::Accepted)
    return;
  const QStringList chosen = dialog.selectedFiles();
  if (!chosen.isEmpty())
    m_pLineEdit->setText(chosen.first());
}
