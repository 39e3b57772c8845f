// Replaces /etc/samba/smb.conf and its backup copy as a whole, so that no
// reader and no killed writer ever sees a partly written file.
//
// Both run under the change lock: the one the calling thread holds, or one
// they take for themselves. The new content goes to a new file in the
// directory of the file it replaces, unnamed while it is written where the
// file system allows (O_TMPFILE), and is flushed, given the old owner and
// mode, renamed into place and the directory flushed. A temporary file never
// outlives its writer under a name that the change lock has not noted.
#pragma once

#include <string>
#include <string_view>

#include "conf/content_pieces.h"

// Makes smb.conf hold `content`.
//  - A symbolic link at smb.conf (or a chain of them) is followed: the file
//    it leads to is replaced, in its own directory, and the links stay. A
//    dangling link's target is created.
//  - A file with more hard links is replaced like any other: smb.conf gets
//    the new content, the other names keep the old file.
//  - A file that cannot be renamed over (EBUSY: a file bind-mounted into
//    place, EXDEV) is overwritten in place: whole content, truncate, fsync.
//    That happens only when the backup copy holds the file's current content
//    and is on disk; a failure puts the old content back, and a writer killed
//    meanwhile has it put back by the next lock holder.
// Returns 0 when the new content is in place and on disk, -1 otherwise; on -1
// smb.conf holds exactly the old or, when only the final flush of its
// directory failed, exactly the new content.
int ReplaceSmbConfAtomically(std::string_view content);
int ReplaceSmbConfAtomically(const ContentPieces& content);

// A change's write: keeps `old`, the content smb.conf holds now (read under
// the change lock), as the backup /etc/samba/smb.conf.temp, then makes
// smb.conf hold `content` as ReplaceSmbConfAtomically does. Where smb.conf is
// replaced by rename, the file being replaced gets the backup's name as a
// second name: it stays untouched under its inode while smb.conf becomes a
// new file, so the backup holds the old content without a copy. Where the
// file cannot be linked there (a bind-mounted file, which is then written in
// place; another file system), the backup is a copy of `old`, on disk before
// smb.conf is touched. Whatever stood at the backup's name, a symbolic link
// included, is replaced and never followed. A failure before the backup is
// kept leaves both files alone; a failure after it leaves smb.conf as it was
// and the backup a file of its own with the old content where that can still
// be written. 0 or -1, as ReplaceSmbConfAtomically.
int ReplaceSmbConfKeepingBackup(std::string_view old, const ContentPieces& content);

// Makes the backup copy /etc/samba/smb.conf.temp hold `content` in a file of
// its own, with the owner and mode of smb.conf. Whatever stands at that name, a symbolic link
// included, is replaced and never followed. 0 once the copy is on disk, else
// -1. Its directory entry goes to disk with the next replace of smb.conf, or
// before smb.conf is written in place.
int ReplaceBackupCopy(std::string_view content);

// The file that the links at smb.conf lead to, or smb.conf itself; false
// when a link cannot be read or the chain is too long.
bool ResolveSmbConf(std::string& target);

// Writes `content` into the file at `path` itself: from its start, then cuts
// it to that length and flushes it. false when a step fails, and the file may
// then hold part of the new content.
bool OverwriteInPlace(const char* path, std::string_view content);
bool OverwriteInPlace(const char* path, const ContentPieces& content);
