// The share access layer: the only way the providers read and change the
// shares of /etc/samba/smb.conf. A share is a section of the file with a
// name, other than the global section (headed "global" in any letter case);
// a file without any section header holds no share. Every call reads the
// file afresh and keeps nothing; callbacks run synchronously, in file order, on the caller's thread,
// and an exception thrown by a callback passes through unchanged.
#pragma once

#include <string>
#include <vector>

// Called once per share with the share name (valid until the callback
// returns) and the caller's user data. The result is ignored.
typedef int (*ShareNameCallback)(const char* shareName, void* userData);
// Called with a share name, the share's property lines exactly as written in
// the file (untrimmed, in file order) and the caller's user data. The result
// is ignored.
typedef int (*ShareInfoCallback)(const char* shareName, std::vector<std::string> properties,
                                 void* userData);

// Queries (share_queries.cpp).

// Calls `callback` for every section that is a share. Returns 0.
int CLIGetSambaShares(ShareNameCallback callback, void* userData);
// Calls `callback` once with `shareName` as passed and the property lines of
// the first section whose name equals it ignoring case (none when there is no
// such section or no file). Returns 0.
int CLIGetSambaShareInfo(ShareInfoCallback callback, const char* shareName, void* userData);
// Both of the above in one reading of the file: for every share that
// CLIGetSambaShares reports, in its order and with its name, calls `callback`
// with the lines that CLIGetSambaShareInfo would hand for that name. Returns 0.
int CLIGetSambaSharesWithInfo(ShareInfoCallback callback, void* userData);
// 0 when a section that is a share is named exactly `shareName` (case
// counts), 1 when none is.
int CLIIsValidSambaShare(const char* shareName);
// Hands back through `pathName` a malloc'ed copy of the share's path (the
// caller frees it) and returns 0; -1 when the share has no line that mentions
// "path" or `pathName` is null, with nothing allocated.
int CLISambaSharePathName(const char* shareName, char** pathName);

// A path a share may export (share_path.cpp): 0 when it is absolute, leads
// to something, and the object it opens is not itself a symbolic link (see
// share_path.cpp for how "." and ".." are taken); -2 when it is empty or
// cannot be examined; -3 when it is a symbolic link; -7 when it is relative.
int CLICheckSharePath(const char* path);

// Changes (share_changes.cpp). Each holds the change lock from before it
// reads the file until the new file is in place, takes a backup copy first,
// and replaces the file atomically. Share names compare as Samba compares
// them, ignoring ASCII letter case: the share is every section of that name.
// Each refuses the global section with -6.

// Appends a section for the share: 0 done; -1 a section of that name exists
// in any letter case; -2, -3, -7 the path fails CLICheckSharePath; -4 the
// file could not be written (missing smb.conf included); -5 a name, path or
// comment that holds a line break, or an empty name; -6 the global section.
int CLICreateSambaShare(const char* shareName, const char* path, const char* comment);
// Sets one parameter of the share (key and value trimmed; "false" in any case
// becomes "No", "true" in lower case "Yes") in every section of that name:
// lines that carry the key are replaced in each, and when none does, the line
// is added to the first. 0 done or nothing to change; -1 no such share or the
// file could not be written; -2, -3, -7 a "path" value that fails
// CLICheckSharePath; -5 a name, key or value that holds a line break, or an
// empty name; -6 the global section.
int CLIModifyKeyValuePair(const char* shareName, const char* key, const char* value);
// Removes every section whose name equals `shareName` ignoring case, keeping
// the comment lines of their ranges: 0 done; -1 no such section; -2 the file
// could not be written; -6 the global section.
int CLIDeleteSambaShare(const char* shareName);
