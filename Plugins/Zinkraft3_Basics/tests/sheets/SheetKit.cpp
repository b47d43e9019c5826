/*
 * Helpers shared by the sheet tests. They make objects and sheets through the class repository,
 * drive a sheet's Qt form the way a user would, and read back channel values, key times and
 * history state from the global context. Sheets are built from a short Name/key text, so the tests
 * exercise the same parsing path the dialog uses. Field locates widgets by object name, Type and
 * Choose act through it, and Close deletes the form. Reset and ProgramFolder change process-wide
 * state: the history, the current time and the computer path base. Holder releases the test's
 * objects in reverse order.
 */
#include "SheetKit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "CEBData.h"
#include "CEBFactoryObject.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "CUIPropertySheet.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnHistoryItem.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnTimeMgr.h"
#include "ZnUnknown.h"

namespace sheettest {

ZnUnknown *NewObject(uint32_t classId, const std::string &name) {
  // A null parser gives the class's default record. The repository returns a void pointer, hence
  // the static_cast.
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0));
  auto *unknown = dynamic_cast<ZnUnknown *>(object);
  if (!unknown) {
    // ADD_FAILURE is used instead of an ASSERT because gtest's fatal asserts can only be used in
    // functions that return void.
    ADD_FAILURE() << "class " << classId << " cannot be made";
    // Drops the reference from CreateInstance when the object is not a ZnUnknown.
    if (object)
      object->Release();
    return nullptr;
  }
  unknown->SetName(CEBString(name.c_str()));
  return unknown;
}

CUIPropertySheet *NewSheet(uint32_t sheetId, const std::string &key, const std::string &name) {
  // For example, key "Node" and name "Placed" give Name { "" } Node { "Placed" }.
  const std::string text = "Name { \"\" } " + key + " { \"" + name + "\" }";
  CEBStringStream stream(text.c_str(), true);
  CEBNodeParser parser(&stream, true, true);
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(sheetId, &parser, 0));
  return dynamic_cast<CUIPropertySheet *>(object);
}

QWidget *Field(CUIPropertySheet *sheet, const char *name) {
  QWidget *form = sheet ? sheet->GetWidget() : nullptr;
  if (!form)
    return nullptr;
  // The form itself counts as a match when its own object name is the one asked for.
  return form->objectName() == name ? form : form->findChild<QWidget *>(name);
}

void Type(CUIPropertySheet *sheet, const char *field, const QString &text) {
  QWidget *widget = Field(sheet, field);
  ASSERT_NE(widget, nullptr) << field;
  QLineEdit *edit = qobject_cast<QLineEdit *>(widget);
  // A spin box or combo box edits through a QLineEdit child, so the keys are sent to that child
  // when there is one.
  if (!edit)
    edit = widget->findChild<QLineEdit *>();
  QWidget *target = edit ? static_cast<QWidget *>(edit) : widget;
  // Selecting everything first makes the typed text replace the old value instead of being
  // inserted into it.
  if (edit)
    edit->selectAll();
  QTest::keyClicks(target, text);
  // Leaving the field is what makes a spin box take its text.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(target, &out);
}

void Choose(CUIPropertySheet *sheet, const char *combo, int item) {
  auto *box = qobject_cast<QComboBox *>(Field(sheet, combo));
  ASSERT_NE(box, nullptr) << combo;
  ASSERT_LT(item, box->count()) << combo;
  box->setCurrentIndex(item);
  // In Qt, setCurrentIndex does not emit the activated signals, which fire only on user
  // interaction, so both are emitted here by hand.
  emit box->activated(item);
  emit box->textActivated(box->itemText(item));
}

void Close(CUIPropertySheet *sheet) {
  if (sheet)
    delete sheet->GetWidget();
}

ZnInterpolator *Channel(ZnUnknown *object, uint32_t logicalId) {
  return object ? object->GetRecord().Find(logicalId) : nullptr;
}

std::vector<double> Value(ZnUnknown *object, uint32_t logicalId, float time) {
  ZnInterpolator *channel = Channel(object, logicalId);
  if (!channel)
    return {};
  // The channel allocates the buffer, and DeleteInputData frees it after the values are copied
  // out.
  void *data = channel->NewInputData();
  channel->EvaluateInput(time, data);
  std::vector<double> values;
  // Each component is widened according to the input type. An unknown type gives 0 per component,
  // so the length is still GetInputDim.
  for (uint32_t i = 0; i < channel->GetInputDim(); ++i) {
    switch (channel->GetInputType()) {
    case CEBData::TypeF64: values.push_back(static_cast<double *>(data)[i]); break;
    case CEBData::TypeF32: values.push_back(static_cast<float *>(data)[i]); break;
    case CEBData::TypeU8: values.push_back(static_cast<uint8_t *>(data)[i]); break;
    case CEBData::TypeU32: values.push_back(static_cast<uint32_t *>(data)[i]); break;
    default: values.push_back(0); break;
    }
  }
  channel->DeleteInputData(data);
  return values;
}

std::vector<float> KeyTimes(ZnUnknown *object, uint32_t logicalId) {
  std::vector<float> times;
  ZnInterpolator *channel = Channel(object, logicalId);
  if (!channel)
    return times;
  ZnKeyframeList *keys = channel->GetKeyframeList();
  // Walks the key list from its head, so the times come out in list order.
  for (auto *item = keys->GetHeadItem(); item; item = keys->GetNextItem(item))
    times.push_back(item->GetO()->GetFrame());
  return times;
}

int Pending() {
  ZnHistoryItem *pending = ZnContext::GetHistory()->GetPending();
  // Returns 0 when no step is pending.
  return pending ? pending->GetSize() : 0;
}

void Reset(float now) {
  ZnContext::GetHistory()->Clear();
  ZnContext::GetTimeMgr()->SetAbs(now);
}

} // namespace sheettest

namespace sheettest {
std::string LastStep() {
  ZnHistory *history = ZnContext::GetHistory();
  // A negative index means no step has been done, which gives the empty label.
  const int32_t index = history->GetCurrentIndex();
  return index < 0 ? std::string() : std::string(history->GetAt(index)->GetDescription().GetView());
}
} // namespace sheettest

#include "CEBPathConverter.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

namespace sheettest {

struct ProgramFolder::State {
  zntest::TempDir folder;
  CEBString oldBase;
};

// Saves the old base first, for the destructor. Then copies every .ui file from binDir()/UI
// through edit, and only then points the computer path at the copy.
ProgramFolder::ProgramFolder(Edit edit) : m_pState(std::make_unique<State>()) {
  m_pState->oldBase = ebGetComputerPath().GetBaseDirectory();
  std::filesystem::create_directories(m_pState->folder.path() / "UI");
  for (const auto &entry : std::filesystem::directory_iterator(zntest::binDir() / "UI")) {
    if (entry.path().extension() != ".ui")
      continue;
    const std::string name = entry.path().filename().string();
    const std::string text = edit(name, zntest::readFile(entry.path()));
    if (!text.empty())
      zntest::writeFile(m_pState->folder.path() / "UI" / name, text);
  }
  ebGetComputerPath().SetBaseDirectory(CEBString(m_pState->folder.dir().c_str()));
}

// Restores the base saved by the constructor.
ProgramFolder::~ProgramFolder() { ebGetComputerPath().SetBaseDirectory(m_pState->oldBase); }

} // namespace sheettest

namespace sheettest {
// Releases in reverse order of add, and skips the null entries a refused NewObject leaves behind.
Holder::~Holder() {
  for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    if (*it)
      (*it)->Release();
}
} // namespace sheettest
