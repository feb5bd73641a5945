// Fuzz entry of the scenario parser and of the control socket's commands: the
// input is a scenario file. It is parsed whole, every command it gives has its
// frame data resolved over a link that only records, and its patterns are
// described; then each of its lines is parsed alone as a socket command.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scenario.h"

namespace {

using namespace vehicle::scenario;

class QuietLink : public Link {
 public:
  void Send(std::uint16_t id, const std::vector<std::uint8_t>& bytes) override { RememberSent(id, bytes); }
  std::vector<DisplayFrame> Received(std::uint64_t* first) override {
    if (first != nullptr) *first = 0;
    return {};
  }
  bool WaitForMore(std::uint64_t, int) override { return false; }
};

void Resolved(const Command& c, Link& link) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if ((c.kind == Command::Send || c.kind == Command::SendRaw || c.kind == Command::Set) &&
      Resolve(c, link, &bytes, &error))
    link.Send(c.id, bytes);
  if (c.kind == Command::Wait || c.kind == Command::Expect || c.kind == Command::ExpectNone ||
      c.kind == Command::Until)
    Describe(c.pattern);
  for (const Command& inner : c.every) Resolved(inner, link);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Script script;
  std::string error;
  if (Parse(text, &script, &error)) {
    QuietLink link;
    for (const Command& c : script.commands) Resolved(c, link);
  }
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    Command c;
    std::string why;
    ParseLine(text.substr(at, end - at), &c, &why);
    at = end + 1;
  }
  return 0;
}
