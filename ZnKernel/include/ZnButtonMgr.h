#pragma once

#include "CEBPtrArray.h"
#include "CEBShareable.h"
#include "ZnKernelExport.h"
#include "ZnObjectEvent.h"

#include <cstdint>
#include <vector>

class ZnButton;

using ZnButtonSignal = CEBBaseSignal<ZnButton *>;

// A list of buttons that relays the state changes of all of them through
// events of its own, so that a tool bar listens to one object. It never frees
// a button; a button must outlive its stay in the list.
class ZNKERNEL_API ZnButtonMgr : public CEBShareable {
public:
  ZnButtonMgr() = default;
  // The copy holds the same buttons and relays them through callbacks of its
  // own; its listeners are not copied.
  ZnButtonMgr(const ZnButtonMgr &other);
  // Replace with the other's buttons; keeps its own listeners.
  ZnButtonMgr &operator=(const ZnButtonMgr &other);
  // Takes its callbacks off the buttons it still holds.
  ~ZnButtonMgr() override;

  // Appends the button (a button added twice stands twice), relays its state
  // changes and announces OnAdd.
  void Add(ZnButton *button);
  // Takes out the first occurrence and the callbacks this manager connected
  // for it; OnRemove is announced even when the button was not held.
  void Remove(ZnButton *button);
  // Removes the first button until none is left.
  void RemoveAll();
  // RemoveAll, then Add of each button of the array in order.
  void Replace(CEBPtrArray<ZnButton> *buttons);

  // The buttons in the order they were added.
  const CEBPtrArray<ZnButton> *GetButtons() const { return &m_Buttons; }

  ZN_OBJECT_EVENT(OnAdd, ZnButton *);
  ZN_OBJECT_EVENT(OnRemove, ZnButton *);
  ZN_OBJECT_EVENT(OnSetDisabled, ZnButton *);
  ZN_OBJECT_EVENT(OnSetPushed, ZnButton *);

protected:
  // Listeners on the buttons; the data word is the button.
  void OnSetDisabled(bool state, uintptr_t data);
  void OnSetPushed(bool state, uintptr_t data);

private:
  // The callbacks connected for one entry of m_Buttons, at the same index.
  struct Link {
    uint32_t disabledId;
    uint32_t pushedId;
  };

  void Disconnect(ZnButton *button, const Link &link);

  CEBPtrArray<ZnButton> m_Buttons{64};
  std::vector<Link> m_Links;
};
