// hmi_vehicle_ctl SOCKET [COMMAND ...]
//
// Sends one command (the arguments joined by blanks), or every line of standard
// input when no command is given, to the vehicle micro of a running hmi through
// its control socket (HMI_VEHICLE_SOCKET), and prints each reply. Exits with 0
// when every reply is "ok ...", 1 when one is not, 2 when the socket cannot be
// reached. A relative snapshot file is taken from the client's folder.
#include <limits.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

bool ReadLine(int fd, std::string* line) {
  line->clear();
  char c;
  for (;;) {
    const ssize_t n = read(fd, &c, 1);
    if (n <= 0) return false;
    if (c == '\n') return true;
    *line += c;
  }
}

// "snapshot FILE" with a relative FILE: the file in this folder, not in hmi's.
std::string WithAbsoluteSnapshot(const std::string& command) {
  const std::string verb = "snapshot ";
  if (command.rfind(verb, 0) != 0) return command;
  const std::size_t at = command.find_first_not_of(' ', verb.size());
  char cwd[PATH_MAX];
  if (at == std::string::npos || command[at] == '/' || getcwd(cwd, sizeof cwd) == nullptr) return command;
  return command.substr(0, at) + cwd + "/" + command.substr(at);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SOCKET [COMMAND ...]\n", argv[0]);
    return 2;
  }
  sockaddr_un addr{};
  if (std::strlen(argv[1]) >= sizeof addr.sun_path) {
    std::fprintf(stderr, "socket path too long\n");
    return 2;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, argv[1]);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    std::fprintf(stderr, "cannot connect to %s: %s\n", argv[1], std::strerror(errno));
    return 2;
  }
  auto ask = [fd](const std::string& command) {
    const std::string line = WithAbsoluteSnapshot(command) + "\n";
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
    std::string reply;
    if (!ReadLine(fd, &reply)) return false;
    std::printf("%s\n", reply.c_str());
    return reply.rfind("ok", 0) == 0;
  };
  bool all_ok = true;
  if (argc > 2) {
    std::string command = argv[2];
    for (int i = 3; i < argc; ++i) command += std::string(" ") + argv[i];
    all_ok = ask(command);
  } else {
    std::string line;
    while (std::getline(std::cin, line))
      if (!line.empty() && line[0] != '#') all_ok = ask(line) && all_ok;
  }
  close(fd);
  return all_ok ? 0 : 1;
}
