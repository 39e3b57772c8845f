// The share access layer: the only way the providers read and change the
// shares of /etc/samba/smb.conf. Shares are what Samba serves from the file
// and the files it includes, and from its registry when the file turns it
// on (conf/samba_configuration.h): one per name, in any letter case, other
// than the global section; a file without any section header holds no
// share. Every call reads the
// file afresh and keeps nothing; callbacks run synchronously, in file order, on the caller's thread,
// and an exception thrown by a callback passes through unchanged.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shares/running_server.h"

// Called once per share with the share name (valid until the callback
// returns) and the caller's user data. The result is ignored.
typedef int (*ShareNameCallback)(const char* shareName, void* userData);
// Called with a share name, the share's parameters as Samba takes them, one
// line "name = value" each with the parameter's own name (every share
// parameter of conf/samba_parameters.h, path to max connections, in that
// order, each value as the reader keeps it; for the global section
// workgroup, netbios name, and ldap suffix and dce funnel directory when
// set), and the caller's user data. The result is ignored.
typedef int (*ShareInfoCallback)(const char* shareName, std::vector<std::string> properties,
                                 void* userData);

// Queries (share_queries.cpp).

// Calls `callback` for every section that is a share. Returns 0.
int CLIGetSambaShares(ShareNameCallback callback, void* userData);
// Calls `callback` once with `shareName` as passed and the parameters of the
// share of that name (letter case ignored), or of the global section for
// "global" or "globals"; none when there is no such share. Returns 0.
int CLIGetSambaShareInfo(ShareInfoCallback callback, const char* shareName, void* userData);
// Both of the above in one reading of the file: for every share that
// CLIGetSambaShares reports, in its order and with its name, calls `callback`
// with the lines that CLIGetSambaShareInfo would hand for that name. Returns 0.
int CLIGetSambaSharesWithInfo(ShareInfoCallback callback, void* userData);
// 0 when a share is named exactly `shareName` (case counts) as its first
// header writes it, 1 when none is.
int CLIIsValidSambaShare(const char* shareName);
// Hands back through `pathName` a malloc'ed copy of the share's path (the
// caller frees it) and returns 0; -1 when there is no such share, its path is
// empty or `pathName` is null, with nothing allocated.
int CLISambaSharePathName(const char* shareName, char** pathName);

// A path a share may export (share_path.cpp): 0 when it is absolute, leads
// to something, and the object it opens is not itself a symbolic link (see
// share_path.cpp for how "." and ".." are taken); -2 when it is empty or
// cannot be examined; -3 when it is a symbolic link; -7 when it is relative.
int CLICheckSharePath(const char* path);

// Changes (share_changes.cpp). Each holds the change lock from before it
// reads the file until the new file is in place. It reads smb.conf as Samba
// does (conf/samba_configuration.h), edits the lines Samba reads for the
// share, and reads the new content the same way: only when Samba would serve
// exactly what was asked, with every other share and the global parameters
// as they were, does it keep the old file as the backup and replace it
// atomically; otherwise it returns -10 and the file stays as it was. Share
// names compare as Samba compares them, ignoring ASCII letter case: the share
// is every section of that name. Codes common to all:
//   -5  a name, key or value that holds a line break or ends in a backslash,
//       or an empty name
//   -6  the global section ("global" or "globals")
//   -9  a share with a header or a line in an included file
//   -10 Samba would not serve the new file as asked
//   -11 Samba's registry could not be read, or net failed to change it
//       (what was done is undone)
// The overloads with `problem` put a sentence there that says why a change
// was refused with -5, -8, -9, -10 or -11.
//
// A share with a section in Samba's registry is changed there, with `net
// conf` (shares/registry_changes.h); a share that smb.conf holds too is
// removed from both. A new share goes to the registry when Samba reads only
// the registry (config backend = registry), and to smb.conf otherwise.
//
// Once a change is in place (0, and smb.conf or the registry changed), it is
// brought to the running server under the same lock (running_server.h): a
// reload, and closed connections when it narrows what the share's clients
// may do (share_narrowing.h) or removes the share. The overloads with
// `serverStep` say there how that went; the change stays whatever the server
// did.

// Appends a section for the share with its path and comment lines, and its
// read only and inherit acls lines when those are not empty: 0 done; -1 a
// share of that name exists in any letter case (in an included file too);
// -2, -3, -7 the path fails CLICheckSharePath; -4 the file could not be
// written (missing smb.conf included); -8 a value of read only or inherit
// acls that is no boolean word.
int CLICreateSambaShare(const char* shareName, const char* path, const char* comment);
int CLICreateSambaShare(const char* shareName, const char* path, const char* comment,
                        const char* readOnly, const char* inheritACLs, std::string* problem,
                        ServerStep* serverStep = nullptr);
// The same with any other share parameters (keys and values as
// CLIModifySambaShare takes them), whose lines follow the comment line in the
// given order; -5 also for a key that names no such parameter, or path or
// comment; -8 also for a value that CLIModifySambaShare refuses with -8.
int CLICreateSambaShare(const char* shareName, const char* path, const char* comment,
                        const std::vector<std::pair<std::string, std::string>>& keysAndValues,
                        std::string* problem, ServerStep* serverStep = nullptr);
// Sets one parameter of the share: CLIModifySambaShare with one key, whose
// -4 becomes -1.
int CLIModifyKeyValuePair(const char* shareName, const char* key, const char* value);
// Sets parameters of the share in one change (keys and values trimmed; a key
// is any name of a share parameter of conf/samba_parameters.h: path, comment,
// read only, inherit acls, valid users, ... max connections). Every line of
// the share that sets a parameter, under any of its names, gets the new value
// (inverted for writable and its kind); a parameter without such a line gets
// one after the share's last parameter line. A boolean is written "Yes" or
// "No", a list in Samba's list syntax as conf/samba_lists.h writes it (an
// empty value is an empty list), a number in decimal. 0 done or nothing to
// change; -1 no such share; -4 the file could not be written; -2, -3, -7 a
// path that fails CLICheckSharePath; -5 also a key that names no such
// parameter; -8 a boolean value that is no boolean word, a list value with a
// quote left open or a run of blanks inside an element, a number that is not
// decimal digits from 0 to 2147483647.
int CLIModifySambaShare(const char* shareName,
                        const std::vector<std::pair<std::string, std::string>>& keysAndValues,
                        std::string* problem, ServerStep* serverStep = nullptr);
// Removes every section of the share, keeping the comment lines of their
// ranges: 0 done; -1 no such share; -2 the file could not be written.
int CLIDeleteSambaShare(const char* shareName);
int CLIDeleteSambaShare(const char* shareName, std::string* problem, ServerStep* serverStep = nullptr);
