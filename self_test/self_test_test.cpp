// The ROM self-test against flash images in the boot-image layout, written to
// a device file under a private HMI_ROOT.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "flash_image.h"
#include "self_test.h"

namespace {

namespace fs = std::filesystem;
using flash_image::Defect;
using flash_image::Layout;

// Gives each test a fresh temporary directory as HMI_ROOT. No device file exists until a test
// writes one.
class SelfTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "hmi-selftest-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the path must be a writable string, and
        // root_ is taken from it afterwards.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        root_ = templ;
        setenv("HMI_ROOT", root_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("HMI_ROOT");
        std::error_code ec;
        // The error_code form does not throw on a file system error, so a failed clean-up does not
        // fail the test.
        fs::remove_all(root_, ec);
    }
    std::string device() const { return (root_ / "dev" / "fs0").string(); }
    void write(const Layout& layout) {
        std::string error;
        // A failed ASSERT returns from this helper only, and the calling test goes on.
        ASSERT_TRUE(flash_image::write_device(device(), layout, &error)) << error;
    }
    // Runs the five checks in this thread and returns the mask.
    std::uint32_t run() {
        // The callback is a plain function pointer, so the lambda cannot capture; a static
        // variable carries the mask out.
        static std::uint32_t got;
        // This value cannot be a real mask, as only bits 0 to 2 are ever set, so it shows up if
        // the callback was not called.
        got = 0xDEAD;
        rom_test_thread([](std::uint32_t mask) { got = mask; });
        return got;
    }
    // Overwrites the 32-bit little-endian word at offset of the device.
    void poke(std::uint32_t offset, std::uint32_t value) {
        // Opened without O_TRUNC, so the rest of the image stays as written.
        const int fd = open(device().c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        std::uint8_t b[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                             std::uint8_t(value >> 24)};
        ASSERT_EQ(pwrite(fd, b, 4, offset), 4);
        close(fd);
    }
    fs::path root_;
};

// One row of the mask table. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct MaskCase {
    const char* name;
    Layout layout;
    std::uint32_t mask;
};

Layout with(Defect b1, Defect b2, Defect ifs) {
    Layout l;
    l.boot1 = b1;
    l.boot2 = b2;
    l.imagefs = ifs;
    return l;
}

Layout short_device(std::uint64_t size) {
    Layout l;
    l.device_size = size;
    return l;
}

// Lets GoogleTest print a failing case by its name instead of as raw bytes of the struct.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class Masks : public SelfTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(Masks, ReportTheFailedChecks) {
    write(GetParam().layout);
    // A broken image file system signature prints a line; it is captured and thrown away, since
    // another test covers its text.
    testing::internal::CaptureStdout();
    const std::uint32_t mask = run();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mask, GetParam().mask);
}

// A boot defect sets bit 0 or 1 whichever part it is in, and an image file system defect sets bit
// 2. In ShortInBoot2 the device ends at 0x221000: image 2 would need to reach 0x223400 and the
// file system at 0x400000 is missing altogether, which gives 0x02 | 0x04 = 0x06.
INSTANTIATE_TEST_SUITE_P(
    Rom, Masks,
    ::testing::Values(
        MaskCase{"AllIntact", Layout{}, 0},
        MaskCase{"Boot1Signature", with(Defect::BadSignature, Defect::None, Defect::None), 0x01},
        MaskCase{"Boot2StartupSum", with(Defect::None, Defect::BadStartupChecksum, Defect::None), 0x02},
        MaskCase{"Boot1ImageSum", with(Defect::BadImageChecksum, Defect::None, Defect::None), 0x01},
        MaskCase{"ImagefsSignature", with(Defect::None, Defect::None, Defect::BadSignature), 0x04},
        MaskCase{"ImagefsSum", with(Defect::None, Defect::None, Defect::BadImageChecksum), 0x04},
        MaskCase{"OversizedBootHeader", with(Defect::None, Defect::OversizedHeader, Defect::None), 0x02},
        MaskCase{"OversizedImagefsHeader", with(Defect::None, Defect::None, Defect::OversizedHeader), 0x04},
        // The device ends inside the image file system, inside boot image 2,
        // before everything.
        MaskCase{"ShortInImagefs", short_device(0x400000 + 0x9000), 0x04},
        MaskCase{"ShortInBoot2", short_device(0x220000 + 0x1000), 0x06},
        MaskCase{"ShortBeforeAll", short_device(0x100), 0x07}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is written first, so opening the device fails and the three checks that read it set 0x01
// | 0x02 | 0x04.
TEST_F(SelfTest, MissingDeviceFailsEveryCheck) {
    EXPECT_EQ(rom_test_check_boot_image(ROM_TEST_BOOT_IMAGE_1), ROM_TEST_UNREADABLE);
    EXPECT_EQ(rom_test_check_imagefs_at(ROM_TEST_IMAGEFS), ROM_TEST_UNREADABLE);
    EXPECT_EQ(run(), 0x07u);
}

TEST_F(SelfTest, ResultCodesOfTheBootImageParts) {
    struct {
        Defect defect;
        std::uint32_t code;
    } const cases[] = {{Defect::None, 0},
                       {Defect::BadSignature, ROM_TEST_BAD_SIGNATURE},
                       {Defect::BadStartupChecksum, ROM_TEST_STARTUP_CHECKSUM},
                       {Defect::BadImageChecksum, ROM_TEST_IMAGE_CHECKSUM},
                       {Defect::OversizedHeader, ROM_TEST_BAD_SIZE}};
    // Codes are compared exactly, so a defect must not set off a second one. BadSignature gives
    // 0x02 alone because the image-part check ignores the signature, and OversizedHeader leaves
    // the start-up sum good because that sum was made with the large size in place.
    for (const auto& c : cases) {
        write(with(c.defect, Defect::None, Defect::None));
        EXPECT_EQ(rom_test_check_boot_image(ROM_TEST_BOOT_IMAGE_1), c.code) << int(c.defect);
    }
}

TEST_F(SelfTest, ChecksumOfEitherSignPasses) {
    // The start-up part's checksum word holds the sum itself instead of its negation.
    const Layout l;
    write(l);
    // Seed 1 is the one write_device uses for boot image 1, so this rebuilds the bytes on the
    // device and yields the stored checksum word.
    const auto image = flash_image::boot_image(l.startup_size, l.boot_size, Defect::None, 1);
    std::uint32_t negated = 0;
    std::memcpy(&negated, image.data() + l.startup_size - 4, 4);
    // The stored word is -s, so negating it gives s, the other accepted form.
    poke(ROM_TEST_BOOT_IMAGE_1 + l.startup_size - 4, 0u - negated);
    EXPECT_EQ(rom_test_check_boot_image(ROM_TEST_BOOT_IMAGE_1), 0u);
    // s + 4 can never equal s, and it equals -s only if 2s = -4 modulo 2^32, which does not hold
    // for this image.
    poke(ROM_TEST_BOOT_IMAGE_1 + l.startup_size - 4, 0u - negated + 4);
    EXPECT_EQ(rom_test_check_boot_image(ROM_TEST_BOOT_IMAGE_1), ROM_TEST_STARTUP_CHECKSUM);
}

TEST_F(SelfTest, SizesThatDoNotFitFailBeforeAnythingIsSummed) {
    const Layout l;
    // A bad start-up size makes both part checks return ROM_TEST_BAD_SIZE, which the OR merges
    // into one code. A bad stored size is rejected by the image-part check alone, while the
    // start-up part is still summed.
    struct {
        std::uint32_t offset;  // within boot image 1
        std::uint32_t value;
        std::uint32_t code;
    } const cases[] = {
        {32, 0x401, ROM_TEST_BAD_SIZE},                     // start-up size not a multiple of 4
        {32, 0, ROM_TEST_BAD_SIZE},                         // start-up size 0 (n would be -4)
        {32, 0xFFFFFFFC, ROM_TEST_BAD_SIZE},                // past the device and above the stored size
        // A changed stored size also breaks the start-up part's sum (the header is in it).
        {36, 0x3FC, ROM_TEST_BAD_SIZE | ROM_TEST_STARTUP_CHECKSUM},  // below the start-up size + 4
        {36, 0x3402, ROM_TEST_BAD_SIZE | ROM_TEST_STARTUP_CHECKSUM},
    };
    for (const auto& c : cases) {
        // Written anew for each case, so an earlier change does not carry over.
        write(l);
        poke(ROM_TEST_BOOT_IMAGE_1 + c.offset, c.value);
        EXPECT_EQ(rom_test_check_boot_image(ROM_TEST_BOOT_IMAGE_1), c.code) << c.offset << " " << c.value;
    }
    write(l);
    // The signature is still intact, so the size test is reached; 6 fails it twice, being no
    // multiple of 4 and less than 12.
    poke(ROM_TEST_IMAGEFS + 8, 6);  // an image file system smaller than its header
    EXPECT_EQ(rom_test_check_imagefs_at(ROM_TEST_IMAGEFS), ROM_TEST_BAD_SIZE);
}

TEST_F(SelfTest, BrokenImagefsSignatureIsPrintedByteForByte) {
    write(with(Defect::None, Defect::None, Defect::BadSignature));
    testing::internal::CaptureStdout();
    EXPECT_EQ(rom_test_check_imagefs_at(ROM_TEST_IMAGEFS), ROM_TEST_BAD_SIGNATURE);
    // The whole line is compared, so the message's spelling and the space before each byte are
    // fixed by this test.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "signature error. Should be imgefs, reported= [ i m a g f e s]\n");
}

// ---- sums --------------------------------------------------------------------

class Sums : public SelfTest {
protected:
    // A device of n bytes whose word k (little-endian) is k + 1.
    void write_counting(std::uint32_t n) {
        // The file is not made through write_device, so the folder has to be created here.
        fs::create_directories(root_ / "dev");
        std::vector<std::uint8_t> b(n);
        // Sets the low byte of each word, including a partial word at the end, which the next loop
        // skips when it writes the whole words.
        for (std::uint32_t i = 0; i < n; ++i) b[i] = i % 4 == 0 ? std::uint8_t((i / 4 + 1) & 0xFF) : 0;
        for (std::uint32_t i = 0; i + 4 <= n; i += 4) {
            const std::uint32_t v = i / 4 + 1;
            std::memcpy(&b[i], &v, 4);
        }
        const int fd = open(device().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // The :: is needed because the fixture's own write(Layout) hides the system call.
        ASSERT_EQ(::write(fd, b.data(), n), static_cast<ssize_t>(n));
        close(fd);
    }
    static std::uint32_t expected(std::uint32_t bytes) {  // 1 + 2 + ... over whole words
        // Multiplied in 64 bits and then cut to 32, as the code under test wraps. 65536 bytes are
        // 16384 words, so the sum is 16384 * 16385 / 2 = 134225920.
        const std::uint64_t words = bytes / 4;
        return static_cast<std::uint32_t>(words * (words + 1) / 2);
    }
};

TEST_F(Sums, RegionsAcrossTheBlockSize) {
    write_counting(3 * ROM_TEST_BLOCK_BYTES);
    const int fd = open(device().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // One word alone, one word less than a block, exactly one block, one word more, two blocks,
    // and the whole device of three.
    for (std::uint32_t length : {4u, 65532u, 65536u, 65540u, 131072u, 196608u}) {
        std::uint32_t sum = 0;
        ASSERT_TRUE(rom_test_sum_region(fd, 0, length, &sum)) << length;
        EXPECT_EQ(sum, expected(length)) << length;
    }
    // 65537 bytes: one block and a rest of one byte, the low byte of word 16385.
    std::uint32_t sum = 0;
    ASSERT_TRUE(rom_test_sum_region(fd, 0, 65537, &sum));
    // 16385 is 0x4001, so the single extra byte adds 1.
    EXPECT_EQ(sum, expected(65536) + (16385 & 0xFF));
    // From an offset.
    ASSERT_TRUE(rom_test_sum_region(fd, 8, 8, &sum));
    // Offset 8 skips the words 1 and 2, leaving 3 and 4 in the next 8 bytes.
    EXPECT_EQ(sum, 3u + 4u);
    close(fd);
}

TEST_F(Sums, ShortReadsFail) {
    write_counting(ROM_TEST_BLOCK_BYTES + 100);
    const int fd = open(device().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::uint32_t sum = 0;
    EXPECT_TRUE(rom_test_sum_region(fd, 0, ROM_TEST_BLOCK_BYTES + 100, &sum));
    // The first block reads in full, then 104 bytes are asked for where 100 remain.
    EXPECT_FALSE(rom_test_sum_region(fd, 0, ROM_TEST_BLOCK_BYTES + 104, &sum));  // rest short
    // From offset 200 the device holds 65436 bytes, fewer than the one block of 65536.
    EXPECT_FALSE(rom_test_sum_region(fd, 200, ROM_TEST_BLOCK_BYTES, &sum));      // block short
    EXPECT_FALSE(rom_test_sum_region(-1, 0, 4, &sum));
    close(fd);
}

TEST(WordSum, PartialLastWordReadsNothingBeyondTheLength) {
    // Under AddressSanitizer a read past the 5-byte buffer would be reported.
    auto buffer = std::make_unique<std::uint8_t[]>(5);
    const std::uint8_t bytes[5] = {0x01, 0x02, 0x03, 0x04, 0x05};
    std::memcpy(buffer.get(), bytes, 5);
    // The fifth byte counts as the word 0x00000005, as if three zero bytes followed it.
    EXPECT_EQ(rom_test_word_sum(buffer.get(), 5), 0x04030201u + 0x05u);
    EXPECT_EQ(rom_test_word_sum(buffer.get(), 0), 0u);
    const std::uint32_t wrap[2] = {0xFFFFFFFFu, 2};
    // 0xFFFFFFFF + 2 wraps to 1.
    EXPECT_EQ(rom_test_word_sum(reinterpret_cast<const std::uint8_t*>(wrap), 8), 1u);
}

// ---- the thread --------------------------------------------------------------

TEST_F(SelfTest, NullCallbackStartsNothing) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(start_rom_test(9, nullptr), 2);
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 tests for a prefix. The line number is left open, so edits to
    // self_test.cpp do not break the test.
    EXPECT_EQ(out.rfind("self_test.cpp, start_rom_test, line ", 0), 0u) << out;
    EXPECT_NE(out.find(" rom_test_callback is NULL! Exiting\n"), std::string::npos) << out;
}

// Shared with the detached thread through a callback that cannot capture. They have static
// lifetime because that thread cannot be joined. g_mu guards g_masks once the thread runs.
std::mutex g_mu;
std::condition_variable g_cv;
std::vector<std::uint32_t> g_masks;

TEST_F(SelfTest, DetachedThreadCallsBackOnce) {
    write(with(Defect::None, Defect::None, Defect::BadImageChecksum));
    // No lock is needed yet, as the thread has not been started.
    g_masks.clear();
    ASSERT_EQ(start_rom_test(9, [](std::uint32_t mask) {
                  std::lock_guard<std::mutex> lock(g_mu);
                  g_masks.push_back(mask);
                  g_cv.notify_all();
              }),
              0);
    std::unique_lock<std::mutex> lock(g_mu);
    // The predicate covers a callback that came before the wait as well as spurious wake-ups. The
    // time limit turns a missing callback into a failure instead of a hang.
    ASSERT_TRUE(g_cv.wait_for(lock, std::chrono::seconds(60), [] { return !g_masks.empty(); }));
    // Comparing the whole vector also fails if a second mask has arrived by now.
    EXPECT_EQ(g_masks, (std::vector<std::uint32_t>{0x04}));
}

}  // namespace
