// For tests of code that writes trace lines: test processes write their trace
// to /dev/null unless HMI_TRACE_FILE is set, and TraceCapture points the
// trace logger at a fresh file for the time of one test.
#ifndef HMI_RT_TEST_SUPPORT_TRACE_CAPTURE_H
#define HMI_RT_TEST_SUPPORT_TRACE_CAPTURE_H

#include <string>
#include <vector>

struct TraceLine {
  std::string time;     // "12h34m56.789"
  unsigned thread = 0;  // the writer's thread number
  unsigned module = 0;
  std::string tag;      // "ERROR", "WARNG", "INFO ", "ASSERT"
  std::string level;    // four hexadecimal digits
  std::string message;
};

class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  const std::string& path() const { return mPath; }
  // Every line of the file, the first being "Log started".
  std::vector<std::string> rawLines() const;
  // Every line after the first; a line of another shape has an empty tag and
  // the whole line as its message.
  std::vector<TraceLine> lines() const;
  std::vector<std::string> messages() const;
  bool contains(const std::string& message) const;

 private:
  std::string mDir;
  std::string mPath;
  std::string mOldValue;
  bool mHadOldValue = false;
};

#endif
