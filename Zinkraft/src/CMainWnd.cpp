/*
 * Builds the program's main window from its .ui form and holds the window's layout in the registry
 * across runs. It keeps the scene and the title in step with history, time, reparenting, file-name
 * and recent-file changes. Menu slots only raise named events on the event manager, and OnEvent,
 * once ConnectEventListener has hooked it up, sends the names it knows to their handlers. Init
 * calls SaveLayout first, which drops the listeners and deletes any earlier window, then
 * reconnects. The destructor saves the layout and removes the event listener too. Palettes go in
 * and out as a small little-endian file format.
 */
#include "CMainWnd.h"

#include "CFileHandler.h"
#include "CPlayTimer.h"
#include "OnFileNameChanged.h"
#include "internal/CDialogText.h"
#include "internal/CLogLines.h"
#include "CWaitCursor.h"
#include "internal/FunctionSignal.h"
#include "internal/MediaPath.h"
#include "internal/ProgramPath.h"
#include "internal/ProgramKeys.h"
#include "platform/CDocumentViewer.h"

#include "CEBData.h"
#include "CEBFileStream.h"
#include "CEBImagePath.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBSaveFileStream.h"
#include "CEBStringStream.h"
#include "CUIFileIconProvider.h"
#include "CUIFormAccess.h"
#include "CUIFormLoader.h"
#include "CUIRaiseRequest.h"
#include "CUISceneSettings.h"
#include "CUISelectionGroupMgr.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnPlayMgr.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnShader.h"
#include "ZnTimeMgr.h"
#include "ZnUpdateLocker.h"
#include "pxwWindow.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QWhatsThis>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Registry key for the layout as m_SettingsCount unsigned words: 0–3 window x, y, width, height;
// 4–6 horizontal splitter panes; 7–8 vertical splitter panes; 9 dock floating flag; 10–13 dock x,
// y, width, height.
constexpr const char *kSettingsKey = "MainWindowSettings";
// The window title when no scene names itself; a scene's title is appended after " - " by the
// file-name listener in ConnectListeners.
constexpr const char *kCaption = "Zinkraft\u00ae 3.0";
// Ids handed to CEBRepository::CreateInstance: by CreateDialog, by the About and Render events,
// and by Init for the two copy tools.
constexpr uint32_t kPropertyDialog = 216;
constexpr uint32_t kAboutDialog = 2061;
constexpr uint32_t kRenderDialog = 2055;
constexpr uint32_t kCopyKeyframeTool = 2213;
constexpr uint32_t kCopyNodeTool = 2214;

// With ConnectEventListener in place, a raised event comes back to OnEvent, so a menu slot and an
// event of the same name take one path; without an event manager nothing happens.
void trigger(const char *name, uintptr_t data = 0) {
  if (ZnEventMgr *events = ZnContext::GetEventMgr())
    events->Trigger(CEBString(name), data);
}

// The recent-file item n follows its key; an empty one names no file and
// is not offered.
void showRecent(QAction *item, int n) {
  const CEBString path = CEBRegistry::Getstr(RecentSceneKey(n));
  // The leading "&n" makes the item's number its mnemonic; for example, slot 3 holding "a.scn"
  // reads "&3 a.scn" and is chosen with the 3 key.
  item->setText(QStringLiteral("&%1 ").arg(n) + QString::fromUtf8(path.GetView()));
  item->setVisible(!path.IsEmpty());
}

// Palette files: a magic word, then the 256 floats of the key, all
// little-endian.
constexpr const char *kPaletteKey = "Palette";
// Compared with the first word read; a file whose first four bytes differ is rejected as no
// palette file at all.
constexpr uint32_t kPaletteMagic = 0x7A6B0C01;
constexpr uint32_t kPaletteCount = 256;
// Four bytes of magic plus four per float: 4 + 4 * 256 = 1028 bytes, the exact size
// readPaletteFile reads and writePalette's loop produces.
constexpr int32_t kPaletteFileSize = 4 + 4 * int32_t(kPaletteCount);

// Builds the word lowest byte first whatever the machine's byte order; bytes 01 00 00 00 give 1.
// The caller must have four readable bytes at the pointer.
uint32_t readLittleEndian(const unsigned char *bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The inverse of readLittleEndian; true only when the stream took all four bytes.
bool writeLittleEndian(CEBStream &stream, uint32_t word) {
  const std::array<unsigned char, 4> bytes = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                              static_cast<unsigned char>(word >> 16),
                                              static_cast<unsigned char>(word >> 24)};
  return stream.Write(bytes.data(), int32_t(bytes.size())) == int32_t(bytes.size());
}

// The palette's file dialog: non-native, in the scene folder, palette files
// only. The folder chosen is not remembered.
void preparePaletteDialog(QFileDialog &dialog) {
  CUIFileIconProvider::Prepare(dialog);
  dialog.setDirectory(CFileHandler::Get().GetDialogFolder("SceneOpenDirectory", false));
  dialog.setNameFilter(QStringLiteral("Zinkraft palette files (*.znc)"));
}

// The name the dialog accepted; empty when it was cancelled.
QString chosenFile(QFileDialog &dialog) {
  // exec runs a modal event loop, so other code may change the program's state before it returns;
  // the empty-selection check keeps constFirst from running on an empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return QString();
  return dialog.selectedFiles().constFirst();
}

// The palette of a palette file; false, with the reason logged, for a file
// that is not a whole palette of numbers. The whole file is read and
// checked before the palette takes any of it.
bool readPaletteFile(const CEBString &path, std::array<float, kPaletteCount> &values) {
  CEBFileStream stream;
  if (!stream.Open(path, CEBFileStream::ModeRead)) {
    const std::string why = CEBFileStream::WhyNotReadable(path);
    CEBLog::Error(CEBString("Could not open file [") + path + "] for loading" +
                  CEBString(why.empty() ? "" : (": " + why).c_str()));
    return false;
  }
  // At most kPaletteFileSize bytes are read, so bytes past the palette in a longer file are
  // ignored rather than rejected.
  std::array<unsigned char, kPaletteFileSize> bytes{};
  const int32_t read = stream.Read(bytes.data(), kPaletteFileSize);
  stream.Close();
  // Under four bytes, or a wrong magic word, means no palette file; that case is told apart from a
  // palette file that stops early.
  if (read < 4 || readLittleEndian(bytes.data()) != kPaletteMagic) {
    CEBLog::Error(CEBString("Not a palette file [") + path + "]");
    return false;
  }
  // A truncated file with the right magic is named with its size; a 500-byte file logs "500 of
  // 1028 bytes".
  if (read < kPaletteFileSize) {
    CEBLog::Error(CEBString("Palette file [") + path + "] is too short: " + read + " of " + kPaletteFileSize +
                  " bytes");
    return false;
  }
  for (uint32_t i = 0; i < kPaletteCount; ++i) {
    // Each float is taken bit for bit from its little-endian word; one NaN or infinity rejects the
    // whole file, and the caller uses values only when true comes back.
    values[i] = std::bit_cast<float>(readLittleEndian(bytes.data() + 4 + 4 * i));
    if (!std::isfinite(values[i])) {
      CEBLog::Error(CEBString("Palette file [") + path + "] holds a value that is not a finite number");
      return false;
    }
  }
  return true;
}

// No viewer could show the manual: the user may open it with one of their
// own, and may copy its path from the box.
void tellWhereTheManualIs(const QString &manual) {
  // The failure is logged first, then shown in a box owned by the main window found by
  // CFileHandler::FindMain.
  CEBLog::Info(CEBString("Could not open [") + CEBString(manual.toUtf8().constData()) +
               "]: no viewer could be started");
  QMessageBox box(QMessageBox::Information, QStringLiteral("Zinkraft"),
                  QStringLiteral("No viewer could be started for the manual. It is here:\n") + manual,
                  QMessageBox::Ok, CFileHandler::FindMain());
  // Selectable text lets the user copy the manual's path from the box.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  box.exec();
}

// Lays out every widget of the tree now, parents first, so that splitters
// know their panes' sizes before the window is first shown.
void activateLayouts(QWidget *top) {
  // A widget's own layout is activated, and a splitter is refreshed so its pane sizes reflect the
  // children just laid out.
  const auto activate = [](QWidget *widget) {
    if (QLayout *layout = widget->layout())
      layout->activate();
    if (auto *splitter = qobject_cast<QSplitter *>(widget))
      splitter->refresh();
  };
  activate(top);
  for (QWidget *widget : top->findChildren<QWidget *>())
    activate(widget);
}

// The value of a one-object channel: the object it holds now.
CEBFactoryObject *channelObject(ZnUnknown *object, uint32_t logicalId) {
  // Null unless the object has the channel and its output is one value exactly the size of a
  // pointer, with data present; only then is that data read as the object pointer it holds.
  ZnInterpolator *channel = object ? object->GetRecord().Find(logicalId) : nullptr;
  if (!channel || channel->GetOutputDim() != 1 || channel->GetOutputDataSize() != sizeof(void *) ||
      !channel->GetOutputData())
    return nullptr;
  return *static_cast<CEBFactoryObject **>(channel->GetOutputData());
}

} // namespace

CMainWnd::CMainWnd() = default;

// SaveLayout also disconnects the listeners and deletes the window; the event listener, which
// SaveLayout leaves alone, is removed after it.
CMainWnd::~CMainWnd() {
  SaveLayout();
  DisconnectEventListener();
}

// SaveLayout runs first so a repeated Init stores and deletes the earlier window and drops its
// listeners before the new form loads. On a bad form the listeners stay connected and false is
// returned; the title listener checks for the window.
bool CMainWnd::Init() {
  SaveLayout();
  ConnectListeners();

  CUIFormLoader loader;
  QWidget *form = loader.Load(ProgramPath("UI/Zinkraft3.ui"), this, nullptr);
  m_pMainWidget = qobject_cast<QMainWindow *>(form);
  if (!m_pMainWidget) {
    delete form;
    std::fputs("Failed to load .ui file\n", stderr);
    return false;
  }
  // Built under the application-modal splash, the window is mapped without
  // taking the focus, and the window manager hands it the focus when the
  // splash goes. Had it the focus, Qt would ask for the splash's activation
  // instead; a splash closed before the window manager acts on that leaves
  // the window with the X focus but never active in Qt, its shortcuts dead.
  // Qt reads the attribute when it makes the native window (winId below).
  if (QApplication::activeModalWidget())
    m_pMainWidget->setAttribute(Qt::WA_ShowWithoutActivating);

  // The tabs are decorated once per new form: their labels are cleared, and a second pass would
  // read empty labels.
  DecorateShelfTabs();
  if (auto *toolBar = CUIFormAccess::FindChild<QToolBar>(m_pMainWidget, "toolBar"))
    toolBar->addAction(QWhatsThis::createAction(toolBar));
  // The copy tools add themselves to the window.
  CEBRepository::CreateInstance(kCopyKeyframeTool, nullptr, 0);
  CEBRepository::CreateInstance(kCopyNodeTool, nullptr, 0);
  // With no context menu, right-clicking the window does not bring up QMainWindow's menu of
  // toolbars and docks.
  m_pMainWidget->setContextMenuPolicy(Qt::NoContextMenu);
  AddRecentFiles();
  RestoreLayout();
  // winId() creates the native window, which is why the show-without-activating attribute and the
  // restored geometry come before it.
  pxwWindowSet(static_cast<HWND>(m_pMainWidget->winId()));
  return true;
}

// Makes every tab of the three shelves icon-only. Its label becomes its tooltip and names its
// icon; a tab "Lights" loads "UI/Lightsshelf.xpm", and a missing file gives an empty icon. A shelf
// not in the form is skipped.
void CMainWnd::DecorateShelfTabs() {
  for (const char *name : {"Resources", "Transformations", "Animation"}) {
    auto *tabs = CUIFormAccess::FindChild<QTabWidget>(m_pMainWidget, name);
    if (!tabs)
      continue;
    for (int i = 0; i < tabs->count(); ++i) {
      const QString label = tabs->tabText(i);
      tabs->setTabToolTip(i, label);
      tabs->setTabIcon(i, QIcon(QPixmap(ProgramPath("UI/" + label.toStdString() + "shelf.xpm"))));
      tabs->setTabText(i, QString());
    }
  }
}

// Appends one item per recent slot 1..m_RecentFileCount with data m_RecentFileId + n, for
// OnMenuItem to map back. Each slot's registry key is watched so its label and visibility follow
// later changes.
void CMainWnd::AddRecentFiles() {
  auto *menu = CUIFormAccess::FindChild<QMenu>(m_pMainWidget, "fileMenu");
  if (!menu)
    return;
  for (int n = 1; n <= m_RecentFileCount; ++n) {
    QAction *action = menu->addAction(QString());
    action->setData(m_RecentFileId + n);
    showRecent(action, n);
    // The guarded pointer turns null when the menu is deleted with the window, so a registry
    // change after that updates nothing.
    QPointer<QAction> item(action);
    // The connection carries this object as its data, which is how DisconnectListeners finds and
    // removes it.
    CEBRegistry::Connect(RecentSceneKey(n), new CFunctionSignal<void *, void *>(reinterpret_cast<uintptr_t>(this),
                                                                           [item, n](void *, void *) {
                                                                             if (item)
                                                                               showRecent(item, n);
                                                                           }));
  }
  // Actions of the form carry no integer data, so toInt fails for them and only the recent items
  // reach OnMenuItem.
  connect(menu, &QMenu::triggered, this, [this](QAction *action) {
    bool isId = false;
    const int id = action->data().toInt(&isId);
    if (isId)
      OnMenuItem(id);
  });
}

void CMainWnd::RestoreLayout() {
  auto *hSplitter = CUIFormAccess::FindChild<QSplitter>(m_pMainWidget, "MainHSplitter");
  auto *vSplitter = CUIFormAccess::FindChild<QSplitter>(m_pMainWidget, "MainVSplitter");
  // A value of another type or count is not this program's: it counts as
  // missing.
  const bool stored = CEBRegistry::GetType(kSettingsKey) == CEBData::TypeU32 &&
                      CEBRegistry::GetDim(kSettingsKey) == m_SettingsCount && CEBRegistry::Get(kSettingsKey);
  if (stored) {
    std::array<int32_t, m_SettingsCount> v{};
    const auto *values = static_cast<const uint32_t *>(CEBRegistry::Get(kSettingsKey));
    for (uint32_t i = 0; i < m_SettingsCount; ++i)
      v[i] = static_cast<int32_t>(values[i]);
    // A window larger than every screen (a damaged preference file) is too
    // large to draw: it would take the program's memory and time.
    const QScreen *screen = m_pMainWidget->screen();
    const QRect desktop = screen ? screen->availableVirtualGeometry() : QRect();
    // Sizes are clamped to the virtual desktop; a stored 10000 by 8000 on a 3840 by 2160 desktop
    // becomes 3840 by 2160. Positions are left as stored, and with no screen geometry nothing is
    // clamped.
    const auto fit = [&desktop](int32_t &w, int32_t &h) {
      if (desktop.isEmpty())
        return;
      w = std::clamp(w, 0, desktop.width());
      h = std::clamp(h, 0, desktop.height());
    };
    fit(v[2], v[3]);
    fit(v[12], v[13]);
    m_pMainWidget->resize(v[2], v[3]);
    m_pMainWidget->move(v[0], v[1]);
    // The layouts run before each setSizes so the splitter divides its real length. They run again
    // between the two so the horizontal panes are laid out before the vertical splitter takes its
    // sizes.
    activateLayouts(m_pMainWidget);
    if (hSplitter)
      hSplitter->setSizes({v[4], v[5], v[6]});
    activateLayouts(m_pMainWidget);
    if (vSplitter)
      vSplitter->setSizes({v[7], v[8]});
    // Only a dock saved as floating is floated and placed; a docked one keeps the place the form
    // gives it.
    if (v[9] != 0) {
      if (auto *dock = CUIFormAccess::FindChild<QDockWidget>(m_pMainWidget, "ZnxDockSceneView1")) {
        dock->setFloating(true);
        dock->move(v[10], v[11]);
        dock->resize(v[12], v[13]);
        dock->show();
      }
    }
    // Returning here skips the default layout below.
    return;
  }
  activateLayouts(m_pMainWidget);
  if (hSplitter) {
    int total = 0;
    for (int size : hSplitter->sizes())
      total += size;
    // Three equal panes, the remainder going to the middle; a total of 1000 gives 333, 334, 333.
    const int third = total / 3;
    hSplitter->setSizes({third, total - 2 * third, third});
  }
  activateLayouts(m_pMainWidget);
  if (vSplitter && !vSplitter->sizes().isEmpty()) {
    const int s = vSplitter->sizes().first();
    // The first pane's size is halved between two panes; setSizes spreads them over the whole
    // splitter, so the panes come out about equal.
    vSplitter->setSizes({s / 2, s - s / 2});
  }
}

// Listeners are dropped even when there is no window. The values start at zero, so a missing
// splitter or dock stores zeros and the dock is restored docked. After the layout is written, the
// window is deleted.
void CMainWnd::SaveLayout() {
  DisconnectListeners();
  if (!m_pMainWidget)
    return;
  std::array<uint32_t, m_SettingsCount> values{};
  // Negative coordinates wrap to large unsigned words, and RestoreLayout's signed read turns them
  // back: -8 is stored as 4294967288.
  const auto put = [&](std::size_t index, int value) { values[index] = static_cast<uint32_t>(value); };
  put(0, m_pMainWidget->x());
  put(1, m_pMainWidget->y());
  put(2, m_pMainWidget->width());
  put(3, m_pMainWidget->height());
  if (auto *hSplitter = CUIFormAccess::FindChild<QSplitter>(m_pMainWidget, "MainHSplitter")) {
    const QList<int> sizes = hSplitter->sizes();
    for (int i = 0; i < 3 && i < sizes.size(); ++i)
      put(4 + static_cast<std::size_t>(i), sizes[i]);
  }
  if (auto *vSplitter = CUIFormAccess::FindChild<QSplitter>(m_pMainWidget, "MainVSplitter")) {
    const QList<int> sizes = vSplitter->sizes();
    for (int i = 0; i < 2 && i < sizes.size(); ++i)
      put(7 + static_cast<std::size_t>(i), sizes[i]);
  }
  if (auto *dock = CUIFormAccess::FindChild<QDockWidget>(m_pMainWidget, "ZnxDockSceneView1")) {
    put(9, dock->isFloating() ? 1 : 0);
    put(10, dock->x());
    put(11, dock->y());
    put(12, dock->width());
    put(13, dock->height());
  }
  CEBRegistry::SetC(kSettingsKey, CEBData::TypeU32, m_SettingsCount, 3, values.data());
  // Deleting the window here makes SaveLayout the window's teardown; later calls find it null and
  // only disconnect.
  delete m_pMainWidget.data();
  m_pMainWidget = nullptr;
}

// Guarded so a second call adds no duplicates. Every listener but the reparenting one is tagged
// with this object's address, which DisconnectListeners uses to remove them.
void CMainWnd::ConnectListeners() {
  if (m_ListenersConnected)
    return;
  const auto data = reinterpret_cast<uintptr_t>(this);
  ZnHistory *history = ZnContext::GetHistory();
  // Undo and redo both update the scene while a ZnUpdateLocker is held for the length of the
  // update; a time change updates it without one.
  const auto lockedUpdate = [this](ZnHistoryItem *) {
    ZnUpdateLocker lock;
    UpdateScene();
  };
  if (history)
    history->OnRedoConnectSignal(new CFunctionSignal<ZnHistoryItem *>(data, lockedUpdate));
  if (ZnTimeMgr *time = ZnContext::GetTimeMgr())
    time->OnChangedConnectSignal(new CFunctionSignal<>(data, [this] { UpdateScene(); }));
  // Unlike the others, this signal is kept in m_pSetParentSignal and removed by its id.
  m_pSetParentSignal =
      std::make_unique<CFunctionSignal<ZnNode *, ZnNode *>>(data, [this](ZnNode *, ZnNode *) { UpdateScene(); });
  ZnContext::OnSetParentConnectSignal(static_cast<ZnSetParentSignal *>(m_pSetParentSignal.get()));
  // An empty title leaves only the caption; otherwise the window reads caption, " - ", then the
  // title.
  OnFileNameChangedConnectSignal(new CFunctionSignal<CEBString>(data, [this](CEBString title) {
    // With no scene open there is no title to name.
    if (m_pMainWidget)
      m_pMainWidget->setWindowTitle(title.GetView().empty() ? QString::fromUtf8(kCaption)
                                                            : QString::fromUtf8(kCaption) + QStringLiteral(" - ") +
                                                                  QString::fromUtf8(title.GetView()));
  }));
  if (history)
    history->OnUndoConnectSignal(new CFunctionSignal<ZnHistoryItem *>(data, lockedUpdate));
  m_ListenersConnected = true;
}

// Mirrors ConnectListeners and also removes the recent-file key listeners added by AddRecentFiles.
// The reparenting signal is disconnected by id before it is freed.
void CMainWnd::DisconnectListeners() {
  if (!m_ListenersConnected)
    return;
  const auto data = reinterpret_cast<uintptr_t>(this);
  if (ZnHistory *history = ZnContext::GetHistory()) {
    history->OnRedoDisconnectSignalByData(data);
    history->OnUndoDisconnectSignalByData(data);
  }
  if (ZnTimeMgr *time = ZnContext::GetTimeMgr())
    time->OnChangedDisconnectSignalByData(data);
  if (m_pSetParentSignal)
    ZnContext::OnSetParentDisconnectSignalById(m_pSetParentSignal->GetId());
  m_pSetParentSignal.reset();
  OnFileNameChangedDisconnectSignalByData(data);
  for (int n = 1; n <= m_RecentFileCount; ++n)
    CEBRegistry::DisconnectByData(RecentSceneKey(n), data);
  m_ListenersConnected = false;
}

// Kept apart from ConnectListeners, so SaveLayout and Init leave event handling in place; it is
// marked connected only when the event manager returns a non-zero id.
void CMainWnd::ConnectEventListener() {
  if (m_EventListenerConnected)
    return;
  if (ZnEventMgr *events = ZnContext::GetEventMgr())
    m_EventListenerConnected = events->OnTriggerConnectSignal(new CFunctionSignal<CEBString, uintptr_t>(
                                   reinterpret_cast<uintptr_t>(this),
                                   [this](CEBString name, uintptr_t data) { OnEvent(name, data); })) != 0;
}

void CMainWnd::DisconnectEventListener() {
  if (!m_EventListenerConnected)
    return;
  if (ZnEventMgr *events = ZnContext::GetEventMgr())
    events->OnTriggerDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
  m_EventListenerConnected = false;
}

// Until a timer is set, the PrevFrame and NextFrame events do nothing.
void CMainWnd::SetPlayTimer(CPlayTimer *timer) { m_pPlayTimer = timer; }

// Updates at the time manager's absolute time, or at 0 when there is none.
void CMainWnd::UpdateScene() {
  if (ZnSceneNode *scene = ZnContext::GetSceneNode())
    scene->Update(ZnContext::GetTimeMgr() ? ZnContext::GetTimeMgr()->GetAbs() : 0.0f, 0);
}

// Names match without regard to case; a name matched by none of the branches is ignored.
void CMainWnd::OnEvent(const CEBString &name, uintptr_t data) {
  const auto is = [&name](const char *event) { return name.CompareNoCase(event) == 0; };
  if (is("About")) {
    CEBRepository::CreateInstance(kAboutDialog, nullptr, 0);
  } else if (is("ConfigureNodes")) {
    ConfigureNodes();
  } else if (is("ConfigureShaders")) {
    ConfigureShaders();
  } else if (is("ConfigureUnknowns")) {
    ConfigureUnknowns();
  } else if (is("Cut")) {
    // Copy before Delete, both with the same data, so the selection is copied while it still
    // exists.
    trigger("Copy", data);
    trigger("Delete", data);
  } else if (is("Preferences")) {
    ShowPreferences();
  } else if (is("Redo")) {
    if (ZnHistory *history = ZnContext::GetHistory())
      history->Redo();
  } else if (is("Render")) {
    // One render at a time: a running one answers by showing its progress.
    if (!CUIRaiseRequest::Send())
      CEBRepository::CreateInstance(kRenderDialog, nullptr, 0);
  } else if (is("Undo")) {
    if (ZnHistory *history = ZnContext::GetHistory())
      history->Undo();
  } else if (is("Play")) {
    if (ZnPlayMgr *player = ZnContext::GetPlayMgr()) {
      if (player->IsPlaying())
        player->Pause();
      else
        player->Play();
    }
  } else if (is("Stop")) {
    if (ZnPlayMgr *player = ZnContext::GetPlayMgr())
      player->Stop();
  } else if (is("PrevFrame")) {
    if (m_pPlayTimer)
      m_pPlayTimer->Step(-CPlayTimer::FrameDuration());
  } else if (is("NextFrame")) {
    if (m_pPlayTimer)
      m_pPlayTimer->Step(CPlayTimer::FrameDuration());
  } else if (is("Help")) {
    const QString manual = ProgramPath("Doc/Zinkraft_Manual_v3.pdf");
    // If no viewer starts, the fallback tells the user where the manual is; it holds its own copy
    // of the path.
    CDocumentViewer::Open(manual, [manual] { tellWhereTheManualIs(manual); });
  } else if (is("EditImages")) {
    EditImages();
  } else if (is("ImportPalette")) {
    ImportPalette();
  } else if (is("ExportPalette")) {
    ExportPalette();
  }
}

// Parses the dialog description and creates the property dialog from the parser; text that does
// not parse opens no dialog.
void CMainWnd::CreateDialog(const CEBString &text) {
  CEBStringStream stream(text.GetView().data());
  CEBNodeParser parser;
  if (!parser.Open(&stream, true, true))
    return;
  // The dialog lives as long as its window.
  CEBRepository::CreateInstance(kPropertyDialog, &parser, 0);
}

void CMainWnd::ShowPreferences() { CreateDialog(CDialogText::Preferences()); }

void CMainWnd::ConfigureNodes() {
  // The wait cursor shows while the node dialog's text is built from the selection.
  CWaitCursor wait;
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  CreateDialog(CDialogText::ConfigureNodes(selection ? selection->GetMultipleNodes() : nullptr));
}

void CMainWnd::ConfigureShaders() {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  CreateDialog(CDialogText::ConfigureShaders(selection ? selection->GetMultipleShaders() : nullptr));
}

void CMainWnd::ConfigureUnknowns() {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  CreateDialog(CDialogText::ConfigureUnknowns(selection ? selection->GetMultipleUnknowns() : nullptr));
}

// The editor must be a non-empty path to an executable file. Otherwise the user is asked once, and
// a usable choice is stored at layer 3 and read back, so the value used is the one the registry
// holds.
void CMainWnd::EditImages() {
  constexpr const char *kEditorKey = "ImageEditApplication";
  const auto isEditor = [](const QString &path) {
    const QFileInfo file(path);
    return !path.isEmpty() && file.isFile() && file.isExecutable();
  };
  QString editor = QString::fromUtf8(CEBRegistry::Getstr(kEditorKey).GetView());
  if (!isEditor(editor)) {
    QFileDialog dialog(m_pMainWidget, QStringLiteral("Find image editor"));
    CUIFileIconProvider::Prepare(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Applications (*)"));
    const QString chosen = chosenFile(dialog);
    if (!isEditor(chosen))
      return;
    CEBRegistry::Setstr(kEditorKey, 3, CEBString(chosen.toUtf8().constData()));
    editor = QString::fromUtf8(CEBRegistry::Getstr(kEditorKey).GetView());
  }

  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  const CEBPtrArray<ZnShader> *shaders = selection ? selection->GetMultipleShaders() : nullptr;
  QString paths;
  for (int32_t i = 0; shaders && i < shaders->GetSize(); ++i) {
    // A shader without an image, or an image without a keyed path, is left out.
    auto *image = dynamic_cast<ZnImage *>(channelObject(shaders->GetAt(i), kImageChannel));
    const CEBString path = MediaPath(image);
    if (path.GetLength() == 0)
      continue;
    // An editor opens files: one image of a file ("anim.gif#2") is its file.
    const CEBImagePath picture(path);
    // A keyed path that names an image inside a file is cut back to the file; other paths pass
    // unchanged.
    const CEBString file = picture.Exists() ? picture.GetFile() : path;
    if (!paths.isEmpty())
      paths += QStringLiteral("; ");
    // The files join into one string separated by "; ", with no de-duplication; two shaders on
    // "a.png" and "anim.gif#2" give "a.png; anim.gif".
    paths += QString::fromUtf8(file.GetView());
  }
  // One argument, no shell between: the paths need no quoting.
  if (!paths.isEmpty())
    QProcess::startDetached(editor, {paths});
}

// Log lines written while the file is read are gathered by CLogLines, so a failure is reported
// with its logged reason. The registry is touched only once the whole file has passed.
void CMainWnd::ImportPalette() {
  QFileDialog dialog(m_pMainWidget, QStringLiteral("Import palette"));
  preparePaletteDialog(dialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  const QString name = chosenFile(dialog);
  if (name.isEmpty())
    return;
  const CEBString path(name.toUtf8().constData());
  std::array<float, kPaletteCount> values{};
  QString failure;
  {
    const CLogLines log;
    if (!readPaletteFile(path, values))
      failure = log.Text(QStringLiteral("Could not load [") + name + QStringLiteral("]"));
  }
  // Told as a failed import of any other file is.
  if (!failure.isEmpty())
    return CFileHandler::TellFailure(failure);
  // The scene's layer first, then the user's.
  const CUISceneSettings before({kPaletteKey});
  CEBRegistry::SetC(kPaletteKey, CEBData::TypeF32, kPaletteCount, 0, values.data());
  CEBRegistry::SetC(kPaletteKey, CEBData::TypeF32, kPaletteCount, 3, values.data());
  before.MarkIfChanged();
}

// Nothing is exported when the key is absent. A value of the wrong type or size is refused before
// any dialog opens.
void CMainWnd::ExportPalette() {
  if (!CEBRegistry::Get(kPaletteKey))
    return;
  // Any other value would be written as if it were 256 floats.
  if (CEBRegistry::GetType(kPaletteKey) != CEBData::TypeF32 || CEBRegistry::GetDim(kPaletteKey) != kPaletteCount) {
    CEBLog::Error(CEBString("Could not export [") + kPaletteKey + "]: it does not hold " +
                  static_cast<int32_t>(kPaletteCount) + " floats");
    return;
  }
  QFileDialog dialog(m_pMainWidget, QStringLiteral("Export Palette"));
  preparePaletteDialog(dialog);
  // The overwrite question below is the command's own.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QString name = chosenFile(dialog);
  if (name.isEmpty())
    return;
  // The extension is added unless the name already ends in ".znc"; "a.txt" becomes "a.txt.znc".
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || name.mid(dot + 1) != QLatin1String("znc"))
    name += QStringLiteral(".znc");
  if (QFileInfo::exists(name) &&
      QMessageBox::question(m_pMainWidget, QStringLiteral("Zinkraft"),
                            QStringLiteral("Overwrite ") + name + QStringLiteral(" ?"),
                            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  // The dialogs ran the event loop: the key is read only now.
  const auto *current = static_cast<const float *>(CEBRegistry::Get(kPaletteKey));
  if (!current)
    return;
  std::array<float, kPaletteCount> values{};
  // The 256 floats are copied out, so the writes below use the values read now and not the
  // registry's buffer.
  std::copy_n(current, kPaletteCount, values.begin());

  const CEBString path(name.toUtf8().constData());
  CEBSaveFileStream stream;
  if (!stream.Open(path)) {
    CEBLog::Error(CEBString("Could not open file [") + path + "] for saving");
    return;
  }
  // Each write runs even after one fails, and one failure keeps written false. A false written
  // skips Commit, so the file is only committed when all 1028 bytes went in.
  bool written = writeLittleEndian(stream, kPaletteMagic);
  for (const float value : values)
    written = writeLittleEndian(stream, std::bit_cast<uint32_t>(value)) && written;
  if (!written || !stream.Commit())
    CEBLog::Error(CEBString("Could not save [") + path + "]");
}

// Only recent-slot ids are handled: m_RecentFileId + 2 triggers "LastSceneFile2", and any other id
// is ignored.
void CMainWnd::OnMenuItem(int id) {
  if (id > m_RecentFileId && id <= m_RecentFileId + m_RecentFileCount)
    trigger(("LastSceneFile" + std::to_string(id - m_RecentFileId)).c_str());
}

// These slots only raise named events, so OnEvent handles the names it knows, like Cut, Undo,
// Redo, Preferences, Render, and the rest go to other listeners of the event manager.
void CMainWnd::editCopy() { trigger("Copy"); }
void CMainWnd::editCut() { trigger("Cut"); }
void CMainWnd::editDelete() { trigger("Delete"); }
void CMainWnd::editPaste() { trigger("Paste"); }
void CMainWnd::editRedo() { trigger("Redo"); }
void CMainWnd::editUndo() { trigger("Undo"); }
// Closing runs the window's own close handling; when there is no window, nothing happens.
void CMainWnd::fileExit() {
  // The close request passes through the file handler's closing slot.
  if (m_pMainWidget)
    m_pMainWidget->close();
}
void CMainWnd::fileClose() { trigger("Scene_Close"); }
void CMainWnd::fileNew() { trigger("Scene_New"); }
void CMainWnd::fileOpen() { trigger("Scene_Open"); }
void CMainWnd::fileOpenResource() { trigger("Resource_Open"); }
void CMainWnd::fileOpenShader() { trigger("Shader_Open"); }
void CMainWnd::fileOpenSound() { trigger("Sound_Open"); }
void CMainWnd::filePreferences() { trigger("Preferences"); }
void CMainWnd::fileSave() { trigger("Scene_Save"); }
void CMainWnd::fileSaveAs() { trigger("Scene_SaveAs"); }
void CMainWnd::fileRender() { trigger("Render"); }
void CMainWnd::fileImportPalette() { trigger("ImportPalette"); }
void CMainWnd::fileExportPalette() { trigger("ExportPalette"); }
void CMainWnd::helpAbout() { trigger("About"); }
void CMainWnd::helpContents() { trigger("Help"); }
void CMainWnd::play() { trigger("Play"); }
void CMainWnd::stop() { trigger("Stop"); }
void CMainWnd::prevFrame() { trigger("PrevFrame"); }
void CMainWnd::nextFrame() { trigger("NextFrame"); }
// The digit in each slot's name is the selection group it selects; the storeSelect slots below
// store the current selection into the same groups.
void CMainWnd::select0() { CUISelectionGroupMgr::SelectGroup(0); }
void CMainWnd::select1() { CUISelectionGroupMgr::SelectGroup(1); }
void CMainWnd::select2() { CUISelectionGroupMgr::SelectGroup(2); }
void CMainWnd::select3() { CUISelectionGroupMgr::SelectGroup(3); }
void CMainWnd::select4() { CUISelectionGroupMgr::SelectGroup(4); }
void CMainWnd::select5() { CUISelectionGroupMgr::SelectGroup(5); }
void CMainWnd::select6() { CUISelectionGroupMgr::SelectGroup(6); }
void CMainWnd::select7() { CUISelectionGroupMgr::SelectGroup(7); }
void CMainWnd::select8() { CUISelectionGroupMgr::SelectGroup(8); }
void CMainWnd::select9() { CUISelectionGroupMgr::SelectGroup(9); }
void CMainWnd::storeSelect0() { CUISelectionGroupMgr::StoreGroup(0); }
void CMainWnd::storeSelect1() { CUISelectionGroupMgr::StoreGroup(1); }
void CMainWnd::storeSelect2() { CUISelectionGroupMgr::StoreGroup(2); }
void CMainWnd::storeSelect3() { CUISelectionGroupMgr::StoreGroup(3); }
void CMainWnd::storeSelect4() { CUISelectionGroupMgr::StoreGroup(4); }
void CMainWnd::storeSelect5() { CUISelectionGroupMgr::StoreGroup(5); }
void CMainWnd::storeSelect6() { CUISelectionGroupMgr::StoreGroup(6); }
void CMainWnd::storeSelect7() { CUISelectionGroupMgr::StoreGroup(7); }
void CMainWnd::storeSelect8() { CUISelectionGroupMgr::StoreGroup(8); }
void CMainWnd::storeSelect9() { CUISelectionGroupMgr::StoreGroup(9); }
