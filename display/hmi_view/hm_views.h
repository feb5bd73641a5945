// The view tree: opacity nodes whose effective opacity (own times parent's)
// fades with timed animations and is turned into a design value, a toggle, a
// state or a hardware layer of display 0. The player refreshes the root every
// frame after the animations.
#pragma once

#include <atomic>
#include <cstdint>
#include <cwchar>

#include "hm_view_animation.h"

// The first-child and next-sibling links sit in the node itself, so a view can hang in one place
// of one tree. Children are borrowed: the destructor frees none of them, and whoever declares the
// views must keep them alive as long as the tree.
class cHm_BaseView {
 public:
  explicit cHm_BaseView(int32_t opacity) : mOpacity(opacity) {}
  virtual ~cHm_BaseView() = default;
  cHm_BaseView(const cHm_BaseView&) = delete;
  cHm_BaseView& operator=(const cHm_BaseView&) = delete;

  // Also called by the logic task (setVisible) while the player refreshes.
  virtual void setOpacity(int32_t opacity) {
    mOpacity.store(opacity, std::memory_order_relaxed);
    // The flag is stored after the opacity, with release order: a task that reads it with acquire
    // order and finds it set also sees the new opacity. The other way round, a refresh could act
    // on the flag with the old value.
    mDirty.store(1, std::memory_order_release);
  }
  virtual uint64_t show(uint64_t delay) = 0;
  virtual uint64_t hide(uint64_t delay) = 0;
  // Nothing stands above the root, so it gets 255, the value that leaves its own opacity unchanged
  // in applyOpacity.
  virtual void refresh() { update(255, false); }
  virtual void update(int32_t parentOpacity, bool force);
  virtual void applyOpacity(int32_t parentOpacity) {
    // The division drops the fraction: 128 under a parent at 128 gives 16384 / 255 = 64. With both
    // factors in 0 to 255 the result stays in that range.
    mEffective = (mOpacity.load(std::memory_order_relaxed) * parentOpacity) / 255;
  }

  void addChild(cHm_BaseView* view);
  bool hasChild(const cHm_BaseView* view) const;
  cHm_BaseView* getFirstChild() const { return mFirstChild; }
  cHm_BaseView* getNextSibling() const { return mNextSibling; }
  bool isDirty() const { return mDirty != 0; }
  int32_t getOpacity() const { return mOpacity.load(std::memory_order_relaxed); }
  int32_t getEffectiveOpacity() const { return mEffective; }

 protected:
  std::atomic<int32_t> mOpacity;
  // A plain integer, unlike mOpacity, so it must not be written in one task while another reads
  // it.
  int32_t mEffective = 0;
  // Starts set, so a new view counts as changed before the first setOpacity.
  std::atomic<uint32_t> mDirty{1};
  cHm_BaseView* mNextSibling = nullptr;
  cHm_BaseView* mFirstChild = nullptr;
};

class cHm_ViewOpacityAnimation : public cHM_EventAnimation {
 public:
  // The end value comes before the begin value here, the reverse of the base class call: a fade
  // from 0 up to 255 is passed as 255, 0.
  cHm_ViewOpacityAnimation(cHm_BaseView* view, uint64_t duration, uint64_t timeOffset, int32_t end, int32_t begin)
      : cHM_EventAnimation(&ILinearInterpoler::mInstance, begin, end, duration, timeOffset, 1, 0), mView(view) {}
  void apply(uint64_t elapsed) override {
    const int32_t value = interpolateAt(elapsed);
    mValue = value;
    mView->setOpacity(value);
  }

 private:
  cHm_BaseView* mView;
};

class cHm_GenericView : public cHm_BaseView {
 public:
  // The two pointers are just stored, so a derived class may pass the addresses of its own
  // animation members, which are built after this base.
  cHm_GenericView(cHM_ViewAnimation* showAnimation, cHM_ViewAnimation* hideAnimation, int32_t opacity)
      : cHm_BaseView(opacity), mShow(showAnimation), mHide(hideAnimation), mVisible(opacity > 0) {}
  uint64_t show(uint64_t delay) override;
  uint64_t hide(uint64_t delay) override;
  bool isVisible() const { return mVisible != 0; }

 protected:
  cHM_ViewAnimation* mShow;
  cHM_ViewAnimation* mHide;
  uint32_t mVisible;
};

class cHm_ClassicView : public cHm_GenericView {
 public:
  cHm_ClassicView(uint64_t fadeIn, uint64_t fadeOut, bool visible);
  virtual void setVisible(bool visible);
  int setFadeInDuration(uint64_t duration);
  int setFadeOutDuration(uint64_t duration);
  cHm_ViewOpacityAnimation& fadeIn() { return mFadeIn; }
  cHm_ViewOpacityAnimation& fadeOut() { return mFadeOut; }

 private:
  cHm_ViewOpacityAnimation mFadeIn;
  cHm_ViewOpacityAnimation mFadeOut;
};

class cHm_SelectView : public cHm_ClassicView {
 public:
  using cHm_ClassicView::cHm_ClassicView;
  // Hides every other child, then shows this one after them; a view that is
  // not a child changes nothing (returns 0).
  virtual uint64_t select(cHm_BaseView* child, uint64_t delay);
};

class cHm_SceneView : public cHm_ClassicView {
 public:
  using cHm_ClassicView::cHm_ClassicView;
  void setAnimation(const wchar_t* name);
  void applyOpacity(int32_t parentOpacity) override;
  int32_t getIndex() const { return mIndex; }

 protected:
  const wchar_t* mName = nullptr;
  int32_t mIndex = -1;
};

class cHm_SceneLayerView : public cHm_SceneView {
 public:
  cHm_SceneLayerView(uint32_t layer, uint64_t fadeIn, uint64_t fadeOut, bool visible)
      : cHm_SceneView(fadeIn, fadeOut, visible), mLayer(layer) {}
  void update(int32_t parentOpacity, bool force) override;

 private:
  uint32_t mLayer;
};

class cHm_SceneToggleView : public cHm_ClassicView {
 public:
  using cHm_ClassicView::cHm_ClassicView;
  void setAnimation(const wchar_t* name, int32_t threshold);
  void applyOpacity(int32_t parentOpacity) override;

 private:
  const wchar_t* mName = nullptr;
  int32_t mIndex = -1;
  int32_t mThreshold = 1;
};

// Several views may share one design name and differ by state, as the cluster's three mode views
// do.
class cHm_SceneStateView : public cHm_ClassicView {
 public:
  using cHm_ClassicView::cHm_ClassicView;
  void setAnimation(const wchar_t* name, int32_t state);
  void applyOpacity(int32_t parentOpacity) override;

 private:
  const wchar_t* mName = nullptr;
  int32_t mIndex = -1;
  int32_t mState = 0;
};

// Has no design name, as it derives from the classic view and not from the scene view; its opacity
// is separate from that of the view that shows the same layer.
class cHm_SceneLayerAlphaView : public cHm_ClassicView {
 public:
  cHm_SceneLayerAlphaView(uint32_t layer, uint64_t fadeIn, uint64_t fadeOut, bool visible)
      : cHm_ClassicView(fadeIn, fadeOut, visible), mLayer(layer) {}
  void applyOpacity(int32_t parentOpacity) override;

 private:
  uint32_t mLayer;
};
