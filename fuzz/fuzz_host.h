// What both fuzz targets share: a simulated Samba host for the whole run,
// smb.conf in and out of it, and the check that the engine reads a file the
// way the reference reading does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "reference_conf.h"
#include "smb_conf_layouts.h"

namespace fuzz_host {

// Paths inside the simulated host for the path argument of a new share.
inline constexpr const char* kPathDirectory = "/run/share-paths";
inline constexpr const char* kDirectory = "/run/share-paths/dir";
inline constexpr const char* kRegularFile = "/run/share-paths/file";
inline constexpr const char* kSymlink = "/run/share-paths/link";  // to kDirectory
inline constexpr const char* kDanglingSymlink = "/run/share-paths/dangling";
inline constexpr const char* kMissing = "/run/share-paths/missing";

// Enters a private mount namespace and lays a simulated host whose state
// lives on a tmpfs (fsync costs nothing there). Call once, from
// LLVMFuzzerInitialize, before any thread starts.
void Enter();

// Lays smb.conf afresh in `layout` (a plain file, a chain of links, a
// bind-mounted file) with `content`; nullopt: no smb.conf at all.
void LaySmbConf(const std::optional<std::string>& content, simhost::SmbConfLayout layout);
// Writes smb.conf, through whatever stands there; nullopt removes it (and a
// mount over it).
void SetSmbConf(const std::optional<std::string>& content);
// smb.conf as it is now; nullopt when it is missing.
std::optional<std::string> SmbConf();

// Reports a broken promise and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads smb.conf through SambaConfFile and the share access layer and fails
// at the first answer that differs from `reference`, the reference reading of
// the file's content.
void CheckEngineReads(const reference_conf::Conf& reference);

// Fails when /etc/samba, or a directory a layout keeps smb.conf in, holds a
// temporary file of an unfinished replace.
void CheckNoTemporaryFiles();

// The simulated host collects log lines and command records; drops them now
// and then so that a long run does not grow.
void DropRecordsNowAndThen();

}  // namespace fuzz_host
