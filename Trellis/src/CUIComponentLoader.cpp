/*
 * Builds the UI components from node text: an "Array" node whose child nodes are created through
 * the repository by class name and collected, then a "Root" name, then a "Tree" node of Parent,
 * Child and Properties links whose properties the parent reads. Unknown or unusable component
 * nodes are skipped by jumping to their measured end; broken structure or an unknown reference
 * ends the load with false. Save always returns false.
 */
#include "CUIComponentLoader.h"

#include "CEBFactoryObject.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"

namespace {

// The position just past the node that starts at the parser's position (its
// header included), its braces counted; false when the node does not close.
// The parser is left where it was.
bool FindEnd(CEBNodeParser &parser, uint32_t &end) {
  const uint32_t start = parser.GetPosition();
  const bool ok = parser.SkipNode(0);
  end = parser.GetPosition();
  parser.SetPosition(start);
  return ok;
}

// Past the end of a node entered before reading a body that may have read
// less (or more) than the body: whatever the body read, what follows the node
// is read next.
void LeaveAt(CEBNodeParser &parser, uint32_t end) {
  parser.LeaveNode();
  parser.SetPosition(end);
}

} // namespace

CUIComponentLoader::~CUIComponentLoader() = default;

bool CUIComponentLoader::Load(CEBNodeParser &parser, CUIComponent **root) {
  // Cleared first so that a failure before the root is found leaves it null.
  if (root)
    *root = nullptr;
  CEBString header;
  if (!parser.ReadNodeHeader(header, CEBString("Array")) || !parser.EnterNode() || !LoadArray(parser) ||
      !parser.LeaveNode())
    return false;

  CEBString name;
  if (!parser.ReadString(CEBString("Root"), name))
    return false;
  CUIComponent *found = Find(name);
  // Set even when the name matches nothing, so the caller sees null alongside false.
  if (root)
    *root = found;
  if (!found) {
    CEBLog::Info(CEBString("Invalid root reference to non-existring UI component [") + name + "], aborting ...");
    return false;
  }

  if (!parser.ReadNodeHeader(header, CEBString("Tree")) || !parser.EnterNode() || !LoadTree(parser))
    return false;
  return parser.LeaveNode();
}

bool CUIComponentLoader::Save(CEBNodeParser &, CUIComponent *) { return false; }

bool CUIComponentLoader::LoadArray(CEBNodeParser &parser) { return LoadArray(parser, &m_Array); }

bool CUIComponentLoader::LoadArray(CEBNodeParser &parser, CEBPtrArray<CUIComponent> *array) {
  // Stops at the first item that is not a node, such as the end of the Array node.
  while (parser.GetType() == CEBNodeParser::TypeNode) {
    uint32_t end = 0;
    // Measured before the header is read, so that skipping an unknown class lands just past its
    // node.
    if (!FindEnd(parser, end))
      return false;
    // A header that cannot be read (none, or too long) cannot be stepped
    // over either.
    CEBString className;
    if (!parser.ReadNodeHeader(className))
      return false;

    CEBRepositoryEntry *entry = CEBRepository::GetEntry(className);
    if (!entry) {
      CEBLog::Info(CEBString("Unknown UI component [") + className + "], skipping ...");
      parser.SetPosition(end);
      continue;
    }
    if (!entry->IsDerivedFrom(CEBFactoryObject::m_ClassId)) {
      CEBLog::Info(CEBString("Object [") + className + "] is not a UI component, skipping ...");
      parser.SetPosition(end);
      continue;
    }

    if (!parser.EnterNode())
      return false;
    auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(entry, &parser, 0));
    // Moves past the node whether or not creation worked, so that a class body that read too
    // little or too much does not shift the next node.
    LeaveAt(parser, end);
    if (!object) {
      CEBLog::Info(CEBString("UI component [") + className + "] could not be created (file format corrupt?), skipping ...");
      continue;
    }
    // Kernel classes list ancestor 100 too.
    auto *component = dynamic_cast<CUIComponent *>(object);
    if (!component) {
      CEBLog::Info(CEBString("Object [") + className + "] is not a UI component, skipping ...");
      // The created object is not kept, so it is released here.
      object->Release();
      continue;
    }
    if (array)
      array->AddLast(component);
  }
  return true;
}

bool CUIComponentLoader::LoadTree(CEBNodeParser &parser) {
  while (parser.GetType() == CEBNodeParser::TypeNode) {
    uint32_t nodeEnd = 0;
    if (!FindEnd(parser, nodeEnd))
      return false;
    CEBString header;
    if (!parser.ReadNodeHeader(header, CEBString("Node")) || !parser.EnterNode())
      return false;

    CEBString parentName;
    // Both references must name loaded components; either missing aborts the whole tree.
    CUIComponent *parent = ReadReference(parser, "Parent", "parent", parentName);
    if (!parent)
      return false;
    CEBString childName;
    CUIComponent *child = ReadReference(parser, "Child", "child", childName);
    if (!child)
      return false;

    // Each link must carry a Properties node after its references.
    if (parser.GetType() != CEBNodeParser::TypeNode)
      return false;
    uint32_t propertiesEnd = 0;
    if (!FindEnd(parser, propertiesEnd) || !parser.ReadNodeHeader(header, CEBString("Properties")) ||
        !parser.EnterNode())
      return false;
    // The parent reads the link's properties for this child; the base accepts anything.
    if (!parent->OnReadChild(parser, child)) {
      CEBLog::Info(CEBString("Invalid node properties for parent [") + parentName + "] and child [" + childName + "]");
      return false;
    }
    // The inner node is left first, then the link, each at its measured end.
    LeaveAt(parser, propertiesEnd);
    LeaveAt(parser, nodeEnd);
  }
  return true;
}

CUIComponent *CUIComponentLoader::ReadReference(CEBNodeParser &parser, const char *key, const char *role,
                                                CEBString &name) {
  // A missing key returns null without a log; an unknown name is logged.
  if (!parser.ReadString(CEBString(key), name))
    return nullptr;
  CUIComponent *component = Find(name);
  if (!component)
    CEBLog::Info(CEBString("Invalid ") + role + " reference to non-existing UI component [" + name + "], aborting ...");
  return component;
}

// Case-insensitive lookup over the components that LoadArray collected; the first match wins, null
// entries are skipped.
CUIComponent *CUIComponentLoader::Find(const CEBString &name) {
  for (CUIComponent *component : m_Array)
    if (component && component->GetName().IsEqualNoCase(name))
      return component;
  return nullptr;
}
