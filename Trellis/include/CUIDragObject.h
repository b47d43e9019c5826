#pragma once

#include "TrellisExport.h"

#include "CEBArray.h"
#include "CEBColor.h"
#include "CEBPtrArray.h"

#include <QByteArray>
#include <QMimeData>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CEBFactoryObject;
class CEBRepositoryEntry;
class QDropEvent;
class ZnGeometry;
class ZnInterpolator;
class ZnKeyframeInstance;
class ZnNode;
class ZnResource;
class ZnShader;
class ZnSound;
class ZnUnknown;

// The one drag-and-drop and clipboard payload of the editor: a live kernel
// object, a repository class, a keyframe clip, a resource or a colour, each
// offered under one format of its own. Views decode payloads with the static
// decoders and ask the paste rules (the CanPaste and Paste statics) what a
// drop may do, then do it as one undo step.
//
// Pointers never travel as bytes: they decode only from a payload object of
// this process, and only while the thing still lives. The bytes of a pointer
// format hold the process id and a number drawn once per process, so that a
// payload seen from outside (another process, the X11 clipboard) decodes as
// nothing. A colour's bytes are its four components red, green, blue, alpha.
//
// A QDrag owns and deletes the payload it carries; a clip payload owns its
// clip. The paste rules run only between Initialize and UnInitialize.
class TRELLIS_API CUIDragObject : public QMimeData {
  Q_OBJECT

public:
  static constexpr const char *m_FactoryObjectFormat = "Zinkraft/CEBFactoryObject";
  static constexpr const char *m_RepositoryEntryFormat = "Zinkraft/CEBRepositoryEntry";
  static constexpr const char *m_KeyframeInstanceFormat = "Zinkraft/ZnKeyframeInstance";
  static constexpr const char *m_ResourceFormat = "Zinkraft/ZnResource";
  static constexpr const char *m_ColorFormat = "Zinkraft/CEBColor";

  // Operation bits of a drop or paste: copy or create, key the target (or
  // keep the target's keys), move, re-attach or replace.
  static constexpr uint32_t m_CopyMode = 1;
  static constexpr uint32_t m_KeyMode = 2;
  static constexpr uint32_t m_MoveMode = 4;

  explicit CUIDragObject(CEBFactoryObject *object);
  explicit CUIDragObject(CEBRepositoryEntry *entry);
  explicit CUIDragObject(std::unique_ptr<ZnKeyframeInstance> clip);
  explicit CUIDragObject(ZnResource *resource);
  explicit CUIDragObject(const CEBColor<unsigned char> &color);
  ~CUIDragObject() override;

  // A payload of the same format and thing (a clip is copied).
  std::unique_ptr<CUIDragObject> Clone() const;

  // --- The one format ------------------------------------------------------
  QStringList formats() const override;
  bool hasFormat(const QString &mimeType) const override;
  // The format name for 0, null otherwise.
  const char *format(int i) const;
  // Whether mime is the format, byte for byte (two nulls are equal).
  bool provides(const char *mime) const;
  // The bytes of the format; empty for any other name.
  QByteArray encodedData(const char *mime) const;

  // --- Decoders: only the source's first format counts ----------------------
  static CEBFactoryObject *Decode2CEBFactoryObject(const QMimeData *source);
  static bool Decode2CEBFactoryObject(const QMimeData *source, CEBFactoryObject **out);
  static CEBRepositoryEntry *Decode2CEBRepositoryEntry(const QMimeData *source);
  static bool Decode2CEBRepositoryEntry(const QMimeData *source, CEBRepositoryEntry **out);
  static ZnKeyframeInstance *Decode2ZnKeyframeInstance(const QMimeData *source);
  static bool Decode2ZnKeyframeInstance(const QMimeData *source, ZnKeyframeInstance **out);
  static ZnResource *Decode2ZnResource(const QMimeData *source);
  static bool Decode2ZnResource(const QMimeData *source, ZnResource **out);
  // From any source: the first format must be the colour's, exactly 4 bytes.
  static bool Decode2CEBColor(const QMimeData *source, CEBColor<unsigned char> *out);
  // Opaque white when the source carries no colour.
  static CEBColor<unsigned char> Decode2CEBColor(const QMimeData *source);

  // --- Start, stop and the class ids of created nodes -----------------------
  // Makes the matching tables and follows the preference "FrameOperations";
  // a second call does nothing. Called by the UI kernel's start.
  static void Initialize();
  // Frees the tables and lets go of the preference: the rules refuse from
  // now on and the preference reads as 0.
  static void UnInitialize();
  static bool IsInitialized();
  // The value of "FrameOperations"; 0 when stopped.
  static uint32_t GetFrameOperations();

  static uint32_t GetShader2NodeClassId() { return m_Shader2NodeClassId; }
  static uint32_t GetSound2NodeClassId() { return m_Sound2NodeClassId; }
  static uint32_t GetColor2NodeClassId() { return m_Color2NodeClassId; }
  static void SetShader2NodeClassId(uint32_t classId) { m_Shader2NodeClassId = classId; }
  static void SetSound2NodeClassId(uint32_t classId) { m_Sound2NodeClassId = classId; }
  static void SetColor2NodeClassId(uint32_t classId) { m_Color2NodeClassId = classId; }

  // --- The keys of a drop ------------------------------------------------------
  // While one lives, the masks read Ctrl and Shift from a drag event's keys
  // instead of the keyboard's state: a running drag holds the keyboard, so a
  // key pressed or let go after it began is known only to the drag's events.
  // GUI thread; the innermost one counts.
  class TRELLIS_API DropKeys {
  public:
    explicit DropKeys(Qt::KeyboardModifiers keys);
    ~DropKeys();
    DropKeys(const DropKeys &) = delete;
    DropKeys &operator=(const DropKeys &) = delete;

    Qt::KeyboardModifiers Keys() const { return m_Keys; }
    // The innermost one living, null for none.
    static const DropKeys *Current();

  private:
    Qt::KeyboardModifiers m_Keys;
    const DropKeys *m_pOuter;
  };
  // Accepts a drag event as the action the operations do, so that the
  // cursor tells it: a move or re-attach as a move, anything else as a
  // copy (the proposed action when the drag does not offer that one).
  static void AcceptAs(QDropEvent *event, uint32_t operations);

  // --- Paste rules on any source ---------------------------------------------
  // For each target: CanPaste without a mode gives the operation mask (0:
  // refused); with a mode, whether that mode is allowed; Paste performs it.
  static uint32_t CanPaste(const QMimeData *source, ZnInterpolator *target, float time);
  static bool CanPaste(const QMimeData *source, ZnInterpolator *target, float time, uint32_t mode);
  static bool Paste(const QMimeData *source, ZnInterpolator *target, float time, uint32_t mode);
  static uint32_t CanPaste(const QMimeData *source, ZnUnknown *target, float time);
  static bool CanPaste(const QMimeData *source, ZnUnknown *target, float time, uint32_t mode);
  static bool Paste(const QMimeData *source, ZnUnknown *target, float time, uint32_t mode);
  static uint32_t CanPaste(const QMimeData *source, CEBPtrArray<ZnUnknown> *targets, float time);
  static bool CanPaste(const QMimeData *source, CEBPtrArray<ZnUnknown> *targets, float time, uint32_t mode);
  static bool Paste(const QMimeData *source, CEBPtrArray<ZnUnknown> *targets, float time, uint32_t mode);
  // A null node target stands for the current scene. position: the drop
  // point in the target's space (three doubles), or null.
  static uint32_t CanPaste(const QMimeData *source, ZnNode *target);
  static bool CanPaste(const QMimeData *source, ZnNode *target, uint32_t mode);
  static bool Paste(const QMimeData *source, ZnNode *target, uint32_t mode, const double *position);

  // --- The same on this payload ---------------------------------------------
  uint32_t CanPaste(ZnInterpolator *target, float time) const { return CanPaste(this, target, time); }
  bool CanPaste(ZnInterpolator *target, float time, uint32_t mode) const { return CanPaste(this, target, time, mode); }
  bool Paste(ZnInterpolator *target, float time, uint32_t mode) const { return Paste(this, target, time, mode); }
  uint32_t CanPaste(ZnUnknown *target, float time) const { return CanPaste(this, target, time); }
  bool CanPaste(ZnUnknown *target, float time, uint32_t mode) const { return CanPaste(this, target, time, mode); }
  bool Paste(ZnUnknown *target, float time, uint32_t mode) const { return Paste(this, target, time, mode); }
  uint32_t CanPaste(CEBPtrArray<ZnUnknown> *targets, float time) const { return CanPaste(this, targets, time); }
  bool CanPaste(CEBPtrArray<ZnUnknown> *targets, float time, uint32_t mode) const {
    return CanPaste(this, targets, time, mode);
  }
  bool Paste(CEBPtrArray<ZnUnknown> *targets, float time, uint32_t mode) const {
    return Paste(this, targets, time, mode);
  }
  uint32_t CanPaste(ZnNode *target) const { return CanPaste(this, target); }
  bool CanPaste(ZnNode *target, uint32_t mode) const { return CanPaste(this, target, mode); }
  bool Paste(ZnNode *target, uint32_t mode, const double *position) const {
    return Paste(this, target, mode, position);
  }

  // --- Typed rules: an interpolator at a time ---------------------------------
  static uint32_t CanPaste(ZnKeyframeInstance *clip, ZnInterpolator *target, float time);
  static bool CanPaste(ZnKeyframeInstance *clip, ZnInterpolator *target, float time, uint32_t mode);
  static bool Paste(ZnKeyframeInstance *clip, ZnInterpolator *target, float time, uint32_t mode);
  static uint32_t CanPaste(ZnResource *resource, ZnInterpolator *target, float time);
  static bool CanPaste(ZnResource *resource, ZnInterpolator *target, float time, uint32_t mode);
  static bool Paste(ZnResource *resource, ZnInterpolator *target, float time, uint32_t mode);
  static uint32_t CanPaste(CEBFactoryObject *object, ZnInterpolator *target, float time);
  static bool CanPaste(CEBFactoryObject *object, ZnInterpolator *target, float time, uint32_t mode);
  static bool Paste(CEBFactoryObject *object, ZnInterpolator *target, float time, uint32_t mode);
  static uint32_t CanPaste(const CEBColor<unsigned char> &color, ZnInterpolator *target, float time);
  static bool CanPaste(const CEBColor<unsigned char> &color, ZnInterpolator *target, float time, uint32_t mode);
  static bool Paste(const CEBColor<unsigned char> &color, ZnInterpolator *target, float time, uint32_t mode);

  // --- Typed rules: one object, or several, at a time ---------------------
  static uint32_t CanPaste(ZnKeyframeInstance *clip, ZnUnknown *target, float time);
  static bool CanPaste(ZnKeyframeInstance *clip, ZnUnknown *target, float time, uint32_t mode);
  static bool Paste(ZnKeyframeInstance *clip, ZnUnknown *target, float time, uint32_t mode);
  static uint32_t CanPaste(ZnResource *resource, ZnUnknown *target, float time);
  static bool CanPaste(ZnResource *resource, ZnUnknown *target, float time, uint32_t mode);
  static bool Paste(ZnResource *resource, ZnUnknown *target, float time, uint32_t mode);
  static uint32_t CanPaste(ZnKeyframeInstance *clip, CEBPtrArray<ZnUnknown> *targets, float time);
  static bool CanPaste(ZnKeyframeInstance *clip, CEBPtrArray<ZnUnknown> *targets, float time, uint32_t mode);
  static bool Paste(ZnKeyframeInstance *clip, CEBPtrArray<ZnUnknown> *targets, float time, uint32_t mode);
  static uint32_t CanPaste(ZnResource *resource, CEBPtrArray<ZnUnknown> *targets, float time);
  static bool CanPaste(ZnResource *resource, CEBPtrArray<ZnUnknown> *targets, float time, uint32_t mode);
  static bool Paste(ZnResource *resource, CEBPtrArray<ZnUnknown> *targets, float time, uint32_t mode);

  // --- Typed rules: a node ----------------------------------------------------
  // A kernel object goes on by its class: node, shader, sound, geometry.
  static uint32_t CanPaste(CEBFactoryObject *object, ZnNode *target);
  static bool CanPaste(CEBFactoryObject *object, ZnNode *target, uint32_t mode);
  static bool Paste(CEBFactoryObject *object, ZnNode *target, uint32_t mode, const double *position);
  static uint32_t CanPaste(ZnNode *node, ZnNode *target);
  static bool CanPaste(ZnNode *node, ZnNode *target, uint32_t mode);
  static bool Paste(ZnNode *node, ZnNode *target, uint32_t mode, const double *position);
  static uint32_t CanPaste(ZnShader *shader, ZnNode *target);
  static bool CanPaste(ZnShader *shader, ZnNode *target, uint32_t mode);
  static bool Paste(ZnShader *shader, ZnNode *target, uint32_t mode, const double *position);
  static uint32_t CanPaste(ZnSound *sound, ZnNode *target);
  static bool CanPaste(ZnSound *sound, ZnNode *target, uint32_t mode);
  static bool Paste(ZnSound *sound, ZnNode *target, uint32_t mode, const double *position);
  static uint32_t CanPaste(ZnGeometry *geometry, ZnNode *target);
  static bool CanPaste(ZnGeometry *geometry, ZnNode *target, uint32_t mode);
  static bool Paste(ZnGeometry *geometry, ZnNode *target, uint32_t mode, const double *position);
  static uint32_t CanPaste(CEBRepositoryEntry *entry, ZnNode *target);
  static bool CanPaste(CEBRepositoryEntry *entry, ZnNode *target, uint32_t mode);
  static bool Paste(CEBRepositoryEntry *entry, ZnNode *target, uint32_t mode, const double *position);
  static uint32_t CanPaste(ZnResource *resource, ZnNode *target);
  static bool CanPaste(ZnResource *resource, ZnNode *target, uint32_t mode);
  static bool Paste(ZnResource *resource, ZnNode *target, uint32_t mode, const double *position);
  static uint32_t CanPaste(const CEBColor<unsigned char> &color, ZnNode *target);
  static bool CanPaste(const CEBColor<unsigned char> &color, ZnNode *target, uint32_t mode);
  static bool Paste(const CEBColor<unsigned char> &color, ZnNode *target, uint32_t mode, const double *position);

protected:
  QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
  explicit CUIDragObject(const char *format);

  // What a drop may do with a clip or a stored clip on objects: per target
  // object one row, per channel of its record one slot holding the clip
  // index that took it (-1: free).
  using MatchTable = std::vector<std::vector<int32_t>>;
  static bool MatchClip(const CEBArray<uint32_t> &ids, const std::vector<ZnInterpolator *> *channels,
                        const CEBArray<int32_t> &groups, const std::vector<ZnUnknown *> &targets);
  static bool TryGroup(int32_t first, int32_t count, const std::vector<ZnInterpolator *> *channels,
                       ZnUnknown *target, std::vector<int32_t> &row);
  static uint32_t ClipMask();
  static uint32_t ResourceMask();
  static bool PasteClipOnObjects(ZnKeyframeInstance *clip, const std::vector<ZnUnknown *> &targets, float time,
                                 uint32_t mode, bool loaded);
  static bool CanPasteClipOnObjects(ZnKeyframeInstance *clip, const std::vector<ZnUnknown *> &targets, float time,
                                    uint32_t mode);
  static bool CanPasteStoredOnObjects(ZnResource *resource, const std::vector<ZnUnknown *> &targets, float time,
                                      uint32_t mode);
  static bool PasteStoredOnObjects(ZnResource *resource, const std::vector<ZnUnknown *> &targets, float time,
                                   uint32_t mode);

  // Whether the payload's thing still lives (pointer formats).
  bool IsAlive() const;

  QByteArray m_Format;
  CEBFactoryObject *m_pObject = nullptr;
  uint16_t m_ObjectId = 0;
  CEBRepositoryEntry *m_pEntry = nullptr;
  uint32_t m_EntryClassId = 0;
  std::unique_ptr<ZnKeyframeInstance> m_pClip;
  // The clip's channels and their object ids when the payload was made.
  std::vector<std::pair<ZnInterpolator *, uint16_t>> m_ClipChannels;
  ZnResource *m_pResource = nullptr;
  CEBColor<unsigned char> m_Color{255, 255, 255, 255};

  static uint32_t m_Shader2NodeClassId;
  static uint32_t m_Sound2NodeClassId;
  static uint32_t m_Color2NodeClassId;
  static const unsigned char *m_pFrameOperations;
  static std::unique_ptr<CEBArray<uint32_t>> m_pLogicalIdArray;
  static std::unique_ptr<MatchTable> m_pProcessed;
  // The row of the object being tried, as it was before the try.
  static std::unique_ptr<std::vector<int32_t>> m_pBackup;
};
