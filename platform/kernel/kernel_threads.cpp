// Kernel threads and scheduling over POSIX threads.
#include "kernel/kernel.h"

// This file calls glibc's own functions underneath the redirected names.
#undef pthread_create
#undef pthread_attr_init
#undef pthread_attr_destroy
#undef pthread_attr_setinheritsched
#undef pthread_attr_getinheritsched
#undef pthread_attr_setschedpolicy
#undef pthread_attr_getschedpolicy
#undef pthread_attr_setschedparam
#undef pthread_attr_getschedparam
#undef pthread_getschedparam
#undef pthread_setschedparam
#undef sched_getparam

#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>

#include "kernel/kernel_host.h"
#include "kernel/kernel_internal.h"

namespace hmi_kernel {
namespace detail {
namespace {

// The default policy and priority are what self() records for a thread that start_thread did not
// start.
constexpr int kDefaultPolicy = SCHED_RR;
constexpr int kDefaultPriority = 10;
// Upper bound for real-time requests. It is wider than the range Linux has, so linux_priority
// narrows a value before it reaches a glibc call.
constexpr int kMaxPriority = 255;

// Unset, empty and exactly "0" leave real-time on; any other value, even "no", turns it off.
bool env_allows_realtime() {
    const char* v = std::getenv("HMI_NO_REALTIME");
    return !(v && *v && std::strcmp(v, "0") != 0);
}

// The environment is read once, at the first call; after that only set_realtime_allowed changes
// the flag.
std::atomic<bool>& rt_allowed() {
    static std::atomic<bool> allowed{env_allows_realtime()};
    return allowed;
}

// mu guards both maps and next_tid. Numbering starts at 2 because self() gives 1 to the process's
// first thread.
struct Registry {
    std::mutex mu;
    std::map<int, std::shared_ptr<ThreadState>> by_tid;
    std::map<pthread_t, std::shared_ptr<ThreadState>> by_handle;
    int next_tid = 2;
};

Registry& registry() {
    static Registry* r = new Registry;  // threads may use it while the process exits
    return *r;
}

// At thread end the thread id goes; the handle stays known (a joinable thread
// can still be asked for its scheduling until it is joined) until a new thread
// gets the same handle.
void unregister(const std::shared_ptr<ThreadState>& st) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mu);
    auto t = r.by_tid.find(st->tid);
    // The entry is erased only if it still holds this very state, so another thread's entry is
    // never removed.
    if (t != r.by_tid.end() && t->second == st) r.by_tid.erase(t);
}

// Lives in thread-local storage, so its destructor runs as the thread ends and takes the id out of
// the registry.
struct Holder {
    std::shared_ptr<ThreadState> st;
    ~Holder() {
        if (st) unregister(st);
    }
};
// Empty until trampoline or self() fills it; a set pointer means the thread is already registered.
thread_local Holder t_self;

// On Linux the first thread's kernel id equals the process id.
bool is_process_first_thread() { return static_cast<pid_t>(syscall(SYS_gettid)) == getpid(); }

bool valid_policy(int policy) { return policy == SCHED_FIFO || policy == SCHED_RR || policy == SCHED_OTHER; }
bool realtime(int policy) { return policy == SCHED_FIFO || policy == SCHED_RR; }
// The priority is checked for real-time policies only: SCHED_RR with 0 or 256 fails, SCHED_OTHER
// passes with any number.
bool valid_priority(int policy, int prio) { return !realtime(policy) || (prio >= 1 && prio <= kMaxPriority); }

// Clamps instead of scaling: for SCHED_RR, whose Linux range is 1 to 99, 10 stays 10 while 150 and
// 255 both become 99.
int linux_priority(int policy, int prio) {
    return std::clamp(prio, sched_get_priority_min(policy), sched_get_priority_max(policy));
}

// Asks Linux for the thread's requested scheduling; st->mu held.
void apply_locked(ThreadState& st) {
    // st.policy and st.priority keep the request whatever happens here; st.applied records whether
    // Linux accepted it.
    if (realtime(st.policy) && rt_allowed().load()) {
        sched_param p{};
        p.sched_priority = linux_priority(st.policy, st.priority);
        st.applied = pthread_setschedparam(st.handle, st.policy, &p) == 0;
        if (st.applied) return;
    }
    // Applied is still true here only if the new policy is SCHED_OTHER or real-time has been
    // switched off. The thread then goes back to SCHED_OTHER with priority 0, the one value Linux
    // takes for that policy.
    if (st.applied) {
        sched_param p{};
        (void)pthread_setschedparam(st.handle, SCHED_OTHER, &p);
        st.applied = false;
    }
}

// A pid of 0 means the calling process.
bool same_process(pid_t pid) { return pid == 0 || pid == getpid(); }

// ---- thread attributes: the target's scheduling values, kept beside glibc's.

struct AttrSched {
    int inherit = PTHREAD_INHERIT_SCHED;
    int policy = SCHED_OTHER;
    int priority = 0;
};

// Keyed by the address of the caller's attribute object; mu guards the map.
struct AttrTable {
    std::mutex mu;
    std::map<const pthread_attr_t*, AttrSched> table;
};

AttrTable& attrs() {
    static AttrTable* t = new AttrTable;
    return *t;
}

// Returns a copy, so callers work on it without holding the table lock.
AttrSched attr_sched(const pthread_attr_t* a) {
    {
        AttrTable& t = attrs();
        std::lock_guard<std::mutex> lock(t.mu);
        auto it = t.table.find(a);
        if (it != t.table.end()) return it->second;
    }
    AttrSched s;  // an attribute set up without this layer: glibc's values
    pthread_attr_getinheritsched(a, &s.inherit);
    pthread_attr_getschedpolicy(a, &s.policy);
    sched_param p{};
    pthread_attr_getschedparam(a, &p);
    s.priority = p.sched_priority;
    return s;
}

// Reads the current values, lets f change the copy and stores it back. The lock is taken only for
// the store because attr_sched locks the same mutex itself. The first edit of an unknown attribute
// creates its entry from glibc's values, and from then on the table answers for it.
template <class F>
void edit_attr(const pthread_attr_t* a, F&& f) {
    AttrSched s = attr_sched(a);
    f(s);
    AttrTable& t = attrs();
    std::lock_guard<std::mutex> lock(t.mu);
    t.table[a] = s;
}

// ---- thread start

struct StartArgs {
    void* (*fn)(void*);
    void* arg;
    std::shared_ptr<ThreadState> st;
};

void* trampoline(void* p) {
    StartArgs* a = static_cast<StartArgs*>(p);
    {
        // The creator registers the thread before it lets go of the registry.
        Registry& r = registry();
        // Blocks until start_thread has stored the handle, id and map entries, so fn never runs
        // with a half-filled state. Setting t_self here also keeps self() from registering the
        // thread a second time under another id.
        std::lock_guard<std::mutex> lock(r.mu);
        t_self.st = std::move(a->st);
    }
    void* (*fn)(void*) = a->fn;
    void* arg = a->arg;
    // Freed before the call, since fn may leave through pthread_exit and never return here.
    delete a;
    return fn(arg);
}

// Starts a thread with the requested scheduling; st carries the request.
int start_thread(pthread_t* out, const pthread_attr_t* user, bool force_detached, void* (*fn)(void*),
                 void* arg, const std::shared_ptr<ThreadState>& st, bool explicit_sched) {
    // A private attribute object is built so that the scheduling can be changed for a retry
    // without touching the caller's.
    pthread_attr_t a;
    pthread_attr_init(&a);
    int detach = PTHREAD_CREATE_JOINABLE;
    if (user) {
        pthread_attr_getdetachstate(user, &detach);
        size_t stack = 0;
        if (pthread_attr_getstacksize(user, &stack) == 0 && stack) pthread_attr_setstacksize(&a, stack);
        size_t guard = 0;
        if (pthread_attr_getguardsize(user, &guard) == 0) pthread_attr_setguardsize(&a, guard);
    }
    if (force_detached) detach = PTHREAD_CREATE_DETACHED;
    pthread_attr_setdetachstate(&a, detach);

    bool try_rt = explicit_sched && realtime(st->policy) && rt_allowed().load();
    auto* args = new StartArgs{fn, arg, st};
    Registry& r = registry();
    // Held across pthread_create and the registration below, which is what trampoline waits for.
    // The mutex is not recursive, so nothing in this stretch may call self() or by_tid().
    std::lock_guard<std::mutex> lock(r.mu);
    int rc;
    // Runs at most twice: a refused real-time attempt clears try_rt, and the second pass ends the
    // loop whatever its result.
    for (;;) {
        if (try_rt) {
            pthread_attr_setinheritsched(&a, PTHREAD_EXPLICIT_SCHED);
            pthread_attr_setschedpolicy(&a, st->policy);
            sched_param p{};
            p.sched_priority = linux_priority(st->policy, st->priority);
            pthread_attr_setschedparam(&a, &p);
        } else if (explicit_sched) {
            // Default scheduling; the request is kept for queries.
            pthread_attr_setinheritsched(&a, PTHREAD_EXPLICIT_SCHED);
            pthread_attr_setschedpolicy(&a, SCHED_OTHER);
            sched_param p{};
            pthread_attr_setschedparam(&a, &p);
        } else {
            pthread_attr_setinheritsched(&a, PTHREAD_INHERIT_SCHED);
        }
        rc = pthread_create(&st->handle, &a, trampoline, args);
        // Only EPERM and EINVAL can come from the scheduling request; another error, such as
        // EAGAIN for lack of resources, is returned at once.
        if (rc == 0 || !try_rt || (rc != EPERM && rc != EINVAL)) break;
        try_rt = false;  // no privilege: the same thread with default scheduling
    }
    pthread_attr_destroy(&a);
    if (rc != 0) {
        // No thread took the block over, so it is still owned here.
        delete args;
        return rc;
    }
    // With explicit scheduling this is true only if the real-time attempt went through; otherwise
    // the value copied from the creator stands.
    st->applied = explicit_sched ? try_rt : st->applied;
    st->tid = r.next_tid++;
    r.by_tid[st->tid] = st;
    // Overwrites the entry of an ended thread whose handle has been reused.
    r.by_handle[st->handle] = st;
    if (out) *out = st->handle;
    return 0;
}

// Handle and tid are left for start_thread to fill in. self() runs before me->mu is taken and
// registers the caller if it is new.
std::shared_ptr<ThreadState> inherit_from_self() {
    auto me = self();
    auto st = std::make_shared<ThreadState>();
    std::lock_guard<std::mutex> lock(me->mu);
    st->policy = me->policy;
    st->priority = me->priority;
    st->applied = me->applied;  // Linux inherits the real scheduling too
    return st;
}

// A tid of 0 means the calling thread. Null stands for another process or an unknown id, which the
// callers report as ESRCH.
std::shared_ptr<ThreadState> state_of(pid_t pid, int tid) {
    if (!same_process(pid)) return nullptr;
    return tid == 0 ? self() : by_tid(tid);
}

}  // namespace

void ThreadState::wake_intr() {
    // The flag is set under mu, so a waiter that tests it under the same mutex cannot miss the
    // wake-up.
    std::lock_guard<std::mutex> lock(mu);
    intr_pending = true;
    intr_cv.notify_all();
}

// Registers the calling thread on first use, which covers the first thread and threads started
// outside start_thread. That path locks the registry, so callers must not hold it.
std::shared_ptr<ThreadState> self() {
    if (t_self.st) return t_self.st;
    auto st = std::make_shared<ThreadState>();
    st->handle = pthread_self();
    st->policy = kDefaultPolicy;
    st->priority = kDefaultPriority;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mu);
    // The first thread gets 1 however late it arrives; others take the next free number, which is
    // never reused.
    st->tid = is_process_first_thread() ? 1 : r.next_tid++;
    r.by_tid[st->tid] = st;
    r.by_handle[st->handle] = st;
    t_self.st = st;
    return st;
}

std::shared_ptr<ThreadState> by_tid(int tid) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mu);
    auto it = r.by_tid.find(tid);
    return it == r.by_tid.end() ? nullptr : it->second;
}

std::shared_ptr<ThreadState> by_handle(pthread_t handle) {
    // Goes through self() so that a caller asking about itself is found even if it was not
    // registered yet.
    if (pthread_equal(handle, pthread_self())) return self();
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mu);
    auto it = r.by_handle.find(handle);
    return it == r.by_handle.end() ? nullptr : it->second;
}

// Counts down from the top: with a Linux maximum of 99, below_max 5 gives 94. The recorded
// ThreadState is not changed, and a refusal leaves the thread's scheduling as it was.
void raise_service_priority(int below_max) {
    if (!rt_allowed().load()) return;
    sched_param p{};
    p.sched_priority = sched_get_priority_max(SCHED_FIFO) - below_max;
    (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &p);
}

}  // namespace detail

// Affects later requests only; threads already running real-time keep it until their scheduling is
// next set.
void set_realtime_allowed(bool allowed) { detail::rt_allowed().store(allowed); }
bool realtime_allowed() { return detail::rt_allowed().load(); }

// Reports the requested policy and priority plus whether Linux applied them. With a null out it
// only tests whether the thread is known.
bool thread_sched(int tid, SchedInfo* out) {
    auto st = tid == 0 ? detail::self() : detail::by_tid(tid);
    if (!st) return false;
    std::lock_guard<std::mutex> lock(st->mu);
    if (out) *out = SchedInfo{st->policy, st->priority, st->applied};
    return true;
}

int current_tid() { return detail::self()->tid; }

bool has_io_privilege() {
    auto st = detail::self();
    std::lock_guard<std::mutex> lock(st->mu);
    return st->io_privilege;
}

}  // namespace hmi_kernel

using namespace hmi_kernel::detail;

extern "C" {

int ThreadCtl(int cmd, void* data) {
    (void)data;
    if (cmd != _NTO_TCTL_IO) {
        errno = EINVAL;
        return -1;
    }
    auto st = self();
    std::lock_guard<std::mutex> lock(st->mu);
    // Only records the request for this thread, for has_io_privilege to read.
    st->io_privilege = true;
    return 0;
}

int ThreadCreate(pid_t pid, void* (*func)(void*), void* arg, const struct _thread_attr* attr) {
    (void)attr;
    if (!same_process(pid)) {
        errno = ESRCH;
        return -1;
    }
    if (!func) {
        errno = EINVAL;
        return -1;
    }
    // The new thread takes the caller's scheduling and, through force_detached below, starts
    // detached, so it cannot be joined.
    auto st = inherit_from_self();
    pthread_t handle;
    const int rc = start_thread(&handle, nullptr, true, func, arg, st, false);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    // start_thread set the id before returning, and st keeps the state alive even if the thread
    // has already ended.
    return st->tid;
}

int getprio(pid_t pid) {
    if (!same_process(pid)) {
        errno = ESRCH;
        return -1;
    }
    // The answer is the calling thread's requested priority, also when pid names the process.
    auto st = self();
    std::lock_guard<std::mutex> lock(st->mu);
    return st->priority;
}

// Success returns the policy itself, not 0; param may be null if only the policy is wanted.
int SchedGet(pid_t pid, int tid, struct sched_param* param) {
    auto st = state_of(pid, tid);
    if (!st) {
        errno = ESRCH;
        return -1;
    }
    std::lock_guard<std::mutex> lock(st->mu);
    if (param) {
        std::memset(param, 0, sizeof *param);
        param->sched_priority = st->priority;
    }
    return st->policy;
}

int SchedSet(pid_t pid, int tid, int policy, const struct sched_param* param) {
    auto st = state_of(pid, tid);
    if (!st) {
        errno = ESRCH;
        return -1;
    }
    if (!param || !valid_policy(policy) || !valid_priority(policy, param->sched_priority)) {
        errno = EINVAL;
        return -1;
    }
    std::lock_guard<std::mutex> lock(st->mu);
    st->policy = policy;
    st->priority = param->sched_priority;
    // The result is not passed on: the call succeeds even if Linux refuses real-time, and SchedGet
    // then reports the requested values.
    apply_locked(*st);
    return 0;
}

// Returns error numbers directly and leaves errno alone, as pthread functions do.
int hmi_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
    if (!start) return EINVAL;
    std::shared_ptr<ThreadState> st;
    bool explicit_sched = false;
    if (attr) {
        const AttrSched s = attr_sched(attr);
        if (s.inherit == PTHREAD_EXPLICIT_SCHED) {
            // The setters check policy and priority separately, so the pair is checked here:
            // SCHED_RR with the initial priority 0 gives EINVAL.
            if (!valid_policy(s.policy) || !valid_priority(s.policy, s.priority)) return EINVAL;
            explicit_sched = true;
            st = std::make_shared<ThreadState>();
            st->policy = s.policy;
            st->priority = s.priority;
        }
    }
    // Reached without an attribute or with one that asks to inherit; any policy and priority set
    // in it are then ignored.
    if (!st) st = inherit_from_self();
    return start_thread(thread, attr, false, start, arg, st, explicit_sched);
}

int hmi_pthread_attr_init(pthread_attr_t* attr) {
    const int rc = pthread_attr_init(attr);
    if (rc == 0) {
        AttrTable& t = attrs();
        std::lock_guard<std::mutex> lock(t.mu);
        // Replaces whatever an earlier object at the same address left behind.
        t.table[attr] = AttrSched{};
    }
    return rc;
}

int hmi_pthread_attr_destroy(pthread_attr_t* attr) {
    {
        AttrTable& t = attrs();
        std::lock_guard<std::mutex> lock(t.mu);
        // Without this, a later attribute at the same address set up by plain glibc would be given
        // these old values.
        t.table.erase(attr);
    }
    return pthread_attr_destroy(attr);
}

int hmi_pthread_attr_setinheritsched(pthread_attr_t* attr, int inherit) {
    if (inherit != PTHREAD_INHERIT_SCHED && inherit != PTHREAD_EXPLICIT_SCHED) return EINVAL;
    // Changes the table only, not glibc's object; hmi_pthread_create reads it from there.
    edit_attr(attr, [&](AttrSched& s) { s.inherit = inherit; });
    return 0;
}

int hmi_pthread_attr_getinheritsched(const pthread_attr_t* attr, int* inherit) {
    *inherit = attr_sched(attr).inherit;
    return 0;
}

int hmi_pthread_attr_setschedpolicy(pthread_attr_t* attr, int policy) {
    if (!valid_policy(policy)) return EINVAL;
    edit_attr(attr, [&](AttrSched& s) { s.policy = policy; });
    return 0;
}

int hmi_pthread_attr_getschedpolicy(const pthread_attr_t* attr, int* policy) {
    *policy = attr_sched(attr).policy;
    return 0;
}

int hmi_pthread_attr_setschedparam(pthread_attr_t* attr, const struct sched_param* param) {
    // The policy may be set later, so only the overall range 0 to 255 is checked here.
    if (!param || param->sched_priority < 0 || param->sched_priority > kMaxPriority) return EINVAL;
    edit_attr(attr, [&](AttrSched& s) { s.priority = param->sched_priority; });
    return 0;
}

int hmi_pthread_attr_getschedparam(const pthread_attr_t* attr, struct sched_param* param) {
    std::memset(param, 0, sizeof *param);
    param->sched_priority = attr_sched(attr).priority;
    return 0;
}

int hmi_pthread_getschedparam(pthread_t thread, int* policy, struct sched_param* param) {
    auto st = by_handle(thread);
    // A handle this layer does not know gets glibc's own answer.
    if (!st) return pthread_getschedparam(thread, policy, param);
    std::lock_guard<std::mutex> lock(st->mu);
    if (policy) *policy = st->policy;
    if (param) {
        std::memset(param, 0, sizeof *param);
        param->sched_priority = st->priority;
    }
    return 0;
}

int hmi_pthread_setschedparam(pthread_t thread, int policy, const struct sched_param* param) {
    if (!param || !valid_policy(policy) || !valid_priority(policy, param->sched_priority)) return EINVAL;
    auto st = by_handle(thread);
    // Unlike the getter, there is no fallback to glibc for an unknown handle.
    if (!st) return ESRCH;
    std::lock_guard<std::mutex> lock(st->mu);
    st->policy = policy;
    st->priority = param->sched_priority;
    apply_locked(*st);
    return 0;
}

int hmi_sched_getparam(pid_t pid, struct sched_param* param) {
    if (!same_process(pid)) return sched_getparam(pid, param);
    // For the own process this reports the calling thread's requested priority, before any
    // clamping to the Linux range.
    auto st = self();
    std::lock_guard<std::mutex> lock(st->mu);
    std::memset(param, 0, sizeof *param);
    param->sched_priority = st->priority;
    return 0;
}

}  // extern "C"
