// The display controller's register window, its drawing-engine thread, the
// retrace of both displays and the composition of display 0.
#include <png.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "kernel/physmem/physmem.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"
#include "soc/display/engine.h"
#include "soc/display/fault.h"

namespace soc::display {

void record_fault(const std::string& what) { soc::record_fault(what); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kStatus = 0x20;
constexpr uint32_t kMask = 0x24;
constexpr uint32_t kListAddr = 0x40;
constexpr uint32_t kListLen = 0x44;
constexpr uint32_t kListStart = 0x48;
constexpr uint32_t kStListDone = 0x02;
constexpr uint32_t kStRetrace0 = 0x04;
constexpr uint32_t kStRetrace1 = 0x40;

// Display 0's layer block (0x10000 ..) as it is latched for composition.
constexpr uint32_t kLatchBase = 0x10000;
constexpr uint32_t kLatchSize = 0x800;  // up to the end of the palette

// Register offsets of one layer. pos is the first of four 16-bit registers: x, y, width and height
// minus 1. compose() reads these offsets from the latched copy, so each must lie inside the
// latched block.
struct LayerMap {
  uint32_t mode, base, start, format, pos, blend, key;
};
// The index is the layer's enable bit and its place in the stack, 0 at the bottom. The offsets
// follow no common step (layer 1 has its pos at 0x10018, far from its format), hence a table.
constexpr LayerMap kLayers[6] = {
    {0x10020, 0x10024, 0x10028, 0x10110, 0x10114, 0x100B4, 0x101A0},
    {0x10030, 0x10034, 0x10038, 0x10120, 0x10018, 0x10188, 0x101A4},
    {0x10040, 0x10044, 0x10048, 0x10130, 0x10134, 0x1018C, 0x101A8},
    {0x10058, 0x1005C, 0x10060, 0x10140, 0x10144, 0x10190, 0x101AC},
    {0x10070, 0x10074, 0x10078, 0x10150, 0x10154, 0x10194, 0x101B0},
    {0x10088, 0x1008C, 0x10090, 0x10160, 0x10164, 0x10198, 0x101B4},
};
constexpr uint32_t kControl = 0x10100;
// One 32-bit entry per 8-bit pixel value: the last is at 0x10400 + 4 * 255 = 0x107FC, just inside
// the latched block, which ends at 0x10800.
constexpr uint32_t kPalette = 0x10400;

constexpr auto kFramePeriod = std::chrono::nanoseconds(16666667);
constexpr auto kBlankRealTime = std::chrono::milliseconds(5);
constexpr auto kBlankStepped = std::chrono::milliseconds(100);

// The top byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not
// fit a signed int.
inline uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// 16-bit pixel -> 0x00RRGGBB.
const std::array<uint32_t, 65536>& rgb16_table() {
  // Built on first use and never freed, so the retrace thread can still read it while static
  // objects are being destroyed.
  static const auto* t = [] {
    auto* a = new std::array<uint32_t, 65536>;
    for (uint32_t p = 0; p < 65536; ++p) {
      // Bit 15 is ignored here. Repeating the top bits of each 5-bit channel stretches it to the
      // full range: 31 gives 248 | 7 = 255, 16 gives 128 | 4 = 132, 0 stays 0.
      const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
      (*a)[p] = (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
    }
    return a;
  }();
  return *t;
}

// Keeps the top five bits of each channel, which undoes rgb16_table(): 0x00FF00 gives 0x03E0. Used
// to compare 32-bit and palette colours with a 15-bit key.
inline uint32_t rgb555_of(uint32_t rgb) {
  return ((rgb >> 19) & 31) << 10 | ((rgb >> 11) & 31) << 5 | ((rgb >> 3) & 31);
}

// Weights s by a and d by 255 - a, rounding to nearest: a channel of 255 over 0 at a = 128 gives
// (32640 + 127) / 255 = 128.
inline uint32_t mix(uint32_t s, uint32_t d, unsigned a) {
  const unsigned ia = 255 - a;
  const uint32_t r = (((s >> 16) & 255) * a + ((d >> 16) & 255) * ia + 127) / 255;
  const uint32_t g = (((s >> 8) & 255) * a + ((d >> 8) & 255) * ia + 127) / 255;
  const uint32_t b = ((s & 255) * a + (d & 255) * ia + 127) / 255;
  return r << 16 | g << 8 | b;
}

// Registers and job state are guarded by mu_, video memory accesses by bus_, the finished picture
// by pic_mu_. Where both are needed, bus_ is taken before mu_. Interrupts are raised and cleared
// with mu_ released, because a handler that touches the window needs mu_ in read() and write().
class Controller final : public soc::Device {
 public:
  Controller() : regs_(kWindowSize, 0) {
    engine_.set_bus_lock(&bus_);
    pic_.rgb.assign(static_cast<size_t>(kWidth) * kHeight * 3, 0);
    acc_.assign(static_cast<size_t>(kWidth) * kHeight, 0);
  }

  void start() {
    engine_thread_ = std::thread([this] { engine_loop(); });
    retrace_thread_ = std::thread([this] { retrace_loop(); });
  }

  // Each flag is set under the mutex its thread waits with, so a thread about to sleep cannot miss
  // the wake-up. A list already running is finished before the join returns; one that is only
  // queued is dropped.
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stopping_ = true;
    }
    job_cv_.notify_all();
    {
      std::lock_guard<std::mutex> lock(rt_mu_);
      rt_stop_ = true;
    }
    rt_cv_.notify_all();
    if (engine_thread_.joinable()) engine_thread_.join();
    if (retrace_thread_.joinable()) retrace_thread_.join();
  }

  // ---- register window ----------------------------------------------------

  uint32_t read(uint32_t offset, unsigned width) override {
    std::lock_guard<std::mutex> lock(mu_);
    uint32_t v = 0;
    for (unsigned b = 0; b < width; ++b) v |= uint32_t{byte_at(offset + b)} << (8 * b);
    return v;
  }

  // Takes the value byte by byte, lowest first, so that 8, 16 and 32-bit accesses behave alike.
  // Effects that reach other threads or the interrupt line are only noted under the lock and
  // carried out after it.
  void write(uint32_t offset, uint32_t value, unsigned width) override {
    bool start = false, status_written = false, mask_written = false;
    bool raise = false, clear = false, busy = false;
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (unsigned b = 0; b < width; ++b) {
        const uint32_t o = offset + b;
        const uint32_t byte = (value >> (8 * b)) & 0xFF;
        if (o >= kStatus && o < kStatus + 4) {
          const unsigned sh = 8 * (o - kStatus);
          // Writing 0 clears a status bit, writing 1 keeps it, and bytes not written are
          // untouched. With status 0x44, writing 0xFFFFFFFB leaves 0x44 & 0xFB = 0x40.
          status_ &= (byte << sh) | ~(0xFFu << sh);
          status_written = true;
        } else if (o == kListStart) {
          if (byte & 1) start = true;
        } else if (o < regs_.size()) {
          regs_[o] = static_cast<uint8_t>(byte);
          if (o >= kMask && o < kMask + 4) mask_written = true;
          if (o >= kLatchBase && o < kLatchBase + kLatchSize) dirty_ = true;
        }
      }
      if (start) {
        // busy_ is set here and not on the engine's thread, so a second start or a wait_idle()
        // right after this write already sees it. Address and length are copied, so later register
        // writes do not alter the queued list.
        if (busy_) {
          busy = true;
        } else {
          busy_ = true;
          job_ = true;
          job_list_ = le32(&regs_[kListAddr]);
          job_len_ = le32(&regs_[kListLen]) & 0xFFFFFF;
        }
      }
      // The interrupt line follows status & mask after either register is written. With both at
      // 0x06, acknowledging 0x02 leaves 0x04 pending and requests the interrupt again; unmasking a
      // bit that is already pending requests it too.
      const uint32_t pending = status_ & mask();
      if ((status_written || mask_written) && pending != 0) raise = true;
      if ((status_written || mask_written) && pending == 0) clear = true;
    }
    if (status_written) ack_cv_.notify_all();
    if (start && !busy) job_cv_.notify_all();
    if (busy) record_fault("display controller: drawing list started while one runs (start ignored)");
    if (raise) soc::raise_irq(kIrq);
    if (clear) soc::clear_irq(kIrq);
  }

  // ---- drawing engine -------------------------------------------------------

  bool wait_idle(std::chrono::milliseconds timeout) {
    // Returns false on timeout. A list that was started but not yet picked up counts as busy.
    std::unique_lock<std::mutex> lock(mu_);
    return idle_cv_.wait_for(lock, timeout, [this] { return !busy_ && !raising_; });
  }

  uint64_t lists_completed() {
    std::lock_guard<std::mutex> lock(mu_);
    return lists_done_;
  }

  // ---- retrace ------------------------------------------------------------------

  void set_manual(bool manual) {
    {
      std::lock_guard<std::mutex> lock(rt_mu_);
      manual_ = manual;
    }
    rt_cv_.notify_all();
    // A retrace in progress ends before manual stepping begins.
    std::lock_guard<std::mutex> wait(rx_mu_);
  }

  // Runs on the caller's thread, so on return the new picture is ready for latest_picture(). Zero
  // or a negative n does nothing.
  void step(int n) {
    for (int i = 0; i < n; ++i) retrace(false);
  }

  uint64_t retrace_count() {
    std::lock_guard<std::mutex> lock(pic_mu_);
    return retraces_;
  }

  bool wait_retraces(uint64_t n, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(pic_mu_);
    // Counts from the moment of the call, so n = 0 succeeds at once and earlier retraces do not
    // count.
    const uint64_t target = retraces_ + n;
    return pic_cv_.wait_for(lock, timeout, [&] { return retraces_ >= target; });
  }

  Picture picture() {
    std::lock_guard<std::mutex> lock(pic_mu_);
    return pic_;
  }

  // Only queues the path. The next retrace writes the file, even if the picture has not changed
  // since the one before.
  void request_snapshot(const std::string& path) {
    std::lock_guard<std::mutex> lock(pic_mu_);
    snapshots_.push_back(path);
  }

  void set_listener(PictureListener listener) {
    // An empty listener is stored as null. Shared ownership keeps a listener alive while
    // hand_over() calls it without the lock, so the old one may still be running when this
    // returns.
    auto l = listener ? std::make_shared<const PictureListener>(std::move(listener)) : nullptr;
    std::lock_guard<std::mutex> lock(listener_mu_);
    listener_ = std::move(l);
  }

  // Waits for the running list first, as the engine works without mu_. The retrace count and
  // queued snapshots are kept.
  void reset() {
    wait_idle(std::chrono::seconds(10));
    {
      std::lock_guard<std::mutex> bus(bus_);
      std::lock_guard<std::mutex> lock(mu_);
      std::fill(regs_.begin(), regs_.end(), 0);
      status_ = 0;
      dirty_ = true;
      engine_ = DrawingEngine();
      // The assignment replaced the whole engine, including the lock given to it in the
      // constructor.
      engine_.set_bus_lock(&bus_);
      for (auto& f : layer_fault_) f = 0;
    }
    soc::clear_irq(kIrq);
    std::lock_guard<std::mutex> lock(pic_mu_);
    std::fill(pic_.rgb.begin(), pic_.rgb.end(), 0);
  }

 private:
  uint32_t mask() const { return le32(&regs_[kMask]); }

  // Caller holds mu_. Status and the start register are answered from live state, not from regs_;
  // offsets past the window read as 0.
  uint8_t byte_at(uint32_t o) const {
    if (o >= kStatus && o < kStatus + 4) return static_cast<uint8_t>(status_ >> (8 * (o - kStatus)));
    if (o == kListStart) return busy_ ? 1 : 0;
    return o < regs_.size() ? regs_[o] : 0;
  }

  void engine_loop() {
    for (;;) {
      uint32_t list, len;
      {
        std::unique_lock<std::mutex> lock(mu_);
        job_cv_.wait(lock, [this] { return job_ || stopping_; });
        // Tested before the job, so a queued list does not delay shutdown.
        if (stopping_) return;
        job_ = false;
        list = job_list_;
        len = job_len_;
      }
      // Runs without mu_, so the registers stay usable meanwhile. The result is not looked at: a
      // list that fails is also reported as done.
      engine_.run(list, len);
      bool raise;
      {
        std::lock_guard<std::mutex> lock(mu_);
        busy_ = false;
        // The list may have drawn into a buffer on display without any layer register changing, so
        // the next retrace must compose again.
        dirty_ = true;
        ++lists_done_;
        status_ |= kStListDone;
        raise = (mask() & kStListDone) != 0;
        raising_ = raise;
      }
      if (raise) {
        // The engine counts as idle for the host only once its request is on the
        // interrupt line, so a waiter never sees the list done without it.
        soc::raise_irq(kIrq);
        std::lock_guard<std::mutex> lock(mu_);
        raising_ = false;
      }
      idle_cv_.notify_all();
    }
  }

  void retrace_loop() {
    auto next = Clock::now();
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(rt_mu_);
        if (manual_) {
          rt_cv_.wait(lock, [this] { return !manual_ || rt_stop_; });
          // Time spent in manual mode is not made up for.
          next = Clock::now();
        }
        if (rt_stop_) return;
        // Deadlines advance from the previous deadline and not from the current time, so the work
        // of a retrace does not lower the average rate.
        next += kFramePeriod;
        rt_cv_.wait_until(lock, next, [this] { return rt_stop_ || manual_; });
        if (rt_stop_) return;
        if (manual_) continue;
      }
      // Retraces missed under load are skipped, not run in a burst.
      if (Clock::now() - next > 10 * kFramePeriod) next = Clock::now();
      retrace(true);
    }
  }

  // One retrace of both displays, then the picture of display 0.
  void retrace(bool real_time) {
    std::lock_guard<std::mutex> one_at_a_time(rx_mu_);
    bool raise;
    uint32_t msk;
    {
      std::lock_guard<std::mutex> lock(mu_);
      status_ |= kStRetrace0 | kStRetrace1;
      msk = mask();
      raise = (status_ & msk) != 0;
    }
    if (raise) soc::raise_irq(kIrq);
    // With display 0's bit masked no acknowledgement is awaited, and the retrace goes straight on
    // to composing.
    if (msk & kStRetrace0) {
      if (!real_time && soc::step_mode()) {
        // In step mode the pending handlers are dispatched from here. The loop ends once the bit
        // is acknowledged or nothing is left to dispatch, so a handler that ignores the bit does
        // not hang it.
        while (retrace_pending() && soc::dispatch_pending()) {
        }
      } else {
        std::unique_lock<std::mutex> lock(mu_);
        // A timeout is not an error: the retrace goes on with the registers as they are. In real
        // time the 5 ms limit leaves most of the 16.7 ms frame for composing.
        ack_cv_.wait_for(lock, real_time ? kBlankRealTime : kBlankStepped,
                         [this] { return (status_ & kStRetrace0) == 0; });
      }
    }
    // End of blanking: latch display 0's layer registers and compose (again only
    // when a register of display 0 was written or a list ran since last time).
    bool changed;
    {
      // The retrace handler acknowledges first and then programs the layers:
      // wait for it to return before latching, so a flip is never half seen.
      soc::CpuIrqGuard handler_done;
      // Taken after the guard, because the handler being waited for needs mu_ to write its
      // registers. Clearing dirty_ and copying under one lock means a later write marks the next
      // retrace.
      std::lock_guard<std::mutex> lock(mu_);
      changed = dirty_;
      dirty_ = false;
      if (changed) std::memcpy(latch_.data(), &regs_[kLatchBase], kLatchSize);
    }
    if (changed) {
      std::lock_guard<std::mutex> bus(bus_);
      compose();
    }
    std::vector<std::string> paths;
    {
      std::lock_guard<std::mutex> lock(pic_mu_);
      if (changed) {
        uint8_t* o = pic_.rgb.data();
        for (uint32_t p : acc_) {
          *o++ = static_cast<uint8_t>(p >> 16);
          *o++ = static_cast<uint8_t>(p >> 8);
          *o++ = static_cast<uint8_t>(p);
        }
      }
      // Counts every retrace, so the frame number advances even when the pixels are unchanged.
      pic_.frame = ++retraces_;
      paths.swap(snapshots_);
    }
    pic_cv_.notify_all();
    if (changed) hand_over();
    if (!paths.empty()) {
      // Files are written from a copy, without pic_mu_, so slow disk access does not hold up
      // readers of the picture.
      const Picture p = picture();
      for (const std::string& path : paths)
        if (!save_png(p, path)) record_fault("display controller: snapshot could not be written to " + path);
    }
  }

  // The new picture to the viewer, if there is one. Only this thread writes
  // pic_, so it is read here without its lock.
  void hand_over() {
    std::shared_ptr<const PictureListener> listener;
    {
      std::lock_guard<std::mutex> lock(listener_mu_);
      listener = listener_;
    }
    // The listener gets its own copy, which it can keep while later retraces change pic_.
    if (listener) (*listener)(std::make_shared<const Picture>(pic_));
  }

  bool retrace_pending() {
    std::lock_guard<std::mutex> lock(mu_);
    return (status_ & kStRetrace0) != 0;
  }

  uint32_t l32(uint32_t off) const { return le32(&latch_[off - kLatchBase]); }
  uint16_t l16(uint32_t off) const { return le16(&latch_[off - kLatchBase]); }

  // Composes display 0 from the latched registers into acc_ (0x00RRGGBB).
  void compose() {
    std::fill(acc_.begin(), acc_.end(), 0u);
    // Bit 15 switches the output on and bits 0 to 5 the layers: 0x8021 shows layers 0 and 5,
    // 0x0001 leaves the display black.
    const uint32_t enable = l16(kControl + 2);
    if (!(enable & 0x8000)) return;
    const auto& lut = rgb16_table();
    for (int n = 0; n < 6; ++n) {
      if (!(enable & (1u << n))) continue;
      const LayerMap& m = kLayers[n];
      const uint32_t mode = l32(m.mode);
      // Bit 31 of mode clear means 8-bit palette indices. Otherwise bit 30 of format chooses
      // 32-bit over 16-bit pixels.
      const int bpp = (mode & 0x80000000u) ? ((l32(m.format) & 0x40000000u) ? 4 : 2) : 1;
      // The line length is held in units of 64 bytes and the line count minus 1. A mode of
      // 0x802801A5 gives 40 * 64 = 2560 bytes and 421 + 1 = 422 lines.
      const int64_t stride = int64_t{(mode >> 16) & 0xFF} * 64;
      const int64_t lines = (mode & 0xFFF) + 1;
      const uint64_t base = l32(m.base), start = l32(m.start);
      const int x = l16(m.pos), y = l16(m.pos + 2), w = l16(m.pos + 4), h = l16(m.pos + 6) + 1;
      const uint32_t key = l32(m.key), blend = l32(m.blend);
      const uint64_t size = static_cast<uint64_t>(stride * lines);
      const uint8_t* buf = size != 0 ? physmem::host(static_cast<uint32_t>(base), size) : nullptr;
      if (buf == nullptr || base == 0) {
        // Identifies the bad buffer by base and size, so it is reported once and not at each
        // composition. The size is a multiple of 64, so the final ^ 1 keeps the value from being
        // 0, which stands for no fault.
        const uint64_t sig = base << 32 ^ size ^ 1;
        if (layer_fault_[n] != sig) {
          layer_fault_[n] = sig;
          char msg[160];
          std::snprintf(msg, sizeof msg,
                        "display controller: layer %d is shown from a buffer outside video memory (base 0x%08llX, "
                        "%llu bytes)",
                        n, static_cast<unsigned long long>(base), static_cast<unsigned long long>(size));
          record_fault(msg);
        }
        continue;
      }
      layer_fault_[n] = 0;
      if (x >= kWidth || y >= kHeight || w == 0) continue;
      const bool keyed = !(key & 0x80000000u);
      const uint32_t keyv = key & 0x7FFF;
      // Bit 16 enables blending; under it, bit 13 uses the pixel's own alpha and bit 14 the
      // constant in the low byte. 0x14080 is a constant 128, 0x12000 pixel alpha alone.
      const bool blending = blend & 0x10000;
      const bool per_pixel = blending && (blend & 0x2000);
      const unsigned constant = (blending && (blend & 0x4000)) ? (blend & 0xFF) : 255;
      const int sx1 = std::min(x + w, kWidth), sy1 = std::min(y + h, kHeight);
      for (int sy = y; sy < sy1; ++sy) {
        // Byte offset of this line's first pixel. It is negative when start lies before base, and
        // the column limits below then skip the pixels in front of the buffer.
        const int64_t row = static_cast<int64_t>(start - base) + int64_t{sy - y} * stride;  // from base
        // Columns whose pixel lies wholly inside the buffer.
        int64_t c0 = row >= 0 ? 0 : (-row + bpp - 1) / bpp;
        int64_t c1 = (static_cast<int64_t>(size) - bpp - row);
        // A negative value is caught before dividing, since -1 / 2 is 0 in C++ and would let
        // column 0 through. For a 256-byte buffer with 2-byte pixels, row 192 gives column 31 as
        // the last; row 256 gives none.
        c1 = c1 < 0 ? -1 : c1 / bpp;
        c1 = std::min<int64_t>(c1, sx1 - x - 1);
        if (c1 < c0) continue;
        uint32_t* out = &acc_[static_cast<size_t>(sy) * kWidth + x];
        const uint8_t* src = buf + row;
        // Plain 16-bit layers need neither key nor alpha, so a table lookup per pixel gives the
        // same result as the general loop.
        if (bpp == 2 && !keyed && !blending) {
          for (int64_t c = c0; c <= c1; ++c) out[c] = lut[le16(src + 2 * c)];
          continue;
        }
        for (int64_t c = c0; c <= c1; ++c) {
          uint32_t rgb;
          unsigned a;
          if (bpp == 2) {
            const uint32_t p = le16(src + 2 * c);
            rgb = lut[p];
            a = (p & 0x8000) ? 255 : 0;
            if (keyed && (p & 0x7FFF) == keyv) continue;
          } else if (bpp == 4) {
            const uint32_t p = le32(src + 4 * c);
            rgb = p & 0xFFFFFF;
            a = p >> 24;
            // The comparison uses five bits per channel, so eight neighbouring values of each
            // channel match the same key.
            if (keyed && rgb555_of(rgb) == keyv) continue;
          } else {
            rgb = l32(kPalette + 4u * src[c]) & 0xFFFFFF;
            a = 255;
            if (keyed && rgb555_of(rgb) == keyv) continue;
          }
          unsigned alpha = per_pixel ? a : 255;
          // Both alphas multiply on a scale of 255: 128 with 128 gives (16384 + 127) / 255 = 64.
          if (constant != 255) alpha = (alpha * constant + 127) / 255;
          if (alpha >= 255) {
            out[c] = rgb;
          } else if (alpha != 0) {
            // Blends with what the lower layers have already left in acc_, which is why the layers
            // are drawn in ascending order.
            out[c] = mix(rgb, out[c], alpha);
          }
        }
      }
    }
  }

  // Registers.
  std::mutex mu_;
  std::vector<uint8_t> regs_;
  uint32_t status_ = 0;
  bool dirty_ = true;  // display 0 to be composed anew
  std::condition_variable ack_cv_;
  // Drawing engine.
  std::mutex bus_;  // the engine's and the composition's memory accesses
  DrawingEngine engine_;
  std::condition_variable job_cv_, idle_cv_;
  bool busy_ = false, job_ = false, stopping_ = false;
  bool raising_ = false;  // list done, its interrupt request not yet raised
  uint32_t job_list_ = 0, job_len_ = 0;
  uint64_t lists_done_ = 0;
  std::thread engine_thread_;
  // Retrace.
  std::mutex rt_mu_;
  std::condition_variable rt_cv_;
  bool manual_ = false, rt_stop_ = false;
  std::thread retrace_thread_;
  std::mutex rx_mu_;  // one retrace at a time
  std::array<uint8_t, kLatchSize> latch_{};
  std::vector<uint32_t> acc_;
  // Last reported bad buffer of each layer, 0 for none. A good buffer resets it, so the same fault
  // is reported anew if it returns.
  uint64_t layer_fault_[6] = {};
  // Picture.
  std::mutex pic_mu_;
  std::condition_variable pic_cv_;
  Picture pic_;
  uint64_t retraces_ = 0;
  std::vector<std::string> snapshots_;
  std::mutex listener_mu_;
  std::shared_ptr<const PictureListener> listener_;
};

std::mutex g_install_mu;
Controller* g_ctl = nullptr;  // never destroyed: its threads stop at exit
bool g_attached = false;

void stop_at_exit() {
  if (g_ctl != nullptr) g_ctl->stop();
}

// Creates the controller once and attaches it while it is not attached; a
// refused attach is a fault only when install() asks for it.
Controller& ensure(bool report) {
  std::lock_guard<std::mutex> lock(g_install_mu);
  if (g_ctl == nullptr) {
    auto* c = new Controller;
    // The interrupt controller and the arena exist before the exit hook is
    // registered, so the hook (stopping this controller's threads) runs first.
    (void)soc::irq_pending(kIrq);
    (void)physmem::bytes_in_use();
    (void)rgb16_table();
    g_ctl = c;
    std::atexit(stop_at_exit);
    c->start();
  }
  // Tried again on each call until it succeeds, so a window that was taken at first can still be
  // attached later.
  if (!g_attached) {
    g_attached = soc::attach_device(kWindowBase, kWindowSize, g_ctl);
    if (!g_attached && report)
      record_fault("display controller: register window at 0xF1FC0000 is taken by another device");
  }
  return *g_ctl;
}

// Lets the public functions work without a prior install(), creating the controller on first use.
Controller& ctl() { return ensure(false); }

}  // namespace

void install() { ensure(true); }

Picture latest_picture() { return ctl().picture(); }

bool save_png(const Picture& picture, const std::string& path) {
  // A pixel buffer too small for the stated size is refused, as libpng would read past its end.
  if (picture.rgb.size() < static_cast<size_t>(picture.width) * picture.height * 3) return false;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(picture.width);
  img.height = static_cast<png_uint_32>(picture.height);
  img.format = PNG_FORMAT_RGB;
  // The 0 asks for no conversion to 8 bits, as the samples already are 8-bit. The row stride is
  // width * 3 with no padding.
  const int ok = png_image_write_to_file(&img, path.c_str(), 0, picture.rgb.data(), picture.width * 3, nullptr);
  png_image_free(&img);
  return ok != 0;
}

void request_snapshot(const std::string& path) { ctl().request_snapshot(path); }
void set_picture_listener(PictureListener listener) { ctl().set_listener(std::move(listener)); }
uint64_t retraces() { return ctl().retrace_count(); }
bool wait_retraces(uint64_t n, std::chrono::milliseconds timeout) { return ctl().wait_retraces(n, timeout); }
void set_retrace_manual(bool manual) { ctl().set_manual(manual); }
void step_retrace(int n) { ctl().step(n); }
bool wait_engine_idle(std::chrono::milliseconds timeout) { return ctl().wait_idle(timeout); }
uint64_t lists_completed() { return ctl().lists_completed(); }
std::vector<std::string> faults() { return soc::faults(); }
void reset_for_test() { ctl().reset(); }

}  // namespace soc::display
