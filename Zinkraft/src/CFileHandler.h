#pragma once

#include "CEBString.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <time.h>

class CEBNodeParser;
class QCloseEvent;
class QWidget;

// Owns the open scene's file: starts new scenes from the template, opens,
// saves and closes scene files with a "Save changes?" question, keeps the
// recent files, tells the main window the scene's title and backs a changed
// scene up at a fixed period. One static instance exists for the whole run
// (Get).
class CFileHandler : public QObject {
  Q_OBJECT

public:
  enum EState : uint32_t { NoScene = 1, FileScene = 2, UntitledScene = 3 };

  // What autosave runs on: by default a Qt timer of the GUI thread. Another
  // may stand in (one that ticks when told): it hears every start with its
  // period and every stop, and calls the tick once per period while started.
  class AutoSaveTimer {
  public:
    virtual ~AutoSaveTimer() = default;
    // Replaces a running period.
    virtual void Start(int milliseconds, std::function<void()> tick) = 0;
    virtual void Stop() = 0;
  };

  CFileHandler();
  ~CFileHandler() override;
  CFileHandler(const CFileHandler &) = delete;
  CFileHandler &operator=(const CFileHandler &) = delete;

  // The program's one file handler.
  static CFileHandler &Get();

  // The named events of the scene commands and the recent files. Close,
  // New, Open and a recent file stop a running render first and come again
  // once it has ended (CUISceneRequest).
  void OnEvent(const CEBString &name);

  // Loads the template "UI/Untitled" of the program folder as an untitled
  // scene with the preferred frame rate.
  bool NewScene();
  // Closes the current scene and opens the file: through a plug-in scene
  // loader when one accepts the name, else as a scene file. A file that
  // cannot be read at all leaves the scene open.
  bool LoadSceneFile(const CEBString &path);
  // The user's open: a failure is shown with what the log said about it,
  // and the window keeps a scene to work on (a new untitled one when the
  // old one was closed). Cancelled at "Save changes?": false, nothing shown.
  bool OpenSceneFile(const CEBString &path);
  // The scene named at the program's start, opened before the main window
  // shows: as the user's open, but a failure is told once the program runs
  // and is free to show it (the splash gone). Not added to the recent files.
  void OpenStartSceneFile(const CEBString &path);
  void OpenSceneDialog();
  // Saves to the scene's file, or asks for a name when it has none; a
  // failure is shown to the user.
  bool SaveScene();
  bool SaveSceneAs();
  // Writes the scene: through a plug-in exporter whose extension the name
  // has, else as a scene file that replaces the old one whole or not at all.
  bool SaveSceneFile(const CEBString &path);
  // Pauses playback and leaves no scene open; false when the user cancelled
  // (playback stays paused).
  bool CloseScene();
  // True when the scene may go: unchanged, saved, or the user said No.
  bool AskSaveChanges();
  // Moves the path to the front of the four recent files.
  void AddRecentFile(const CEBString &path);
  // Stores the path and announces the title (the name without folder and
  // extension) through OnFileNameChanged.
  void SetFileName(const CEBString &path);
  // Adds the resource file's resource to the resource manager, named after
  // the file.
  bool LoadResourceFile(const CEBString &path);
  // The user's open of a resource file, as File > Open Resource opens each:
  // a failure is shown with what the log said about it.
  bool OpenResourceFile(const CEBString &path);
  void OpenResourcesDialog();
  void SaveResourceAsDialog();
  // Writes the selected resource; false, the file untouched, when none is
  // selected or the save fails.
  bool SaveResourceFile(const CEBString &path);

  // Images become texture cell shaders showing them, WAV files sounds; each
  // file's objects are recorded in the history, committed as one step when
  // asked (the dialogs commit once for all their files). A file that cannot
  // be read creates and records nothing.
  void ImportImagesDialog();
  bool ImportImage(const CEBString &path, bool commit);
  void ImportSoundsDialog();
  bool ImportSound(const CEBString &path, bool commit);

  void StartAutoSave();
  void StopAutoSave();
  void RestartAutoSave();
  // Puts the timer in the place of the one running now (taking over its
  // period); null brings back the Qt timer.
  void SetAutoSaveTimer(std::unique_ptr<AutoSaveTimer> timer);
  // The backup this run wrote last; empty when there is none.
  const std::string &GetBackupPath() const { return m_Backup.path; }

  // First step of the shut-down: autosave stops and the handler leaves the
  // event manager and its preference key, while both are still there.
  void Shutdown();
  // The constructor connects; Disconnect leaves the event manager and the
  // preference key until Connect.
  void Connect();
  void Disconnect();

  const CEBString &GetPath() const { return m_Path; }
  const CEBString &GetTitle() const { return m_Title; }
  uint32_t GetState() const { return m_State; }

  // The first top-level widget named "Main", the parent of every dialog.
  static QWidget *FindMain();
  // A failed user command, shown in a message box over the main window.
  static void TellFailure(const QString &text);
  // The folder that a file dialog of the folder key starts in: the key's
  // folder taken against the user's folder or (withScene) the scene's; with
  // none stored, the saved scene's folder, else the user's home.
  QString GetDialogFolder(const char *key, bool withScene) const;

public Q_SLOTS:
  // The main window closes only when the scene could be closed.
  void closing(QCloseEvent *event);

private:
  enum class ELoad { Loaded, Cancelled, Failed };

  // A file as it was when this run wrote it.
  struct FileIdentity {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    timespec mtime{};
  };

  ELoad LoadScene(const CEBString &path);
  // LoadScene with the wait cursor, reason := what the log said of a
  // failure; a failure that closed the scene leaves a new one.
  ELoad OpenScene(const CEBString &path, QString &reason);
  // Closing or opening a scene first stops playback where it is.
  static void PausePlayback();
  bool ReadScene(CEBNodeParser &parser);
  // Whether the file opens and begins as a scene of a version that is read;
  // else false with why logged. Nothing is made.
  static bool CanReadScene(const CEBString &path);
  // A failed backup, shown once until a backup succeeds again.
  void TellBackupFailure(const QString &text);
  bool WriteScene(CEBNodeParser &parser);
  // keepFolder: the scene's path converter stays at the file's folder.
  bool WriteSceneFile(const CEBString &path, bool keepFolder);
  bool UserSaveSceneFile(const CEBString &path);
  void AutoSave();
  void OnAutoSaveEnabledChanged();
  void StartTimer(int milliseconds);
  void KillTimer();
  void RemoveBackup();
  // The backup folder and the scene's title.
  std::string BackupFolder() const;
  std::string BackupBase() const;
  // This run's backup or the first free backup name; empty when all are
  // taken.
  std::string ChooseBackupPath() const;
  bool IsOwnBackup(const std::string &path) const;

  CEBString m_Title;
  CEBString m_Path;
  uint32_t m_State = NoScene;
  bool m_Connected = false;
  std::unique_ptr<AutoSaveTimer> m_pTimer;
  // The running timer's period; 0 while stopped.
  int m_Period = 0;
  FileIdentity m_Backup;
  bool m_BackupFailureTold = false;
  // Why the system refused the last scene write (errno); 0 when it gave no
  // reason.
  int m_SaveError = 0;
  // The file that the load in progress opens: its close must not delete it
  // when it is this run's backup.
  std::string m_Opening;
};
