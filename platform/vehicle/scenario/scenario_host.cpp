// The scenario player and the control socket over the vehicle micro of the hmi
// process.
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "bench_commands.h"
#include "scenario.h"
#include "vehicle/vehicle_micro.h"

namespace vehicle::scenario {
namespace {

class MicroAdapter : public Link {
 public:
  void Send(std::uint16_t id, const std::vector<std::uint8_t>& bytes) override {
    Micro::instance().send(id, std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  }
  std::vector<DisplayFrame> Received() override {
    std::vector<DisplayFrame> out;
    std::uint64_t first = 0;
    for (const WireFrame& w : Micro::instance().received(&first)) {
      DisplayFrame f;
      f.id = w.id;
      f.link_open = w.is_link_open();
      f.payload = w.id == kNoFrameId ? w.bytes : w.payload();
      f.words = w.words;
      out.push_back(std::move(f));
    }
    first_ = first;
    return out;
  }
  bool WaitForMore(std::size_t count, int timeout_ms) override {
    return Micro::instance().wait_received(first_ + count, timeout_ms);
  }
  std::uint64_t First() override { return first_; }
  std::uint64_t Dropped() override { return Micro::instance().received_dropped(); }

 private:
  std::atomic<std::uint64_t> first_{0};
};

void Print(const std::string& line) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The micro takes part in the link only while it runs: wait for that (the
// process's platform start runs it).
void WaitForMicro() {
  while (!Micro::instance().running()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

std::unique_ptr<Link> MicroLink() { return std::make_unique<MicroAdapter>(); }

ControlSocket::ControlSocket(Player& player, Link& link) : player_(player), link_(link) {}

bool ControlSocket::Open(const std::string& path, std::string* error) {
  sockaddr_un addr{};
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    *error = "socket path empty or too long";
    return false;
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      *error = "not replacing " + path + ": it is no socket";
      return false;
    }
    unlink(path.c_str());
  }
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const mode_t old = umask(0177);
  const int bound = bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  umask(old);
  if (bound != 0 || listen(fd_, 4) != 0) {
    *error = std::string("bind/listen: ") + std::strerror(errno);
    close(fd_);
    fd_ = -1;
    return false;
  }
  path_ = path;
  return true;
}

void ControlSocket::Close() {
  if (fd_ >= 0) {
    close(fd_);
    unlink(path_.c_str());
    fd_ = -1;
  }
}

std::string ControlSocket::Handle(const std::string& line) {
  std::string text = line;
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (text.rfind("received", 0) == 0) {
    std::istringstream in(text.substr(8));
    std::string name;
    in >> name;
    const sil_codec::FrameInfo* only = name.empty() ? nullptr : sil_codec::find_frame(name);
    if (!name.empty() && only == nullptr) return "fail unknown frame " + name;
    std::string reply = "ok";
    const std::vector<DisplayFrame> frames = link_.Received();
    if (const std::uint64_t dropped = link_.Dropped()) reply += " (" + std::to_string(dropped) + " dropped)";
    for (const DisplayFrame& f : frames) {
      if (only != nullptr && f.id != only->id) continue;
      if (f.id == 0xFFFF) {
        reply += f.link_open ? " | link_open" : " | link_control";
        continue;
      }
      const sil_codec::Decoded d = sil_codec::decode(f.id, f.payload);
      reply += " | " + (d.ok() ? d.describe() : "0x" + std::to_string(f.id) + " " + d.error);
    }
    return reply;
  }
  Command c;
  std::string error;
  if (!ParseLine(text, &c, &error)) return "fail " + error;
  std::string reply;
  player_.RunCommand(c, &reply);
  return reply;
}

void ControlSocket::Serve(const std::atomic<bool>* stop) {
  while (fd_ >= 0 && !*stop) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::string pending;
    char buf[1024];
    bool open = true;
    while (open && !*stop) {
      pollfd c{client, POLLIN, 0};
      if (poll(&c, 1, 100) <= 0) continue;
      const ssize_t n = read(client, buf, sizeof buf);
      if (n <= 0) break;
      pending.append(buf, static_cast<std::size_t>(n));
      std::size_t nl;
      while ((nl = pending.find('\n')) != std::string::npos) {
        const std::string reply = Handle(pending.substr(0, nl)) + "\n";
        pending.erase(0, nl + 1);
        if (write(client, reply.data(), reply.size()) < 0) open = false;
      }
      if (pending.size() > 4096) {
        const char* too_long = "fail line too long\n";
        if (write(client, too_long, std::strlen(too_long)) < 0) open = false;
        open = false;
      }
    }
    close(client);
  }
}

void StartFromEnvironment() {
  const char* scenario = std::getenv("HMI_VEHICLE_SCENARIO");
  const char* socket_path = std::getenv("HMI_VEHICLE_SOCKET");
  StartBench(Print);
  if (scenario != nullptr && *scenario != '\0') {
    std::string file = scenario;
    std::thread([file] {
      std::ifstream in(file, std::ios::binary);
      if (!in) {
        Print("scenario: cannot read " + file);
        return;
      }
      std::stringstream text;
      text << in.rdbuf();
      Script script;
      std::string error;
      if (!Parse(text.str(), &script, &error)) {
        Print("scenario: " + file + ": " + error);
        return;
      }
      WaitForMicro();
      static std::unique_ptr<Link> link = MicroLink();
      static Player player(*link, Print);
      Print("scenario: playing " + file);
      player.Run(script);
    }).detach();
  }
  if (socket_path != nullptr && *socket_path != '\0') {
    std::string path = socket_path;
    std::thread([path] {
      static std::unique_ptr<Link> link = MicroLink();
      static Player player(*link, Print);
      static ControlSocket control(player, *link);
      std::string error;
      if (!control.Open(path, &error)) {
        Print("scenario: control socket: " + error);
        return;
      }
      static const std::atomic<bool> never{false};
      control.Serve(&never);
    }).detach();
  }
}

}  // namespace vehicle::scenario
