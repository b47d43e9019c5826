#pragma once

#include "TrellisExport.h"

#include <QString>
#include <QStringList>
#include <QUiLoader>

#include <functional>

class QIODevice;
class QObject;
class QWidget;

// Builds widgets from Qt Designer forms (".ui", Qt 6's format). Custom widget
// classes come from one program-wide registry that plug-ins fill when they
// register their classes; Qt's own plug-in folders are not searched. The
// form's signal-slot connections are made after the whole form is built: a
// connection to the form's top widget goes to the connector object when it
// has the slot.
class TRELLIS_API CUIFormLoader : public QUiLoader {
  Q_OBJECT
public:
  // Makes a widget of a registered class.
  using Creator = std::function<QWidget *(QWidget *parent, const QString &name)>;

  explicit CUIFormLoader(QObject *parent = nullptr);
  ~CUIFormLoader() override;

  // The form's top widget (a child of parent when given), or null with
  // "Could not load form [path]" in the log. Pictures named in the form are
  // found relative to its folder; a buffer's are relative to the working
  // directory.
  QWidget *Load(const QString &path, QObject *connector, QWidget *parent = nullptr);
  // The form text from the device's current position to its end; zero bytes
  // that end it (a buffer of C text) are dropped.
  QWidget *Load(QIODevice *device, QObject *connector, QWidget *parent = nullptr);

  // A widget of a registered class, else of a class that Qt knows; null for
  // any other class, and without a QApplication. Without a name, a widget of
  // a registered class keeps the name it gives itself.
  QWidget *CreateWidget(const QString &className, QWidget *parent = nullptr, const QString &name = QString());

  // A key registered again replaces the earlier creator.
  static void RegisterWidget(const QString &key, Creator creator, bool isContainer);
  static QStringList GetKeys();
  static bool IsRegistered(const QString &key);
  static bool IsContainer(const QString &key);
  // Forgets every registered class (their code goes with its plug-in).
  static void UnRegisterAll();

  QWidget *createWidget(const QString &className, QWidget *parent = nullptr, const QString &name = QString()) override;

private:
  QWidget *LoadText(QByteArray text, const QString &source, QObject *connector, QWidget *parent);
};
