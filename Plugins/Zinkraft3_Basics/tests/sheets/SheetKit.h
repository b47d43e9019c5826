#pragma once

// What the configure sheets' tests share: sheets made from the text the
// property dialog gives each page, nodes and shaders of the plug-ins' classes
// by name, values typed into the forms' fields, and the keys they leave.

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

class CUIPropertySheet;
class QWidget;
class ZnInterpolator;
class ZnUnknown;

namespace sheettest {

// A new object of a registered class with its default record, named name;
// one reference for the caller (null, with a test failure, when refused).
ZnUnknown *NewObject(uint32_t classId, const std::string &name);

// The sheet of that id made from the dialog's text for one object ("Node"
// or "Shader" naming it); null when the repository or the sheet refuses.
CUIPropertySheet *NewSheet(uint32_t sheetId, const std::string &key, const std::string &name);
// The sheet's form widget of that name.
QWidget *Field(CUIPropertySheet *sheet, const char *name);
// Types text into a field (a spin box of doubles takes it when it loses the
// focus) as a user does.
void Type(CUIPropertySheet *sheet, const char *field, const QString &text);
// Activates the combo box item as a click on it does.
void Choose(CUIPropertySheet *sheet, const char *combo, int item);
// Closes the sheet's form (which releases the sheet).
void Close(CUIPropertySheet *sheet);

ZnInterpolator *Channel(ZnUnknown *object, uint32_t logicalId);
// The channel's input at time as doubles (bytes and integers widened).
std::vector<double> Value(ZnUnknown *object, uint32_t logicalId, float time);
// The times of the channel's keys, in order.
std::vector<float> KeyTimes(ZnUnknown *object, uint32_t logicalId);
// The number of states waiting in the history's pending step.
int Pending();

// Sets the time manager's current time, and the history empty, for a test.
void Reset(float now = 0.0f);

} // namespace sheettest

namespace sheettest {
// The label of the last step done; empty when none.
std::string LastStep();
} // namespace sheettest

#include <filesystem>
#include <memory>

namespace sheettest {

// For a test's scope the program folder (the computer path converter's base)
// is a temporary one whose UI/ holds copies of the built forms, each passed
// through edit (the form's text in, the text to write out; an empty result
// leaves the form out).
class ProgramFolder {
public:
  using Edit = std::string (*)(const std::string &name, const std::string &text);
  explicit ProgramFolder(Edit edit);
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder &) = delete;
  ProgramFolder &operator=(const ProgramFolder &) = delete;

private:
  struct State;
  std::unique_ptr<State> m_pState;
};

} // namespace sheettest

namespace sheettest {
// Releases the objects a test made, at its end.
struct Holder {
  Holder() = default;
  Holder(const Holder &) = delete;
  Holder &operator=(const Holder &) = delete;
  ~Holder();
  ZnUnknown *add(ZnUnknown *object) {
    objects.push_back(object);
    return object;
  }
  std::vector<ZnUnknown *> objects;
};
} // namespace sheettest
