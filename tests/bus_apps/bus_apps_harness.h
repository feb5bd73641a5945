// Runs the bus side as the process starts it (SBUS mutex, link layer, word
// driver, frame defaults, "SBUS Apps Task") against the free-running vehicle
// micro, in a child process of its own for each scenario, with a private
// HMI_ROOT and its standard output captured in a file. A stand-in logic task
// owns "HMI Logic Task Q" and records the frames routed to it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vehicle/vehicle_micro.h"

namespace bus_apps_test {

inline constexpr int kWaitMs = 30000;

struct Options {
    std::uint32_t mem_test_result = 0x55555555;  // the boot memory test's word
    bool logic_queue = true;                    // the stand-in logic queue exists from the start
    bool silent_vehicle = false;                // the vehicle micro takes no part in transfers at first
    // Run in the child before the bus side starts, with the private root.
    std::function<void(const std::filesystem::path& root)> prepare;
};

class Scenario {
public:
    explicit Scenario(std::filesystem::path root, std::filesystem::path out);

    vehicle::Micro& vm;
    const std::filesystem::path root;

    void check(bool ok, const std::string& what);
    const std::vector<std::string>& failures() const { return failures_; }

    // Lines printed so far, each with "t=<tick> : " turned into "t=N : ".
    std::vector<std::string> lines() const;
    std::size_t count_lines(const std::string& line) const;
    // Waits until line (normalised as above) has been printed at least count times.
    bool wait_line(const std::string& line, int timeout_ms = kWaitMs, std::size_t count = 1) const;

    // A frame with this id sent by the display at index from or later.
    std::optional<vehicle::WireFrame> wait_frame(std::uint16_t id, std::size_t from = 0, int timeout_ms = kWaitMs) const;
    // Sends a request and waits for the reply; asks again (up to tries times)
    // when no reply comes within each wait, as a far end would.
    std::optional<vehicle::WireFrame> request(std::uint16_t id, std::vector<std::uint8_t> bytes, std::uint16_t reply_id,
                                              int tries = 3, int wait_ms = 8000);
    // Waits until the link has been opened and acknowledged (a link-open frame
    // answered 0x5A at index from or later) and the display has taken that
    // acknowledgement, so that its link layer takes frames.
    bool wait_link_open(std::size_t from = 0, int timeout_ms = kWaitMs) const;

    // Frame ids routed to the stand-in logic queue so far.
    std::vector<std::uint16_t> logic_frames() const;
    // Creates the logic queue now (with Options::logic_queue false).
    void create_logic_queue();

private:
    std::filesystem::path out_;
    std::vector<std::string> failures_;
};

// Runs body in a child process and reports its failures (and, on failure, the
// child's standard output) as test failures of the calling test.
void run(const Options& options, const std::function<void(Scenario&)>& body);

std::string hex(const std::vector<std::uint8_t>& bytes);

}  // namespace bus_apps_test
