#include "ZinkraftMain.h"

#include "CFileHandler.h"
#include "CMainCloseWatcher.h"
#include "CMainWnd.h"
#include "CPlayTimer.h"
#include "CSplashWnd.h"
#include "LogPrinter.h"
#include "internal/ProgramPath.h"
#include "internal/ProgramKeys.h"
#include "platform/CDdeService.h"
#include "platform/CKeyStateFilter.h"
#include "platform/KeepLoadedForLeakCheck.h"
#include "platform/PlatformHooks.h"
#include "platform/RegisterFileType.h"

#include "CEBFactoryPluginMgr.h"
#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "CSoContext.h"
#include "CUIDragObject.h"
#include "CUIKernelGLContext.h"
#include "CUIPixmapCache.h"
#include "TrellisStart.h"
#include "ZnContext.h"
#include "ZnToolMgr.h"
#include "pxwWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QSurfaceFormat>
#include <QPointer>
#include <QTranslator>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The printer goes last, whatever way the entry is left, so that every
// message of the shut-down is printed; Qt's messages go to the log while it
// is there.
struct PrinterScope {
  LogPrinter printer;
  PrinterScope() {
    printer.Connect();
    znplatform::InstallQtMessageLog();
  }
  ~PrinterScope() {
    qInstallMessageHandler(nullptr);
    printer.Disconnect();
  }
};

} // namespace

void ZinkraftRegisterDefaults() {
  CEBRegistry::SetDefaultf32("AnimationLength", 10.0f);
  CEBRegistry::SetDefaultu8("FrameOperations", 0);
  CEBRegistry::SetDefaultf32("NewSceneFrameRate", 25.0f);
  CEBRegistry::SetDefaultstr("SceneOpenDirectory", "");
  CEBRegistry::SetDefaultstr("ShaderOpenDirectory", "");
  CEBRegistry::SetDefaultstr("SoundOpenDirectory", "");
  CEBRegistry::SetDefaultu32("SurfaceMemorySizeMax", 0);
  CEBRegistry::SetDefaultstr("ResourceOpenDirectory", "");
  CEBRegistry::SetDefaultstr("ThemeFile", ebGetComputerPath().RelToAbs(CEBString("UI/DefaultTheme.znt")));
  for (int n = 1; n <= 4; ++n)
    CEBRegistry::SetDefaultstr(RecentSceneKey(n), "");
}

void ZinkraftSetDragClasses() {
  // A dropped shader makes an animation cell, a sound a sound node, a colour
  // a colour node.
  CUIDragObject::SetShader2NodeClassId(2053);
  CUIDragObject::SetSound2NodeClassId(1830);
  CUIDragObject::SetColor2NodeClassId(1794);
}

namespace {

void loadPlugins(const CEBString &folder) {
  if (!CEBFactoryPluginMgr::LoadAll(folder, "*.znx"))
    std::fputs("Failed to load plugins\n", stderr);
  if (!CEBFactoryPluginMgr::LoadAll(folder + "designer/", "*.so"))
    std::fputs("Failed to load plugins\n", stderr);
}

// Qt's translations, then the program's, for the system's language. Qt's
// own fall back to Qt's folder; a missing file is no error.
void loadTranslations(QApplication &app, QTranslator &qt, QTranslator &program) {
  const QString locale = QLocale::system().name();
  const QString folder = ProgramPath("");
  if (qt.load(QStringLiteral("qt_") + locale, folder) ||
      qt.load(QStringLiteral("qt_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qt);
  if (program.load(QStringLiteral("zn_") + locale, folder))
    app.installTranslator(&program);
}

bool endsWithZn2(const char *argument) {
  const std::string text(argument);
  const auto dot = text.rfind('.');
  return dot != std::string::npos && text.compare(dot + 1, std::string::npos, "zn2") == 0;
}

bool endsWithZnr(const char *argument) {
  const std::string text(argument);
  const auto dot = text.rfind('.');
  return dot != std::string::npos && text.compare(dot + 1, std::string::npos, "znr") == 0;
}

std::string absolutePath(const char *argument) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(argument, error);
  return error ? std::string(argument) : path.string();
}

} // namespace

int ZinkraftMain(int argc, char **argv) {
  // Qt runs on X11 with GLX, so that its contexts share with the toolkit's.
  setenv("QT_QPA_PLATFORM", "xcb", 0);
  setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 0);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Every context of Qt's alike: fixed-function calls, RGBA, double
  // buffered, with a stencil.
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setAlphaBufferSize(8);
  format.setStencilBufferSize(8);
  QSurfaceFormat::setDefaultFormat(format);
  if (std::string(std::getenv("QT_QPA_PLATFORM")) == "xcb") {
    std::string display;
    if (!znplatform::CanOpenDisplay(display)) {
      std::fprintf(stderr, "Failed to open display [%s]\n", display.c_str());
      return 1;
    }
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  PrinterScope printer;
  trellisInitialize(&argc, &argv);
  // A running program takes the file over and this start ends.
  if (argc > 1 && CDdeService::HandOver(absolutePath(argv[1])))
    return 0;
  ZinkraftRegisterDefaults();
  CEBRegistry::ReadComputer();
  CEBRegistry::ReadUser();
  ZinkraftSetDragClasses();
  const CEBString pluginFolder = ebGetComputerPath().RelToAbs(CEBString("Plugins/"));
  loadPlugins(pluginFolder);
  if (ZnToolMgr *tools = ZnContext::GetToolMgr(); !tools || !tools->Initialize(0, 1024))
    std::fputs("Failed to initialize tool manager\n", stderr);
  CUIPixmapCache::Initialize();

  int exitCode = 0;
  {
    QApplication app(argc, argv);
    // Numbers in files never take the user's decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    znplatform::InstallHooks();
    // The kernel draws in a context of Qt's share group whenever Qt does not.
    CUIKernelGLContext::Create();
    CKeyStateFilter keyState;
    // Qt reads the icon and starts the database's update only once its
    // application exists.
    RegisterZinkraftFileTypes();
    CDdeService dde;
    dde.Start();
    QApplication::addLibraryPath(QString::fromUtf8(pluginFolder.GetView()));
    QTranslator qtTranslator;
    QTranslator programTranslator;
    loadTranslations(app, qtTranslator, programTranslator);

    QPointer<CSplashWnd> splash;
    const QPixmap picture(ProgramPath("UI/Splash.png"));
    if (!picture.isNull())
      splash = new CSplashWnd(picture);

    CMainWnd mainWnd;
    mainWnd.ConnectEventListener();
    CPlayTimer clock;
    mainWnd.SetPlayTimer(&clock);
    if (!mainWnd.Init()) {
      std::fputs("Failed to initialize main window\n", stderr);
      mainWnd.DisconnectEventListener();
      // Stopped as after a normal run: the cache's listeners and the
      // visualizers it holds go before the kernel does.
      CUIPixmapCache::UnInitialize();
      trellisUnInitialize();
      CUIKernelGLContext::Destroy();
      delete splash.data();
      znplatform::RemoveHooks();
      return 1;
    }
    QMainWindow *main = mainWnd.GetMainWidget();
    CFileHandler &files = CFileHandler::Get();
    QObject::connect(main, SIGNAL(closing(QCloseEvent *)), &files, SLOT(closing(QCloseEvent *)));
    CMainCloseWatcher closeWatcher(main);
    app.setQuitOnLastWindowClosed(false);

    files.NewScene();
    if (argc > 1 && endsWithZn2(argv[1]))
      files.OpenStartSceneFile(argv[1]);
    else if (argc > 1 && endsWithZnr(argv[1]))
      dde.PostOpen(absolutePath(argv[1]));

    main->show();
    // Without a window manager nothing keeps the splash above the window
    // shown after it.
    if (splash)
      splash->raise();
    QCoreApplication::processEvents();
    CSoContext::Launch(pxwWindowGet());
    // The GL driver is in by now, and the audio's D-Bus.
    znplatform::KeepLoadedForLeakCheck();

    exitCode = QApplication::exec();

    // No file request may run into the shut-down.
    dde.Stop();
    // Autosave and playback stop, and both leave the kernel while it runs.
    files.Shutdown();
    clock.Shutdown();
    CSoContext::Abort();
    mainWnd.SaveLayout();
    CEBRegistry::WriteComputer();
    CEBRegistry::WriteUser();
    // The main window's listeners go while the managers they listen to are
    // still there.
    mainWnd.DisconnectEventListener();
    // The cache holds visualizers made by plug-ins and listens to the
    // kernel's managers: it goes before the kernel stops and unloads them,
    // not when the application object goes.
    CUIPixmapCache::UnInitialize();
    trellisUnInitialize();
    CUIKernelGLContext::Destroy();
    delete splash.data();
    znplatform::RemoveHooks();
  }
  return exitCode;
}
