#pragma once

#include "CEBNameable.h"
#include "CEBShareable.h"
#include "CEBString.h"
#include "ZnKernelExport.h"

#include <cstdint>
#include <memory>

class CEBStream;

// A stored, named piece of a scene kept on a shelf or on the clipboard: a
// node with its subtree, a set of kernel objects or a keyframe clip, held as
// a stream of node text that the resource loader wrote. Besides the stream it
// carries its type and the two folders by which the stored path names are
// re-rooted when the content is read back.
class ZNKERNEL_API ZnResource : public CEBNameable<CEBShareable> {
public:
  // Resource types.
  static constexpr uint32_t m_KeyframeType = 1;
  static constexpr uint32_t m_NodeType = 2;
  static constexpr uint32_t m_ObjectType = 4;

  ZnResource();
  // Takes the stream over: it is shared with the copies of this resource and
  // destroyed with the last of them.
  ZnResource(uint32_t type, CEBStream *stream);
  ZnResource(const ZnResource &other);
  ZnResource &operator=(const ZnResource &other);
  // A selected resource leaves the selection. The manager takes it out of
  // its name space before destroying it.
  ~ZnResource() override;

  uint32_t GetType() const { return m_Type; }
  void SetType(uint32_t type) { m_Type = type; }
  CEBStream *GetStream() const { return m_pStream.get(); }
  // Takes the stream over as the constructor does; the stream held so far
  // goes when nothing else shares it.
  void SetStream(CEBStream *stream);
  // The folder recorded as "PathName" in a resource file, against which the
  // stored path names were made relative.
  CEBString GetConverterPathName() const { return m_ConverterPathName; }
  void SetConverterPathName(const CEBString &path) { m_ConverterPathName = path; }
  // The folder against which the stored path names are made absolute.
  CEBString GetPathName() const { return m_PathName; }
  void SetPathName(const CEBString &path) { m_PathName = path; }

private:
  uint32_t m_Type = 0;
  std::shared_ptr<CEBStream> m_pStream;
  CEBString m_ConverterPathName;
  CEBString m_PathName;
};
