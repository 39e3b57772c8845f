// The system log of the providers: identity "TREVIX", the process id on every
// line, facility LOG_DAEMON. Trace lines go out at LOG_INFO and are normally
// dropped by the mask LOG_UPTO(LOG_ERR); failures that an administrator should
// see go out at LOG_ERR.
#pragma once

namespace trevix_log {

// openlog with the identity, LOG_PID and LOG_DAEMON; the mask is left alone.
void Open();
// Sets the mask that lets LOG_ERR and the more urgent priorities through.
void RestrictToErrors();
// Open() followed by RestrictToErrors(), as every provider does when it starts.
void OpenWithDefaultMask();
void Close();

// printf-style lines. Formatting happens inside vsyslog, which drops a line
// that the mask filters before it formats anything.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace trevix_log
