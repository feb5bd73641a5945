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

class HmiProcess {
 public:
  // Makes a fresh folder from the mkdtemp template (ending in "XXXXXX") with an
  // empty target root "root" inside. Nothing runs yet.
  explicit HmiProcess(const std::string& dir_template);
  // Stops the process and removes the folder (kept when HMI_E2E_KEEP is set).
  ~HmiProcess();
  HmiProcess(const HmiProcess&) = delete;
  HmiProcess& operator=(const HmiProcess&) = delete;

  // Starts the binary with the test's environment, then `env`, then the target
  // root, trace file and stand-in call log in the folder, the scenario for the
  // vehicle micro and HMI_NO_REALTIME=1. Returns whether it was started.
  bool Start(const std::string& binary, const std::string& scenario, std::vector<std::string> env);
  // SIGTERM, then SIGKILL if it has not ended within 2.5 s; reaps it.
  void Stop();
  // Waits up to `ms` for the process to end by itself; true with its wait
  // status (as waitpid gives it) in *status.
  bool WaitExit(int ms, int* status);

  bool started() const { return started_; }
  const std::string& dir() const { return dir_; }
  std::string Stdout() const;
  // The lines of the stand-ins' call log, as written.
  std::vector<std::string> CallLog() const;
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
