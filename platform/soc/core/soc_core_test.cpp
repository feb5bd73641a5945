#include <gtest/gtest.h>
#include "soc/core/regbus.h"
TEST(SocCore, Builds) { SUCCEED(); }
