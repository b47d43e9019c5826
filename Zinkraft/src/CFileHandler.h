#pragma once

#include "CEBString.h"

#include <QObject>

#include <cstdint>

class CEBNodeParser;
class QCloseEvent;

// Owns the open scene's file: starts new scenes from the template, opens
// scene files, closes them and tells the main window the scene's title. One
// static instance exists for the whole run (Get).
class CFileHandler : public QObject {
  Q_OBJECT

public:
  enum EState : uint32_t { NoScene = 1, FileScene = 2, UntitledScene = 3 };

  CFileHandler();
  ~CFileHandler() override;
  CFileHandler(const CFileHandler &) = delete;
  CFileHandler &operator=(const CFileHandler &) = delete;

  // The program's one file handler.
  static CFileHandler &Get();

  // Loads the template "UI/Untitled" of the program folder as an untitled
  // scene with the preferred frame rate.
  bool NewScene();
  // Closes the current scene and opens the file: through a plug-in scene
  // loader when one accepts the name, else as a scene file.
  bool LoadSceneFile(const CEBString &path);
  // Leaves no scene open; false when the scene may not be closed.
  bool CloseScene();
  // Stores the path and announces the title (the name without folder and
  // extension) through OnFileNameChanged.
  void SetFileName(const CEBString &path);

  const CEBString &GetPath() const { return m_Path; }
  const CEBString &GetTitle() const { return m_Title; }
  uint32_t GetState() const { return m_State; }

public Q_SLOTS:
  // The main window closes only when the scene could be closed.
  void closing(QCloseEvent *event);

private:
  bool ReadScene(CEBNodeParser &parser);

  CEBString m_Title;
  CEBString m_Path;
  uint32_t m_State = NoScene;
};
