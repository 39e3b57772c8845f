#include "conf/trevix_log.h"

#include <syslog.h>

#include <cstdarg>

namespace trevix_log {

void Open() { openlog("TREVIX", LOG_PID, LOG_DAEMON); }

void RestrictToErrors() { setlogmask(LOG_UPTO(LOG_ERR)); }

void OpenWithDefaultMask() {
  Open();
  RestrictToErrors();
}

void Close() { closelog(); }

void Trace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsyslog(LOG_INFO, format, args);
  va_end(args);
}

void Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsyslog(LOG_ERR, format, args);
  va_end(args);
}

}  // namespace trevix_log
