/*
 * Checks the trace logger through real files: the file tests build a separate logger on a path in
 * a temporary directory, trace to it and read the file back, which works while it is open because
 * the logger flushes each line. A fresh file begins with "Log started", so line counts include it.
 * The last two tests use the singleton. The module table is global and shared by the loggers, so a
 * test that changes it has to put it back.
 */
#include "hm_trace_logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "trace_capture.h"

namespace {

namespace fs = std::filesystem;

// A private directory for files of one test.
class TempDir {
 public:
  TempDir() {
    std::string templ = (fs::temp_directory_path() / "hmi_logger_XXXXXX").string();
    path_ = mkdtemp(templ.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  fs::path operator/(const char* name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::vector<std::string> read_lines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A logger of its own on a file of the test.
class OwnLogger {
 public:
  // The constructor reads the path from the environment and opens the file at once. Setting
  // /dev/null afterwards keeps loggers opened later off this test's file, while the one made here
  // keeps its own.
  explicit OwnLogger(const fs::path& file) {
    setenv("HMI_TRACE_FILE", file.c_str(), 1);
    logger_ = new cHmTraceLogger();
    setenv("HMI_TRACE_FILE", "/dev/null", 1);
  }
  ~OwnLogger() { delete logger_; }
  cHmTraceLogger* operator->() { return logger_; }

 private:
  cHmTraceLogger* logger_;
};

// The descriptor of an open file of this process, or -1.
int open_fd_of(const fs::path& file) {
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // Descriptors such as sockets link to names that are no files; the error_code overloads turn
    // those into a mismatch instead of an exception.
    if (fs::equivalent(fs::read_symlink(entry.path(), ec), file, ec)) return std::stoi(entry.path().filename());
  }
  return -1;
}

// The number of open descriptors of this process on the file.
int fds_of(const fs::path& file) {
  struct stat want {};
  if (stat(file.c_str(), &want) != 0) return 0;
  int n = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    struct stat st {};
    if (stat(entry.path().c_str(), &st) == 0 && st.st_dev == want.st_dev && st.st_ino == want.st_ino) ++n;
  }
  return n;
}

TEST(TraceLogger, FirstLineAndAPrivateFileThatNoOtherProgramInherits) {
  TempDir dir;
  const fs::path file = dir / "trace.log";
  {
    OwnLogger logger(file);
    const std::vector<std::string> lines = read_lines(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(^\d\dh\d\dm\d\d\.\d{3}: [0-9a-f]{4,} 000000 INFO  0000: Log started$)")))
        << lines[0];
    char tid[16];
    snprintf(tid, sizeof tid, ": %04x ", static_cast<unsigned>(gettid()));
    EXPECT_NE(lines[0].find(tid), std::string::npos) << "the writer's thread number";

    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const int fd = open_fd_of(file);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  }
  // Opened again: appended.
  OwnLogger again(file);
  // One "Log started" from each of the two loggers; a truncating open would leave 1.
  EXPECT_EQ(read_lines(file).size(), 2u);
}

TEST(TraceLogger, NoLineThroughASymbolicLinkOrIntoAMissingDirectory) {
  TempDir dir;
  const fs::path target = dir / "elsewhere.txt";
  std::ofstream(target) << "keep\n";
  const fs::path link = dir / "trace.log";
  fs::create_symlink(target, link);
  {
    // O_NOFOLLOW refuses the link itself, so neither "Log started" nor the traced line may reach
    // the target.
    OwnLogger logger(link);
    logger->trace(100, HM_TRACE_LEVEL_ERROR, "ERROR", "lost %d", 1);
  }
  EXPECT_EQ(read_lines(target), std::vector<std::string>{"keep"});

  const fs::path missing = dir / "no_such_dir" / "trace.log";
  OwnLogger logger(missing);
  // isEnabled looks at the table and not at the file, so a failed open does not change its answer;
  // trace then has nowhere to write.
  EXPECT_TRUE(logger->isEnabled(100, HM_TRACE_LEVEL_INFO)) << "stays enabled";
  logger->trace(100, HM_TRACE_LEVEL_ERROR, "ERROR", "lost %d", 2);
  logger->assertFailed("x", "y", 1);
  EXPECT_FALSE(fs::exists(missing));
}

// A named pipe is never taken as the trace file, with or without a reader
// (without one, a plain open would wait for ever); a character device is.
TEST(TraceLogger, OnlyARegularFileOrACharacterDeviceIsOpened) {
  TempDir dir;
  const fs::path pipe = dir / "trace.fifo";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The two cases end at different checks. Without a reader the non-blocking open for writing
  // fails; with one it succeeds, and the logger must notice the wrong file type and close the
  // descriptor.
  for (const bool with_reader : {false, true}) {
    const int reader = with_reader ? open(pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    auto made = std::async(std::launch::async, [&pipe] {
      setenv("HMI_TRACE_FILE", pipe.c_str(), 1);
      auto* logger = new cHmTraceLogger();
      setenv("HMI_TRACE_FILE", "/dev/null", 1);
      return logger;
    });
    if (made.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      const int release = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);  // lets the blocked open go on
      // The destructor of an async future waits for its task, so leaving before the open is
      // released would hang the test.
      made.wait();
      close(release);
      FAIL() << "the logger's open waited on a named pipe";
    }
    cHmTraceLogger* logger = made.get();
    EXPECT_EQ(fds_of(pipe), with_reader ? 1 : 0) << "only the test's reader, with reader " << with_reader;
    logger->trace(100, HM_TRACE_LEVEL_ERROR, "ERROR", "lost");
    EXPECT_TRUE(logger->isEnabled(100, HM_TRACE_LEVEL_INFO));
    delete logger;
    if (with_reader) {
      char c;
      // End of file gives 0 and a failed read gives -1; a positive count would mean trace data.
      EXPECT_LE(read(reader, &c, 1), 0) << "nothing reaches the pipe";
      close(reader);
    }
  }
  const int before = fds_of("/dev/null");
  OwnLogger null_logger("/dev/null");
  EXPECT_EQ(fds_of("/dev/null"), before + 1);
}

TEST(TraceLogger, LinesCarryModuleTagAndOnlyANumericLevel) {
  TempDir dir;
  const fs::path file = dir / "trace.log";
  OwnLogger logger(file);
  struct Case {
    uint32_t module;
    uint32_t level;
    const char* tag;
    const char* expected_tail;
  };
  // A level of 0x10000 or more is printed as 0000, so 0x80000005 loses its 5 as well, while
  // 0xFFFF, the largest numeric level, is printed in full.
  const Case cases[] = {
      {100, 5, "INFO ", " 000100 INFO  0005: message"},
      {100, HM_TRACE_LEVEL_ERROR | 5, "ERROR", " 000100 ERROR 0000: message"},
      {101, HM_TRACE_LEVEL_WARNING, "WARNG", " 000101 WARNG 0000: message"},
      {100400, 0xFFFF, "INFO ", " 100400 INFO  FFFF: message"},
      {0, 0x10000, "INFO ", " 000000 INFO  0000: message"},
  };
  for (const Case& c : cases) logger->trace(c.module, c.level, c.tag, "%s", "message");
  logger->assertFailed("inThis", "hm_thread", 273);

  const std::vector<std::string> lines = read_lines(file);
  ASSERT_EQ(lines.size(), std::size(cases) + 2);
  const std::regex head(R"(^\d\dh\d\dm\d\d\.\d{3}: [0-9a-f]{4,}( .*)$)");
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i + 1], m, head)) << lines[i + 1];
    EXPECT_EQ(m[1], cases[i].expected_tail);
  }
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines.back(), m, head));
  EXPECT_EQ(m[1], " 000000 ASSERT 0000: hm_thread:273 -- inThis assertion failed");
}

TEST(TraceLogger, LongMessagesAreCutTo511Characters) {
  TempDir dir;
  const fs::path file = dir / "trace.log";
  OwnLogger logger(file);
  const std::string big(2000, 'x');
  logger->trace(100, 1, "INFO ", "%s", big.c_str());
  const std::vector<std::string> lines = read_lines(file);
  ASSERT_EQ(lines.size(), 2u);
  // The 512-byte buffer holds 511 characters and the terminator. The prefix counts too, so fewer
  // than 511 of the x characters arrive.
  EXPECT_EQ(lines[1].size(), 511u);
}

TEST(TraceLogger, LinesOfManyThreadsNeverInterleave) {
  TempDir dir;
  const fs::path file = dir / "trace.log";
  OwnLogger logger(file);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&logger, t] {
      for (int i = 0; i < 200; ++i) logger->trace(100, 1, "INFO ", "thread %d line %d %s", t, i, "payload");
    });
  for (auto& t : threads) t.join();
  const std::vector<std::string> lines = read_lines(file);
  // 4 threads times 200 lines, plus "Log started".
  ASSERT_EQ(lines.size(), 801u);
  const std::regex shape(R"(^\d\dh\d\dm\d\d\.\d{3}: [0-9a-f]{4,} 000100 INFO  0001: thread \d line \d+ payload$)");
  for (size_t i = 1; i < lines.size(); ++i) ASSERT_TRUE(std::regex_match(lines[i], shape)) << lines[i];
}

TEST(TraceLogger, ModuleTableDecidesWhoWrites) {
  cHmTraceLogger* logger = cHmTraceLogger::getInstance();
  ASSERT_EQ(logger, &cHmTraceLogger::mSingleton);
  struct Case {
    uint32_t module;
    uint32_t bits;
    bool on;
  };
  // 704 has no row, and bit 0x1 of module 100 is off because its numeric level starts at 0.
  const Case cases[] = {
      {704, HM_TRACE_LEVEL_INFO, false}, {100, HM_TRACE_LEVEL_INFO, true},   {101, HM_TRACE_LEVEL_ERROR, true},
      {100, 0x00000001, false},          {0, HM_TRACE_LEVEL_WARNING, true}, {100400, HM_TRACE_LEVEL_INFO, true},
  };
  for (const Case& c : cases) EXPECT_EQ(logger->isEnabled(c.module, c.bits), c.on) << c.module << " " << c.bits;
  // 710 has a row with an empty mask and the others in this range have none; both must read as
  // silent, even when asked for all bits at once.
  for (uint32_t module = 704; module <= 713; ++module)
    EXPECT_FALSE(logger->isEnabled(module, 0xFFFFFFFFu)) << module;

  EXPECT_EQ(logger->findModule(100400), 3);
  EXPECT_EQ(logger->findModuleByName("RT_MUTEX"), 1);
  EXPECT_EQ(logger->findModuleByName("VIEW"), -1);
  EXPECT_FALSE(logger->setModuleLevels(704, true, HM_TRACE_LEVEL_INFO));
  EXPECT_FALSE(logger->setModuleTraceLevelByName("VIEW", 3));

  // The mask of module 100 goes from 0xE0000000 to 0xC0000000 and then to 0xC0000006, where 6 & 2
  // is not zero. The error bit must survive both steps.
  EXPECT_TRUE(logger->setModuleLevelsByName("RT_THREAD", false, HM_TRACE_LEVEL_INFO));
  EXPECT_FALSE(logger->isEnabled(100, HM_TRACE_LEVEL_INFO));
  EXPECT_TRUE(logger->isEnabled(100, HM_TRACE_LEVEL_ERROR));
  EXPECT_TRUE(logger->setModuleTraceLevel(100, 6));
  EXPECT_TRUE(logger->isEnabled(100, 0x2));
  EXPECT_EQ(gTraceModuleConfigTable[0].levelMask, 0xC0000006u);
  // Puts the row back to its compiled-in value, because the table outlives this test.
  EXPECT_TRUE(logger->setModuleLevels(100, true, HM_TRACE_LEVEL_INFO));
  EXPECT_TRUE(logger->setModuleTraceLevel(100, 0));
  EXPECT_EQ(gTraceModuleConfigTable[0].levelMask, 0xE0000000u);
}

TEST(TraceLogger, SilentModulesWriteNothingThroughTheSingleton) {
  TraceCapture capture;
  for (uint32_t module = 704; module <= 713; ++module) {
    HM_TRACE_ERROR(module, "error %u", module);
    HM_TRACE_WARNING(module, "warning %u", module);
    HM_TRACE_INFO(module, "info %u", module);
  }
  // One line that must appear shows that the capture works, so the absence of the others means
  // silence.
  HM_TRACE_INFO(RT_THREAD, "written %d", 1);
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"written 1"});
  // The first 12 characters are the time, such as 12h34m56.789, and cannot be predicted.
  EXPECT_EQ(capture.rawLines().front().substr(12), ": " + [] {
    char b[16];
    snprintf(b, sizeof b, "%04x", static_cast<unsigned>(gettid()));
    return std::string(b);
  }() + " 000000 INFO  0000: Log started");
}

}  // namespace
