#include "ZnxRenderDlg.h"

#include "internal/SharedIds.h"
#include "internal/SheetText.h"
#include "ZnxSWFRenderContext.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include "CEBData.h"
#include "CEBDynamicSurfaceLoader.h"
#include "CEBDynamicSurfaceLoaderEntry.h"
#include "CEBLog.h"
#include "CEBPathConverter.h"
#include "CEBRect.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBSignal.h"
#include "CEBStaticSurfaceLoader.h"
#include "CEBStaticSurfaceLoaderEntry.h"
#include "CEBSurface.h"
#include "CEBTransformationCanvas.h"
#include "CUIFolders.h"
#include "CUIFormAccess.h"
#include "CUIFormLoader.h"
#include "CUIRaiseRequest.h"
#include "CUISceneRequest.h"
#include "CUISceneSettings.h"
#include "ZnCameraNode.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnRenderContext.h"
#include "ZnRenderContextEntry.h"
#include "ZnResolver.h"
#include "ZnSceneNode.h"
#include "ZnTimeMgr.h"
#include "ZnUpdateLocker.h"

namespace {

using znx::ids::kDrawFrame;
using znx::ids::kMaxRate;

constexpr uint32_t kSoftwareModule = 1828;
constexpr uint32_t kSwfModule = 2058;
constexpr uint32_t kHiddenWindowModule = 2069;
constexpr uint32_t kCameras = 115;
constexpr uint32_t kStillWriters = 104;
constexpr uint32_t kFilmWriters = 105;
constexpr uint32_t kRenderModules = 122;
constexpr uint32_t kOrthographicCamera = 1793;
constexpr uint32_t kEditOrthographicCamera = 1815;
constexpr uint32_t kAspectChannel = 1799;
constexpr int kRates[] = {12, 15, 25, 30, 50, 60};
constexpr int kCustomRate = 6;
constexpr int kMaxSide = 16384;

using znx::sheet::QStr;
using znx::sheet::Str;

float RangeEnd() {
  const ZnTimeMgr *time = ZnContext::GetTimeMgr();
  const float end = time ? time->GetRangeMax() : 0.0f;
  return std::isfinite(end) && end > 0 ? end : 0.0f;
}

float SceneRate() {
  const float rate = CEBRegistry::Getf32("CurrentSceneFrameRate");
  return std::isfinite(rate) && rate >= 1 ? std::min(rate, float(kMaxRate)) : 25.0f;
}

// The scene's picture size from its aspect channel at time 0; false without
// a scene, the channel or a usable size.
bool SceneAspect(uint32_t &width, uint32_t &height) {
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  ZnInterpolator *channel = scene ? scene->GetRecord().Get(kAspectChannel) : nullptr;
  if (!channel)
    return false;
  uint32_t size[2] = {0, 0};
  channel->EvaluateInput(0, size);
  width = size[0];
  height = size[1];
  return width > 0 && height > 0;
}

// width / height of the scene, when finite and positive.
bool SceneRatio(double &ratio) {
  uint32_t width = 0, height = 0;
  if (!SceneAspect(width, height))
    return false;
  ratio = double(width) / double(height);
  return std::isfinite(ratio) && ratio > 0;
}

// Stored settings come with scene files: each is held to its range (NaN
// takes the fallback).
float Bounded(float value, float low, float high, float fallback) {
  if (std::isnan(value))
    return fallback;
  return std::clamp(value, low, high);
}

uint32_t Side(uint32_t value) { return std::clamp<uint32_t>(value, 1, kMaxSide); }

// The software modules render at twice the picture's size and the picture
// is scaled down from theirs; the others render at the picture's size.
uint32_t Oversampling(uint32_t moduleId) { return moduleId == kSwfModule || moduleId == kHiddenWindowModule ? 1 : 2; }

// Empty when the module renders the picture's size (or has no entry, which
// the render tells); else why not, with the largest picture the module
// renders on this machine.
std::string TooLarge(uint32_t moduleId, uint32_t width, uint32_t height) {
  auto *entry = dynamic_cast<ZnRenderContextEntry *>(CEBRepository::GetEntry(moduleId));
  if (!entry)
    return {};
  const uint32_t scale = Oversampling(moduleId);
  const ZnRenderFormat frame(width * scale, height * scale);
  // Its largest frame decides, asked once; a module that names none answers
  // only whether it supports the frame.
  const ZnRenderFormat largest = entry->GetLargestFormat();
  if (largest.m_Width > 0 && largest.m_Height > 0
          ? frame.m_Width <= largest.m_Width && frame.m_Height <= largest.m_Height
          : entry->Supports(frame))
    return {};
  const std::string module(entry->GetPopularName().GetView());
  std::string text = "Picture too large! [" + std::to_string(width) + " x " + std::to_string(height) + "]: ";
  if (largest.m_Width / scale == 0 || largest.m_Height / scale == 0)
    return text + "the " + module + " can render no picture on this machine";
  return text + "the largest picture the " + module + " can render on this machine is " +
         std::to_string(largest.m_Width / scale) + " x " + std::to_string(largest.m_Height / scale) + " pixels";
}

// The modules evaluate the open scene at each frame's time (the SWF module
// at 0 first): when the render ends, however it ends, the scene is
// evaluated at the current time again and the views are told.
class CurrentTimeRestorer {
public:
  CurrentTimeRestorer() = default;
  CurrentTimeRestorer(const CurrentTimeRestorer &) = delete;
  CurrentTimeRestorer &operator=(const CurrentTimeRestorer &) = delete;
  ~CurrentTimeRestorer() {
    ZnSceneNode *scene = ZnContext::GetSceneNode();
    const ZnTimeMgr *time = ZnContext::GetTimeMgr();
    if (!scene || !time)
      return;
    const ZnUpdateLocker lock;
    scene->Update(time->GetAbs(), 0);
  }
};

// Inserts the name before the first item that sorts after it, so that equal
// names keep their arrival order; the index it went to.
int InsertSorted(QComboBox *box, const QString &name) {
  int index = 0;
  while (index < box->count() && box->itemText(index).compare(name) <= 0)
    ++index;
  box->insertItem(index, name);
  return index;
}

CEBString PopularName(uint32_t id) {
  CEBRepositoryEntry *entry = CEBRepository::GetEntry(id);
  return entry ? entry->GetPopularName() : CEBString();
}

// The extension a still writer's files take: its filter's first pattern.
std::string StillExtension(uint32_t formatId) {
  auto *entry = dynamic_cast<CEBStaticSurfaceLoaderEntry *>(CEBRepository::GetEntry(formatId));
  if (!entry)
    return "";
  const std::string filter(entry->GetFilter().GetView());
  const size_t star = filter.find("*.");
  if (star == std::string::npos)
    return "";
  const size_t end = filter.find_first_of(";|) ", star);
  return filter.substr(star + 1, end == std::string::npos ? std::string::npos : end - star - 1);
}

// Whether the text names an existing folder; else why not, in the system's
// words.
bool IsFolder(const QString &folder, std::string &why) {
  struct stat info {};
  int error = ENOTDIR;
  if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
    error = errno;
  else if (S_ISDIR(info.st_mode))
    return true;
  why = std::generic_category().message(error);
  return false;
}

// The keys a render stores in the scene's layer.
constexpr const char *kSceneKeys[] = {"RenderDirectory", "RenderModuleId", "RenderFormat", "RenderPrefix",
                                      "RenderCamera", "RenderFPS", "RenderConstrainAspect", "RenderFieldRendering",
                                      "RenderReverseFields", "RenderRange", "RenderWidth", "RenderHeight",
                                      "RenderFrom", "RenderTo"};

// How long a render waits for the window manager to map its progress
// window, in milliseconds.
constexpr int kMapWait = 5000;

// Ends the loop once the window is on the screen.
class ExposureWatch : public QObject {
public:
  ExposureWatch(QWindow *window, QEventLoop &loop) : m_Window(window), m_Loop(loop) { window->installEventFilter(this); }
  ~ExposureWatch() override {
    if (m_Window)
      m_Window->removeEventFilter(this);
  }
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == m_Window && event->type() == QEvent::Expose && m_Window->isExposed())
      m_Loop.quit();
    return false;
  }

private:
  QPointer<QWindow> m_Window;
  QEventLoop &m_Loop;
};

template <class T> struct ReleaseOf {
  void operator()(T *object) const {
    if (object)
      object->Release();
  }
};

// Tells whether a node has gone since the watch began. The render does not
// keep its camera alive by a reference: a camera removed from the tree but
// kept would stay a live, loose node under its id, which the undo history
// takes for its own and releases on undo or redo.
class RemovalWatch {
public:
  explicit RemovalWatch(ZnNode *node)
      : m_pNode(node), m_Gone(!node),
        m_Signal(std::make_unique<CEBSignalM<RemovalWatch, ZnNode *>>(this, &RemovalWatch::OnRemove, 0)) {
    ZnNode::OnRemoveConnectSignal(m_Signal.get());
  }
  RemovalWatch(const RemovalWatch &) = delete;
  RemovalWatch &operator=(const RemovalWatch &) = delete;
  ~RemovalWatch() { ZnNode::OnRemoveDisconnectSignalById(m_Signal->GetId()); }

  bool Gone() const { return m_Gone; }

private:
  void OnRemove(ZnNode *node, uintptr_t) {
    if (node == m_pNode)
      m_Gone = true;
  }

  ZnNode *m_pNode;
  bool m_Gone;
  std::unique_ptr<CEBSignalM<RemovalWatch, ZnNode *>> m_Signal;
};

} // namespace

struct ZnxRenderDlg::Settings {
  uint32_t moduleId = 0;
  uint32_t formatId = 0;
  QString folder;
  QString prefix;
  QString camera;
  int rate = 25;
  uint32_t width = 1;
  uint32_t height = 1;
  bool constrain = true;
  bool fields = false;
  bool reverse = false;
  int range = 0;
  double from = 0;
  double to = 0;
  bool seconds = false;
};

ZnxRenderDlg::ZnxRenderDlg() {
  uint32_t width = 240, height = 180;
  if (!SceneAspect(width, height)) {
    width = 240;
    height = 180;
  }
  CEBRegistry::SetDefaultstr("RenderDirectory", CEBString(""));
  CEBRegistry::SetDefaultu32("RenderModuleId", kSoftwareModule);
  CEBRegistry::SetDefaultu32("RenderFormat", 0x600);
  CEBRegistry::SetDefaultstr("RenderPrefix", CEBString("Frm"));
  CEBRegistry::SetDefaultstr("RenderCamera", CEBString(""));
  CEBRegistry::SetDefaultf32("RenderFPS", SceneRate());
  CEBRegistry::SetDefaultb("RenderConstrainAspect", true);
  CEBRegistry::SetDefaultb("RenderFieldRendering", false);
  CEBRegistry::SetDefaultb("RenderReverseFields", false);
  CEBRegistry::SetDefaultu8("RenderRange", 0);
  CEBRegistry::SetDefaultu32("RenderWidth", Side(width));
  CEBRegistry::SetDefaultu32("RenderHeight", Side(height));
  CEBRegistry::SetDefaultf32("RenderFrom", 0.0f);
  CEBRegistry::SetDefaultf32("RenderTo", RangeEnd());
}

ZnxRenderDlg::~ZnxRenderDlg() = default;

void ZnxRenderDlg::SetClock(QObject *clock) { m_pClock = clock; }

uint64_t ZnxRenderDlg::Now() const {
  if (m_pClock) {
    qint64 ms = 0;
    if (QMetaObject::invokeMethod(m_pClock.data(), "elapsed", Qt::DirectConnection, Q_RETURN_ARG(qint64, ms)))
      return uint64_t(std::max<qint64>(ms, 0));
  }
  static QElapsedTimer clock;
  if (!clock.isValid())
    clock.start();
  return uint64_t(clock.elapsed());
}

void ZnxRenderDlg::FindWidgets() {
  const QObject *form = m_pForm;
  m_pModule = CUIFormAccess::FindChild<QComboBox>(form, "RenderModule");
  m_pFormat = CUIFormAccess::FindChild<QComboBox>(form, "Format");
  m_pFormatLabel = CUIFormAccess::FindChild<QLabel>(form, "L1");
  m_pFolder = CUIFormAccess::FindChild<QWidget>(form, "Folder");
  m_pPrefix = CUIFormAccess::FindChild<QLineEdit>(form, "Prefix");
  m_pCamera = CUIFormAccess::FindChild<QComboBox>(form, "Camera");
  m_pFPS = CUIFormAccess::FindChild<QComboBox>(form, "FPS");
  m_pCustomFPS = CUIFormAccess::FindChild<QSpinBox>(form, "CustomFPS");
  m_pWidth = CUIFormAccess::FindChild<QSpinBox>(form, "Width");
  m_pHeight = CUIFormAccess::FindChild<QSpinBox>(form, "Height");
  m_pConstrainAspect = CUIFormAccess::FindChild<QCheckBox>(form, "ConstrainAspect");
  m_pFieldRendering = CUIFormAccess::FindChild<QCheckBox>(form, "FieldRendering");
  m_pReverseFields = CUIFormAccess::FindChild<QCheckBox>(form, "ReverseFields");
  m_pRange = CUIFormAccess::FindChild<QButtonGroup>(form, "BG");
  m_pFrom = CUIFormAccess::FindChild<QWidget>(form, "From");
  m_pTo = CUIFormAccess::FindChild<QWidget>(form, "To");
}

bool ZnxRenderDlg::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!CUIComponent::OnRead(parser, flags))
    return false;
  CUIFormLoader loader;
  const QString path = QStr(ebGetComputerPath().RelToAbs(CEBString("UI/RenderDialog.ui")));
  QWidget *form = loader.Load(path, this, CUIComponent::GetMainWindow());
  if (!form)
    return false;
  m_pForm = form;
  SetWidget(form);
  connect(form, &QObject::destroyed, this, &ZnxRenderDlg::OnDestroy);
  FindWidgets();

  // Render modules, sorted by name.
  const uint32_t moduleId = CEBRegistry::Getu32("RenderModuleId");
  std::unique_ptr<CEBPtrArray<CEBRepositoryEntry>> modules(CEBRepository::GetEntriesDerivedFrom(kRenderModules));
  if (m_pModule && modules) {
    m_pModule->clear();
    for (CEBRepositoryEntry *entry : *modules) {
      const int index = InsertSorted(m_pModule, QStr(entry->GetPopularName()));
      m_ModuleIds.insert(m_ModuleIds.begin() + index, entry->GetClassId());
    }
    const int chosen = CEBRepository::GetEntry(moduleId) ? m_pModule->findText(QStr(PopularName(moduleId))) : -1;
    m_pModule->setCurrentIndex(std::max(chosen, 0));
  }
  FillFormats(moduleId);

  if (m_pFolder) {
    QString folder = QStr(CUIFolders::Get("RenderDirectory", ebGetFragmentPath(), CUIFolders::GetPictures()));
    // The chooser shows only a folder that exists: one that has gone since
    // would leave the field empty, and the next render refused.
    if (!QFileInfo(folder).isDir())
      folder = QStr(CUIFolders::GetPictures());
    m_pFolder->setProperty("fileName", folder);
  }
  if (m_pPrefix)
    m_pPrefix->setText(QStr(CEBRegistry::Getstr("RenderPrefix")));

  if (m_pCamera) {
    m_pCamera->clear();
    for (ZnNode *node : *ZnNode::GetArray())
      if (node && node->IsDerivedFrom(kCameras))
        InsertSorted(m_pCamera, QStr(node->GetName()));
    m_pCamera->setCurrentIndex(std::max(m_pCamera->findText(QStr(CEBRegistry::Getstr("RenderCamera"))), 0));
  }

  const float rate = Bounded(CEBRegistry::Getf32("RenderFPS"), 1, kMaxRate, SceneRate());
  if (m_pCustomFPS) {
    m_pCustomFPS->hide();
    m_pCustomFPS->setValue(int(rate));
  }
  if (m_pFPS) {
    const auto preset = std::find(std::begin(kRates), std::end(kRates), rate);
    const int item = preset == std::end(kRates) ? kCustomRate : int(preset - std::begin(kRates));
    m_pFPS->setCurrentIndex(item);
    if (item == kCustomRate && m_pCustomFPS)
      m_pCustomFPS->show();
  }

  const bool constrain = CEBRegistry::Getb("RenderConstrainAspect");
  uint32_t width = Side(CEBRegistry::Getu32("RenderWidth")), height = Side(CEBRegistry::Getu32("RenderHeight"));
  uint32_t aw = 0, ah = 0;
  if (constrain && SceneAspect(aw, ah) && double(width) / double(height) != double(aw) / double(ah)) {
    width = Side(aw);
    height = Side(ah);
  }
  if (m_pWidth)
    m_pWidth->setValue(int(width));
  if (m_pHeight)
    m_pHeight->setValue(int(height));
  if (m_pConstrainAspect)
    m_pConstrainAspect->setChecked(constrain);
  const bool fields = CEBRegistry::Getb("RenderFieldRendering");
  if (m_pFieldRendering)
    m_pFieldRendering->setChecked(fields);
  if (m_pReverseFields) {
    m_pReverseFields->setEnabled(fields);
    m_pReverseFields->setChecked(CEBRegistry::Getb("RenderReverseFields"));
  }

  const bool range = CEBRegistry::Getu8("RenderRange") != 0;
  CUIFormAccess::SetProperty(m_pRange, "selectedId", range ? 1 : 0);
  const double end = RangeEnd();
  const double from = Bounded(CEBRegistry::Getf32("RenderFrom"), 0, std::numeric_limits<float>::max(), 0);
  const double to = Bounded(CEBRegistry::Getf32("RenderTo"), 0, std::numeric_limits<float>::max(), float(end));
  const bool seconds = CEBRegistry::Getu8("TimeVisualization") != 0;
  for (QWidget *field : {m_pFrom.data(), m_pTo.data()}) {
    if (!field)
      continue;
    field->setEnabled(range);
    field->setProperty("snap", true);
    field->setProperty("minValue", 0.0);
    field->setProperty("lineStep", seconds ? 1.0 / rate : 1.0);
    field->setProperty("maxValue", seconds ? end / 1000 : rate * 0.001 * end);
  }
  if (m_pFrom)
    m_pFrom->setProperty("value", seconds ? from / 1000 : rate * 0.001 * from);
  if (m_pTo)
    m_pTo->setProperty("value", seconds ? to / 1000 : rate * 0.001 * to);

  if (QWidget *help = CUIFormAccess::FindChild<QWidget>(form, "HelpButton"))
    help->hide();
  if (QObject *button = CUIFormAccess::FindChild(form, "CancelButton"))
    connect(button, SIGNAL(clicked()), this, SLOT(OnCancel()));
  if (QObject *button = CUIFormAccess::FindChild(form, "RenderButton"))
    connect(button, SIGNAL(clicked()), this, SLOT(OnRender()));
  if (m_pModule)
    connect(m_pModule, &QComboBox::activated, this, &ZnxRenderDlg::OnRenderModule);
  if (m_pFPS)
    connect(m_pFPS, &QComboBox::activated, this, &ZnxRenderDlg::OnFPS);
  if (m_pFieldRendering)
    connect(m_pFieldRendering, &QCheckBox::toggled, this, &ZnxRenderDlg::OnFieldRendering);
  if (m_pConstrainAspect)
    connect(m_pConstrainAspect, &QCheckBox::toggled, this, &ZnxRenderDlg::OnConstrainAspect);
  if (QObject *selection = CUIFormAccess::FindChild(form, "Selection"))
    connect(selection, SIGNAL(toggled(bool)), this, SLOT(OnRangeSelection(bool)));
  if (m_pCustomFPS)
    connect(m_pCustomFPS, &QSpinBox::valueChanged, this, &ZnxRenderDlg::OnCustomFPS);
  OnConstrainAspect(constrain);
  form->show();
  return true;
}

void ZnxRenderDlg::FillFormats(uint32_t moduleId) {
  const bool swf = moduleId == kSwfModule;
  for (QWidget *widget : {static_cast<QWidget *>(m_pFormat.data()), static_cast<QWidget *>(m_pFormatLabel.data()),
                          static_cast<QWidget *>(m_pFieldRendering.data()),
                          static_cast<QWidget *>(m_pReverseFields.data())})
    if (widget)
      widget->setVisible(!swf);
  if (swf || !m_pFormat)
    return;
  m_pFormat->clear();
  m_FormatIds.clear();
  auto *module = dynamic_cast<ZnRenderContextEntry *>(CEBRepository::GetEntry(moduleId));
  if (!module)
    return;
  CEBFormat format = module->GetFormat();
  for (const uint32_t kind : {kStillWriters, kFilmWriters}) {
    std::unique_ptr<CEBPtrArray<CEBRepositoryEntry>> entries(CEBRepository::GetEntriesDerivedFrom(kind));
    if (!entries)
      continue;
    for (CEBRepositoryEntry *entry : *entries) {
      bool fits = false;
      if (auto *still = dynamic_cast<CEBStaticSurfaceLoaderEntry *>(entry))
        fits = (still->GetFlags() & 0x2) && still->SupportsFormat(&format);
      else if (auto *film = dynamic_cast<CEBDynamicSurfaceLoaderEntry *>(entry))
        fits = (film->GetFlags() & 0x2) && film->SupportsFormat(&format);
      if (!fits)
        continue;
      const int index = InsertSorted(m_pFormat, QStr(entry->GetPopularName()));
      m_FormatIds.insert(m_FormatIds.begin() + index, entry->GetClassId());
    }
  }
  const uint32_t formatId = CEBRegistry::Getu32("RenderFormat");
  const int chosen = CEBRepository::GetEntry(formatId) ? m_pFormat->findText(QStr(PopularName(formatId))) : -1;
  m_pFormat->setCurrentIndex(std::max(chosen, 0));
}

void ZnxRenderDlg::OnDestroy() {
  m_pForm = nullptr;
  // Later: the form may go while a slot of ours is still running.
  if (qApp)
    QTimer::singleShot(0, qApp, [self = this] { self->Release(); });
  else
    Release();
}

void ZnxRenderDlg::OnCancel() {
  if (m_pForm)
    m_pForm->deleteLater();
}

void ZnxRenderDlg::OnRenderModule(int index) {
  if (index >= 0 && size_t(index) < m_ModuleIds.size())
    FillFormats(m_ModuleIds[size_t(index)]);
}

int ZnxRenderDlg::GetRate() const {
  const int item = m_pFPS ? m_pFPS->currentIndex() : 2;
  if (item >= 0 && item < kCustomRate)
    return kRates[item];
  return m_pCustomFPS ? std::clamp(m_pCustomFPS->value(), 1, kMaxRate) : 25;
}

void ZnxRenderDlg::SetRate(int rate) {
  rate = std::max(rate, 1);
  const bool seconds = CEBRegistry::Getu8("TimeVisualization") != 0;
  for (QWidget *field : {m_pFrom.data(), m_pTo.data()}) {
    if (!field)
      continue;
    if (seconds)
      field->setProperty("lineStep", 1.0 / rate);
    else
      field->setProperty("maxValue", RangeEnd() * double(rate) * 0.001);
  }
}

void ZnxRenderDlg::OnFPS(int index) {
  if (m_pCustomFPS)
    m_pCustomFPS->setVisible(index == kCustomRate);
  SetRate(GetRate());
}

void ZnxRenderDlg::OnCustomFPS(int value) { SetRate(value); }

void ZnxRenderDlg::OnFieldRendering(bool on) {
  if (m_pReverseFields)
    m_pReverseFields->setEnabled(on);
}

void ZnxRenderDlg::OnRangeSelection(bool on) {
  for (QWidget *field : {m_pFrom.data(), m_pTo.data()})
    if (field)
      field->setEnabled(on);
}

void ZnxRenderDlg::OnConstrainAspect(bool on) {
  if (!m_pWidth || !m_pHeight)
    return;
  disconnect(m_pWidth, &QSpinBox::valueChanged, this, &ZnxRenderDlg::OnWidth);
  disconnect(m_pHeight, &QSpinBox::valueChanged, this, &ZnxRenderDlg::OnHeight);
  if (on) {
    connect(m_pWidth, &QSpinBox::valueChanged, this, &ZnxRenderDlg::OnWidth);
    connect(m_pHeight, &QSpinBox::valueChanged, this, &ZnxRenderDlg::OnHeight);
  }
}

void ZnxRenderDlg::OnWidth(int width) {
  double ratio = 0;
  if (!m_pHeight || !SceneRatio(ratio))
    return;
  const bool wasBlocked = m_pHeight->blockSignals(true);
  m_pHeight->setValue(int(std::clamp(double(width) / ratio, 1.0, double(kMaxSide))));
  m_pHeight->blockSignals(wasBlocked);
}

void ZnxRenderDlg::OnHeight(int height) {
  double ratio = 0;
  if (!m_pWidth || !SceneRatio(ratio))
    return;
  const bool wasBlocked = m_pWidth->blockSignals(true);
  m_pWidth->setValue(int(std::clamp(double(height) * ratio, 1.0, double(kMaxSide))));
  m_pWidth->blockSignals(wasBlocked);
}

void ZnxRenderDlg::OnCancelRendering() {
  m_Cancel = true;
  // A render canceled before its first frame waits no longer for its window.
  if (m_pMapWait)
    m_pMapWait->quit();
}

bool ZnxRenderDlg::eventFilter(QObject *watched, QEvent *event) {
  // Only watched while the frames render.
  if (watched == m_pProgress && event->type() == QEvent::Close) {
    // As its cancel button: a render going on unseen would leave the scene
    // to commands that free it.
    OnCancelRendering();
    event->ignore();
    return true;
  }
  if (watched != m_pMain)
    return QObject::eventFilter(watched, event);
  if (event->type() == CUIRaiseRequest::Type()) {
    // One render at a time: a second one asked for shows this one instead.
    static_cast<CUIRaiseRequest *>(event)->Take();
    if (m_pProgress) {
      m_pProgress->raise();
      m_pProgress->activateWindow();
    }
    return true;
  }
  if (event->type() == CUISceneRequest::Type()) {
    // The loop draws the scene between its event rounds: the command runs
    // once the loop has returned.
    auto *request = static_cast<CUISceneRequest *>(event);
    if (request->Stops())
      OnCancelRendering();
    m_Requests.push_back(request->Take());
    return true;
  }
  if (event->type() != QEvent::Close)
    return QObject::eventFilter(watched, event);
  // Closed under the running loop, the window would vanish while the
  // frames go on, and the scene could go from under them.
  OnCancelRendering();
  if (!std::exchange(m_CloseAsked, true))
    m_Requests.push_back([main = m_pMain] {
      if (main)
        main->close();
    });
  event->ignore();
  return true;
}

ZnxRenderDlg::Settings ZnxRenderDlg::ReadSettings() const {
  Settings s;
  const int module = m_pModule ? m_pModule->currentIndex() : -1;
  if (module >= 0 && size_t(module) < m_ModuleIds.size())
    s.moduleId = m_ModuleIds[size_t(module)];
  const int format = m_pFormat ? m_pFormat->currentIndex() : -1;
  if (format >= 0 && size_t(format) < m_FormatIds.size())
    s.formatId = m_FormatIds[size_t(format)];
  s.folder = m_pFolder ? m_pFolder->property("fileName").toString() : QString();
  s.prefix = m_pPrefix ? m_pPrefix->text() : QString();
  s.camera = m_pCamera ? m_pCamera->currentText() : QString();
  s.rate = GetRate();
  s.width = Side(uint32_t(m_pWidth ? m_pWidth->value() : 1));
  s.height = Side(uint32_t(m_pHeight ? m_pHeight->value() : 1));
  s.constrain = m_pConstrainAspect && m_pConstrainAspect->isChecked();
  s.fields = m_pFieldRendering && m_pFieldRendering->isChecked() && s.moduleId != kSwfModule;
  s.reverse = m_pReverseFields && m_pReverseFields->isChecked();
  s.range = CUIFormAccess::GetProperty(m_pRange, "selectedId").toInt() == 1 ? 1 : 0;
  const double from = m_pFrom ? m_pFrom->property("value").toDouble() : 0;
  const double to = m_pTo ? m_pTo->property("value").toDouble() : 0;
  s.from = std::isfinite(from) ? std::max(from, 0.0) : 0;
  s.to = std::isfinite(to) ? std::max(to, 0.0) : 0;
  s.seconds = CEBRegistry::Getu8("TimeVisualization") != 0;
  return s;
}

void ZnxRenderDlg::StoreSettings(const Settings &s) const {
  const CUISceneSettings before(kSceneKeys);
  // A folder that a render refuses is never kept: the dialog opens again on
  // the one before, which the chooser can show.
  if (std::string why; IsFolder(s.folder, why))
    CUIFolders::Set("RenderDirectory", Str(s.folder), ebGetFragmentPath(), true);
  CEBRegistry::Setu32("RenderModuleId", 0, s.moduleId);
  CEBRegistry::Setu32("RenderFormat", 0, s.formatId);
  CEBRegistry::Setstr("RenderPrefix", 0, Str(s.prefix));
  CEBRegistry::Setstr("RenderCamera", 0, Str(s.camera));
  CEBRegistry::Setf32("RenderFPS", 0, float(s.rate));
  CEBRegistry::Setb("RenderConstrainAspect", 0, s.constrain);
  CEBRegistry::Setb("RenderFieldRendering", 0, m_pFieldRendering && m_pFieldRendering->isChecked());
  CEBRegistry::Setb("RenderReverseFields", 0, s.reverse);
  CEBRegistry::Setu8("RenderRange", 0, uint8_t(s.range));
  CEBRegistry::Setu32("RenderWidth", 0, s.width);
  CEBRegistry::Setu32("RenderHeight", 0, s.height);
  const double scale = s.seconds ? 1000.0 : 1000.0 / s.rate;
  CEBRegistry::Setf32("RenderFrom", 0, float(s.from * scale));
  CEBRegistry::Setf32("RenderTo", 0, float(s.to * scale));
  before.MarkIfChanged();
}

void ZnxRenderDlg::OnSaveSettings() {
  StoreSettings(ReadSettings());
  ZnContext::GetEventMgr()->Trigger(CEBString("Scene_Save"), 0);
}

void ZnxRenderDlg::Refuse(const std::string &text) {
  QMessageBox::warning(m_pForm, QStringLiteral("Render error"), QString::fromStdString(text));
  if (m_pForm)
    m_pForm->deleteLater();
}

bool ZnxRenderDlg::Alive() const { return m_pForm && m_pProgress; }

void ZnxRenderDlg::WaitUntilShown() {
  // A window manager places the window once it maps it. The loop's labels
  // resize the window; resized before then, the window asks for the place
  // it was made at, the screen's corner, and the window manager moves it
  // there, over the main window's menus.
  QWindow *window = m_pProgress ? m_pProgress->windowHandle() : nullptr;
  if (!window || window->isExposed() || m_Cancel)
    return;
  QEventLoop wait;
  m_pMapWait = &wait;
  ExposureWatch watch(window, wait);
  // Bounded: a window manager may keep the window unmapped (another desktop,
  // minimised parent).
  QTimer::singleShot(kMapWait, &wait, &QEventLoop::quit);
  connect(m_pProgress, &QObject::destroyed, &wait, &QEventLoop::quit);
  wait.exec();
}

void ZnxRenderDlg::CouldNotSave(const CEBSaveFailure &failure) {
  m_Cancel = true;
  CEBString text("Render error: Could not save");
  if (!failure.file.IsEmpty()) {
    text = text + " [" + failure.file + "]";
    if (!failure.reason.IsEmpty())
      text = text + ": " + failure.reason;
    CEBLog::Error(CEBString("[ZnxRenderDlg] ") + text);
  }
  QMessageBox::warning(m_pForm, QStringLiteral("Zinkraft"), QStr(text));
}

void ZnxRenderDlg::Progress(int percent, const std::string &text) {
  if (!m_pProgress)
    return;
  if (QObject *bar = CUIFormAccess::FindChild(m_pProgress, "ProgressBar"))
    CUIFormAccess::SetProperty(bar, "progress", percent);
  if (QObject *label = CUIFormAccess::FindChild(m_pProgress, "ProgressLabel"))
    label->setProperty("text", QString::fromStdString(text));
}

void ZnxRenderDlg::OnRender() {
  // Another dialog's render runs: it comes forward instead, and this dialog
  // stays as it is.
  if (CUIRaiseRequest::Send())
    return;
  // The dialog stays while its loop runs, even when its form goes.
  AddRef();
  const Settings settings = ReadSettings();
  StoreSettings(settings);

  ZnCameraNode *camera = nullptr;
  if (ZnResolver *resolver = ZnContext::GetResolver())
    camera = dynamic_cast<ZnCameraNode *>(
        static_cast<CEBFactoryObject *>(resolver->Find(Str(settings.camera), kCameras)));
  if (!camera) {
    Refuse("No camera selected!");
  } else if (settings.moduleId == kSwfModule && camera->GetClassId() != kOrthographicCamera &&
             camera->GetClassId() != kEditOrthographicCamera) {
    Refuse("The SWF render module needs an orthographic camera!");
  } else if (std::string why; !IsFolder(settings.folder, why)) {
    Refuse("Invalid folder name! [" + settings.folder.toStdString() + "]: " + why);
  } else if (const std::string why = TooLarge(settings.moduleId, settings.width, settings.height); !why.empty()) {
    Refuse(why);
  } else {
    RenderFrames(settings, camera);
  }
  QTimer::singleShot(0, qApp, [self = this] { self->Release(); });
}

void ZnxRenderDlg::RenderFrames(const Settings &s, ZnCameraNode *camera) {
  // Every event round may remove the camera; it is not drawn through once
  // it has gone.
  const RemovalWatch cameraWatch(camera);
  const CEBString cameraName = camera ? camera->GetName() : CEBString();
  // The scene the camera was found in, held to the loop's end whatever the
  // event rounds do to the context's reference.
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  if (scene)
    scene->AddRef();
  const std::unique_ptr<ZnSceneNode, ReleaseOf<ZnSceneNode>> heldScene(scene);
  CUIFormLoader loader;
  const QString path = QStr(ebGetComputerPath().RelToAbs(CEBString("UI/RenderProgressDialog.ui")));
  // A window of the main window, as the form is: one of the form, hidden
  // below, would be nobody's to a window manager, which would place it at
  // the screen's corner.
  QWidget *owner = CUIComponent::GetMainWindow();
  m_pProgress = loader.Load(path, this, owner ? owner : m_pForm.data());
  if (!m_pProgress) {
    CouldNotSave();
    if (m_pForm)
      m_pForm->deleteLater();
    return;
  }
  if (QObject *button = CUIFormAccess::FindChild(m_pProgress, "CancelButton"))
    connect(button, SIGNAL(clicked()), this, SLOT(OnCancelRendering()));
  m_pForm->hide();
  m_pProgress->show();
  m_pProgress->installEventFilter(this);
  m_pMain = CUIComponent::GetMainWindow();
  if (m_pMain)
    m_pMain->installEventFilter(this);
  WaitUntilShown();

  // Range: count frames from the first time on, stepping d.
  const double d = 1000.0 / s.rate;
  int64_t count = 0;
  double first = 0, step = d;
  if (s.range == 0) {
    count = int64_t(double(RangeEnd()) * s.rate * 0.001);
  } else {
    const double from = s.seconds ? s.from : s.from / s.rate;
    const double to = s.seconds ? s.to : s.to / s.rate;
    const double a = std::floor(from * s.rate + 0.5) / s.rate;
    const double b = std::ceil(to * s.rate - 0.5) / s.rate;
    count = std::llround(std::abs(b - a) * s.rate) + 1;
    first = a * 1000;
    // From after To: the same frames, from From's down to To's.
    if (a > b)
      step = -d;
  }
  const std::string prefix = s.prefix.toStdString();
  auto number = [&](double time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5llu",
                  static_cast<unsigned long long>(std::max<long long>(0, std::llround(time * s.rate / 1000))));
    return std::string(text);
  };

  QApplication::processEvents();
  // Outlives the module, whose end may still draw.
  const CurrentTimeRestorer restorer;
  std::unique_ptr<ZnRenderContext, ReleaseOf<ZnRenderContext>> module(dynamic_cast<ZnRenderContext *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(s.moduleId, nullptr, 0))));
  Progress(0, "Rendering frame 1 of " + std::to_string(count) + " (" + prefix + " " + number(first) +
                  ")\nTime remaining : unknown");

  const CEBString outputPath = Str(s.folder + (s.folder.isEmpty() || s.folder.endsWith('/') ? "" : "/") + s.prefix);
  auto fail = [&](const std::string &why) {
    CEBLog::Error(CEBString("[ZnxRenderDlg] ") + why.c_str());
    CouldNotSave();
  };

  std::unique_ptr<CEBSurface, ReleaseOf<CEBSurface>> output, field;
  std::unique_ptr<CEBDynamicSurfaceLoader, ReleaseOf<CEBDynamicSurfaceLoader>> film;
  CEBTransformationCanvas *canvas = nullptr;
  CEBSurface *target = nullptr;
  const bool swf = s.moduleId == kSwfModule;
  const uint32_t scale = Oversampling(s.moduleId);
  if (!module) {
    fail("No render module of class [" + std::to_string(s.moduleId) + "]");
  } else if (!module->Create(ZnRenderFormat(s.width * scale, s.height * scale))) {
    fail("The render module of class [" + std::to_string(s.moduleId) + "] cannot render " +
         std::to_string(s.width * scale) + " x " + std::to_string(s.height * scale) + " pixels");
  } else if (!swf) {
    target = module->GetSurface();
    if (!target) {
      fail("The render module of class [" + std::to_string(s.moduleId) + "] has no surface");
    } else {
      output.reset(new CEBSurface);
      output->AddRef();
      if (!output->Create(target->GetFormat(), int32_t(s.width), int32_t(s.height)))
        fail("No picture of " + std::to_string(s.width) + " x " + std::to_string(s.height) + " pixels");
      else if (!(canvas = ZnContext::GetSurfaceMgr()->GetTransformationCanvas(output->GetFormat(), 8, 2, 2, 0)))
        fail("No canvas scales pictures of the module of class [" + std::to_string(s.moduleId) + "]");
      if (!m_Cancel && s.fields) {
        field.reset(new CEBSurface);
        field->AddRef();
        if (!field->Create(target->GetFormat(), int32_t(s.width), int32_t(s.height)))
          fail("No picture of " + std::to_string(s.width) + " x " + std::to_string(s.height) + " pixels");
      }
      if (!m_Cancel && CEBRepository::IsDerivedFrom(s.formatId, kFilmWriters)) {
        film.reset(dynamic_cast<CEBDynamicSurfaceLoader *>(
            static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(s.formatId, nullptr, 0))));
        if (!film) {
          fail("No film writer of class [" + std::to_string(s.formatId) + "]");
        } else if (!film->BeginSave(outputPath, output.get(), float(s.rate), 0)) {
          const CEBSaveFailure failure = film->GetSaveFailure();
          film.reset();
          CouldNotSave(failure);
        }
      }
    }
  }
  const std::string extension = film ? "" : StillExtension(s.formatId);
  // The writer that SaveStatic takes, which tells why a frame failed.
  const CEBStaticSurfaceLoader *still =
      film || swf ? nullptr : ZnContext::GetSurfaceMgr()->GetStaticLoader(s.formatId, 0);
  // A write that fails stops the render; one failing after it (the film's
  // end) has the same cause, and is not told again.
  bool told = false;
  auto notSaved = [&](const CEBSaveFailure &failure) {
    if (std::exchange(told, true))
      m_Cancel = true;
    else
      CouldNotSave(failure);
  };

  // Scales the module's picture into one of ours.
  auto picture = [&](CEBSurface *into, double time) {
    module->Render(scene, camera, float(time));
    canvas->SetSource(target);
    canvas->SetDestination(into);
    canvas->Scale(CEBRect(0, 0, target->GetWidth(), target->GetHeight()),
                  CEBRect(0, 0, int32_t(s.width), int32_t(s.height)));
  };

  const uint64_t start = Now();
  double time = first;
  for (int64_t i = 0; i < count && !m_Cancel; ++i, time += step) {
    const std::string text = number(time);
    if (i > 0) {
      const uint64_t seconds = (Now() - start) * uint64_t(count - i) / uint64_t(i) / 1000;
      Progress(int(100 * i / count), "Rendering frame " + std::to_string(i + 1) + " of " + std::to_string(count) +
                                         " (" + prefix + " " + text + ")\nTime remaining : " +
                                         std::to_string(seconds / 3600) + "h " +
                                         std::to_string(seconds % 3600 / 60) + "m " +
                                         std::to_string(seconds % 3600 % 60) + "s");
    }
    QApplication::processEvents();
    // Closing the windows in between ends the render; a cancel pressed
    // now still lets this frame be made.
    if (!Alive()) {
      m_Cancel = true;
      break;
    }
    if (cameraWatch.Gone()) {
      CEBLog::Warning("[ZnxRenderDlg] the camera [" + cameraName + "] was removed: rendering stopped");
      m_Cancel = true;
      break;
    }
    if (ZnContext::GetSceneNode() != scene) {
      CEBLog::Warning("[ZnxRenderDlg] the scene [" + (scene ? scene->GetName() : CEBString()) +
                      "] is no longer the open one: rendering stopped");
      m_Cancel = true;
      break;
    }
    if (swf) {
      module->Render(scene, camera, float(time));
      continue;
    }
    CEBSurface *frame = output.get();
    if (field) {
      picture(field.get(), time + d / 2);
      picture(output.get(), time);
      // Rows 0, 2, 4, ... show the frame's own time (1, 3, 5, ... reversed).
      const int32_t pitch = output->GetPitch();
      for (int32_t y = s.reverse ? 1 : 0; y < output->GetHeight(); y += 2)
        std::memcpy(field->GetData() + int64_t(y) * pitch, output->GetData() + int64_t(y) * pitch, size_t(pitch));
      frame = field.get();
    } else {
      picture(output.get(), time);
    }
    if (film) {
      if (!film->SaveFrame(int32_t(i), frame))
        notSaved(film->GetSaveFailure());
    } else {
      CEBPtrArray<CEBSurface> surfaces;
      surfaces.AddLast(frame);
      const CEBString file = outputPath + text.c_str() + extension.c_str();
      if (!ZnContext::GetSurfaceMgr()->SaveStatic(file, &surfaces, s.formatId, 0)) {
        CEBSaveFailure failure = still ? still->GetSaveFailure() : CEBSaveFailure{};
        if (failure.file.IsEmpty())
          failure.file = file;
        notSaved(failure);
      }
    }
  }
  // A film stopped by a failed frame still ends, with the frames before it.
  if (film && !film->EndSave())
    notSaved(film->GetSaveFailure());
  film.reset();
  // The vector module's film is written now, so that a film that cannot be
  // written is told as such.
  if (auto *vector = dynamic_cast<ZnxSWFRenderContext *>(module.get()); vector && !vector->Finish())
    notSaved({CEBString(ZnxSWFRenderContext::FilmPath().c_str()), CEBString(vector->GetWriteError().c_str())});

  if (m_Cancel) {
    Progress(m_pProgress ? CUIFormAccess::GetProperty(m_pProgress->findChild<QObject *>("ProgressBar"), "progress").toInt() : 0,
             "Rendering canceled");
  } else {
    Progress(100, "Rendering done.\nTime remaining : 0s");
  }
  QApplication::processEvents();
  if (module)
    module->Destroy();
  module.reset();
  if (m_pProgress)
    m_pProgress->deleteLater();
  if (m_pForm)
    m_pForm->deleteLater();
  if (m_pProgress)
    m_pProgress->removeEventFilter(this);
  if (m_pMain)
    m_pMain->removeEventFilter(this);
  // Queued: nothing runs events between here and the return to the loop
  // that called the render, so the commands find the scene free.
  m_CloseAsked = false;
  for (std::function<void()> &request : std::exchange(m_Requests, {}))
    QTimer::singleShot(0, qApp, std::move(request));
}
