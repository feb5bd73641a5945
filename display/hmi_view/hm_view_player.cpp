/*
 * Runs the screens' frames on one thread and carries their calls to the graphics engine and the
 * display driver. In a frame, runCycle advances the listed animations, refreshes the root view,
 * flushes the engine and then calls the queued listeners; waitForCycle sleeps off what is left of
 * the period. Play list and root view change under mAnimationMutex. Player time is the monotonic
 * clock less mStartNs, and pausing or stepping works by moving mStartNs. The singleton is built at
 * the first getInstance, draws once start has connected it and show has set the output flag, and
 * is taken down by destroyInstance. An optional scene log notes what the views send, stamped with
 * player time.
 */
#include "hm_view_player.h"

#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drv_display.h"
#include "hm_views.h"
#include "hm_trace_logger.h"
#include "scene_api.h"

namespace {

constexpr uint32_t kModulePlayer = 704;

// Every engine call of the view side goes through this lock: lookups in the
// logic and init tasks, sends and flushes in the player.
std::mutex gEngineLock;

cHM_ViewPort gRealPort;
std::atomic<cHM_ViewPort*> gPort{&gRealPort};

std::mutex gSingletonLock;

// Encodes by code point size: U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC. A null text gives
// an empty string.
std::string ToUtf8(const wchar_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) {
    uint32_t c = static_cast<uint32_t>(*text);
    // Surrogates and values above U+10FFFF have no valid UTF-8 form, so U+FFFD takes their place;
    // a negative wchar_t turns into a huge unsigned value and ends here too.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

class SceneLog {
 public:
  static SceneLog& get() {
    static SceneLog* log = new SceneLog();  // never destroyed: used up to exit
    return *log;
  }
  // Needs no lock: mFile is set in the constructor and does not change afterwards.
  bool enabled() const { return mFile != nullptr; }
  void write(const std::string& line) {
    // Text and newline go out under one lock, so lines written by different tasks do not mix.
    std::lock_guard<std::mutex> lock(mLock);
    if (mFile == nullptr) return;
    std::fputs(line.c_str(), mFile);
    std::fputc('\n', mFile);
  }
  void flush() {
    std::lock_guard<std::mutex> lock(mLock);
    if (mFile != nullptr) std::fflush(mFile);
  }

 private:
  SceneLog() {
    const char* path = std::getenv("HMI_SCENE_LOG");
    if (path != nullptr && *path != 0) {
      // Mode "w" empties a log left by an earlier run. If the file cannot be opened, mFile stays
      // null and logging is off for the whole run.
      mFile = std::fopen(path, "w");
      if (mFile == nullptr) std::fprintf(stderr, "HMI_SCENE_LOG: cannot open %s\n", path);
    }
  }
  std::mutex mLock;
  FILE* mFile = nullptr;
};

std::string Prefix() {
  // Reads the pointer directly, not through getInstance: a log line must not build a player or
  // take gSingletonLock. Without a player the stamp is t=0.
  cHM_ViewPlayer* player = __atomic_load_n(&cHM_ViewPlayer::mSingleton, __ATOMIC_ACQUIRE);
  const unsigned long long t = player != nullptr ? player->getTime() : 0;
  return "t=" + std::to_string(t) + " ";
}

std::string Format(const char* format, va_list args) {
  char buffer[512];
  // Longer text is cut to 511 characters plus the terminator.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  return buffer;
}

uint64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace

void HmViewSceneLog(const char* format, ...) {
  SceneLog& log = SceneLog::get();
  // Tested before formatting, so a disabled log costs little on calls made in every frame.
  if (!log.enabled()) return;
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  log.write(Prefix() + text);
}

void HmViewSceneLogValue(const wchar_t* name, int32_t value) {
  SceneLog& log = SceneLog::get();
  if (log.enabled()) log.write(Prefix() + ToUtf8(name) + " " + std::to_string(value));
}

void HmViewSceneLogText(const wchar_t* name, const wchar_t* text) {
  SceneLog& log = SceneLog::get();
  if (!log.enabled()) return;
  // One line per send: line breaks inside the text are written as \n and \r.
  std::string shown;
  // Comparing single bytes is enough here: in UTF-8 the bytes of a multi-byte character are all
  // 0x80 or above and cannot equal a line break.
  for (char c : ToUtf8(text)) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      shown += c;
    }
  }
  log.write(Prefix() + ToUtf8(name) + " \"" + shown + "\"");
}

void HmViewSceneLogUnbound(const wchar_t* name) {
  SceneLog& log = SceneLog::get();
  if (log.enabled()) log.write(Prefix() + "unbound " + ToUtf8(name));
}

void HmViewSceneLogFlush() { SceneLog::get().flush(); }
bool HmViewSceneLogEnabled() { return SceneLog::get().enabled(); }

// ---- the real port ----------------------------------------------------------------

uint64_t cHM_ViewPort::nowNs() { return MonotonicNs(); }
void cHM_ViewPort::sleepUs(uint32_t microseconds) { usleep(microseconds); }

int32_t cHM_ViewPort::connect() {
  std::lock_guard<std::mutex> lock(gEngineLock);
  return sceneApiConnect(0, 0, 0, nullptr);
}
int32_t cHM_ViewPort::setCaching(int32_t connection, int32_t on) {
  std::lock_guard<std::mutex> lock(gEngineLock);
  return sceneApiSetCaching(connection, on);
}
int32_t cHM_ViewPort::flush(int32_t connection) {
  std::lock_guard<std::mutex> lock(gEngineLock);
  return sceneApiFlush(connection);
}
void cHM_ViewPort::disconnect(int32_t connection) {
  std::lock_guard<std::mutex> lock(gEngineLock);
  sceneApiDisconnect(connection);
}
int32_t cHM_ViewPort::lookupIndex(int32_t connection, const wchar_t* name) {
  std::lock_guard<std::mutex> lock(gEngineLock);
  return sceneApiLookupIndex(connection, name);
}
int32_t cHM_ViewPort::sendValue(int32_t connection, int32_t index, int32_t value) {
  std::lock_guard<std::mutex> lock(gEngineLock);
  return sceneApiSendValue(connection, index, value);
}
int32_t cHM_ViewPort::sendText(int32_t connection, int32_t index, const wchar_t* text) {
  std::lock_guard<std::mutex> lock(gEngineLock);
  return sceneApiSendText(connection, index, text);
}
int32_t cHM_ViewPort::setTextDirection(uint32_t direction) { return sceneApiSetTextDirection(direction); }

int cHM_ViewPort::displayEnable(int on) { return drv_display_enable(0, on); }
int cHM_ViewPort::enableLayerUpdates(int on) { return drv_enable_layer_updates(0, static_cast<uint32_t>(on)); }
int cHM_ViewPort::layerShow(uint32_t layer, int on) { return drv_layer_show(0, layer, on); }
int cHM_ViewPort::layerSetPosition(uint32_t layer, int32_t x, int32_t y) {
  // The driver takes 16-bit coordinates, so x and y must lie within -32768 to 32767 to arrive
  // unchanged; the same holds for layerSetShift.
  return drv_layer_set_position(0, layer, static_cast<int16_t>(x), static_cast<int16_t>(y));
}
int cHM_ViewPort::layerSetShift(uint32_t layer, int32_t x, int32_t y) {
  return drv_layer_set_shift(0, layer, static_cast<int16_t>(x), static_cast<int16_t>(y));
}
int cHM_ViewPort::layerSetAlpha(uint32_t layer, uint32_t alpha) { return drv_layer_set_alpha(0, layer, alpha); }
int cHM_ViewPort::layerGetAlpha(uint32_t layer) { return drv_layer_get_alpha(0, layer); }
int cHM_ViewPort::setAlphaLayer(uint32_t layer, int on) { return drv_set_alpha_layer(0, layer, on); }
int cHM_ViewPort::layerUpdate(uint32_t layer, int defer) { return drv_layer_update(0, layer, defer); }

cHM_ViewPort* cHM_ViewPort::get() { return gPort.load(); }
// Null brings back the real port. A player keeps the port it found when it was built, so a change
// here reaches only players built later.
void cHM_ViewPort::set(cHM_ViewPort* port) { gPort = port != nullptr ? port : &gRealPort; }

// ---- the player --------------------------------------------------------------------

cHM_Mutex gCacheMutex("SceneCache", false);
cHM_ViewPlayer* cHM_ViewPlayer::mSingleton = nullptr;

// Double-checked creation: the acquire load pairs with the release store, so a caller that skips
// the lock still sees a fully built player. The second test, under the lock, keeps two first
// callers from each building one.
cHM_ViewPlayer* cHM_ViewPlayer::getInstance() {
  cHM_ViewPlayer* player = __atomic_load_n(&mSingleton, __ATOMIC_ACQUIRE);
  if (player != nullptr) return player;
  std::lock_guard<std::mutex> lock(gSingletonLock);
  if (mSingleton == nullptr) __atomic_store_n(&mSingleton, new cHM_ViewPlayer(), __ATOMIC_RELEASE);
  return mSingleton;
}

void cHM_ViewPlayer::destroyInstance() {
  std::lock_guard<std::mutex> lock(gSingletonLock);
  cHM_ViewPlayer* player = mSingleton;
  if (player == nullptr) return;
  // The pointer stays set until the thread has stopped. Views call getInstance during a frame;
  // with a null pointer they would wait for the lock held here while this call waits for their
  // thread.
  player->hide();
  player->stop();
  __atomic_store_n(&mSingleton, nullptr, __ATOMIC_RELEASE);
  delete player;
}

cHM_ViewPlayer::cHM_ViewPlayer()
    : cHM_WatchedThread("cHM_ViewPlayer", 300, 300, 500, 500, 50, false),
      mAnimationMutex(new cHM_Mutex("Animation", false)),
      mPauseMutex(new cHM_Mutex("Pause Animation", false)),
      mPauseCondition(new cHM_Condition()),
      mPort(cHM_ViewPort::get()) {
  // Player time starts at 0 here, when the player is built, not when its thread starts.
  mStartNs = mPort->nowNs();
  setPriority(10, cHM_Thread::schedRoundRobin);
}

cHM_ViewPlayer::~cHM_ViewPlayer() {
  if (mStarted != 0) stop();
  // Whatever is still listed is left unlinked, not pointing into a freed list.
  while (mPlayHead != nullptr) removeAnimation(mPlayHead, nullptr);
  delete mAnimationMutex;
  delete mPauseMutex;
  delete mPauseCondition;
}

void cHM_ViewPlayer::stopAtExit() {
  // Static unit objects are destroyed after this runs: the thread must be gone.
  cHM_ViewPlayer* player = __atomic_load_n(&mSingleton, __ATOMIC_ACQUIRE);
  // The qualified call ends only the thread; the engine connection is left as it is. A thread
  // cannot wait for its own end, so the call is skipped when exit runs on the player thread.
  if (player != nullptr && player->isRunning() && !player->isCurrentThread()) player->cHM_Thread::stop(true);
}

void cHM_ViewPlayer::start() {
  if (mStarted != 0) return;
  // Comes before the thread starts, because runCycle reads mConnection. After a failed connect the
  // thread still runs: animations advance and listeners are called, but nothing is flushed.
  connect();
  // Static, so a player built after destroyInstance does not register the exit handler a second
  // time.
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    atExitRegistered = true;
    std::atexit(&cHM_ViewPlayer::stopAtExit);
  }
  cHM_Thread::start();
  mStarted = 1;
}

void cHM_ViewPlayer::connect() {
  if (mConnected) return;
  // Set even if the connect below fails, so a failure is not retried until stop clears the flag.
  // isConnected looks at mConnection instead.
  mConnected = true;
  mConnection = mPort->connect();
  if (mConnection < 0) {
    std::fprintf(stderr, "cHM_ViewPlayer: cannot connect to the graphics engine (%d); nothing will be drawn\n",
                 mConnection);
  } else {
    mPort->setCaching(mConnection, 1);
  }
}

void cHM_ViewPlayer::stop() {
  // The thread ends first, so no frame can use the connection once it is closed.
  cHM_Thread::stop(true);
  if (mConnection >= 0) mPort->disconnect(mConnection);
  mConnection = -1;
  mConnected = false;
  mStarted = 0;
}

void cHM_ViewPlayer::show() {
  mPort->displayEnable(1);
  // runCycle flushes only while this flag is set, so it goes up after the display is on, and hide
  // clears it before switching the display off.
  mOutputOn.store(1);
}

void cHM_ViewPlayer::hide() {
  if (mOutputOn == 0) return;
  mOutputOn = 0;
  mPort->displayEnable(0);
}

// The mutex keeps the swap out of a running refresh. The old view is returned and not deleted; the
// player does not own its root views.
cHm_BaseView* cHM_ViewPlayer::setRootView(cHm_BaseView* view) {
  cHM_ScopedLock lock(mAnimationMutex);
  cHm_BaseView* previous = mRootView;
  mRootView = view;
  return previous;
}

void cHM_ViewPlayer::setTextDirection(int32_t, uint32_t direction) { mPort->setTextDirection(direction & 0xFFu); }

uint64_t cHM_ViewPlayer::getTime() {
  const uint64_t now = mPort->nowNs();
  const uint64_t start = __atomic_load_n(&mStartNs, __ATOMIC_RELAXED);
  // The test keeps the unsigned subtraction from wrapping if the start lies ahead of now. Parts of
  // a millisecond are dropped.
  return now > start ? (now - start) / 1000000u : 0;
}

void cHM_ViewPlayer::schedule(cHM_ViewAnimation* animation) {
  // While paused the request is dropped, not kept for later. The player thread waits out a pause
  // with the animation mutex held, so locking it here would block the caller.
  if (__atomic_load_n(&mPaused, __ATOMIC_RELAXED) == 0) addAnimation(animation, mAnimationMutex);
}

void cHM_ViewPlayer::unschedule(cHM_ViewAnimation* animation) { removeAnimation(animation, mAnimationMutex); }

// Appends to the tail, so animations update in the order they were scheduled; one already listed
// moves to the end. Pass a null mutex only when the animation mutex is already held, as runCycle
// does for removeAnimation.
void cHM_ViewPlayer::addAnimation(cHM_ViewAnimation* animation, cHM_Mutex* mutex) {
  if (animation->getParent() != nullptr) {
    // Its links belong to its composite: listing it would join two lists.
    HM_TRACE_ERROR(kModulePlayer, "cHM_ViewPlayer::%s(%p): a composite's child", "addAnimation",
                   static_cast<void*>(animation));
    return;
  }
  if (mutex != nullptr) mutex->lock();
  // An animation alone on the list has no neighbours and isLinked is false for it, hence the extra
  // test against the head.
  if (animation->isLinked() || animation == mPlayHead) removeAnimation(animation, nullptr);
  if (mPlayTail == nullptr) {
    mPlayHead = animation;
  } else {
    mPlayTail->insertAfter(animation);
  }
  mPlayTail = animation;
  animation->mScheduled = true;
  if (mutex != nullptr) mutex->unlock();
}

void cHM_ViewPlayer::removeAnimation(cHM_ViewAnimation* animation, cHM_Mutex* mutex) {
  if (mutex != nullptr) mutex->lock();
  // Only an animation of this list is unlinked (a composite's child is not).
  if (animation->mScheduled || animation == mPlayHead) {
    // Head and tail move on while the animation's links still name its neighbours; unlink comes
    // last.
    if (mPlayHead == animation) mPlayHead = animation->mNext;
    if (mPlayTail == animation) mPlayTail = animation->mPrevious;
    animation->unlink();
  }
  if (mutex != nullptr) mutex->unlock();
}

void cHM_ViewPlayer::queueListener(cHM_ViewAnimationListener* listener) {
  if (listener->mQueued) return;  // listed once: a second link would close a loop
  listener->mQueued = true;
  listener->mNext = nullptr;
  if (mNotifyTail == nullptr) {
    mNotifyHead = listener;
  } else {
    mNotifyTail->mNext = listener;
  }
  mNotifyTail = listener;
}

void cHM_ViewPlayer::waitForCycle() {
  // A frame that took 3000 us sleeps 5333 us; one of 8333 us or more goes straight on to the next.
  // The first call finds 0 and sleeps a full period.
  if (mLastFrameTime < kFramePeriodUs) mPort->sleepUs(static_cast<uint32_t>(kFramePeriodUs - mLastFrameTime));
}

void cHM_ViewPlayer::runCycle() {
  const uint64_t frameStart = mPort->nowNs();
  mAnimationMutex->lock();
  if (__atomic_load_n(&mPaused, __ATOMIC_RELAXED) != 0) {
    mPauseMutex->lock();
    // A single wait, not a loop: stepFrame signals with mPaused still set, and this lets exactly
    // that one frame run before the next cycle waits again. The second test under mPauseMutex
    // catches a resume that came just before the lock.
    if (__atomic_load_n(&mPaused, __ATOMIC_RELAXED) != 0) mPauseCondition->wait(*mPauseMutex);
    mPauseMutex->unlock();
  }
  // Read once, after any pause, so all animations of the frame are advanced to the same time.
  const uint64_t now = getTime();
  cHM_ViewAnimation* animation = mPlayHead;
  while (animation != nullptr) {
    // Taken before update, because a finished animation is unlinked and its own link can no longer
    // be followed.
    cHM_ViewAnimation* next = animation->mNext;
    if (!animation->update(now)) removeAnimation(animation, nullptr);
    animation = next;
  }
  if (mRootView != nullptr) mRootView->refresh();
  // Released before the flush and the listeners, so other tasks can schedule during a slow flush,
  // and a listener can call schedule, which takes this mutex itself.
  mAnimationMutex->unlock();

  if (mOutputOn != 0 && mConnection >= 0) {
    cHM_ScopedLock lock(&gCacheMutex);
    mPort->flush(mConnection);
    // The first flush only clears mSkipFirstFlush; the second one turns layer updates on, once for
    // the player's life.
    if (mLayerUpdatesEnabled == 0 && mSkipFirstFlush == 0) onFirstFrame();
    mSkipFirstFlush = 0;
  }
  HmViewSceneLogFlush();

  cHM_ViewAnimationListener* listener = mNotifyHead;
  // The list is detached before the calls, so a listener queued from within a callback starts a
  // new list and runs after the next frame.
  mNotifyHead = nullptr;
  mNotifyTail = nullptr;
  while (listener != nullptr) {
    cHM_ViewAnimationListener* next = listener->mNext;
    // Link and flag are cleared before the callback, so the listener may be queued again, even by
    // its own callback.
    listener->mNext = nullptr;
    listener->mQueued = false;
    listener->onAnimationFinished(listener->mFinished);
    listener = next;
  }
  const uint64_t frameEnd = mPort->nowNs();
  mLastFrameTime = frameEnd > frameStart ? (frameEnd - frameStart) / 1000u : 0;
}

void cHM_ViewPlayer::onFirstFrame() {
  mPort->enableLayerUpdates(1);
  mLayerUpdatesEnabled = 1;
}

void cHM_ViewPlayer::togglePause() {
  const uint64_t now = mPort->nowNs();
  if (mPaused == 0) {
    HM_TRACE_INFO(kModulePlayer, "cHM_ViewPlayer: thread paused\n");
    mPauseStartNs = now;
  } else {
    HM_TRACE_INFO(kModulePlayer, "cHM_ViewPlayer: thread resumed\n");
    // Moves the start forward by the length of the pause, so player time goes on where it stopped:
    // paused from 5 s to 8 s, the start shifts 3 s and animations do not jump.
    __atomic_store_n(&mStartNs, mStartNs + (now - mPauseStartNs), __ATOMIC_RELAXED);
  }
  mPauseMutex->lock();
  // Signalling before the flag changes is in order: the waiting thread needs mPauseMutex to return
  // from its wait, so it goes on only after the unlock.
  mPauseCondition->signal(false);
  __atomic_store_n(&mPaused, mPaused == 0 ? 1u : 0u, __ATOMIC_RELAXED);
  mPauseMutex->unlock();
}

void cHM_ViewPlayer::stepFrame() {
  if (mPaused == 0) return;
  const uint64_t now = mPort->nowNs();
  // Takes out the time since the pause or the last step, then gives back one frame of 8333333 ns.
  // Player time 1000 ms thus becomes 1008 ms, however long the real wait was.
  uint64_t start = mStartNs + (now - mPauseStartNs);
  // The next step or the resume must count only from here, or this span would be taken out twice.
  mPauseStartNs = now;
  start -= 8333333u;
  __atomic_store_n(&mStartNs, start, __ATOMIC_RELAXED);
  mPauseMutex->lock();
  mPauseCondition->signal(false);
  mPauseMutex->unlock();
}

void HmiViewPlayerStart(void) { cHM_ViewPlayer::getInstance()->start(); }
void HmiViewPlayerShow(void) { cHM_ViewPlayer::getInstance()->show(); }
void HmiViewPlayerStop(void) { cHM_ViewPlayer::destroyInstance(); }
