/*
 * Platform glue for the CMPI headers: the thread, mutex and condition types
 * that CMPIBrokerExtFT passes around, and the linkage markers for the
 * factory entry points that object managers look up with dlsym.
 * Only Linux/x86_64 with GCC or Clang is supported.
 */
#ifndef CMPIOS_H
#define CMPIOS_H

#include <pthread.h>

#define CMPI_THREAD_RETURN   void*
#define CMPI_THREAD_TYPE     void*
#define CMPI_THREAD_CDECL
#define CMPI_THREAD_KEY_TYPE pthread_key_t
#define CMPI_MUTEX_TYPE      void*
#define CMPI_COND_TYPE       void*

#define CMPI_EXPORT __attribute__((visibility("default")))
#define CMPI_IMPORT

#ifdef __cplusplus
#define CMPI_EXTERN_C extern "C" CMPI_EXPORT
#else
#define CMPI_EXTERN_C CMPI_EXPORT
#endif

#endif
