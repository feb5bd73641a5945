// Starts the hmi binary with its trace file in a private directory, checks
// the trace file's first line and that the process stays up, then stops it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that doesn't exist yet gives an empty list, which lets the test poll before the process
// has created it.
std::vector<std::string> read_lines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Owns one child process. pid_ is above 0 only until the child has been reaped; then it becomes
// -1, so a number the system may have given to another process is never signalled.
class HmiProcess {
 public:
  // The child leaves this branch only through execl or _exit, so it never goes on to run the
  // test's own code. Exit code 126 stands for a failed directory change, 127 for a failed start.
  explicit HmiProcess(const fs::path& dir) : trace_(dir / "trace.log"), out_(dir / "stdout.txt") {
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) {
        dup2(fd, STDOUT_FILENO);
        close(fd);
      }
      setenv("HMI_TRACE_FILE", trace_.c_str(), 1);
      setenv("HMI_ROOT", dir.c_str(), 1);
      if (chdir(dir.c_str()) != 0) _exit(126);
      execl(HMI_BINARY, "hmi", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~HmiProcess() { stop(); }
  // Also reaps: a child that has ended is collected here, and later calls return false at once.
  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    return true;
  }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Allows 2000 times 5 ms, ten seconds, for an orderly end. If the loop reaped the child, the
    // next waitpid returns -1 instead of 0 and the kill is skipped.
    for (int i = 0; i < 2000 && waitpid(pid_, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(5ms);
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  const fs::path& trace() const { return trace_; }
  const fs::path& out() const { return out_; }

 private:
  fs::path trace_;
  fs::path out_;
  pid_t pid_ = -1;
};

bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

TEST(HmiProcess, WritesItsTraceFileAndStaysUp) {
  std::string templ = (fs::temp_directory_path() / "hmi_process_XXXXXX").string();
  const fs::path dir = mkdtemp(templ.data());
  {
    // The inner block ends the process before its directory is removed, also when an assertion
    // leaves the test early.
    HmiProcess hmi(dir);
    ASSERT_TRUE(wait_for([&] { return !read_lines(hmi.trace()).empty(); })) << "no trace line";
    const std::vector<std::string> lines = read_lines(hmi.trace());
    // Matches for example "09h05m07.123: 1a2b 000000 INFO  0000: Log started", with two spaces
    // after INFO.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(^\d\dh\d\dm\d\d\.\d{3}: [0-9a-f]{4,} 000000 INFO  0000: Log started$)")))
        << lines[0];
    struct stat st {};
    ASSERT_EQ(stat(hmi.trace().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Start-up has reached the bus side, and the process stays up.
    ASSERT_TRUE(wait_for([&] {
      for (const std::string& l : read_lines(hmi.out()))
        if (l.rfind("sbus_apps_StartTask", 0) == 0) return true;
      return false;
    })) << "start-up did not reach the bus side";
    // Gives a process that fails shortly after its start-up the time to do so before the check.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(hmi.running());
    hmi.stop();
    EXPECT_FALSE(hmi.running());
  }
  fs::remove_all(dir);
}

}  // namespace
