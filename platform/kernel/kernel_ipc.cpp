// Stub: being implemented.
#include "kernel/kernel.h"
extern "C" {
int ChannelCreate(unsigned) { return -1; }
int ChannelDestroy(int) { return -1; }
int ConnectAttach(uint32_t, pid_t, int, unsigned, int) { return -1; }
int ConnectDetach(int) { return -1; }
int MsgReceive(int, void*, size_t, struct _msg_info*) { return -1; }
int hmi_timer_create(clockid_t, struct sigevent*, timer_t*) { return -1; }
int hmi_timer_settime(timer_t, int, const struct itimerspec*, struct itimerspec*) { return -1; }
int hmi_timer_gettime(timer_t, struct itimerspec*) { return -1; }
int hmi_timer_delete(timer_t) { return -1; }
}
