// The real hmi process for end-to-end tests: started in a folder of its own
// (target root, trace, stand-in call log, stdout and stderr), watched through its
// output and stopped when the test is done.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace hmi_e2e {

// One command through the vehicle micro's control-socket client; its output.
std::string AskVehicle(const std::string& client, const std::string& socket, const std::string& command);

// The whole file, or "" when it cannot be read.
std::string ReadFile(const std::string& path);
// The text's lines without their line ends.
std::vector<std::string> Lines(const std::string& text);
// Runs a shell command; its standard output, and its exit status in *status.
std::string Shell(const std::string& command, int* status = nullptr);

// One line of the model event trace in the trace file.
struct ModelEvent {
  std::string model;
  int event;
  int depth;
  long tick;  // OS tick count when the event was raised
};

class HmiProcess {
 public:
  // Makes a fresh folder from the mkdtemp template (ending in "XXXXXX") with a
  // target root "root" inside that holds only the build's staged pictures
  // ("images", linked). Nothing runs yet.
  explicit HmiProcess(const std::string& dir_template);
  // Stops the process and removes the folder (kept when HMI_E2E_KEEP is set).
  ~HmiProcess();
  HmiProcess(const HmiProcess&) = delete;
  HmiProcess& operator=(const HmiProcess&) = delete;

  // Starts the binary with the test's environment, over which go `env`, then
  // (unless `env` names them) the target root, trace file and stand-in call log
  // in the folder, the scenario for the vehicle micro,
  // HMI_MODEL_TRACE=1 and HMI_NO_REALTIME=1; its working directory is the
  // target root. Returns whether it was started.
  bool Start(const std::string& binary, const std::string& scenario, std::vector<std::string> env);
  // SIGTERM, then SIGKILL if it has not ended within 2.5 s; reaps it.
  void Stop();
  // Waits up to ms for the process to end by itself: its exit status, or -1
  // when it still runs (or ended by a signal).
  int WaitExit(int ms);

  bool started() const { return started_; }
  const std::string& dir() const { return dir_; }
  std::string Stdout() const;
  std::string Stderr() const;
  // The lines of the stand-ins' call log, as written.
  std::vector<std::string> CallLog() const;
  // The model event trace (HMI_MODEL_TRACE=1 is set), in the order raised.
  std::vector<ModelEvent> ModelTrace() const;
  // Waits up to `ms` until stdout holds the text.
  bool WaitFor(const std::string& text, int ms) const;
  // The reason this process cannot run the system end to end (not started, the
  // bus or logic side still a stand-in, no vehicle micro playing), or "".
  std::string Missing() const;

 private:
  std::string dir_;
  pid_t pid_ = -1;
  bool started_ = false;
};

}  // namespace hmi_e2e

// In a GoogleTest test: fails when the process did not start, and skips the test
// when the process cannot run the system end to end.
#define REQUIRE_FULL_PROCESS(hmi)                  \
  do {                                             \
    ASSERT_TRUE((hmi).started());                  \
    const std::string missing = (hmi).Missing();   \
    if (!missing.empty()) GTEST_SKIP() << missing; \
  } while (0)
