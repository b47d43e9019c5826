#pragma once

#include "CEBShareable.h"
#include "ZnKernelExport.h"

#include <cstdint>

template <class T> class CEBPtrList;

// One link of a CEBPtrList: its neighbours and the object it holds (may be
// null). Items belong to their list.
template <class T>
class CEBPtrListItem {
public:
  CEBPtrListItem *GetNextItem() const { return m_pNext; }
  CEBPtrListItem *GetPreviousItem() const { return m_pPrevious; }
  T *GetO() const { return m_pObject; }
  // Replace the object without touching the old one.
  void SetO(T *object) { m_pObject = object; }
  CEBPtrListItem &operator=(T *object) {
    m_pObject = object;
    return *this;
  }

private:
  friend class CEBPtrList<T>;
  explicit CEBPtrListItem(T *object) : m_pObject(object) {}

  CEBPtrListItem *m_pPrevious = nullptr;
  CEBPtrListItem *m_pNext = nullptr;
  T *m_pObject;
};

// A position in a CEBPtrList; a null item is past either end.
template <class T>
class CEBPtrListIterator {
public:
  using Item = CEBPtrListItem<T>;

  CEBPtrListIterator() = default;
  explicit CEBPtrListIterator(Item *item) : m_pItem(item) {}
  CEBPtrListIterator &operator=(Item *item) {
    m_pItem = item;
    return *this;
  }

  Item *GetItem() const { return m_pItem; }
  T *GetO() const { return m_pItem->GetO(); }
  bool IsEnd() const { return m_pItem == nullptr; }

  CEBPtrListIterator &operator++() {
    m_pItem = m_pItem->GetNextItem();
    return *this;
  }
  CEBPtrListIterator operator++(int) {
    CEBPtrListIterator before = *this;
    ++*this;
    return before;
  }
  CEBPtrListIterator &operator--() {
    m_pItem = m_pItem->GetPreviousItem();
    return *this;
  }
  CEBPtrListIterator operator--(int) {
    CEBPtrListIterator before = *this;
    --*this;
    return before;
  }

private:
  Item *m_pItem = nullptr;
};

// A doubly linked list of object pointers. The list owns its items, never
// its objects, except through the Delete operations, which destroy the object
// too: a list that deletes its objects must not be copied. Objects may stand
// in several items.
template <class T>
class CEBPtrList : public virtual CEBShareable {
public:
  using Item = CEBPtrListItem<T>;
  using Iterator = CEBPtrListIterator<T>;

  CEBPtrList() = default;
  // The copy holds the same objects in the same order.
  CEBPtrList(const CEBPtrList &other) : CEBShareable(other) { AppendAll(other); }
  CEBPtrList &operator=(const CEBPtrList &other) {
    if (this != &other) {
      RemoveAll();
      AppendAll(other);
    }
    return *this;
  }
  ~CEBPtrList() override { RemoveAll(); }

  // --- Queries ---------------------------------------------------------
  bool IsEmpty() const { return m_pHead == nullptr; }
  int32_t GetSize() const {
    int32_t n = 0;
    for (Item *i = m_pHead; i; i = i->m_pNext)
      ++n;
    return n;
  }
  T *GetHead() const { return m_pHead ? m_pHead->m_pObject : nullptr; }
  T *GetTail() const { return m_pTail ? m_pTail->m_pObject : nullptr; }
  Item *GetHeadItem() const { return m_pHead; }
  Item *GetTailItem() const { return m_pTail; }
  T *GetNext(Item *item) const { return item->m_pNext ? item->m_pNext->m_pObject : nullptr; }
  T *GetPrevious(Item *item) const { return item->m_pPrevious ? item->m_pPrevious->m_pObject : nullptr; }
  Item *GetNextItem(Item *item) const { return item->m_pNext; }
  Item *GetPreviousItem(Item *item) const { return item->m_pPrevious; }
  // Forward from start (itself included; the head when null).
  Item *FindFirst(const T *object, Item *start = nullptr) const {
    for (Item *i = start ? start : m_pHead; i; i = i->m_pNext)
      if (i->m_pObject == object)
        return i;
    return nullptr;
  }
  // Backward from start (itself included; the tail when null).
  Item *FindLast(const T *object, Item *start = nullptr) const {
    for (Item *i = start ? start : m_pTail; i; i = i->m_pPrevious)
      if (i->m_pObject == object)
        return i;
    return nullptr;
  }
  // Raised by every change of the chain of items, so that a position
  // remembered by a user of the list can be known to be stale.
  uint32_t GetVersion() const { return m_Version; }

  // --- Iterators -------------------------------------------------------
  Iterator GetHeadIterator() const { return Iterator(m_pHead); }
  Iterator GetTailIterator() const { return Iterator(m_pTail); }
  Iterator GetNextIterator(Item *item) const { return Iterator(item->m_pNext); }
  Iterator GetPreviousIterator(Item *item) const { return Iterator(item->m_pPrevious); }

  // --- Adding: each returns the object given ------------------------------
  T *AddHead(T *object) { return m_pHead ? AddPrevious(m_pHead, object) : AddFirstItem(object); }
  T *AddTail(T *object) { return m_pTail ? AddNext(m_pTail, object) : AddFirstItem(object); }
  T *AddPrevious(Item *item, T *object) {
    Item *added = new (std::nothrow) Item(object);
    if (!added)
      return object;
    added->m_pNext = item;
    added->m_pPrevious = item->m_pPrevious;
    if (item->m_pPrevious)
      item->m_pPrevious->m_pNext = added;
    else
      m_pHead = added;
    item->m_pPrevious = added;
    ++m_Version;
    return object;
  }
  T *AddNext(Item *item, T *object) {
    Item *added = new (std::nothrow) Item(object);
    if (!added)
      return object;
    added->m_pPrevious = item;
    added->m_pNext = item->m_pNext;
    if (item->m_pNext)
      item->m_pNext->m_pPrevious = added;
    else
      m_pTail = added;
    item->m_pNext = added;
    ++m_Version;
    return object;
  }

  // --- Removing: Remove frees the item, Delete also destroys its object ----
  void RemoveHead() {
    if (m_pHead)
      Remove(m_pHead);
  }
  void RemoveTail() {
    if (m_pTail)
      Remove(m_pTail);
  }
  void DeleteHead() {
    if (m_pHead)
      Delete(m_pHead);
  }
  void DeleteTail() {
    if (m_pTail)
      Delete(m_pTail);
  }
  void Remove(Item *item) {
    Unlink(item);
    delete item;
  }
  void Delete(Item *item) {
    T *object = item->m_pObject;
    Remove(item);
    delete object;
  }
  void RemoveNext(Item *item) {
    if (item->m_pNext)
      Remove(item->m_pNext);
  }
  void RemovePrevious(Item *item) {
    if (item->m_pPrevious)
      Remove(item->m_pPrevious);
  }
  void DeleteNext(Item *item) {
    if (item->m_pNext)
      Delete(item->m_pNext);
  }
  void DeletePrevious(Item *item) {
    if (item->m_pPrevious)
      Delete(item->m_pPrevious);
  }
  bool RemoveFirst(const T *object, Item *start = nullptr) { return RemoveFound(FindFirst(object, start)); }
  bool RemoveLast(const T *object, Item *start = nullptr) { return RemoveFound(FindLast(object, start)); }
  bool DeleteFirst(const T *object, Item *start = nullptr) { return DeleteFound(FindFirst(object, start)); }
  bool DeleteLast(const T *object, Item *start = nullptr) { return DeleteFound(FindLast(object, start)); }
  void RemoveAll() {
    for (Item *i = m_pHead; i;) {
      Item *next = i->m_pNext;
      delete i;
      i = next;
    }
    m_pHead = m_pTail = nullptr;
    ++m_Version;
  }
  void DeleteAll() {
    while (m_pHead)
      Delete(m_pHead);
  }

private:
  T *AddFirstItem(T *object) {
    Item *added = new (std::nothrow) Item(object);
    if (added) {
      m_pHead = m_pTail = added;
      ++m_Version;
    }
    return object;
  }
  void Unlink(Item *item) {
    if (item->m_pPrevious)
      item->m_pPrevious->m_pNext = item->m_pNext;
    else
      m_pHead = item->m_pNext;
    if (item->m_pNext)
      item->m_pNext->m_pPrevious = item->m_pPrevious;
    else
      m_pTail = item->m_pPrevious;
    item->m_pPrevious = item->m_pNext = nullptr;
    ++m_Version;
  }
  bool RemoveFound(Item *item) {
    if (!item)
      return false;
    Remove(item);
    return true;
  }
  bool DeleteFound(Item *item) {
    if (!item)
      return false;
    Delete(item);
    return true;
  }
  void AppendAll(const CEBPtrList &other) {
    for (Item *i = other.m_pHead; i; i = i->m_pNext)
      AddTail(i->m_pObject);
  }

  Item *m_pHead = nullptr;
  Item *m_pTail = nullptr;
  uint32_t m_Version = 0;
};
