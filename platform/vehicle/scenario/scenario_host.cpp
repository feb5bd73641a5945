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
#include "control_listing.h"
#include "kernel/physmem/physmem.h"
#include "osal/osal.h"
#include "scenario.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"
#include "vehicle/vehicle_micro.h"

namespace vehicle::scenario {
namespace {

// Connects the vehicle micro of the running process to scenario scripts and to a Unix control
// socket. An adapter turns the micro's frame logs into the frames that players and listings read,
// and passes their sends on to the micro. Startup parses the script and opens the socket first,
// then runs each on a detached thread; socket clients get one thread each, where a request line is
// answered directly or run through a player. Scripts and clients share one link and one set of
// repeating senders, but each side has its own player and so its own cursor and counts.
class MicroAdapter : public Link {
  static std::vector<DisplayFrame> Frames(const std::vector<WireFrame>& log, bool from_display) {
    std::vector<DisplayFrame> out;
    out.reserve(log.size());
    for (const WireFrame& w : log) {
      DisplayFrame f;
      f.id = w.id;
      f.link_open = w.is_link_open();
      // A frame without an id is shown with its whole bytes; one with an id gives only its
      // payload, which is what the decoder takes along with the id.
      f.payload = w.id == kNoFrameId ? w.bytes : w.payload();
      f.words = w.words;
      f.tick = w.tick;
      f.acknowledged = w.delivered;
      out.push_back(std::move(f));
    }
    return out;
  }

 public:
  void Send(std::uint16_t id, const std::vector<std::uint8_t>& bytes) override {
    Micro::instance().send(id, std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  }
  std::vector<DisplayFrame> Received(std::uint64_t* first) override {
    return Frames(Micro::instance().received(first), true);
  }
  std::vector<DisplayFrame> SentFrames(std::uint64_t* first) override {
    return Frames(Micro::instance().sent(first), false);
  }
  bool WaitForMore(std::uint64_t total, int timeout_ms) override {
    return Micro::instance().wait_received(total, timeout_ms);
  }
  std::uint64_t Dropped() override { return Micro::instance().received_dropped(); }
};

// The scenario's thread and the socket's connection threads print through here at once, so the
// lock keeps lines whole. The flush makes each line appear at once even when standard output is a
// pipe.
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

constexpr std::size_t kMaxClients = 16;

// Whether a process accepts connections on the socket at path.
bool Answers(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const bool answers = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return answers;
}

// A stream socket may take only part of the text, so this goes on from where the last send
// stopped. MSG_NOSIGNAL makes a client that has left show up as a failed send; without it SIGPIPE
// would by default end the whole process.
bool SendAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Streams every frame on the bus from now on until the client leaves or stop
// is set.
void Monitor(Link& link, int client, bool all, const std::atomic<bool>* stop) {
  // Positions by frame number: they hold after the bounded logs have let
  // their oldest frames go.
  std::uint64_t rx = link.NextReceived();
  std::uint64_t tx = link.NextSent();
  if (!SendAll(client, std::string("| monitoring the bus") + (all ? ", link control included" : "") + "\n")) return;
  while (!*stop) {
    // The 50 ms poll also paces the loop while the client is quiet. What the client sends is read
    // and thrown away; the read matters because a result of 0 tells that it has left.
    pollfd p{client, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buf[256];
      if (read(client, buf, sizeof buf) <= 0) return;  // the client left
    }
    std::uint64_t in_first = 0, out_first = 0;
    const std::vector<DisplayFrame> in = link.Received(&in_first);
    const std::vector<DisplayFrame> out = link.SentFrames(&out_first);
    std::string lines;
    // A log whose first frame is newer than the next one wanted has let the ones between go. With
    // rx 10 and in_first 14, 4 frames were missed and showing starts at index 0; with rx 20 and
    // in_first 14, none were missed and it starts at index 6.
    const std::uint64_t missed = (rx < in_first ? in_first - rx : 0) + (tx < out_first ? out_first - tx : 0);
    if (missed > 0)
      lines += "| " + std::to_string(missed) + " frame" + (missed == 1 ? "" : "s") +
               " left the log before they were shown (HMI_VEHICLE_LOG_FRAMES)\n";
    std::size_t i = rx > in_first ? rx - in_first : 0;
    std::size_t o = tx > out_first ? tx - out_first : 0;
    // Both logs in the order of their ticks.
    while (i < in.size() || o < out.size()) {
      // Merges two logs that are each already in order. On equal ticks the display's frame comes
      // first, and once one log is used up the other supplies the rest.
      const bool take_in = o >= out.size() || (i < in.size() && in[i].tick <= out[o].tick);
      const DisplayFrame& f = take_in ? in[i++] : out[o++];
      if (all || !IsLinkControl(f)) lines += "| " + FrameLine(f, take_in) + "\n";
    }
    // Counts the frames skipped as link control too, so the next pass starts at the first frame
    // not yet looked at.
    rx = in_first + in.size();
    tx = out_first + out.size();
    if (!lines.empty() && !SendAll(client, lines)) return;
  }
}

}  // namespace

std::unique_ptr<Link> MicroLink() { return std::make_unique<MicroAdapter>(); }

ControlSocket::ControlSocket(Player& player, Link& link) : player_(player), link_(link) {}

bool ControlSocket::Open(const std::string& path, std::string* error) {
  sockaddr_un addr{};
  // The >= leaves room for the terminating zero: where sun_path has 108 bytes, as on Linux, the
  // longest path taken is 107 characters.
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    *error = "socket path empty or too long";
    return false;
  }
  struct stat st {};
  // lstat does not follow a symbolic link, so a link at the path counts as "no socket" and is
  // refused, whatever it points to.
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      *error = "not replacing " + path + ": it is no socket";
      return false;
    }
    if (Answers(path)) {
      *error = path + " is in use: another process answers on it";
      return false;
    }
    // The socket file of a process that has ended stays on disk, and bind would fail with "address
    // in use" while it is there.
    unlink(path.c_str());
  }
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  // bind creates the file with the permissions the umask leaves: 0777 without 0177 is 0600, so
  // only the owner can connect. The umask belongs to the whole process, so the old one is put back
  // right after.
  const mode_t old = umask(0177);
  const int bound = bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  umask(old);
  if (bound != 0 || listen(fd_, 4) != 0) {
    *error = std::string("bind/listen: ") + std::strerror(errno);
    // The reason is built from errno before this close, which could change it.
    close(fd_);
    fd_ = -1;
    return false;
  }
  // Set only on success, so Close removes just a file that this object made.
  path_ = path;
  return true;
}

// Can be called again without effect, since fd_ is -1 after the first time.
void ControlSocket::Close() {
  if (fd_ >= 0) {
    close(fd_);
    unlink(path_.c_str());
    fd_ = -1;
  }
}

std::string ControlSocket::Status() {
  const Micro& m = Micro::instance();
  std::ostringstream out;
  out << "ok vram_bytes=" << physmem::bytes_in_use() << " vram_blocks=" << physmem::blocks_in_use()
      << " faults=" << soc::faults().size() << " retraces=" << soc::display::retraces()
      << " lists=" << soc::display::lists_completed() << " micro_queued=" << m.queued()
      << " micro_dropped=" << m.dropped() << " os_queued=" << os_host_queued_total()
      << " os_refused=" << os_host_queue_refusals() << " received=" << link_.NextReceived()
      << " sent=" << link_.NextSent();
  return out.str();
}

std::string ControlSocket::Handle(const std::string& line) {
  std::string text = line;
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (text == "frames") return ListFrames();
  if (text == "status") return Status();
  if (text.rfind("signals ", 0) == 0) return ListSignals(text.substr(8));
  // Must come before the plain "received" case, whose prefix test would match these lines too and
  // take an option for a frame name.
  if (text.rfind("received", 0) == 0 && text.find(" --") != std::string::npos)
    return ListReceived(link_.Received(), text.substr(8));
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
      // With a frame name given, frames of other ids are left out before anything is decoded.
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
  // The result is not needed, as the reply already starts with "ok" or "fail". A wait holds up
  // only this client, because each connection has its own thread.
  player_.RunCommand(c, &reply);
  return reply;
}

void ControlSocket::Serve(const std::atomic<bool>* stop) {
  struct Connection {
    std::thread thread;
    // Shared between the list and the thread, so the flag stays in place when the vector moves its
    // entries as it grows or erases.
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Connection> connections;
  while (fd_ >= 0 && !*stop) {
    // Ended connections are joined as they end, so a long run of clients
    // leaves nothing behind.
    for (auto it = connections.begin(); it != connections.end();) {
      if (*it->done) {
        it->thread.join();
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
    pollfd p{fd_, POLLIN, 0};
    // The 100 ms limit lets the loop notice stop, and join ended connections, even when no client
    // comes.
    if (poll(&p, 1, 100) <= 0) continue;
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // An ended connection still counts until the top of the loop has joined it.
    if (connections.size() >= kMaxClients) {
      SendAll(client, "fail too many clients at once\n");
      close(client);
      continue;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    connections.push_back({std::thread([this, client, stop, done] {
                             Converse(client, stop);
                             *done = true;
                           }),
                           done});
  }
  // The threads use this object and the stop flag, so Serve must not return before they have
  // ended. Each looks at stop about every 100 ms, but first finishes the command it is running.
  for (Connection& c : connections) c.thread.join();
}

void ControlSocket::Converse(int client, const std::atomic<bool>* stop) {
  // Holds what has arrived but is not yet a whole line. A read of "mark\nsta" runs mark and keeps
  // "sta" until the rest comes.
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
    while (open && (nl = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      if (line == "monitor" || line == "monitor --all") {
        // Returns only when the client is gone or stop is set, so the connection ends here and
        // lines still pending are dropped.
        Monitor(link_, client, line != "monitor", stop);
        open = false;
        break;
      }
      open = SendAll(client, Handle(line) + "\n");
    }
    // Whole lines have been taken out by now, so on a connection that goes on this measures one
    // unfinished line and bounds the memory a client can take up.
    if (pending.size() > 4096) {
      SendAll(client, "fail line too long\n");
      open = false;
    }
  }
  close(client);
}

namespace {

// The path of the process's control socket, once open (set before the
// scenario starts).
const std::string* g_socket_path = nullptr;

// _Exit runs no destructors or exit handlers, which could pull shared objects away from threads
// still running. It need not flush the streams either, so that is done here first.
[[noreturn]] void EndProcess(int status) {
  if (g_socket_path != nullptr) unlink(g_socket_path->c_str());  // no socket file left behind
  std::fflush(nullptr);
  std::_Exit(status);
}

[[noreturn]] void Refuse(const std::string& why) {
  std::fprintf(stderr, "hmi: %s\n", why.c_str());
  Print("scenario: " + why);
  EndProcess(2);
}

// The link and the senders beside the scripts, shared by the scenario and the
// control socket (so that "set" starts from what either sent, and "stop" ends
// both's senders). Never destroyed: their threads run until the process ends.
Link& SharedLink() {
  static Link* link = MicroLink().release();
  return *link;
}

std::shared_ptr<Traffic> SharedTraffic() {
  // The pointer is never deleted, so its reference keeps the senders alive whichever players come
  // and go.
  static auto* traffic = new std::shared_ptr<Traffic>(std::make_shared<Traffic>(SharedLink()));
  return *traffic;
}

}  // namespace

void StartFromEnvironment() {
  const char* scenario = std::getenv("HMI_VEHICLE_SCENARIO");
  const char* socket_path = std::getenv("HMI_VEHICLE_SOCKET");
  StartBench(Print);
  const char* exit_after = std::getenv("HMI_VEHICLE_EXIT_AFTER_SCENARIO");
  const bool exit_when_done = exit_after != nullptr && std::string(exit_after) == "1";
  // Everything that can refuse to start is checked before any thread runs.
  const bool play = scenario != nullptr && *scenario != '\0';
  Script script;
  if (play) {
    std::ifstream in(scenario, std::ios::binary);
    if (!in) Refuse(std::string("cannot read the scenario ") + scenario + ": " + std::strerror(errno));
    std::stringstream text;
    // An empty file sets only the fail state of text, not the bad state of in, so it goes on to
    // Parse as an empty script.
    text << in.rdbuf();
    if (in.bad()) Refuse(std::string("cannot read the scenario ") + scenario + ": " + std::strerror(errno));
    std::string error;
    if (!Parse(text.str(), &script, &error)) Refuse(std::string("scenario ") + scenario + ": " + error);
  }
  if (socket_path != nullptr && *socket_path != '\0') {
    static Player* player = new Player(SharedLink(), Print, SharedTraffic());
    static ControlSocket* control = new ControlSocket(*player, SharedLink());
    std::string error;
    // Opened on the calling thread, so a refusal ends the process before the scenario starts, and
    // clients can already connect when this function returns.
    if (!control->Open(socket_path, &error)) Refuse("control socket: " + error);
    // Set only after Open has succeeded: EndProcess unlinks this path, and after an "in use"
    // refusal that would remove the other process's socket.
    g_socket_path = new std::string(socket_path);
    std::thread([] {
      // Stays false, so the socket is served until the process ends and EndProcess, not Close,
      // removes its file.
      static const std::atomic<bool> never{false};
      control->Serve(&never);
    }).detach();
  }
  if (play) {
    std::thread([file = std::string(scenario), script = std::move(script), exit_when_done] {
      WaitForMicro();
      // A player apart from the socket's, so a client's wait or mark does not move the script's
      // cursor and its failures do not change the exit status.
      static Player player(SharedLink(), Print, SharedTraffic());
      Print("scenario: playing " + file);
      const bool ok = player.Run(script);
      // Without this setting the process runs on after the script, and so do the senders it
      // started.
      if (exit_when_done) EndProcess(ok ? 0 : 1);
    }).detach();
  }
}

}  // namespace vehicle::scenario
