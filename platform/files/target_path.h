// Paths of the target's file system on the host.
//
// An absolute target path ("/part_number/...", "/fonts/...", "/dev/fs0",
// "/eol_graphics/...") is looked up under the directory named by the
// environment variable HMI_ROOT when that is set and not empty; without it the
// path is used as it stands, as on the target. A relative path always stays
// as it is (relative to the working directory).
//
// Under HMI_ROOT the path is resolved as the target would resolve it from its
// own root: "." is dropped and ".." never climbs above the root, so
// "/part_number/../../etc/x" is HMI_ROOT/etc/x.
//
// With HMI_HOST_DIAG=1 every look-up prints one line on standard error:
//   host: look-up /fonts/LinkedFont.ltt -> /x/root/fonts/LinkedFont.ltt (found)
// ("not found" when no such file is there).
#ifndef HMI_PLATFORM_FILES_TARGET_PATH_H
#define HMI_PLATFORM_FILES_TARGET_PATH_H

#include <string>

// The host path for a target path; "" for a null path.
std::string hmi_target_path(const char* target_path);

#endif
