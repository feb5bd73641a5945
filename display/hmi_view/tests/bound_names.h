// For the screen units' tests that their list of bound names (the unit's
// ".names" file, which the design inventory checks against the design) is
// exactly what the unit looks up.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "view_test_port.h"

// Keeps every name looked up.
class NamePort : public ViewTestPort {
 public:
  int32_t lookupIndex(int32_t connection, const wchar_t* name) override {
    looked.insert(std::string(name, name + std::wcslen(name)));
    return ViewTestPort::lookupIndex(connection, name);
  }
  std::set<std::string> looked;
};

// The names of display/hmi_view/screens/<unit>/<unit>.names: the first word of
// each line, comments and the "unit" line left out. Empty, with a failure,
// when the file cannot be read.
inline std::set<std::string> ListedNames(const std::string& unit) {
  std::set<std::string> listed;
  const char* source = std::getenv("HMI_SOURCE_DIR");
  if (source == nullptr) {
    ADD_FAILURE() << "HMI_SOURCE_DIR is not set";
    return listed;
  }
  std::ifstream list(std::string(source) + "/display/hmi_view/screens/" + unit + "/" + unit + ".names");
  if (!list.good()) {
    ADD_FAILURE() << "no " << unit << ".names";
    return listed;
  }
  for (std::string line; std::getline(list, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string name;
    if (words >> name && name != "unit") listed.insert(name);
  }
  return listed;
}

// Every bound name is listed and every listed name bound; names in aside (what
// other units bind by themselves) count as neither.
inline void ExpectBoundExactly(const std::set<std::string>& bound, const std::set<std::string>& listed,
                               const std::string& unit, const std::set<std::string>& aside = {}) {
  std::string unlisted, unbound;
  for (const std::string& n : bound)
    if (listed.count(n) == 0 && aside.count(n) == 0) unlisted += " " + n;
  for (const std::string& n : listed)
    if (bound.count(n) == 0 && aside.count(n) == 0) unbound += " " + n;
  EXPECT_EQ(unlisted, "") << "bound, not in " << unit << ".names";
  EXPECT_EQ(unbound, "") << "in " << unit << ".names, not bound";
}
