// Animations bound by name to the compiled screen design, and the two that
// move hardware display layers of display 0 through the driver.
#pragma once

#include <cstdint>
#include <cwchar>

#include "hm_view_animation.h"

class cHM_SceneAnimation {
 public:
  // The name is not owned (a string literal). Touches nothing else.
  explicit cHM_SceneAnimation(const wchar_t* name) : mName(name) {}
  virtual void dump(int indent);

  // Looks the name up while unbound; a name not in the design is logged.
  void resolve();
  void sendValue(int32_t value);
  void sendText(const wchar_t* text);
  const wchar_t* getName() const { return mName; }
  int32_t getIndex() const { return mIndex; }

 protected:
  ~cHM_SceneAnimation() = default;

 private:
  const wchar_t* mName;
  int32_t mIndex = -1;
};

class cHM_SceneEventAnimation : public cHM_EventAnimation, public cHM_SceneAnimation {
 public:
  cHM_SceneEventAnimation(const wchar_t* name, const IInterpoler* interpoler, int32_t begin, int32_t end,
                          uint64_t duration, uint64_t timeOffset, int32_t repeatCount, uint64_t period)
      : cHM_EventAnimation(interpoler, begin, end, duration, timeOffset, repeatCount, period),
        cHM_SceneAnimation(name) {}
  void dump(int indent) override;
  void apply(uint64_t elapsed) override;
  void init() override;
};

class cHM_ConfigurableAnimation : public cHM_SceneEventAnimation {
 public:
  cHM_ConfigurableAnimation(const wchar_t* name, const IInterpoler* interpoler, int32_t begin, int32_t end,
                            uint64_t duration)
      : cHM_SceneEventAnimation(name, interpoler, begin, end, duration, 0, 1, 0) {}
  // The next start animates from wherever the value stands now.
  void beginFromCurrent() { setBegin(getValue()); }
};

// Forwards one integer or one text, once, at or after its start delay. A value
// or text written while it is listed is taken under the player's lock, so the
// next frame sends the last one written.
class cHM_SceneForwardAnimation : public cHM_ViewAnimation, cHM_SceneAnimation {
 public:
  cHM_SceneForwardAnimation(const wchar_t* name, uint64_t timeOffset)
      : cHM_ViewAnimation(0, timeOffset, 1, 0), cHM_SceneAnimation(name) {}
  ~cHM_SceneForwardAnimation() override;

  void setValue(int32_t value);
  int32_t getValue() const;
  // Copies at most length - 1 characters and always terminates; a length
  // above the capacity replaces the buffer.
  void setText(const wchar_t* text, int32_t length);
  const wchar_t* getText() const { return mText; }
  int32_t getCapacity() const { return mCapacity; }
  void apply(uint64_t elapsed) override;
  virtual void init() { resolve(); }
  using cHM_SceneAnimation::getIndex;
  using cHM_SceneAnimation::getName;
  using cHM_ViewAnimation::dump;

 private:
  int32_t mValue = -1;
  wchar_t* mText = nullptr;
  int32_t mCapacity = 0;
};

class cHm_DriverLayerAnimation : public cHM_EventAnimation {
 public:
  cHm_DriverLayerAnimation(uint32_t layer, int32_t xBegin, int32_t xEnd, int32_t yBegin, int32_t yEnd,
                           uint64_t duration, uint64_t timeOffset, const IInterpoler* interpoler)
      : cHM_EventAnimation(interpoler, 0, 0, duration, timeOffset, 1, 0),
        mLayer(layer), mXBegin(xBegin), mXEnd(xEnd), mYBegin(yBegin), mYEnd(yEnd) {}
  void apply(uint64_t elapsed) override;
  int32_t getX() const { return mX; }
  int32_t getY() const { return mY; }

 protected:
  virtual void move(int32_t x, int32_t y) = 0;
  uint32_t mLayer;
  int32_t mXBegin, mXEnd, mX = 0, mYBegin, mYEnd, mY = 0;
};

class cHm_DriverLayerCalibration : public cHm_DriverLayerAnimation {
 public:
  using cHm_DriverLayerAnimation::cHm_DriverLayerAnimation;
  // The next start moves the layer there in one step.
  void setPosition(int32_t x, int32_t y) {
    mXBegin = mXEnd = x;
    mYBegin = mYEnd = y;
  }

 protected:
  void move(int32_t x, int32_t y) override;
};

class cHm_DriverLayerTranslation : public cHm_DriverLayerAnimation {
 public:
  using cHm_DriverLayerAnimation::cHm_DriverLayerAnimation;

 protected:
  void move(int32_t x, int32_t y) override;
};
