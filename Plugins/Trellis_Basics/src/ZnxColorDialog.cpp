/*
 * Lays out the "Select color" dialog: a colour picker above a sunken rule, then a right-aligned
 * row of OK and Cancel wired to accept and reject. The title and button texts are set in
 * languageChange. The constructor calls it once and changeEvent calls it on each LanguageChange,
 * so a new translation relabels an open dialog.
 */
#include "ZnxColorDialog.h"

#include "ZnxColorPicker.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ZnxColorDialog::ZnxColorDialog(QWidget *parent, const QString &name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags) {
  setObjectName(name.isEmpty() ? QStringLiteral("ZnxColorDialog") : name);
  setModal(modal);
  setSizeGripEnabled(true);
  auto *layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("ZnxColorDialogLayout"));
  layout->setContentsMargins(11, 11, 11, 11);
  layout->setSpacing(6);
  auto *box = new QVBoxLayout;
  box->setObjectName(QStringLiteral("VBox"));
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(6);
  layout->addLayout(box);
  m_pColorPicker = new ZnxColorPicker(this, QStringLiteral("ColorPicker"));
  box->addWidget(m_pColorPicker);
  auto *line = new QFrame(this);
  line->setObjectName(QStringLiteral("Line"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  box->addWidget(line);
  auto *buttons = new QHBoxLayout;
  buttons->setObjectName(QStringLiteral("HBox"));
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(6);
  box->addLayout(buttons);
  // The stretch ahead of the buttons pushes them to the right edge.
  buttons->addStretch();
  m_pOk = new QPushButton(this);
  m_pOk->setObjectName(QStringLiteral("OkButton"));
  // OK is the default button, so Return accepts the dialog.
  m_pOk->setDefault(true);
  buttons->addWidget(m_pOk);
  m_pCancel = new QPushButton(this);
  m_pCancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(m_pCancel);
  connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Texts are set before sizing so sizeHint accounts for the button labels.
  languageChange();
  // The dialog opens at least 494 x 286, and larger in whichever direction the contents' hint asks
  // for more.
  resize(sizeHint().expandedTo(QSize(494, 286)));
}

ZnxColorDialog::~ZnxColorDialog() = default;

void ZnxColorDialog::languageChange() {
  setWindowTitle(tr("Select color"));
  m_pOk->setText(tr("&OK"));
  m_pCancel->setText(tr("&Cancel"));
}

void ZnxColorDialog::changeEvent(QEvent *event) {
  if (event->type() == QEvent::LanguageChange)
    languageChange();
  // The base class still receives every change event, after the relabel.
  QDialog::changeEvent(event);
}
