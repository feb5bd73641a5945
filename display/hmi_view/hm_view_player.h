// The view player: the one thread that advances every running animation to
// the current time, refreshes the view tree and has the graphics engine redraw
// and flush, about 120 times a second. It owns the engine connection and the
// display output switch and calls animation listeners after each frame.
//
// Everything it reaches outside itself (the clock, the sleep, the engine API
// and the display driver) goes through a cHM_ViewPort, so tests can step
// frames at exact times against a recording back end. All engine calls of the
// view side pass through the port and are serialised there.
#pragma once

#include <atomic>
#include <cstdint>
#include <cwchar>
#include <mutex>

#include "hm_mutex.h"
#include "hm_view_animation.h"
#include "hm_watched_thread.h"

class cHm_BaseView;

class cHM_ViewPort {
 public:
  virtual ~cHM_ViewPort() = default;
  // Monotonic clock in nanoseconds.
  virtual uint64_t nowNs();
  virtual void sleepUs(uint32_t microseconds);

  virtual int32_t connect();
  virtual int32_t setCaching(int32_t connection, int32_t on);
  virtual int32_t flush(int32_t connection);
  virtual void disconnect(int32_t connection);
  virtual int32_t lookupIndex(int32_t connection, const wchar_t* name);
  virtual int32_t sendValue(int32_t connection, int32_t index, int32_t value);
  virtual int32_t sendText(int32_t connection, int32_t index, const wchar_t* text);
  virtual int32_t setTextDirection(uint32_t direction);

  virtual int displayEnable(int on);
  virtual int enableLayerUpdates(int on);
  virtual int layerShow(uint32_t layer, int on);
  virtual int layerSetPosition(uint32_t layer, int32_t x, int32_t y);
  virtual int layerSetShift(uint32_t layer, int32_t x, int32_t y);
  virtual int layerSetAlpha(uint32_t layer, uint32_t alpha);
  virtual int layerGetAlpha(uint32_t layer);
  virtual int setAlphaLayer(uint32_t layer, int on);
  virtual int layerUpdate(uint32_t layer, int defer);

  // The port used by the player (the real engine and driver by default). A
  // test sets its own before the player is built.
  static cHM_ViewPort* get();
  static void set(cHM_ViewPort* port);
};

// Holds the "SceneCache" output lock around every flush.
extern cHM_Mutex gCacheMutex;

class cHM_ViewPlayer : public cHM_WatchedThread {
 public:
  static constexpr uint32_t kFramePeriodUs = 8333;

  static cHM_ViewPlayer* getInstance();
  // Stops the player and frees it; the next getInstance builds a new one.
  static void destroyInstance();
  static cHM_ViewPlayer* mSingleton;

  ~cHM_ViewPlayer() override;

  void onStart() override {}
  void waitForCycle() override;
  void runCycle() override;
  virtual void addAnimation(cHM_ViewAnimation* animation, cHM_Mutex* mutex);
  virtual void removeAnimation(cHM_ViewAnimation* animation, cHM_Mutex* mutex);

  // Connects to the engine (output caching on) and starts the thread; a
  // second call does nothing.
  void start();
  // The connect step of start alone (tests step frames without the thread).
  void connect();
  void stop();
  void show();
  void hide();
  int32_t getConnection() const { return mConnection; }
  bool isConnected() const { return mConnection >= 0; }
  cHm_BaseView* setRootView(cHm_BaseView* view);
  void setTextDirection(int32_t connection, uint32_t direction);
  // Milliseconds since the player was built, paused spans not counted.
  uint64_t getTime();
  void schedule(cHM_ViewAnimation* animation);
  void unschedule(cHM_ViewAnimation* animation);
  void queueListener(cHM_ViewAnimationListener* listener);
  void togglePause();
  void stepFrame();

  // The lock a writer of a listed animation's value or text takes.
  cHM_Mutex* animationMutex() { return mAnimationMutex; }
  cHM_ViewPort* port() { return mPort; }

  // For tests and diagnostics.
  cHM_ViewAnimation* playListHead() const { return mPlayHead; }
  bool isOutputOn() const { return mOutputOn != 0; }
  bool areLayerUpdatesEnabled() const { return mLayerUpdatesEnabled != 0; }
  uint64_t lastFrameTimeUs() const { return mLastFrameTime; }
  bool isStarted() const { return mStarted != 0; }

 private:
  cHM_ViewPlayer();
  void onFirstFrame();
  static void stopAtExit();

  cHM_ViewAnimation* mPlayHead = nullptr;
  cHM_ViewAnimation* mPlayTail = nullptr;
  cHM_ViewAnimationListener* mNotifyHead = nullptr;
  cHM_ViewAnimationListener* mNotifyTail = nullptr;
  cHm_BaseView* mRootView = nullptr;
  cHM_Mutex* mAnimationMutex;
  uint64_t mStartNs;
  uint64_t mPauseStartNs = 0;
  uint32_t mPaused = 0;
  cHM_Mutex* mPauseMutex;
  cHM_Condition* mPauseCondition;
  int32_t mConnection = -1;
  bool mConnected = false;
  uint32_t mStarted = 0;
  std::atomic<uint32_t> mOutputOn{0};  // written by the logic task
  uint32_t mLayerUpdatesEnabled = 0;
  uint32_t mSkipFirstFlush = 1;
  uint64_t mLastFrameTime = 0;
  cHM_ViewPort* mPort;
};

void HmiViewPlayerStart(void);
void HmiViewPlayerShow(void);
void HmiViewPlayerStop(void);

// HMI_SCENE_LOG=FILE: one line per send of the view side, "t=<player ms> ...",
// written to FILE and flushed once per frame. Silent when the variable is unset.
void HmViewSceneLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void HmViewSceneLogFlush();
// Opens the log at its first use (HMI_SCENE_LOG is read once).
bool HmViewSceneLogEnabled();
// "t=<ms> <name> <value>", "t=<ms> <name> \"<text>\"" and "t=<ms> unbound <name>",
// names and texts in UTF-8.
void HmViewSceneLogValue(const wchar_t* name, int32_t value);
void HmViewSceneLogText(const wchar_t* name, const wchar_t* text);
void HmViewSceneLogUnbound(const wchar_t* name);
