// Frames sent from the values last sent (set), the senders beside a script
// (every, ramp, stop) and the cursor mark.
#include <algorithm>
#include <chrono>

#include "scenario.h"

namespace vehicle::scenario {
namespace {

using Clock = std::chrono::steady_clock;

// Time between two frames of a ramp. It also fixes the number of steps: a 300 ms ramp has 3.
constexpr int kRampStepMs = 100;

// The bits of the frame that the given signals occupy.
std::vector<std::uint8_t> SignalMask(const sil_codec::FrameInfo& frame, const std::vector<sil_codec::SignalValue>& values) {
  // Writes all ones into each named signal and lets the codec place them, so the set bits of the
  // encoded frame are the mask and bit positions are not worked out here.
  std::vector<sil_codec::SignalValue> ones;
  for (const sil_codec::SignalValue& v : values) {
    const sil_codec::SignalInfo* s = sil_codec::find_signal(frame, v.name);
    if (s == nullptr) continue;
    if (s->is_bytes()) {
      ones.push_back(sil_codec::SignalValue::Bytes(v.name, std::vector<std::uint8_t>(s->bit_length / 8, 0xFF)));
    } else {
      // In two's complement -1 has every bit set. For an unsigned signal the largest value does
      // the same: 16 bits give 65535.
      ones.emplace_back(v.name, s->is_signed ? -1 : static_cast<std::int64_t>((std::uint64_t{1} << s->bit_length) - 1));
    }
  }
  const sil_codec::EncodeResult r = sil_codec::encode(frame, ones);
  // If encoding fails, the mask covers the whole frame, so the new bytes replace the old ones
  // completely.
  return r.ok ? r.bytes : std::vector<std::uint8_t>(frame.length, 0xFF);
}

}  // namespace

// Returns an empty vector when this frame was never sent, which Resolve detects by its size.
std::vector<std::uint8_t> Link::LastSent(std::uint16_t id) const {
  std::lock_guard<std::mutex> guard(last_lock_);
  const auto it = last_sent_.find(id);
  return it == last_sent_.end() ? std::vector<std::uint8_t>() : it->second;
}

void Link::RememberSent(std::uint16_t id, const std::vector<std::uint8_t>& bytes) {
  std::lock_guard<std::mutex> guard(last_lock_);
  last_sent_[id] = bytes;
}

// Number the next received frame will get. With first 40 and 10 frames held it is 50, even if
// older ones have been let go.
std::uint64_t Link::NextReceived() {
  std::uint64_t first = 0;
  const std::size_t held = Received(&first).size();
  return first + held;
}

std::uint64_t Link::NextSent() {
  std::uint64_t first = 0;
  const std::size_t held = SentFrames(&first).size();
  return first + held;
}

// Gives the bytes to send. Only a Set is merged with the frame last sent; other commands go out as
// they were parsed.
bool Resolve(const Command& c, const Link& link, std::vector<std::uint8_t>* bytes, std::string* error) {
  *bytes = c.bytes;
  if (c.kind != Command::Set) return true;
  const sil_codec::FrameInfo* frame = sil_codec::find_frame_by_id(c.id);
  if (frame == nullptr) return (*error = "unknown frame", false);
  const std::vector<std::uint8_t> last = link.LastSent(c.id);
  if (last.size() != c.bytes.size()) return true;  // nothing sent yet: the other signals are 0
  const std::vector<std::uint8_t> mask = SignalMask(*frame, c.values);
  // The sizes match at this point, so one index fits all four arrays. Example: last 0x34, mask
  // 0x0F and new 0x02 give 0x30 | 0x02, which is 0x32.
  for (std::size_t i = 0; i < bytes->size(); ++i)
    (*bytes)[i] = static_cast<std::uint8_t>((last[i] & ~mask[i]) | (c.bytes[i] & mask[i]));
  return true;
}

// Carries out set, every, ramp, stop and mark, and writes the control socket's reply. Any other
// kind is answered with fail.
bool Player::StepTraffic(const Command& c, std::string* reply) {
  switch (c.kind) {
    case Command::Set: {
      std::vector<std::uint8_t> bytes;
      std::string error;
      if (!Resolve(c, link_, &bytes, &error)) {
        *reply = "fail " + error;
        return false;
      }
      link_.Send(c.id, bytes);
      // Stored after sending, so the next set or ramp step builds on this frame.
      link_.RememberSent(c.id, bytes);
      Say(c.text);
      *reply = "ok";
      return true;
    }
    case Command::Every:
      traffic_->Every(c.ms, c.every.front());
      Say(c.text);
      *reply = "ok";
      return true;
    case Command::Ramp:
      traffic_->Ramp(c);
      Say(c.text);
      *reply = "ok";
      return true;
    case Command::Stop: {
      const std::size_t ended = traffic_->Stop();
      Say(c.text + ": " + std::to_string(ended) + " sender" + (ended == 1 ? "" : "s") + " ended");
      *reply = "ok " + std::to_string(ended) + " ended";
      return true;
    }
    case Command::Mark: {
      // Read before lock_ is taken, so the link is not called with the player's lock held.
      const std::uint64_t next = link_.NextReceived();
      {
        std::lock_guard<std::mutex> guard(lock_);
        cursor_ = next;
      }
      Say(c.text);
      *reply = "ok";
      return true;
    }
    default:
      *reply = "fail";
      return false;
  }
}

// One running sender. Jobs live in jobs_ and are touched only under lock_.
struct Traffic::Job {
  Command command;  // Send, SendRaw or Set; for a ramp, the Ramp
  int period_ms = 0;
  int step = 0;     // ramps: the next step
  int steps = 0;
  Clock::time_point next;
};

Traffic::Traffic(Link& link) : link_(link) {}

Traffic::~Traffic() {
  {
    // Set under the lock so that Main cannot check quit_, miss the change and then sleep through
    // the notification.
    std::lock_guard<std::mutex> guard(lock_);
    quit_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Traffic::Every(int period_ms, const Command& command) {
  std::lock_guard<std::mutex> guard(lock_);
  Job job;
  job.command = command;
  job.period_ms = period_ms;
  // Due at once, so the first frame does not wait for a full period.
  job.next = Clock::now();
  jobs_.push_back(std::move(job));
  // The thread starts with the first job and stays for later ones, waiting while there are none.
  if (!thread_.joinable()) thread_ = std::thread([this] { Main(); });
  changed_.notify_all();
}

void Traffic::Ramp(const Command& command) {
  std::lock_guard<std::mutex> guard(lock_);
  Job job;
  job.command = command;
  job.period_ms = kRampStepMs;
  // At least one step, because Main divides by this number. 250 ms gives 2 steps, so three frames,
  // the last after 200 ms.
  job.steps = std::max(1, command.ms / kRampStepMs);
  job.next = Clock::now();
  jobs_.push_back(std::move(job));
  if (!thread_.joinable()) thread_ = std::thread([this] { Main(); });
  changed_.notify_all();
}

// Main sends with this lock held, so once Stop returns no further frame of the ended jobs goes
// out.
std::size_t Traffic::Stop() {
  std::lock_guard<std::mutex> guard(lock_);
  const std::size_t n = jobs_.size();
  jobs_.clear();
  changed_.notify_all();
  return n;
}

std::size_t Traffic::Running() const {
  std::lock_guard<std::mutex> guard(lock_);
  return jobs_.size();
}

void Traffic::Main() {
  std::unique_lock<std::mutex> guard(lock_);
  while (!quit_) {
    if (jobs_.empty()) {
      changed_.wait(guard);
      continue;
    }
    // Picks the job that is due first; on a tie the one added earlier wins.
    auto due = jobs_.begin();
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
      if (it->next < due->next) due = it;
    if (Clock::now() < due->next) {
      const Clock::time_point next = due->next;  // the job may be gone when the wait ends
      changed_.wait_until(guard, next);
      continue;
    }
    // Sending only queues the frame, so it is done under the lock.
    Command send = due->command;
    bool finished = false;
    if (send.kind == Command::Ramp) {
      const std::int64_t from = send.values[0].value;
      const std::int64_t to = send.values[1].value;
      // Computed from the start each time, so rounding does not add up: 0 to 1000 in 3 steps gives
      // 0, 333, 666 and exactly 1000.
      const std::int64_t value = from + (to - from) * due->step / due->steps;
      finished = ++due->step > due->steps;
      // Sent as a Set, so Resolve keeps the other signals of the frame.
      send.kind = Command::Set;
      send.values = {sil_codec::SignalValue(send.signal, value)};
      const sil_codec::EncodeResult r = sil_codec::encode(*sil_codec::find_frame_by_id(send.id), send.values);
      send.bytes = r.bytes;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (Resolve(send, link_, &bytes, &error)) {
      link_.Send(send.id, bytes);
      link_.RememberSent(send.id, bytes);
    }
    // Counted from the due time rather than from now, so small delays do not add up: due at 100
    // and sent at 103, a 20 ms job is next due at 120.
    due->next += std::chrono::milliseconds(due->period_ms);
    if (due->next < Clock::now()) due->next = Clock::now();  // late: no burst to catch up
    if (finished) jobs_.erase(due);
  }
}

}  // namespace vehicle::scenario
