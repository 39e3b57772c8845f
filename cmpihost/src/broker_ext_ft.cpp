// CMPIBrokerExtFT: operating system services, as thin pthread wrappers.
// Mutexes and conditions are heap objects because the table hands them out
// as void pointers.
#include <pthread.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "broker_core.h"

namespace cmpihost::detail {

namespace {

// "name" -> "libname.so", in memory the caller frees with free().
char* ResolveFileName(const char* filename) {
  if (filename == nullptr) return nullptr;
  std::string full = std::string("lib") + filename + ".so";
  return strdup(full.c_str());
}

CMPI_THREAD_TYPE NewThread(CMPI_THREAD_RETURN (*start)(void*), void* parm, int detached) {
  pthread_t thread{};
  if (pthread_create(&thread, nullptr, start, parm) != 0) return nullptr;
  if (detached) pthread_detach(thread);
  return reinterpret_cast<CMPI_THREAD_TYPE>(thread);
}

int JoinThread(CMPI_THREAD_TYPE thread, CMPI_THREAD_RETURN* retval) {
  return pthread_join(reinterpret_cast<pthread_t>(thread), retval);
}

int ExitThread(CMPI_THREAD_RETURN returnCode) { pthread_exit(returnCode); }

int CancelThread(CMPI_THREAD_TYPE thread) { return pthread_cancel(reinterpret_cast<pthread_t>(thread)); }

int ThreadSleep(CMPIUint32 msec) {
  timespec wait{static_cast<time_t>(msec / 1000), static_cast<long>(msec % 1000) * 1000000L};
  return nanosleep(&wait, nullptr);
}

int ThreadOnce(int* once, void (*init)(void)) {
  static std::mutex onceMutex;
  std::lock_guard<std::mutex> lock(onceMutex);
  if (*once == 0) {
    init();
    *once = 1;
  }
  return 0;
}

int CreateThreadKey(CMPI_THREAD_KEY_TYPE* key, void (*cleanup)(void*)) { return pthread_key_create(key, cleanup); }
int DestroyThreadKey(CMPI_THREAD_KEY_TYPE key) { return pthread_key_delete(key); }
void* GetThreadSpecific(CMPI_THREAD_KEY_TYPE key) { return pthread_getspecific(key); }
int SetThreadSpecific(CMPI_THREAD_KEY_TYPE key, void* value) { return pthread_setspecific(key, value); }

CMPI_MUTEX_TYPE NewMutex(int) {
  auto mutex = std::make_unique<pthread_mutex_t>();
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(mutex.get(), &attr);
  pthread_mutexattr_destroy(&attr);
  return mutex.release();
}

void DestroyMutex(CMPI_MUTEX_TYPE m) {
  std::unique_ptr<pthread_mutex_t> mutex(static_cast<pthread_mutex_t*>(m));
  if (mutex) pthread_mutex_destroy(mutex.get());
}

void LockMutex(CMPI_MUTEX_TYPE m) { pthread_mutex_lock(static_cast<pthread_mutex_t*>(m)); }
void UnlockMutex(CMPI_MUTEX_TYPE m) { pthread_mutex_unlock(static_cast<pthread_mutex_t*>(m)); }

CMPI_COND_TYPE NewCondition(int) {
  auto cond = std::make_unique<pthread_cond_t>();
  pthread_cond_init(cond.get(), nullptr);
  return cond.release();
}

void DestroyCondition(CMPI_COND_TYPE c) {
  std::unique_ptr<pthread_cond_t> cond(static_cast<pthread_cond_t*>(c));
  if (cond) pthread_cond_destroy(cond.get());
}

int CondWait(CMPI_COND_TYPE c, CMPI_MUTEX_TYPE m) {
  return pthread_cond_wait(static_cast<pthread_cond_t*>(c), static_cast<pthread_mutex_t*>(m));
}

int TimedCondWait(CMPI_COND_TYPE c, CMPI_MUTEX_TYPE m, struct timespec* wait) {
  return pthread_cond_timedwait(static_cast<pthread_cond_t*>(c), static_cast<pthread_mutex_t*>(m), wait);
}

int SignalCondition(CMPI_COND_TYPE c) { return pthread_cond_signal(static_cast<pthread_cond_t*>(c)); }

}  // namespace

const CMPIBrokerExtFT* BrokerExtFT() {
  static const CMPIBrokerExtFT ft = [] {
    CMPIBrokerExtFT t{};
    t.ftVersion = CMPIVersion200;
    t.resolveFileName = &ResolveFileName;
    t.newThread = &NewThread;
    t.joinThread = &JoinThread;
    t.exitThread = &ExitThread;
    t.cancelThread = &CancelThread;
    t.threadSleep = &ThreadSleep;
    t.threadOnce = &ThreadOnce;
    t.createThreadKey = &CreateThreadKey;
    t.destroyThreadKey = &DestroyThreadKey;
    t.getThreadSpecific = &GetThreadSpecific;
    t.setThreadSpecific = &SetThreadSpecific;
    t.newMutex = &NewMutex;
    t.destroyMutex = &DestroyMutex;
    t.lockMutex = &LockMutex;
    t.unlockMutex = &UnlockMutex;
    t.newCondition = &NewCondition;
    t.destroyCondition = &DestroyCondition;
    t.condWait = &CondWait;
    t.timedCondWait = &TimedCondWait;
    t.signalCondition = &SignalCondition;
    return t;
  }();
  return &ft;
}

}  // namespace cmpihost::detail
