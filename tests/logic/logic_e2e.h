// The hmi process of the logic task's end-to-end tests.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "hmi_process.h"

namespace hmi_logic_e2e {

// One hmi process in a folder of its own (target root, trace, logs), with the
// part-number files of images 1 and 3 and a control socket.
class Hmi : public hmi_e2e::HmiProcess {
 public:
  Hmi(const std::string& scenario, std::vector<std::string> env) : HmiProcess("/tmp/hmi_e2e_XXXXXX") {
    mkdir((dir() + "/root/part_number").c_str(), 0700);
    std::ofstream(dir() + "/root/part_number/ifs1_part_number.txt") << "sw_part_number=ABCDEFGHIJKLMNOPQRST";
    std::ofstream(dir() + "/root/part_number/ifs3_part_number.txt") << "sw_part_number=IMAGE3,rom_part_number=R3";
    socket_ = dir() + "/vehicle.sock";
    env.push_back("HMI_VEHICLE_SOCKET=" + socket_);
    Start(HMI_BINARY, scenario, std::move(env));
  }
  std::vector<std::string> Calls() const { return CallLog(); }
  // One command through the control socket's client.
  std::string Ask(const std::string& command) const { return hmi_e2e::AskVehicle(HMI_VEHICLE_CTL, socket_, command); }

 private:
  std::string socket_;
};

}  // namespace hmi_logic_e2e
