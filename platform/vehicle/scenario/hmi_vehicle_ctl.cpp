// hmi_vehicle_ctl [--wait SECONDS] SOCKET [COMMAND ...]
//
// Sends one command (the arguments joined by blanks), or every line of standard
// input when no command is given, to the vehicle micro of a running hmi through
// its control socket (HMI_VEHICLE_SOCKET), and prints each reply. Exits with 0
// when every reply is "ok ...", 1 when one is not, 2 when the socket cannot be
// reached (or the arguments are wrong). A relative snapshot file is taken from
// the client's folder.
#include <limits.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

const char kUsage[] =
    "usage: hmi_vehicle_ctl [--wait SECONDS] SOCKET [COMMAND ...]\n"
    "       hmi_vehicle_ctl [--wait SECONDS] SOCKET < COMMAND-FILE\n"
    "\n"
    "Drives the simulated vehicle micro of a running hmi through its control socket\n"
    "(the path hmi was given in HMI_VEHICLE_SOCKET). With a command on the command\n"
    "line it sends that one; without, it sends every line of standard input (blank\n"
    "lines and lines starting with # are skipped), so a scenario file without repeat\n"
    "blocks can be piped in. Each reply is printed; listings come one item a line.\n"
    "\n"
    "  --wait SECONDS   wait up to SECONDS for the socket to answer (hmi may still be\n"
    "                   building or starting)\n"
    "  -h, --help       this text\n"
    "\n"
    "Commands:\n"
    "  send FRAME [signal=value ...]       send a frame, the other signals 0\n"
    "  set FRAME [signal=value ...]        send a frame, the other signals as last sent\n"
    "  send_raw ID [byte ...]              send a frame by id with its bytes (hex)\n"
    "  every MS send|set FRAME ...         send that frame every MS ms from now on\n"
    "  ramp FRAME signal FROM TO MS        step a signal from FROM to TO over MS ms\n"
    "  stop                                end every \"every\" and \"ramp\"\n"
    "  wait [new] FRAME [signal=value ...] [within MS]\n"
    "                                      wait for a frame the display sent (from the\n"
    "                                      cursor; with new, only one that comes later)\n"
    "  expect [new] FRAME [...] [within MS]   the same, counted as an expectation\n"
    "  expect_none FRAME [...] for MS      no such frame comes within MS\n"
    "  wait link_open | wait words W ...   the link-open frame, exact wire words\n"
    "  mark                                move the cursor past the newest frame\n"
    "  sleep MS | print TEXT\n"
    "  received [FRAME]                    the display's frames the log keeps (the\n"
    "                                      newest HMI_VEHICLE_LOG_FRAMES), on one line\n"
    "  received [--all] --last N [FRAME]   the newest N, one a line\n"
    "  monitor [--all]                     every frame on the bus, both ways, as it\n"
    "                                      comes (link control too with --all)\n"
    "  frames                              the frames of the catalogue\n"
    "  signals FRAME                       the signals of a frame\n"
    "  status                              video memory in use, device faults, retraces,\n"
    "                                      drawing lists, queued, refused and given-up\n"
    "                                      frames and messages, frames logged (one line)\n"
    "Bench commands (bench_commands.h in the source tells more):\n"
    "  nak N [ANSWER]                      answer the display's next N frames with ANSWER\n"
    "  silent on|off                       the vehicle micro takes no part in transfers\n"
    "  hold_tip TICKS [N]                  hold TIP after each of the next N transfers\n"
    "  bad_checksum N | odd_length N | oversized_length WORD N\n"
    "                                      spoil the vehicle micro's next N frames\n"
    "  stall AFTER_WORDS TICKS [N]         stop clocking in the next N transfers\n"
    "  snapshot FILE                       the next picture of display 0 as PNG (a\n"
    "                                      relative FILE is in this folder)\n"
    "  clear                               empty the vehicle micro's frame logs\n"
    "Values are decimal, 0x-hex or negative; texts are \"text\" or u\"text\" (quote\n"
    "them for the shell: 'strNavStreetNameText=\"Main St\"').\n"
    "\n"
    "Exit status: 0 every reply ok, 1 a reply failed, 2 no socket or bad arguments.\n";

// Returns the exit status for bad arguments, so main can return the call itself.
int Usage(const std::string& why) {
  std::fprintf(stderr, "hmi_vehicle_ctl: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// Reads up to a line end, which is dropped. Taking one byte at a time means nothing beyond the
// line is consumed, so no buffer has to live between calls.
bool ReadLine(int fd, std::string* line) {
  line->clear();
  char c;
  for (;;) {
    const ssize_t n = read(fd, &c, 1);
    // At the end of the stream a last line without a line end still counts; false means nothing
    // was left.
    if (n <= 0) return !line->empty();
    if (c == '\n') return true;
    *line += c;
  }
}

// Returns a connected socket the caller must close, or -1 with errno telling why. It tries again
// until the deadline, whatever the reason connect failed.
int Connect(const char* path, double wait_seconds) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The copy has no bound of its own; main has already refused a path that does not fit with its
  // closing zero.
  std::strcpy(addr.sun_path, path);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait_seconds);
  for (;;) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    // close may change errno, so the reason is kept and put back for main's message.
    const int why = errno;
    close(fd);
    // The deadline is looked at after a try, so a wait of 0 still makes one attempt.
    if (std::chrono::steady_clock::now() >= deadline) {
      errno = why;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// "snapshot FILE" with a relative FILE: the file in this folder, not in hmi's.
std::string WithAbsoluteSnapshot(const std::string& command) {
  const std::string verb = "snapshot ";
  if (command.rfind(verb, 0) != 0) return command;
  const std::size_t at = command.find_first_not_of(' ', verb.size());
  char cwd[PATH_MAX];
  // Without a file name, with an absolute path or when the folder cannot be read, the command goes
  // out unchanged.
  if (at == std::string::npos || command[at] == '/' || getcwd(cwd, sizeof cwd) == nullptr) return command;
  // In /tmp/run, "snapshot a.png" becomes "snapshot /tmp/run/a.png".
  return command.substr(0, at) + cwd + "/" + command.substr(at);
}

}  // namespace

int main(int argc, char** argv) {
  double wait_seconds = 0;
  int i = 1;
  // Options end at the first argument that does not start with a dash; a lone "-" is taken as the
  // socket path.
  for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--wait") {
      char* end = nullptr;
      if (i + 1 >= argc) return Usage("--wait needs a number of seconds");
      wait_seconds = std::strtod(argv[++i], &end);
      // Writing the test as !(x >= 0) also refuses "nan", which a plain x < 0 would let through;
      // "inf" fails the upper limit.
      if (*end != '\0' || end == argv[i] || !(wait_seconds >= 0) || wait_seconds > 86400)
        return Usage("--wait needs a number of seconds, not " + std::string(argv[i]));
    } else if (a == "--") {
      ++i;
      break;
    } else {
      return Usage("unknown option " + a);
    }
  }
  if (i >= argc) return Usage("the socket path is missing");
  std::signal(SIGPIPE, SIG_IGN);  // a closed connection is a failed write
  const char* path = argv[i++];
  // A length equal to the array is refused too, because the closing zero needs a place.
  if (std::strlen(path) >= sizeof(sockaddr_un{}.sun_path)) return Usage("socket path too long");
  const int fd = Connect(path, wait_seconds);
  if (fd < 0) {
    std::fprintf(stderr, "hmi_vehicle_ctl: cannot connect to %s: %s%s\n", path, std::strerror(errno),
                 wait_seconds > 0 ? "" : " (is hmi running with HMI_VEHICLE_SOCKET set? --wait SECONDS waits for it)");
    return 2;
  }
  // Set when the connection fails before a reply, which gives exit status 2 rather than the 1 of a
  // failed command.
  bool lost = false;
  // Sends one command and prints its reply (listing lines without their "| ").
  auto ask = [fd, &lost](const std::string& command) {
    const std::string line = WithAbsoluteSnapshot(command) + "\n";
    // A short write counts as a lost connection, since the rest of the line is not sent later.
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      lost = true;
      return false;
    }
    std::string reply;
    while (ReadLine(fd, &reply)) {
      // Lines with the "| " mark belong to a listing and are followed by more; the first line
      // without it is the status and ends the reply.
      if (reply.rfind("| ", 0) == 0) {
        std::printf("%s\n", reply.c_str() + 2);
        // Flushing each line lets a long listing such as monitor show up at once even when the
        // output is a pipe.
        std::fflush(stdout);
        continue;
      }
      std::printf("%s\n", reply.c_str());
      return reply.rfind("ok", 0) == 0;
    }
    // monitor may run until the connection closes, so an end without a status line is a success
    // for it and a loss for other commands.
    lost = command.rfind("monitor", 0) != 0;
    return !lost;
  };
  bool all_ok = true;
  if (i < argc) {
    // The shell has already removed its own quotes, so quotes around a text reach the command only
    // if they were protected.
    std::string command = argv[i];
    for (++i; i < argc; ++i) command += std::string(" ") + argv[i];
    all_ok = ask(command);
  } else {
    std::string line;
    while (!lost && std::getline(std::cin, line)) {
      // Counting \r as blank lets the empty lines of a file with CRLF line ends be skipped.
      const std::size_t start = line.find_first_not_of(" \t\r");
      if (start == std::string::npos || line[start] == '#') continue;
      // ask stands first, so that the commands after a failed one are still sent; the other order
      // would skip them.
      all_ok = ask(line) && all_ok;
    }
  }
  close(fd);
  if (lost) {
    std::fprintf(stderr, "hmi_vehicle_ctl: the connection to %s ended before a reply\n", path);
    return 2;
  }
  return all_ok ? 0 : 1;
}
