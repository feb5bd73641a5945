/*
 * Maps a target path to a host path by text alone: symbolic links are not followed and the file
 * need not exist. The optional report does not alter the result. Both environment variables are
 * read anew during each look-up, so nothing is cached.
 */
#include "files/target_path.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

std::string resolve(const char* target_path);

// Only the exact value 1 switches it on; 10 or true does not.
bool diagnostics() {
  const char* diag = std::getenv("HMI_HOST_DIAG");
  return diag != nullptr && diag[0] == '1' && diag[1] == '\0';
}

}  // namespace

std::string hmi_target_path(const char* target_path) {
  if (target_path == nullptr) return std::string();
  std::string host = resolve(target_path);
  if (diagnostics()) {
    struct stat st {};
    std::fprintf(stderr, "host: look-up %s -> %s (%s)\n", target_path, host.c_str(),
                 stat(host.c_str(), &st) == 0 ? "found" : "not found");
  }
  return host;
}

namespace {

std::string resolve(const char* target_path) {
  const std::string_view path(target_path);
  const char* root = std::getenv("HMI_ROOT");
  if (path.empty() || path.front() != '/' || root == nullptr || root[0] == '\0') return std::string(path);

  std::vector<std::string_view> parts;
  size_t pos = 0;
  while (pos < path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(pos, end - pos);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    pos = end + 1;
  }

  // Root /x/ with target /a//./b gives /x/a/b; a root of / keeps its slash, and the loop's check
  // avoids doubling it.
  std::string out(root);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  for (std::string_view part : parts) {
    if (out.empty() || out.back() != '/') out += '/';
    out += part;
  }
  // Target / leaves no parts, so root /x gives /x/.
  if (parts.empty() && out.back() != '/') out += '/';
  return out;
}

}  // namespace
