#pragma once

#include "CEBString.h"

#include <QMainWindow>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class CEBSignal;
class CPlayTimer;


// The controller of the main window. It builds the main widget "Main" from
// the form "UI/Zinkraft3.ui", is the form's connector (every menu and tool
// bar command calls one of its slots, which turns it into a named event),
// decorates the shelf tabs, fills the recent files of the file menu, keeps
// the caption in step with the scene's title, restores and saves the window
// layout ("MainWindowSettings") and re-evaluates the scene when the time,
// the undo history or the node tree changes.
class CMainWnd : public QObject {
  Q_OBJECT

public:
  // Ids of the recent-file items of "fileMenu": 4401 to 4404.
  static constexpr int m_RecentFileId = 4400;
  static constexpr int m_RecentFileCount = 4;
  static constexpr uint32_t m_SettingsCount = 16;

  CMainWnd();
  ~CMainWnd() override;
  CMainWnd(const CMainWnd &) = delete;
  CMainWnd &operator=(const CMainWnd &) = delete;

  // Builds and wires the main window; false when the form cannot be built.
  // Built while a modal window (the splash) shows, it is mapped without
  // taking the focus.
  bool Init();
  // Writes MainWindowSettings, deletes the main widget and takes out every
  // listener of this controller.
  void SaveLayout();
  // Brings the current scene to the current time.
  void UpdateScene();
  QMainWindow *GetMainWidget() const { return m_pMainWidget; }

  // The main window's listener of named events (appended to and removed
  // from the event manager by the program).
  void ConnectEventListener();
  void DisconnectEventListener();
  void OnEvent(const CEBString &name, uintptr_t data);
  // The clock that "PrevFrame" and "NextFrame" step (none: they do nothing).
  void SetPlayTimer(CPlayTimer *timer);

  // Property dialogs (class 216) for the preferences and the selection.
  void ShowPreferences();
  void ConfigureNodes();
  void ConfigureShaders();
  void ConfigureUnknowns();
  // Opens the selected shaders' image files in the outside image editor.
  void EditImages();
  // Palette files (".znc"): the preference key "Palette" read from and
  // written to a file that the user chooses.
  void ImportPalette();
  void ExportPalette();

public Q_SLOTS:
  virtual void editCopy();
  virtual void editCut();
  virtual void editDelete();
  virtual void editPaste();
  virtual void editRedo();
  virtual void editUndo();
  virtual void fileExit();
  virtual void fileClose();
  virtual void fileNew();
  virtual void fileOpen();
  virtual void fileOpenResource();
  virtual void fileOpenShader();
  virtual void fileOpenSound();
  virtual void filePreferences();
  virtual void fileSave();
  virtual void fileSaveAs();
  virtual void fileRender();
  virtual void fileImportPalette();
  virtual void fileExportPalette();
  virtual void helpAbout();
  virtual void helpContents();
  virtual void play();
  virtual void stop();
  virtual void prevFrame();
  virtual void nextFrame();
  virtual void select0();
  virtual void select1();
  virtual void select2();
  virtual void select3();
  virtual void select4();
  virtual void select5();
  virtual void select6();
  virtual void select7();
  virtual void select8();
  virtual void select9();
  virtual void storeSelect0();
  virtual void storeSelect1();
  virtual void storeSelect2();
  virtual void storeSelect3();
  virtual void storeSelect4();
  virtual void storeSelect5();
  virtual void storeSelect6();
  virtual void storeSelect7();
  virtual void storeSelect8();
  virtual void storeSelect9();
  virtual void OnMenuItem(int id);

private:
  void ConnectListeners();
  void DisconnectListeners();
  void DecorateShelfTabs();
  void AddRecentFiles();
  void RestoreLayout();
  void CreateDialog(const CEBString &text);

  QPointer<QMainWindow> m_pMainWidget;
  bool m_ListenersConnected = false;
  bool m_EventListenerConnected = false;
  // The context's class-wide events leave their callbacks to the listener.
  std::unique_ptr<CEBSignal> m_pSetParentSignal;
  QPointer<CPlayTimer> m_pPlayTimer;
};
