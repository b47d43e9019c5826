#pragma once

#include "CEBSignal.h"
#include "CEBString.h"

#include <QListWidget>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class ZnUnknown;
class ZnSelectionMgr;
class QPixmap;

// The grid of a shelf of 64 x 64 thumbnails: 64 wide, and high enough for
// the thumbnail and two lines of its name below it (a grid only 64 high
// would hide the names).
QSize ZnxThumbnailGrid(const QWidget &view);

// One shown object of an object shelf: its name as text, its cached
// thumbnail as picture. The cache owns the pixmap.
class ZnxObjectShelfItem : public QObject, public QListWidgetItem {
  Q_OBJECT
public:
  // Deferred: the thumbnail comes on the next pass of the event loop, then
  // the shelf sorts; otherwise it is made at once.
  ZnxObjectShelfItem(QListWidget *view, ZnUnknown *object, bool deferred);
  ~ZnxObjectShelfItem() override;

  ZnUnknown *GetObject() const { return m_pObject; }
  QPixmap *GetThumbnail() const { return m_pThumbnail; }
  // The thumbnail as it is now, so that a redrawn one shows.
  QVariant data(int role) const override;

public slots:
  void OnInitialUpdate();

private:
  ZnUnknown *m_pObject;
  QPixmap *m_pThumbnail = nullptr;
};

// What the four object shelves share: a grid of named thumbnails of live
// kernel objects of one kind, kept in step with the kernel's object list,
// names, selection and named events.
class ZnxObjectShelf : public QListWidget {
  Q_OBJECT
public:
  ~ZnxObjectShelf() override;

  // The item of the object; null when the shelf does not show it.
  ZnxObjectShelfItem *FindItem(const void *object) const;

public slots:
  void OnDoubleClicked(QListWidgetItem *item);
  void OnContextMenuRequested(const QPoint &point);
  void OnItemRenamed(QListWidgetItem *item);
  void OnSelectionChanged();

protected:
  // When a menu item is enabled, by the count n of selected objects.
  enum class Rule : uint8_t { Separator, Always, AtLeastOne, ExactlyOne };
  struct MenuRow {
    int id;
    const char *text;
    Rule rule;
  };
  // How a kind of object is followed: its resolver kind, and the selection
  // manager's event of that kind.
  using SelectionConnect = uint32_t (ZnSelectionMgr::*)(CEBBaseSignal<> *);
  using SelectionDisconnect = void (ZnSelectionMgr::*)(uintptr_t);

  ZnxObjectShelf(QWidget *parent, const QString &name, bool deferredThumbnails);

  // Connects, in order: the class's OnAdd, the name space's OnChanged, the
  // selection event, the event manager's trigger and the class's OnRemove.
  template <class T> void ConnectKernel(int resolverKind, SelectionConnect connect, SelectionDisconnect disconnect) {
    const auto data = reinterpret_cast<uintptr_t>(this);
    auto add = std::make_unique<CEBSignalM<ZnxObjectShelf, T *>>(this, &ZnxObjectShelf::OnClassAdd<T>, data);
    auto remove = std::make_unique<CEBSignalM<ZnxObjectShelf, T *>>(this, &ZnxObjectShelf::OnClassRemove<T>, data);
    T::OnAddConnectSignal(add.get());
    ConnectObjectEvents(resolverKind, connect, disconnect);
    T::OnRemoveConnectSignal(remove.get());
    m_ClassSignals[0] = std::move(add);
    m_ClassSignals[1] = std::move(remove);
    m_DisconnectClass = [data] {
      T::OnAddDisconnectSignalByData(data);
      T::OnRemoveDisconnectSignalByData(data);
    };
  }

  // The family's differences.
  virtual bool Takes(ZnUnknown *object) const;
  virtual int32_t SelectedCount() const = 0;
  virtual ZnUnknown *DragObject() const = 0;
  virtual const char *ItemEvent() const = 0;
  // Null: a double-click on empty space does nothing.
  virtual const char *EmptyEvent() const = 0;
  virtual std::span<const MenuRow> Menu() const = 0;
  virtual void OnMenuChoice(int id) = 0;
  // A named event while the shelf has the focus.
  virtual void OnCommand(const CEBString &name);

  // Helpers of the families.
  static void Trigger(const char *name);
  // A modal box with one OK button.
  void Message(const QString &caption, const QString &text);
  // The clean-up: commits "[k" labelEnding and shows "[k" textEnding.
  void CleanUp(uint32_t count, const char *labelEnding, const char *caption, const char *textEnding);

  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void startDrag(Qt::DropActions actions) override;

private:
  template <class T> void OnClassAdd(T *object, uintptr_t) { AddObject(object); }
  template <class T> void OnClassRemove(T *object, uintptr_t) { RemoveObject(object); }
  void ConnectObjectEvents(int resolverKind, SelectionConnect connect, SelectionDisconnect disconnect);
  void AddObject(ZnUnknown *object);
  void RemoveObject(ZnUnknown *object);
  void OnNameChanged(void *object, CEBString name, uintptr_t);
  void OnKernelSelection(uintptr_t);
  void OnTrigger(CEBString name, uintptr_t, uintptr_t);

  bool m_DeferredThumbnails;
  std::unique_ptr<CEBSignal> m_ClassSignals[2];
  std::function<void()> m_DisconnectClass;
  void *m_pNameSpace = nullptr;
  SelectionDisconnect m_SelectionDisconnect = nullptr;
};
