#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CEBSaveFailure.h"
#include "CUIComponent.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;

// The render dialog: how the current scene is rendered to files (module,
// format, folder and prefix, camera, frame rate, size, fields, range), kept
// in the Render* preference keys, and the frame loop its render button runs.
// It lives as long as its form.
class ZnxRenderDlg : public QObject, public CUIComponent {
  Q_OBJECT
public:
  static constexpr uint32_t m_ClassId = 2055;

  // Registers the settings' defaults; no widget exists yet.
  ZnxRenderDlg();
  ~ZnxRenderDlg() override;

  uint32_t GetClassId() override { return m_ClassId; }
  // Builds and shows the form over the main window; false, with nothing
  // built, when the base fails or the form cannot be loaded.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;

  // The clock the time left is estimated by: an object with an invokable
  // "qint64 elapsed()" in milliseconds; null for the system's clock.
  Q_INVOKABLE void SetClock(QObject *clock);

  // While frames render, a close of the main window or a scene request
  // (CUISceneRequest) sent to it stops the render first and is run again
  // once the render has ended; a close of the progress window cancels it.
  // A second render asked for (CUIRaiseRequest) brings the progress window
  // forward instead.
  bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
  void OnDestroy();
  void OnCancel();
  void OnRender();
  void OnRenderModule(int index);
  void OnFPS(int index);
  void OnFieldRendering(bool on);
  void OnConstrainAspect(bool on);
  void OnWidth(int width);
  void OnHeight(int height);
  void OnRangeSelection(bool on);
  void OnCancelRendering();
  void OnCustomFPS(int value);
  void OnSaveSettings();

private:
  struct Settings;
  void FindWidgets();
  void FillFormats(uint32_t moduleId);
  void SetRate(int rate);
  int GetRate() const;
  Settings ReadSettings() const;
  void StoreSettings(const Settings &settings) const;
  void Refuse(const std::string &text);
  uint64_t Now() const;
  // The loop proper, after the checks; false when it ended as canceled.
  void RenderFrames(const Settings &settings, class ZnCameraNode *camera);
  bool Alive() const;
  // Runs events until the window manager has put the progress window on
  // the screen.
  void WaitUntilShown();
  // The box of a failed write; it names the file and the reason when the
  // writer told them.
  void CouldNotSave(const CEBSaveFailure &failure = {});
  void Progress(int percent, const std::string &text);

  std::vector<uint32_t> m_ModuleIds;
  std::vector<uint32_t> m_FormatIds;
  bool m_Cancel = false;
  bool m_CloseAsked = false;
  // What was asked of the main window while the frames rendered, in the
  // order asked.
  std::vector<std::function<void()>> m_Requests;

  QPointer<QWidget> m_pForm;
  QPointer<QWidget> m_pProgress;
  // The wait for the window manager to show the progress window, while it
  // runs.
  QPointer<QEventLoop> m_pMapWait;
  QPointer<QComboBox> m_pModule;
  QPointer<QComboBox> m_pFormat;
  QPointer<QLabel> m_pFormatLabel;
  QPointer<QWidget> m_pFolder;
  QPointer<QLineEdit> m_pPrefix;
  QPointer<QComboBox> m_pCamera;
  QPointer<QComboBox> m_pFPS;
  QPointer<QSpinBox> m_pCustomFPS;
  QPointer<QSpinBox> m_pWidth;
  QPointer<QSpinBox> m_pHeight;
  QPointer<QCheckBox> m_pConstrainAspect;
  QPointer<QCheckBox> m_pFieldRendering;
  QPointer<QCheckBox> m_pReverseFields;
  QPointer<QButtonGroup> m_pRange;
  QPointer<QWidget> m_pFrom;
  QPointer<QWidget> m_pTo;
  QPointer<QObject> m_pClock;
  QPointer<QWidget> m_pMain;
};
