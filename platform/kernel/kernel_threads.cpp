// Stub: being implemented.
#include "kernel/kernel.h"
#undef pthread_create
extern "C" {
int ThreadCreate(pid_t, void* (*)(void*), void*, const struct _thread_attr*) { return -1; }
int getprio(pid_t) { return 10; }
int SchedGet(pid_t, int, struct sched_param*) { return -1; }
int SchedSet(pid_t, int, int, const struct sched_param*) { return -1; }
int hmi_pthread_create(pthread_t* t, const pthread_attr_t* a, void* (*s)(void*), void* g) { return pthread_create(t, a, s, g); }
int hmi_pthread_attr_init(pthread_attr_t*) { return 0; }
int hmi_pthread_attr_destroy(pthread_attr_t*) { return 0; }
int hmi_pthread_attr_setinheritsched(pthread_attr_t*, int) { return 0; }
int hmi_pthread_attr_getinheritsched(const pthread_attr_t*, int*) { return 0; }
int hmi_pthread_attr_setschedpolicy(pthread_attr_t*, int) { return 0; }
int hmi_pthread_attr_getschedpolicy(const pthread_attr_t*, int*) { return 0; }
int hmi_pthread_attr_setschedparam(pthread_attr_t*, const struct sched_param*) { return 0; }
int hmi_pthread_attr_getschedparam(const pthread_attr_t*, struct sched_param*) { return 0; }
int hmi_pthread_getschedparam(pthread_t, int*, struct sched_param*) { return 0; }
int hmi_pthread_setschedparam(pthread_t, int, const struct sched_param*) { return 0; }
int hmi_sched_getparam(pid_t, struct sched_param*) { return 0; }
}
