// Linux calls the game makes that the browser's C library does not have,
// forced into every source file of the web build. renameat2 reports ENOSYS,
// so callers take their portable path (test, then rename: nothing else
// writes the browser's file system).
#pragma once
#ifdef __cplusplus
#include <cerrno>
#else
#include <errno.h>
#endif

#define RENAME_NOREPLACE (1 << 0)

static inline int renameat2(int, const char*, int, const char*, unsigned) {
  errno = ENOSYS;
  return -1;
}
