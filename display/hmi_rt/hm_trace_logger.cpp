/*
 * Writes timestamped lines to one trace file and keeps the per-module masks that decide who should
 * write. The macros of the header ask isEnabled, which takes no lock, and then call trace, which
 * formats into the logger's own buffers, writes and flushes under one process-wide mutex. The
 * singleton lies in constant-initialised storage and a static initialiser here opens its file;
 * trace opens it if a line comes earlier. Other loggers can be created, but they share the mutex
 * and the global module table.
 */
#include "hm_trace_logger.h"

#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <iterator>

// The mask 0xE0000000 is the error, warning and info bits together (0x80000000 + 0x40000000 +
// 0x20000000) with numeric level 0.
sTraceModuleConfig gTraceModuleConfigTable[] = {
    {RT_THREAD, "RT_THREAD", 0xE0000000u},
    {RT_MUTEX, "RT_MUTEX", 0xE0000000u},
    {TRACE_MODULE_TRACE, "TRACE", 0xE0000000u},
    {TRACE_MODULE_MAIN, "MAIN", 0xE0000000u},
    // The graphics engine's error reports: every level off, so the product stays silent.
    {710, "SCENE", 0x00000000u},
};
const int gTraceModuleConfigTableSize = static_cast<int>(std::size(gTraceModuleConfigTable));

namespace {

// Serialises every line and the numeric-level setters of every logger.
pthread_mutex_t gTraceLoggerMutex = PTHREAD_MUTEX_INITIALIZER;

class LoggerLock {
 public:
  LoggerLock() { pthread_mutex_lock(&gTraceLoggerMutex); }
  ~LoggerLock() { pthread_mutex_unlock(&gTraceLoggerMutex); }
  LoggerLock(const LoggerLock&) = delete;
  LoggerLock& operator=(const LoggerLock&) = delete;
};

// The singleton's storage: constant-initialised, and its destructor never runs,
// so lines written by static destructors at exit still reach the file.
union SingletonStorage {
  cHmTraceLogger logger;
  constexpr SingletonStorage()
      : logger(cHmTraceLogger::ConstInit{}, gTraceModuleConfigTable,
               static_cast<int>(std::size(gTraceModuleConfigTable))) {}
  ~SingletonStorage() {}
};
// constinit makes the build fail if this ever needs run-time code, which would let other static
// constructors meet an unready logger.
constinit SingletonStorage gSingletonStorage;

struct LocalTime {
  int hour, minute, second, millisecond;
};

LocalTime local_time_now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm lt{};
  localtime_r(&ts.tv_sec, &lt);
  return {lt.tm_hour, lt.tm_min, lt.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)};
}

unsigned thread_number() { return static_cast<unsigned>(gettid()); }

// isEnabled reads the mask without the mutex while a setter may change it, so the access must be
// atomic. Relaxed order is enough because the mask publishes no other data.
uint32_t load_mask(sTraceModuleConfig& row) {
  return std::atomic_ref<uint32_t>(row.levelMask).load(std::memory_order_relaxed);
}

}  // namespace

cHmTraceLogger& cHmTraceLogger::mSingleton = gSingletonStorage.logger;
cHmTraceLogger* const cHmTraceLogger::mpInstance = &gSingletonStorage.logger;

namespace {
// The trace file is open with its first line before main.
const bool gSingletonOpened = (cHmTraceLogger::mSingleton.openFile(), true);
}  // namespace

cHmTraceLogger::cHmTraceLogger()
    : mFile(nullptr),
      mLine{},
      mMessage{},
      mEnabled(1),
      mEcho(0),
      mModules(gTraceModuleConfigTable),
      mModuleCount(gTraceModuleConfigTableSize),
      mOpenTried(0) {
  openFile();
}

cHmTraceLogger::~cHmTraceLogger() { closeFile(); }

// Clears mOpenTried so that an explicit call tries again after a failed open or a closeFile.
void cHmTraceLogger::openFile() {
  LoggerLock lock;
  mOpenTried = 0;
  openFileLocked();
}

// The caller must hold gTraceLoggerMutex, which is not recursive; that is why trace calls this and
// not openFile.
void cHmTraceLogger::openFileLocked() {
  if (mFile != nullptr || mOpenTried) return;
  mOpenTried = 1;
  const char* path = getenv("HMI_TRACE_FILE");
  if (path == nullptr) path = "/tmp/debug.log";
  // Never through a symbolic link, not inherited by other programs, private.
  // The open never waits (a named pipe without a reader would block it for
  // ever); only a regular file or a character device such as /dev/null is
  // taken, anything else counts as a file that cannot be opened.
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
    close(fd);
    return;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  mFile = fdopen(fd, "a");
  if (mFile == nullptr) {
    close(fd);
    return;
  }
  const LocalTime t = local_time_now();
  snprintf(mLine, sizeof mLine, "%02dh%02dm%02d.%03d: %04x 000000 INFO  0000: Log started", t.hour, t.minute,
           t.second, t.millisecond, thread_number());
  fputs(mLine, mFile);
  fputc('\n', mFile);
  fflush(mFile);
}

void cHmTraceLogger::writeLine(const char* text) {
  LoggerLock lock;
  if (mFile == nullptr || text == nullptr) return;
  fputs(text, mFile);
  fputc('\n', mFile);
  fflush(mFile);
}

void cHmTraceLogger::closeFile() {
  LoggerLock lock;
  if (mFile != nullptr) fclose(mFile);
  mFile = nullptr;
}

// One shared bit is enough. A numeric level of 6 enables 0x2 and 0x4 but not 0x1, so it works as
// bits and not as a threshold. A module without a row gives false.
bool cHmTraceLogger::isEnabled(uint32_t module, uint32_t levelBits) {
  if (!mEnabled || mModules == nullptr || mModuleCount <= 0) return false;
  const int row = findModule(module);
  if (row < 0) return false;
  return (levelBits & load_mask(mModules[row])) != 0;
}

// Does not look at the module mask, so a caller that skips isEnabled writes regardless. The
// buffers are shared members, so the lock must cover formatting as well as writing.
void cHmTraceLogger::trace(uint32_t module, uint32_t level, const char* tag, const char* format, ...) {
  LoggerLock lock;
  if (!mOpenTried) openFileLocked();
  const LocalTime t = local_time_now();
  const unsigned tid = thread_number();
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    // Cut to 511 characters here, and again below with the prefix in front. With a four-digit
    // thread number and a five-character tag the prefix takes 38 characters, which leaves 473 for
    // the message.
    vsnprintf(mMessage, sizeof mMessage, format, args);
    va_end(args);
  } else {
    mMessage[0] = '\0';
  }
  // A line longer than the buffer is cut.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
  snprintf(mLine, sizeof mLine, "%02dh%02dm%02d.%03d: %04x %06d %s %04X: %s", t.hour, t.minute, t.second,
           t.millisecond, tid, static_cast<int>(module), tag != nullptr ? tag : "",
           level < 0x10000u ? static_cast<unsigned>(level) : 0u, mMessage);
#pragma GCC diagnostic pop
  if (mFile != nullptr) {
    fputs(mLine, mFile);
    fputc('\n', mFile);
    fflush(mFile);
  }
  if (mEcho == 1) fprintf(stderr, "/%s\n", mLine);
}

// Goes straight to trace, so a failed assertion is written even if the TRACE row has its bits off.
void cHmTraceLogger::assertFailed(const char* expression, const char* file, int line) {
  trace(TRACE_MODULE_TRACE, 0, "ASSERT", "%s:%d -- %s assertion failed", file != nullptr ? file : "", line,
        expression != nullptr ? expression : "");
}

int cHmTraceLogger::findModule(uint32_t id) {
  for (int i = 0; i < mModuleCount; ++i)
    if (mModules[i].moduleId == id) return i;
  return -1;
}

// The whole name must match: "RT" does not find "RT_MUTEX".
int cHmTraceLogger::findModuleByName(const char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < mModuleCount; ++i)
    if (strncmp(mModules[i].name, name, sizeof mModules[i].name) == 0) return i;
  return -1;
}

bool cHmTraceLogger::setLevelsAt(int row, bool on, uint32_t bits) {
  if (row < 0) return false;
  std::atomic_ref<uint32_t> mask(mModules[row].levelMask);
  if (on)
    mask.fetch_or(bits, std::memory_order_relaxed);
  else
    mask.fetch_and(~bits, std::memory_order_relaxed);
  return true;
}

bool cHmTraceLogger::setTraceLevelAt(int row, uint16_t level) {
  if (row < 0) return false;
  LoggerLock lock;
  std::atomic_ref<uint32_t> mask(mModules[row].levelMask);
  uint32_t old = mask.load(std::memory_order_relaxed);
  // Retries when setLevelsAt, which takes no mutex, changes the mask in between; a failed exchange
  // reloads old, so that change is kept. Example: 0xC0000000 with level 6 becomes 0xC0000006.
  while (!mask.compare_exchange_weak(old, (old & 0xFFFF0000u) | level, std::memory_order_relaxed)) {
  }
  return true;
}

bool cHmTraceLogger::setModuleLevels(uint32_t id, bool on, uint32_t bits) {
  return setLevelsAt(findModule(id), on, bits);
}

bool cHmTraceLogger::setModuleLevelsByName(const char* name, bool on, uint32_t bits) {
  return setLevelsAt(findModuleByName(name), on, bits);
}

bool cHmTraceLogger::setModuleTraceLevel(uint32_t id, uint16_t level) {
  return setTraceLevelAt(findModule(id), level);
}

bool cHmTraceLogger::setModuleTraceLevelByName(const char* name, uint16_t level) {
  return setTraceLevelAt(findModuleByName(name), level);
}
