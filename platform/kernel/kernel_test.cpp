#include <gtest/gtest.h>
#include "kernel/kernel.h"
TEST(Kernel, Builds) { SUCCEED(); }
