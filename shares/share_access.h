// The share access layer: the only way the providers read and change the
// shares of /etc/samba/smb.conf. A share is a section of the file other than
// the one named exactly "global". Every call reads the file afresh and keeps
// nothing; callbacks run synchronously, in file order, on the caller's thread,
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

// Calls `callback` for every section not named exactly "global". Returns 0.
int CLIGetSambaShares(ShareNameCallback callback, void* userData);
// Calls `callback` once with `shareName` as passed and the property lines of
// the first section whose name equals it ignoring case (none when there is no
// such section or no file). Returns 0.
int CLIGetSambaShareInfo(ShareInfoCallback callback, const char* shareName, void* userData);
// Both of the above in one reading of the file: for every share that
// CLIGetSambaShares reports, in its order and with its name, calls `callback`
// with the lines that CLIGetSambaShareInfo would hand for that name. Returns 0.
int CLIGetSambaSharesWithInfo(ShareInfoCallback callback, void* userData);
// 0 when a section is named exactly `shareName` (case counts), 1 when none is.
int CLIIsValidSambaShare(const char* shareName);
// Hands back through `pathName` a malloc'ed copy of the share's path (the
// caller frees it) and returns 0; -1 when the share has no line that mentions
// "path" or `pathName` is null, with nothing allocated.
int CLISambaSharePathName(const char* shareName, char** pathName);

// Changes (share_changes.cpp). Each holds the change lock from before it
// reads the file until the new file is in place, takes a backup copy first,
// and replaces the file atomically.

// Appends a section for the share: 0 done; -1 a section of exactly that name
// exists; -2 the path cannot be examined; -3 the path is a symbolic link;
// -4 the file could not be written (missing smb.conf included); -5 a name,
// path or comment that holds a line break, or an empty name.
int CLICreateSambaShare(const char* shareName, const char* path, const char* comment);
// Sets one parameter of the share (key and value trimmed; "false" in any case
// becomes "No", "true" in lower case "Yes"): 0 done or nothing to change;
// -1 no such share (ignoring case) or the file could not be written; -5 a
// name, key or value that holds a line break, or an empty name.
int CLIModifyKeyValuePair(const char* shareName, const char* key, const char* value);
// Removes the first section whose name equals `shareName` ignoring case, once
// a section of exactly that name is known to exist: 0 done; -1 no section of
// exactly that name; -2 the file could not be written.
int CLIDeleteSambaShare(const char* shareName);
