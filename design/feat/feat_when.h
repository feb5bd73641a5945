// The record the feature design's chain of when-functions keeps, for its tests.
#pragma once

#include <string>
#include <vector>

// One line per call: "first", "first done", "second <value of chain_b>".
extern std::vector<std::string> feat_when_log;
