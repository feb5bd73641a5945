/*
 * Checks where hmi_target_path places a target path on the host, and what it prints about a
 * look-up. The root and the diagnostics switch come from environment variables shared by the whole
 * process, so both tests unset theirs before they end.
 */
#include "files/target_path.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Case {
  const char* root;  // null: HMI_ROOT unset
  const char* in;
  const char* out;
};

TEST(TargetPath, AbsolutePathsGoUnderTheRootAndNeverAboveIt) {
  const Case cases[] = {
      {nullptr, "/part_number/ifs1_part_number.txt", "/part_number/ifs1_part_number.txt"},
      {"", "/dev/fs0", "/dev/fs0"},
      {"/tmp/r", "/dev/fs0", "/tmp/r/dev/fs0"},
      {"/tmp/r/", "/fonts/LinkedFont.ltt", "/tmp/r/fonts/LinkedFont.ltt"},
      {"rel/root", "/eol_graphics/red.png", "rel/root/eol_graphics/red.png"},
      {"/tmp/r", "//part_number/./x.txt", "/tmp/r/part_number/x.txt"},
      {"/tmp/r", "/part_number/../../../etc/passwd", "/tmp/r/etc/passwd"},
      {"/tmp/r", "/..", "/tmp/r/"},
      {"/tmp/r", "images/a.png", "images/a.png"},
      {"/tmp/r", "./skins/variant.txt", "./skins/variant.txt"},
      {"/tmp/r", "", ""},
  };
  for (const Case& c : cases) {
    // Set or unset afresh for each row, since a value left by the row before would decide this
    // row's result.
    if (c.root) setenv("HMI_ROOT", c.root, 1); else unsetenv("HMI_ROOT");
    EXPECT_EQ(hmi_target_path(c.in), c.out) << (c.root ? c.root : "(unset)") << " " << c.in;
  }
  unsetenv("HMI_ROOT");
  EXPECT_EQ(hmi_target_path(nullptr), "");
}

TEST(TargetPath, HostDiagnosticsPrintEachLookUpAndWhetherItWasFound) {
  // With "/" as the root the joined path equals the input, so the look-ups reach the host's real
  // /tmp.
  setenv("HMI_ROOT", "/", 1);
  setenv("HMI_HOST_DIAG", "1", 1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(hmi_target_path("/tmp"), "/tmp");
  EXPECT_EQ(hmi_target_path("/no/such/file"), "/no/such/file");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "host: look-up /tmp -> /tmp (found)\n"
            "host: look-up /no/such/file -> /no/such/file (not found)\n");
  // HMI_ROOT stays set, so the silence checked below comes from this switch alone.
  unsetenv("HMI_HOST_DIAG");
  ::testing::internal::CaptureStderr();
  hmi_target_path("/tmp");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  unsetenv("HMI_ROOT");
}

}  // namespace
