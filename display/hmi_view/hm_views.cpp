/*
 * Works out the opacity of a tree of views and turns its changes into engine values and display
 * layer calls. Each frame, update walks from parent to children, passing the effective opacity
 * down; the design-bound views compare it with the previous value and send only what their kind
 * needs. Above that, show and hide drive a pair of animations so that one waits for or cancels the
 * other, and select chains them across siblings. Calls go through the port of the current player,
 * which must be connected before names are looked up.
 */
#include "hm_views.h"

#include <algorithm>

#include "hm_trace_logger.h"
#include "hm_view_player.h"

namespace {

constexpr uint32_t kModuleScene = 706;

// Index -1 stands for a name the engine did not find; it is kept by the view, and Send then logs
// the name instead of sending.
int32_t Lookup(const wchar_t* name) {
  cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
  const int32_t index = player->port()->lookupIndex(player->getConnection(), name);
  if (index == -1) HM_TRACE_WARNING(kModuleScene, "%ls is not found in Scene Design", name);
  return index;
}

// A view bound to no design animation sends nothing; one whose name was not
// found shows in the scene log as unbound.
void Send(const wchar_t* name, int32_t index, int32_t value) {
  if (index == -1) {
    if (name != nullptr) HmViewSceneLogUnbound(name);
    return;
  }
  cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
  player->port()->sendValue(player->getConnection(), index, value);
  HmViewSceneLogValue(name, value);
}

// Asked for at each use, not kept, because destroyInstance may have replaced the player and its
// port.
cHM_ViewPort* Port() { return cHM_ViewPlayer::getInstance()->port(); }

}  // namespace

// ---- base -------------------------------------------------------------------------

void cHm_BaseView::update(int32_t parentOpacity, bool force) {
  // Taken before the opacity is read: a change written meanwhile stays for the
  // next frame.
  const bool changed = mDirty.exchange(0, std::memory_order_acquire) != 0 || force;
  if (changed) applyOpacity(parentOpacity);
  // Children are visited even when nothing changed here, since one of them may be dirty itself. A
  // change here forces the whole subtree, as the children's opacity depends on mEffective.
  for (cHm_BaseView* child = mFirstChild; child != nullptr; child = child->mNextSibling) {
    child->update(mEffective, changed);
  }
}

void cHm_BaseView::addChild(cHm_BaseView* view) {
  // Null, the view itself and a view already in the list are ignored. Each view has a single
  // mNextSibling, so it can be in only one parent's child list.
  if (view == nullptr || view == this || hasChild(view)) return;
  if (mFirstChild == nullptr) {
    mFirstChild = view;
    return;
  }
  cHm_BaseView* last = mFirstChild;
  while (last->mNextSibling != nullptr) last = last->mNextSibling;
  // Appended at the end, so children update in the order they were added.
  last->mNextSibling = view;
}

bool cHm_BaseView::hasChild(const cHm_BaseView* view) const {
  for (const cHm_BaseView* c = mFirstChild; c != nullptr; c = c->mNextSibling) {
    if (c == view) return true;
  }
  return false;
}

// ---- generic and classic ----------------------------------------------------------

uint64_t cHm_GenericView::show(uint64_t delay) {
  uint64_t d = delay;
  bool cancelled = false;
  if (mHide->isScheduled()) {
    if (mHide->isPending()) {
      // A pending hide has not touched the opacity yet, so dropping it is enough and no show
      // animation is played.
      mHide->stop();
      mVisible = 1;
      cancelled = true;
    } else {
      // A hide already running is played to its end first: with a delay of 50 and 120 ms left, the
      // show starts after 120.
      d = std::max(d, mHide->getRemainingTime());
    }
  }
  if (!cancelled && mVisible == 0) {
    mShow->start(false, d);
    mVisible = 1;
  }
  return mShow->isScheduled() ? mShow->getRemainingTime() : 0;
}

// Mirrors show with the roles swapped: a pending show is cancelled, a running one is waited for.
uint64_t cHm_GenericView::hide(uint64_t delay) {
  uint64_t d = delay;
  bool cancelled = false;
  if (mShow->isScheduled()) {
    if (mShow->isPending()) {
      mShow->stop();
      mVisible = 0;
      cancelled = true;
    } else {
      d = std::max(d, mShow->getRemainingTime());
    }
  }
  if (!cancelled && mVisible != 0) {
    mHide->start(false, d);
    mVisible = 0;
  }
  return mHide->isScheduled() ? mHide->getRemainingTime() : 0;
}

// The base is built before the two fades, so its constructor may keep their addresses but must not
// use the objects.
cHm_ClassicView::cHm_ClassicView(uint64_t fadeIn, uint64_t fadeOut, bool visible)
    : cHm_GenericView(&mFadeIn, &mFadeOut, visible ? 255 : 0),
      mFadeIn(this, fadeIn, 0, 255, 0),
      mFadeOut(this, fadeOut, 0, 0, 255) {}

void cHm_ClassicView::setVisible(bool visible) {
  // Both fades stop before the opacity is set, or the next frame of a running fade would overwrite
  // it.
  if (mFadeIn.isScheduled()) mFadeIn.stop();
  if (mFadeOut.isScheduled()) mFadeOut.stop();
  mVisible = visible;
  setOpacity(visible ? 255 : 0);
}

int cHm_ClassicView::setFadeInDuration(uint64_t duration) {
  // Refused with 0 once the fade is running; while it is pending or not scheduled the new duration
  // is taken.
  if (mFadeIn.isScheduled() && !mFadeIn.isPending()) return 0;
  mFadeIn.setDuration(duration);
  return 1;
}

int cHm_ClassicView::setFadeOutDuration(uint64_t duration) {
  if (mFadeOut.isScheduled() && !mFadeOut.isPending()) return 0;
  mFadeOut.setDuration(duration);
  return 1;
}

uint64_t cHm_SelectView::select(cHm_BaseView* child, uint64_t delay) {
  // A view that is not a child, null included, changes nothing and gives 0.
  if (!hasChild(child)) return 0;
  uint64_t longest = delay;
  for (cHm_BaseView* c = mFirstChild; c != nullptr; c = c->getNextSibling()) {
    // The hides come first because their return values set the show's delay: with a delay of 50
    // and siblings giving 200 and 0, the child is shown after 200.
    if (c != child) longest = std::max(longest, c->hide(delay));
  }
  return child->show(longest);
}

// ---- design-bound views -------------------------------------------------------------

void cHm_SceneView::setAnimation(const wchar_t* name) {
  mName = name;
  mIndex = Lookup(name);
}

void cHm_SceneView::applyOpacity(int32_t parentOpacity) {
  const int32_t before = mEffective;
  cHm_BaseView::applyOpacity(parentOpacity);
  // Sends whole percent, rounded down: 255 gives 100, 128 gives 50 and 1 gives 0. A forced update
  // that leaves the opacity as it was sends nothing.
  if (mEffective != before) Send(mName, mIndex, mEffective * 100 / 255);
}

void cHm_SceneLayerView::update(int32_t parentOpacity, bool force) {
  const int32_t remembered = mEffective;
  cHm_SceneView::update(parentOpacity, force);
  cHM_ViewPort* port = Port();
  if (mEffective > 0) {
    // Compared with the layer's own alpha, not the remembered opacity, so a layer whose alpha was
    // changed elsewhere is set right in the next frame.
    if (mEffective != port->layerGetAlpha(mLayer)) {
      port->layerShow(mLayer, 1);
      port->layerSetAlpha(mLayer, static_cast<uint32_t>(mEffective));
      port->layerUpdate(mLayer, 2);
      HmViewSceneLog("layer %u show", mLayer);
      HmViewSceneLog("layer %u alpha %d", mLayer, mEffective);
    }
  } else if (mEffective != remembered) {
    port->layerShow(mLayer, 0);
    port->layerUpdate(mLayer, 2);
    HmViewSceneLog("layer %u hide", mLayer);
  }
}

void cHm_SceneToggleView::setAnimation(const wchar_t* name, int32_t threshold) {
  mName = name;
  mIndex = Lookup(name);
  mThreshold = threshold;
}

void cHm_SceneToggleView::applyOpacity(int32_t parentOpacity) {
  const int32_t before = mEffective;
  cHm_BaseView::applyOpacity(parentOpacity);
  if (mEffective == before) return;
  const bool wasOn = before >= mThreshold;
  const bool isOn = mEffective >= mThreshold;
  // Sends only when the threshold is crossed: with 128, going from 100 to 200 sends 1, and from
  // 200 to 255 nothing.
  if (wasOn != isOn) Send(mName, mIndex, isOn ? 1 : 0);
}

void cHm_SceneStateView::setAnimation(const wchar_t* name, int32_t state) {
  mName = name;
  mIndex = Lookup(name);
  mState = state;
}

void cHm_SceneStateView::applyOpacity(int32_t parentOpacity) {
  const int32_t before = mEffective;
  cHm_BaseView::applyOpacity(parentOpacity);
  // Sent on each change while visible, so a fade through 40 to 255 sends the same state twice.
  // Falling to 0 sends nothing, and the engine keeps the last state.
  if (mEffective != before && mEffective >= 1) Send(mName, mIndex, mState);
}

void cHm_SceneLayerAlphaView::applyOpacity(int32_t parentOpacity) {
  const int32_t before = mEffective;
  cHm_BaseView::applyOpacity(parentOpacity);
  if (mEffective == before) return;
  cHM_ViewPort* port = Port();
  // The layer gets only on or off, yet each opacity change repeats the call, also one from 40 to
  // 80.
  port->setAlphaLayer(mLayer, mEffective > 0 ? 1 : 0);
  port->layerUpdate(mLayer, 2);
}
