/*
 * Loads Designer form text into widgets through Qt's QUiLoader, with two additions. First, the
 * form's connections are cut from the XML before Qt sees it and are made afterwards by signature,
 * so a slot addressed to the top widget can go to a separate connector object instead. Second,
 * widget classes are looked up first in a process-wide registry of creators keyed by class name.
 * RegisterWidget fills that registry, and the createWidget override that QUiLoader calls for each
 * widget consults it. Every path that makes widgets first checks that a QApplication exists.
 */
#include "CUIFormLoader.h"

#include "CEBLog.h"
#include "CEBString.h"
#include "internal/FormRegistry.h"
#include "internal/FormText.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace trellis {

std::vector<RegisteredWidget> &FormRegistry() {
  // Built on first use and kept until static destruction; each key appears at most once, because
  // RegisterWidget replaces an existing entry.
  static std::vector<RegisteredWidget> registry;
  return registry;
}

} // namespace trellis

namespace {

using trellis::FormRegistry;
using trellis::FormText;
using trellis::RegisteredWidget;

RegisteredWidget *Find(const QString &key) {
  auto &registry = FormRegistry();
  auto it = std::find_if(registry.begin(), registry.end(), [&](const RegisteredWidget &w) { return w.key == key; });
  return it == registry.end() ? nullptr : &*it;
}

struct Connection {
  QString sender, signal, receiver, slot;
};

// Takes the form's connections out of the text: they are made once the whole
// form stands, with the connector in the form's place.
std::vector<Connection> TakeConnections(QDomDocument &document) {
  std::vector<Connection> connections;
  const QDomElement root = document.documentElement();
  for (QDomElement list = root.firstChildElement("connections"); !list.isNull();) {
    for (QDomElement c = list.firstChildElement("connection"); !c.isNull(); c = c.nextSiblingElement("connection"))
      connections.push_back({c.firstChildElement("sender").text().trimmed(), c.firstChildElement("signal").text().trimmed(),
                             c.firstChildElement("receiver").text().trimmed(), c.firstChildElement("slot").text().trimmed()});
    // Every <connections> element under the root is read; the next sibling is taken before
    // removal, since a removed element no longer has siblings to step to.
    const QDomElement next = list.nextSiblingElement("connections");
    document.documentElement().removeChild(list);
    list = next;
  }
  return connections;
}

QObject *FindObject(QWidget *top, const QString &name) {
  if (top->objectName() == name)
    return top;
  // findChild only searches below top, hence the check of top itself; it finds a descendant with
  // that name at any depth.
  return top->findChild<QObject *>(name);
}

// A signal or slot by its normalised signature; -1 when the object has none.
int MethodIndex(const QObject *object, const QString &signature, bool signal) {
  // Normalising lets a form's "clicked( bool )" match the meta-object's "clicked(bool)". Slots go
  // through indexOfMethod, so any method the meta-object lists can receive.
  const QByteArray normal = QMetaObject::normalizedSignature(signature.toLatin1().constData());
  const QMetaObject *meta = object->metaObject();
  return signal ? meta->indexOfSignal(normal.constData()) : meta->indexOfMethod(normal.constData());
}

void Connect(QWidget *top, QObject *connector, const Connection &c, const QString &source) {
  QObject *sender = FindObject(top, c.sender);
  QObject *receiver = nullptr;
  // The connector takes a connection only when the connection names the top widget and the
  // connector has the slot. For example, a clicked() to the form's accept() reaches the connector
  // if it declares accept(), and the top widget otherwise.
  if (c.receiver == top->objectName() && connector && MethodIndex(connector, c.slot, false) >= 0)
    receiver = connector;
  else
    receiver = FindObject(top, c.receiver);
  const int signal = sender ? MethodIndex(sender, c.signal, true) : -1;
  const int slot = receiver ? MethodIndex(receiver, c.slot, false) : -1;
  // A missing sender or receiver, an unknown signature or a refused connect all end in the same
  // error, and the load still returns the widget.
  if (signal >= 0 && slot >= 0 &&
      QObject::connect(sender, sender->metaObject()->method(signal), receiver, receiver->metaObject()->method(slot)))
    return;
  CEBLog::Error(CEBString("Could not connect [") + FormText(c.sender) + "] " + FormText(c.signal) + " to [" +
                FormText(c.receiver) + "] " + FormText(c.slot) + " in form [" + FormText(source) + "]");
}

// Qt ends the program when a widget is made without one.
bool HasApplication() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

// The classes that Qt's loader itself builds; Designer's "Line" is a QFrame
// that it does not list.
bool IsQtClass(CUIFormLoader &loader, const QString &className) {
  // The list is built once, from the loader passed on the first call, and kept for every later
  // call.
  static const QStringList known = loader.QUiLoader::availableWidgets() << QStringLiteral("Line");
  return known.contains(className);
}

} // namespace

CUIFormLoader::CUIFormLoader(QObject *parent) : QUiLoader(parent) {
  // Custom widgets come from the registry only.
  clearPluginPaths();
}

CUIFormLoader::~CUIFormLoader() = default;

QWidget *CUIFormLoader::Load(const QString &path, QObject *connector, QWidget *parent) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    CEBLog::Error(CEBString("Could not load form [") + FormText(path) + "]: " + FormText(file.errorString()));
    return nullptr;
  }
  // Relative paths in the form, such as icon files, resolve against the form's own folder.
  setWorkingDirectory(QFileInfo(path).absoluteDir());
  return LoadText(file.readAll(), path, connector, parent);
}

QWidget *CUIFormLoader::Load(QIODevice *device, QObject *connector, QWidget *parent) {
  if (!device || !device->isReadable()) {
    CEBLog::Error(CEBString("Could not load form [buffer]: the device is not readable"));
    return nullptr;
  }
  // A device has no folder, so the working directory stays as it was and errors name the source
  // "buffer".
  return LoadText(device->readAll(), QStringLiteral("buffer"), connector, parent);
}

QWidget *CUIFormLoader::LoadText(QByteArray text, const QString &source, QObject *connector, QWidget *parent) {
  if (!HasApplication()) {
    CEBLog::Error(CEBString("Could not load form [") + FormText(source) + "]: widgets need a QApplication");
    return nullptr;
  }
  // Trailing NUL bytes are dropped, so text read from a null-terminated buffer reaches the parser
  // as its markup alone.
  while (text.endsWith('\0'))
    text.chop(1);

  QDomDocument document;
  QString error;
  int line = 0, column = 0;
  if (!document.setContent(text, &error, &line, &column)) {
    CEBLog::Error(CEBString("Could not load form [") + FormText(source) + "]: " + FormText(error) + " (line " +
                  static_cast<long>(line) + ", column " + static_cast<long>(column) + ")");
    return nullptr;
  }
  // The connections are removed from the document here, so the text Qt loads below has none for Qt
  // to make.
  const std::vector<Connection> connections = TakeConnections(document);

  QByteArray stripped = document.toByteArray();
  QBuffer buffer(&stripped);
  buffer.open(QIODevice::ReadOnly);
  QWidget *top = load(&buffer, parent);
  if (!top) {
    CEBLog::Error(CEBString("Could not load form [") + FormText(source) + "]: " + FormText(errorString()));
    return nullptr;
  }
  // Only now does every named object exist, so each connection can find both of its ends.
  for (const Connection &c : connections)
    Connect(top, connector, c, source);
  return top;
}

QWidget *CUIFormLoader::CreateWidget(const QString &className, QWidget *parent, const QString &name) {
  if (!HasApplication()) {
    CEBLog::Error(CEBString("Could not create widget [") + FormText(className) + "]: widgets need a QApplication");
    return nullptr;
  }
  // Goes through the override below, so registered classes win here just as they do in forms.
  return createWidget(className, parent, name);
}

QWidget *CUIFormLoader::createWidget(const QString &className, QWidget *parent, const QString &name) {
  if (const RegisteredWidget *registered = Find(className)) {
    // A registered entry without a creator yields null rather than falling back to Qt's class.
    QWidget *widget = registered->creator ? registered->creator(parent, name) : nullptr;
    // Without a name a widget keeps the one it gives itself.
    if (widget && !name.isEmpty())
      widget->setObjectName(name);
    return widget;
  }
  // Qt's loader goes on with the class the form says it extends.
  if (!IsQtClass(*this, className))
    CEBLog::Warning(CEBString("Unknown widget class [") + FormText(className) + "]");
  return QUiLoader::createWidget(className, parent, name);
}

// Registering a key again replaces its creator and container flag in place, keeping its
// first-registration position in GetKeys.
void CUIFormLoader::RegisterWidget(const QString &key, Creator creator, bool isContainer) {
  if (RegisteredWidget *registered = Find(key)) {
    registered->creator = std::move(creator);
    registered->isContainer = isContainer;
    return;
  }
  FormRegistry().push_back({key, std::move(creator), isContainer});
}

QStringList CUIFormLoader::GetKeys() {
  QStringList keys;
  for (const RegisteredWidget &registered : FormRegistry())
    keys.append(registered.key);
  return keys;
}

bool CUIFormLoader::IsRegistered(const QString &key) { return Find(key) != nullptr; }

bool CUIFormLoader::IsContainer(const QString &key) {
  const RegisteredWidget *registered = Find(key);
  return registered && registered->isContainer;
}

void CUIFormLoader::UnRegisterAll() { FormRegistry().clear(); }
