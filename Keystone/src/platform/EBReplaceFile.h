#pragma once

#include <string>
#include <vector>

// Writing a file safely: the new content goes to a temporary file beside it,
// which then takes the file's place in one step, so that a failed write never
// leaves a half-written file behind.
namespace ebreplacefile {

// The file that writing to path really changes: symbolic links are followed
// (a relative link is read from the link's folder), so that saving through a
// link replaces its target and keeps the link. path itself when it is no link
// or the chain cannot be read.
std::string FollowLinks(const std::string &path);
// A name in the folder of path that no other writer of this program uses now:
// "<name>.<pid>.<n>.tmp", or, where that would pass the system's limit for a
// name or a path, the same after a stem made of the name's start and a hash.
std::string TemporaryNameFor(const std::string &path);
// Creates temporary (which must not exist) for reading and writing; it gets
// the permission bits of path when path exists, else those of a new file.
// Returns the descriptor, or -1 (errno EEXIST when the name is taken).
int CreateTemporary(const std::string &temporary, const std::string &path);
// Hands what the system still holds of the file to the disk; false when it
// cannot.
bool SyncFile(int descriptor);
// Asks the system to start writing the file to the disk, without waiting:
// a later sync then finds most of it done. Only a hint; nothing fails.
void StartWriteBack(int descriptor);
// Puts temporary in the place of path; false (both left as they are) when it
// cannot.
bool Replace(const std::string &temporary, const std::string &path);
// Hands the folder entry of path (a rename into it) to the disk.
bool SyncFolderOf(const std::string &path);
// Removes a file; nothing when it does not exist.
void Remove(const std::string &path);
// Removes the temporaries of path (in either form) that saves killed before
// their end left behind: only those whose process no longer runs.
void RemoveDeadTemporaries(const std::string &path);
// The same for several files, each folder read once.
void RemoveDeadTemporaries(const std::vector<std::string> &paths);

} // namespace ebreplacefile
