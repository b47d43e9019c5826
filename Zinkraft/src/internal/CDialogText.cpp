/*
 * Builds the text descriptions of the preference and configure dialogs. Each public method starts
 * with header, appends one child block per repository entry or selected object, and closes with
 * finish; the braces that header opens balance only through that pairing. Sheets are looked up in
 * CEBRepository by class id, and object names pass through Quote before they go into the text.
 */
#include "internal/CDialogText.h"

#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "CEBStream.h"
#include "ZnNode.h"
#include "ZnShader.h"
#include "ZnUnknown.h"

#include <memory>
#include <string>

namespace {

constexpr uint32_t kConfigureSheetBit = 0x2000000;
constexpr uint32_t kRecordSheet = 218;
constexpr uint32_t kPreferenceSheet = 2208;
constexpr uint32_t kNodeClass = 103;
constexpr uint32_t kShaderClass = 109;

// Opens the description. Name and caption go in quoted as given, flags go in bare, and the
// UIComponents brace stays open for the sheets and for finish.
std::string header(const char *name, const char *caption, const char *flags) {
  std::string text = "Name { \"";
  text += name;
  text += "\" } Caption { \"";
  text += caption;
  text += "\" } Flags { ";
  text += flags;
  text += " } UIComponents { ";
  return text;
}

// The whole text of a stream, read from its start; its position is kept.
std::string streamText(CEBStream *stream) {
  if (!stream)
    return {};
  const int32_t size = stream->GetSize();
  // A zero or negative size gives an empty text.
  if (size <= 0)
    return {};
  // The caller's position is saved and put back after the read from offset 0, so reading a default
  // stream leaves it where it was.
  const int32_t position = stream->GetPosition();
  std::string text(static_cast<std::size_t>(size), '\0');
  stream->SetPosition(0);
  const int32_t read = stream->Read(text.data(), size);
  stream->SetPosition(position);
  // A short read keeps only the bytes read, and a failed one gives an empty text.
  text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  // A text stream may hold its terminating zero.
  if (const auto end = text.find('\0'); end != std::string::npos)
    text.erase(end);
  return text;
}

// Writes one sheet as its class name, an empty Name and a key block with the quoted object name.
// For a node Box this is <class> {Name { "" } Node { "Box" } } with a trailing space.
void appendSheet(std::string &text, CEBRepositoryEntry *entry, const char *key, const CEBString &name) {
  text += entry->GetClassNameA().GetView();
  text += " {Name { \"\" } ";
  text += key;
  text += " { ";
  text += CDialogText::Quote(name).GetView();
  text += " } } ";
}

// Closes the UIComponents block that header left open.
CEBString finish(std::string text) {
  text += " }";
  return CEBString(text.c_str());
}

} // namespace

// Example: He said "hi" becomes "He said ""hi""", outer quotes included.
CEBString CDialogText::Quote(const CEBString &value) {
  std::string quoted = "\"";
  for (const char c : value.GetView()) {
    quoted += c;
    if (c == '"')
      quoted += '"';
  }
  quoted += '"';
  return CEBString(quoted.c_str());
}

CEBString CDialogText::Preferences() {
  std::string text = header("Preference dialog", "Preferences", "0");
  // The array the repository hands back is owned and freed here. A null array gives a dialog with
  // no pages, and each page's body is the raw text of its entry's default stream.
  std::unique_ptr<CEBPtrArray<CEBRepositoryEntry>> entries(CEBRepository::GetEntriesDerivedFrom(kPreferenceSheet));
  for (int32_t i = 0; entries && i < entries->GetSize(); ++i) {
    CEBRepositoryEntry *entry = entries->GetAt(i);
    if (!entry)
      continue;
    text += entry->GetClassNameA().GetView();
    text += " {";
    text += streamText(entry->GetDefaultStream());
    text += "} ";
  }
  return finish(std::move(text));
}

CEBString CDialogText::ConfigureNodes(const CEBPtrArray<ZnNode> *nodes) {
  std::string text = header("Configure dialog", "Configure", "1");
  for (int32_t i = 0; nodes && i < nodes->GetSize(); ++i) {
    ZnNode *node = nodes->GetAt(i);
    if (!node)
      continue;
    // A node's own sheet id is its class id with kConfigureSheetBit set; kRecordSheet is the
    // shared fallback.
    CEBRepositoryEntry *entry = CEBRepository::GetEntry(kConfigureSheetBit | node->GetClassId());
    if (!entry)
      entry = CEBRepository::GetEntry(kRecordSheet);
    if (entry)
      appendSheet(text, entry, "Node", node->GetName());
  }
  return finish(std::move(text));
}

CEBString CDialogText::ConfigureShaders(const CEBPtrArray<ZnShader> *shaders) {
  std::string text = header("Configure dialog", "Configure", "1");
  for (int32_t i = 0; shaders && i < shaders->GetSize(); ++i) {
    ZnShader *shader = shaders->GetAt(i);
    if (!shader)
      continue;
    if (CEBRepositoryEntry *entry = CEBRepository::GetEntry(kConfigureSheetBit | shader->GetClassId()))
      appendSheet(text, entry, "Shader", shader->GetName());
  }
  return finish(std::move(text));
}

CEBString CDialogText::ConfigureUnknowns(const CEBPtrArray<ZnUnknown> *unknowns) {
  std::string text = header("Configure dialog", "Configure", "1");
  for (int32_t i = 0; unknowns && i < unknowns->GetSize(); ++i) {
    ZnUnknown *object = unknowns->GetAt(i);
    if (!object)
      continue;
    const uint32_t classId = object->GetClassId();
    CEBRepositoryEntry *entry = CEBRepository::GetEntry(kConfigureSheetBit | classId);
    if (!entry)
      continue;
    // The shader test comes first, so a class derived from both bases is written with the Shader
    // key. Objects of neither kind are skipped even when they have a sheet.
    if (CEBRepository::IsDerivedFrom(classId, kShaderClass))
      appendSheet(text, entry, "Shader", object->GetName());
    else if (CEBRepository::IsDerivedFrom(classId, kNodeClass))
      appendSheet(text, entry, "Node", object->GetName());
  }
  return finish(std::move(text));
}
