/*
 * Redirects the trace logger to a file in a fresh temporary directory and reads the lines back.
 * The constructor saves HMI_TRACE_FILE, changes it and reopens the log; the destructor undoes
 * this, so nested captures must end in reverse order. Each query reads the file anew, from raw
 * lines through parsed lines to messages, and so sees what has been written up to then.
 */
#include "trace_capture.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "hm_trace_logger.h"

namespace {

// Runs before the static constructors of the libraries, so that the trace
// logger singleton of a test process does not write to /tmp/debug.log.
__attribute__((constructor(101))) void quiet_trace_file() { setenv("HMI_TRACE_FILE", "/dev/null", 0); }

}  // namespace

TraceCapture::TraceCapture() {
  const char* tmp = getenv("TMPDIR");
  std::string templ = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/hmi_trace_XXXXXX";
  // mkdtemp() replaces the X characters in place, so it needs a writable, terminated copy.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) != nullptr) mDir = buf.data();
  mPath = mDir + "/trace.log";
  const char* old = getenv("HMI_TRACE_FILE");
  // Unset and empty are different states, and the destructor has to restore the right one.
  mHadOldValue = old != nullptr;
  // Copied before setenv(), which may invalidate the pointer from getenv().
  if (old != nullptr) mOldValue = old;
  setenv("HMI_TRACE_FILE", mPath.c_str(), 1);
  cHmTraceLogger::getInstance()->closeFile();
  cHmTraceLogger::getInstance()->openFile();
}

TraceCapture::~TraceCapture() {
  cHmTraceLogger::getInstance()->closeFile();
  if (mHadOldValue)
    setenv("HMI_TRACE_FILE", mOldValue.c_str(), 1);
  else
    unsetenv("HMI_TRACE_FILE");
  cHmTraceLogger::getInstance()->openFile();
  // The file goes first, as rmdir() removes only an empty directory.
  unlink(mPath.c_str());
  rmdir(mDir.c_str());
}

std::vector<std::string> TraceCapture::rawLines() const {
  std::vector<std::string> out;
  std::ifstream in(mPath);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<TraceLine> TraceCapture::lines() const {
  static const std::regex shape(
      R"(^(\d\dh\d\dm\d\d\.\d{3}): ([0-9a-f]{4,}) (\d{6,}) (ERROR|WARNG|INFO |ASSERT) ([0-9A-F]{4}): (.*)$)");
  std::vector<TraceLine> out;
  std::vector<std::string> raw = rawLines();
  // Starting at 1 skips the opening line; an empty file gives an empty result.
  for (size_t i = 1; i < raw.size(); ++i) {
    TraceLine line;
    std::smatch m;
    if (std::regex_match(raw[i], m, shape)) {
      line.time = m[1];
      // The thread number is hexadecimal and the module decimal: "001f" gives 31, "000706" gives
      // 706.
      line.thread = static_cast<unsigned>(std::stoul(m[2], nullptr, 16));
      line.module = static_cast<unsigned>(std::stoul(m[3]));
      line.tag = m[4];
      line.level = m[5];
      line.message = m[6];
    } else {
      line.message = raw[i];
    }
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> TraceCapture::messages() const {
  std::vector<std::string> out;
  for (const TraceLine& line : lines()) out.push_back(line.message);
  return out;
}

// Compares whole messages, not parts of them.
bool TraceCapture::contains(const std::string& message) const {
  const std::vector<std::string> all = messages();
  return std::find(all.begin(), all.end(), message) != all.end();
}
