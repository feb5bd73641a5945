// The trace logger of the class-based code: one timestamped line per call in
// the trace file (HMI_TRACE_FILE, default "/tmp/debug.log"), with the calling
// thread, a module number, a tag and a numeric level. Whether a caller writes
// at all is decided per module and level bit by the compiled-in module table;
// a module without a row is silent.
//
// The singleton is constant-initialised and never destroyed, so it can be used
// from any static constructor or destructor; it opens its file and writes
// "Log started" before main, or at its first use if that comes earlier.
#ifndef HMI_RT_HM_TRACE_LOGGER_H
#define HMI_RT_HM_TRACE_LOGGER_H

#include <stdint.h>
#include <stdio.h>

// Level bits of a module's level mask; the low 16 bits are a numeric level.
constexpr uint32_t HM_TRACE_LEVEL_ERROR = 0x80000000u;
constexpr uint32_t HM_TRACE_LEVEL_WARNING = 0x40000000u;
constexpr uint32_t HM_TRACE_LEVEL_INFO = 0x20000000u;

// Modules of the table.
constexpr uint32_t TRACE_MODULE_TRACE = 0;
constexpr uint32_t RT_THREAD = 100;
constexpr uint32_t RT_MUTEX = 101;
constexpr uint32_t TRACE_MODULE_MAIN = 100400;

constexpr int TRACE_MODULE_NAME_LENGTH = 32;
constexpr int TRACE_BUFFER_LENGTH = 512;

struct sTraceModuleConfig {
  uint32_t moduleId;
  char name[TRACE_MODULE_NAME_LENGTH];
  uint32_t levelMask;
};

extern sTraceModuleConfig gTraceModuleConfigTable[];
extern const int gTraceModuleConfigTableSize;

class cHmTraceLogger {
 public:
  struct ConstInit {};

  // Opens the trace file (writing "Log started") and uses the module table.
  cHmTraceLogger();
  // Used by the singleton: nothing opened until the first use.
  constexpr cHmTraceLogger(ConstInit, sTraceModuleConfig* modules, int moduleCount)
      : mFile(nullptr),
        mLine{},
        mMessage{},
        mEnabled(1),
        mEcho(0),
        mModules(modules),
        mModuleCount(moduleCount),
        mOpenTried(0) {}
  ~cHmTraceLogger();
  cHmTraceLogger(const cHmTraceLogger&) = delete;
  cHmTraceLogger& operator=(const cHmTraceLogger&) = delete;

  static cHmTraceLogger* getInstance() { return mpInstance; }

  bool isEnabled(uint32_t module, uint32_t levelBits);
  void trace(uint32_t module, uint32_t level, const char* tag, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  void assertFailed(const char* expression, const char* file, int line);

  int findModule(uint32_t id);
  int findModuleByName(const char* name);
  bool setModuleLevels(uint32_t id, bool on, uint32_t bits);
  bool setModuleLevelsByName(const char* name, bool on, uint32_t bits);
  bool setModuleTraceLevel(uint32_t id, uint16_t level);
  bool setModuleTraceLevelByName(const char* name, uint16_t level);

  void openFile();
  void writeLine(const char* text);
  void closeFile();

  static cHmTraceLogger& mSingleton;
  static cHmTraceLogger* const mpInstance;

 private:
  void openFileLocked();
  bool setLevelsAt(int row, bool on, uint32_t bits);
  bool setTraceLevelAt(int row, uint16_t level);

  FILE* mFile;
  char mLine[TRACE_BUFFER_LENGTH];
  char mMessage[TRACE_BUFFER_LENGTH];
  int mEnabled;
  int mEcho;
  sTraceModuleConfig* mModules;
  int mModuleCount;
  int mOpenTried;  // the file is opened once; a failed open is not retried
};

// Writes a line when the module has the level bit on.
#define HM_TRACE(module, levelBits, tag, ...)                                   \
  do {                                                                          \
    cHmTraceLogger* hmTraceLogger_ = cHmTraceLogger::getInstance();             \
    if (hmTraceLogger_->isEnabled((module), (levelBits)))                       \
      hmTraceLogger_->trace((module), (levelBits), (tag), __VA_ARGS__);         \
  } while (0)
#define HM_TRACE_ERROR(module, ...) HM_TRACE((module), HM_TRACE_LEVEL_ERROR, "ERROR", __VA_ARGS__)
#define HM_TRACE_WARNING(module, ...) HM_TRACE((module), HM_TRACE_LEVEL_WARNING, "WARNG", __VA_ARGS__)
#define HM_TRACE_INFO(module, ...) HM_TRACE((module), HM_TRACE_LEVEL_INFO, "INFO ", __VA_ARGS__)

// Logs a failed assertion with its source unit and line; execution goes on.
#define HM_ASSERT(unit, expression)                                                      \
  do {                                                                                   \
    if (!(expression)) cHmTraceLogger::getInstance()->assertFailed(#expression, (unit), __LINE__); \
  } while (0)

#endif
