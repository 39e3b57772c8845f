/* Interposed system calls of the write path, for LD_PRELOAD in tests: counts
 * every call by kind and makes one chosen call fail, the way SQLite's test
 * VFS injects I/O errors.
 *
 *   WRITE_PATH_FAULT=KIND:N:ERRNO   the Nth call of KIND fails with ERRNO
 *   WRITE_PATH_COUNTS=FILE          at exit, "KIND COUNT" lines go to FILE
 *   WRITE_PATH_NO_TMPFILE=1         open with O_TMPFILE fails EOPNOTSUPP, as
 *                                   on a file system without unnamed files
 *
 * Kinds: open (open, openat), write (write, pwrite), fsync (of a file),
 * dirfsync (fsync of a directory), rename (rename, renameat, renameat2),
 * link (link, linkat), truncate (ftruncate, truncate). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

enum Kind { OPEN, WRITE, FSYNC, DIRFSYNC, RENAME, LINK, TRUNCATE, KINDS };
static const char* const kKindNames[KINDS] = {"open", "write", "fsync", "dirfsync", "rename", "link", "truncate"};

static long counts[KINDS];
static int faultKind = -1;
static long faultNth;
static int faultErrno;
static int noTmpfile;

__attribute__((constructor)) static void ReadPlan(void) {
  const char* plan = getenv("WRITE_PATH_FAULT");
  if (plan != NULL) {
    for (int kind = 0; kind < KINDS; ++kind) {
      const size_t length = strlen(kKindNames[kind]);
      if (strncmp(plan, kKindNames[kind], length) == 0 && plan[length] == ':') {
        char* rest = NULL;
        faultNth = strtol(plan + length + 1, &rest, 10);
        faultErrno = rest != NULL && *rest == ':' ? atoi(rest + 1) : EIO;
        faultKind = kind;
      }
    }
  }
  noTmpfile = getenv("WRITE_PATH_NO_TMPFILE") != NULL;
}

__attribute__((destructor)) static void WriteCounts(void) {
  const char* file = getenv("WRITE_PATH_COUNTS");
  if (file == NULL) return;
  char text[512];
  int used = 0;
  for (int kind = 0; kind < KINDS; ++kind)
    used += snprintf(text + used, sizeof text - (size_t)used, "%s %ld\n", kKindNames[kind], counts[kind]);
  const int fd = (int)syscall(SYS_openat, AT_FDCWD, file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (syscall(SYS_write, fd, text, (size_t)used) < 0) { /* the test sees a missing count */ }
  syscall(SYS_close, fd);
}

/* Counts one call of `kind`; true when this one is to fail. */
static int Fails(enum Kind kind) {
  ++counts[kind];
  if ((int)kind == faultKind && counts[kind] == faultNth) {
    errno = faultErrno;
    return 1;
  }
  return 0;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static int OpenMode(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, int) : 0;
}

static int RefusesTmpfile(int flags) {
  if (!noTmpfile || (flags & O_TMPFILE) != O_TMPFILE) return 0;
  errno = EOPNOTSUPP;
  return 1;
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int mode = OpenMode(flags, args);
  va_end(args);
  if (Fails(OPEN) || RefusesTmpfile(flags)) return -1;
  return NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int mode = OpenMode(flags, args);
  va_end(args);
  if (Fails(OPEN) || RefusesTmpfile(flags)) return -1;
  return NEXT(open64)(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int mode = OpenMode(flags, args);
  va_end(args);
  if (Fails(OPEN) || RefusesTmpfile(flags)) return -1;
  return NEXT(openat)(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int mode = OpenMode(flags, args);
  va_end(args);
  if (Fails(OPEN) || RefusesTmpfile(flags)) return -1;
  return NEXT(openat64)(dir, path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
  return Fails(WRITE) ? -1 : NEXT(write)(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  return Fails(WRITE) ? -1 : NEXT(pwrite)(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
  return Fails(WRITE) ? -1 : NEXT(pwrite64)(fd, data, size, offset);
}

int fsync(int fd) {
  struct stat status;
  const int directory = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
  return Fails(directory ? DIRFSYNC : FSYNC) ? -1 : NEXT(fsync)(fd);
}

int rename(const char* from, const char* to) { return Fails(RENAME) ? -1 : NEXT(rename)(from, to); }

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  return Fails(RENAME) ? -1 : NEXT(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  return Fails(RENAME) ? -1 : NEXT(renameat2)(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) { return Fails(LINK) ? -1 : NEXT(link)(from, to); }

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  return Fails(LINK) ? -1 : NEXT(linkat)(fromDir, from, toDir, to, flags);
}

int ftruncate(int fd, off_t length) { return Fails(TRUNCATE) ? -1 : NEXT(ftruncate)(fd, length); }

int ftruncate64(int fd, off64_t length) { return Fails(TRUNCATE) ? -1 : NEXT(ftruncate64)(fd, length); }

int truncate(const char* path, off_t length) { return Fails(TRUNCATE) ? -1 : NEXT(truncate)(path, length); }
