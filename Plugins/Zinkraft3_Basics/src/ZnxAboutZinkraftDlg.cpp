/*
 * Shows a modeless about box loaded from a UI form, with the program's version in its label and
 * buttons that close it or open two web pages. OnRead builds the dialog and hands the widget to
 * the component. Closing deletes the widget later; its destroyed signal makes the component clear
 * the widget and release itself, which ties the component's life to its window.
 */
#include "ZnxAboutZinkraftDlg.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QMainWindow>
#include <QUrl>
#include <QWidget>

#include <memory>

#include "CEBLog.h"
#include "CEBPathConverter.h"
#include "CEBVersion.h"
#include "CUIFormAccess.h"
#include "CUIFormLoader.h"
#include "internal/SheetText.h"

const char *const ZnxAboutZinkraftDlg::m_MakerPage = "https://zinkraft.example/studio/";
const char *const ZnxAboutZinkraftDlg::m_ProductPage = "https://zinkraft.example/";

namespace {

// A page that fails to open is only logged as a warning.
void Open(const char *page) {
  if (!QDesktopServices::openUrl(QUrl(QString::fromLatin1(page))))
    CEBLog::Warning(CEBString("Could not open [") + page + "]");
}

} // namespace

ZnxAboutZinkraftDlg::ZnxAboutZinkraftDlg() = default;

// Signals from the widget to this object are cut before deleting it, so its destroyed signal
// cannot reach OnDestroyDlg on a component already being destroyed.
ZnxAboutZinkraftDlg::~ZnxAboutZinkraftDlg() {
  if (QWidget *widget = GetWidget()) {
    disconnect(widget, nullptr, this, nullptr);
    delete widget;
  }
}

bool ZnxAboutZinkraftDlg::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!CUIComponent::OnRead(parser, flags))
    return false;
  const CEBString path = ebGetComputerPath().RelToAbs(CEBString("UI/AboutBox.ui"));
  CUIFormLoader loader;
  // The unique_ptr deletes the dialog on any early return, until release hands it to the
  // component.
  std::unique_ptr<QWidget> dialog(loader.Load(znx::sheet::QStr(path), nullptr, CUIComponent::GetMainWindow()));
  if (!dialog)
    return false;
  uint32_t version[4] = {0, 0, 0, 0};
  // Outside the program (a form designer, a test) its file in the program's
  // folder tells the version.
  const CEBString program = ebGetComputerPath().RelToAbs(CEBString("Zinkraft"));
  if (!CEBVersion::GetVersionByFileName(CEBString("Zinkraft.exe"), version) &&
      !CEBVersion::GetVersionByPathName(program, version))
    CEBLog::Warning("[" + program + "] carries no version");
  CUIFormAccess::SetProperty(CUIFormAccess::FindChild(dialog.get(), QStringLiteral("VersionLabel")), "text",
                             QStringLiteral("Zinkraft\u00AE Version %1.%2.%3.%4")
                                 .arg(version[0])
                                 .arg(version[1])
                                 .arg(version[2])
                                 .arg(version[3]));
  connect(dialog.get(), &QObject::destroyed, this, &ZnxAboutZinkraftDlg::OnDestroyDlg);
  const std::pair<const char *, void (ZnxAboutZinkraftDlg::*)()> buttons[] = {
      {"OkButton", &ZnxAboutZinkraftDlg::OnOK},
      {"MakerButton", &ZnxAboutZinkraftDlg::OnMakerPage},
      {"ProductButton", &ZnxAboutZinkraftDlg::OnProductPage},
  };
  // A button missing from the form is skipped, and the others still get their slots.
  for (const auto &[name, slot] : buttons)
    if (auto *button = CUIFormAccess::FindChild<QAbstractButton>(dialog.get(), QString::fromLatin1(name)))
      connect(button, &QAbstractButton::clicked, this, slot);
  QWidget *shown = dialog.release();
  SetWidget(shown);
  shown->show();
  return true;
}

// Reached from the widget's destroyed signal. The widget is dropped before Release, so the
// destructor finds none to delete.
void ZnxAboutZinkraftDlg::OnDestroyDlg() {
  SetWidget(nullptr);
  Release();
}

// deleteLater lets the click finish before the widget goes; its destruction then runs
// OnDestroyDlg.
void ZnxAboutZinkraftDlg::OnOK() {
  if (QWidget *widget = GetWidget())
    widget->deleteLater();
}

void ZnxAboutZinkraftDlg::OnMakerPage() { Open(m_MakerPage); }

void ZnxAboutZinkraftDlg::OnProductPage() { Open(m_ProductPage); }
