#pragma once

#include "CEBSaveFileStream.h"

#include <string>
#include <vector>

// Saves several files together, each whole, at about the cost of one save. A
// stream committed into the batch (CEBSaveFileStream::Commit(batch)) leaves
// its finished temporary here; Commit() then makes all of them last in one
// go, renames each over its file in the order they came and syncs each folder
// once, where a commit per file would have the file system write its journal
// twice per file. Nothing is lost on the way: no file changes before every
// temporary is on the disk, so a failure or a crash before the renames leaves
// every file as it was, and one during them leaves each file wholly old or
// wholly new. A stream that fails to go in fails the whole batch. A batch
// closed or destroyed without a successful Commit() deletes its temporaries
// and leaves every file as it was. Cannot be copied: the batch owns the
// temporaries.
class KEYSTONE_API CEBSaveFileBatch {
public:
  CEBSaveFileBatch();
  // The sync, rename and folder sync steps of operations are the batch's
  // (its write is the streams' own); a large batch syncs its files from
  // several threads at once, and renames in order from one.
  explicit CEBSaveFileBatch(CEBSaveFileStream::Operations operations);
  CEBSaveFileBatch(const CEBSaveFileBatch &) = delete;
  CEBSaveFileBatch &operator=(const CEBSaveFileBatch &) = delete;
  ~CEBSaveFileBatch();

  // Syncs every temporary, renames each over its file and syncs their
  // folders. False when a stream failed to go in, a folder stands where a
  // file goes, or any step fails; the temporaries are then gone and every
  // file as it was, unless the system refused a rename or a folder sync: the
  // files renamed before stand then (each whole).
  // The batch is empty afterwards either way.
  bool Commit();
  // Drops the batch: the temporaries are deleted, the files stay.
  void Close();
  // The files waiting for Commit().
  size_t GetCount() const { return m_Pending.size(); }
  // The file at whose step the last Commit() failed; empty when it did not
  // fail there (or a stream had failed to go in).
  const std::string &GetFailedTarget() const { return m_FailedTarget; }

private:
  friend class CEBSaveFileStream;
  struct Pending {
    std::string temporary, target;
  };
  void Adopt(std::string temporary, std::string target);
  void Fail() { m_Failed = true; }
  // Syncs every temporary; the index of one whose sync failed, or the count.
  size_t SyncAll();
  // Renames the temporaries in order; the index of the first refused, or the
  // count.
  size_t RenameAll();
  // Deletes the temporaries from the index on.
  void Discard(size_t from);

  CEBSaveFileStream::Operations m_Ops;
  std::vector<Pending> m_Pending;
  std::string m_FailedTarget;
  bool m_Failed = false;
};
