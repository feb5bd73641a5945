/*
 * Builds the cluster's view tree, binds its nodes to design values and schedules the fades between
 * the start-up and the normal screen. The constructor links the nodes, and bindSceneNames must
 * follow before the design can react to them. The operations then work by chaining: the time
 * returned by one show, hide or select serves as the delay of the next. Fade durations are set on
 * a view just before the show or hide that uses them. Hiding a parent takes its children along
 * through the effective opacity, so the children's own opacity is left alone.
 */
#include "hm_cluster_view.h"

namespace {

// Indexed by the Telltale enum, so both lists must keep the same order: entry 5 is the electric
// park brake in each. A name left out at the end would leave a null pointer for bindSceneNames to
// pass on.
const wchar_t* const kTelltaleNames[cHm_ClusterView::kTelltales] = {
    L"abs_telltale_opacity",          L"rear_fog_telltale_opacity",      L"parking_brake_telltale_opacity",
    L"marker_telltale_opacity",       L"low_tire_pressure_telltale_opacity",
    L"electric_park_brake_telltale_opacity",                              L"left_turn_telltale_opacity",
    L"info_telltale_opacity",         L"highbeam_telltale_opacity",      L"lowbeam_telltale_opacity",
    L"glowplug_telltale_opacity",     L"fuel_level_telltale_opacity",    L"front_fog_telltale_opacity",
    L"engine_temp_telltale_opacity",  L"coolant_temp_telltale_opacity",  L"brake_hazard_telltale_opacity",
    L"battery_telltale_opacity",      L"airbag_telltale_opacity",        L"korvane_telltale_opacity",
    L"korvane_off_telltale_opacity",  L"seat_belt_telltale_opacity",     L"right_turn_telltale_opacity"};

// The telltales the cluster never lights: no entry shows them.
bool AlwaysHidden(int t) {
  // These five still have a view, built hidden and bound to a name like the others. showTelltale
  // and hideTelltale both turn them away, so neither starts a fade on them.
  return t == cHm_ClusterView::ttInfo || t == cHm_ClusterView::ttFuelLevel || t == cHm_ClusterView::ttCoolantTemp ||
         t == cHm_ClusterView::ttBrakeHazard || t == cHm_ClusterView::ttBattery;
}

}  // namespace

// The numbers after an optional layer are fade-in time, fade-out time and initial visibility. The
// view types have no default constructor, so every array element needs its own braces: a 23rd
// telltale needs an entry here as well as in the enum, the count and the name table.
cHm_ClusterView::cHm_ClusterView(uint64_t fade, bool visible)
    : cHm_ClassicView(fade, fade, visible),
      mLhsWarnings(1, 1, true),
      mLayer0(0, 1000, 1000, true),
      mLayer2A(2, 100, 1000, true),
      mLayer2B(2, 1000, 1000, false),
      mLayer3A(3, 100, 1000, true),
      mLayer3B(3, 1000, 1000, false),
      mLayer4A(4, 100, 1000, true),
      mLayer4B(4, 1000, 1000, false),
      mInfotainment(1, 1, false),
      mTab(200, 1, false),
      mTabDeck(1, 1, false),
      mTabModes(1, 1, true),
      mTabMode{{1, 1, true}, {1, 1, false}, {1, 1, false}},
      mTray(200, 200, false),
      mTrayDeck(1, 1, false),
      mTrayModes(1, 1, true),
      mTrayMode{{1, 1, false}, {1, 1, false}, {1, 1, false}},
      mEmpty(1, 1, true),
      mLayer5Alpha(5, 1, 1, true),
      mLayer5(5, 1, 1, true),
      mTelltales(1, 1, true),
      mTelltale{{1, 1, false}, {1, 1, false}, {1, 1, false}, {1, 1, false}, {1, 1, false}, {1, 1, false},
                {1, 1, false}, {1, 1, false}, {1, 1, false}, {1, 1, false}, {1, 1, false}, {1, 1, false},
                {1, 1, false}, {1, 1, false}, {1, 1, false}, {1, 1, false}, {1, 1, false}, {1, 1, false},
                {1, 1, false}, {1, 1, false}, {1, 1, false}, {1, 1, false}},
      mOdometer(1, 1, true),
      mCompass(1, 1, false),
      mOat(1, 1, false),
      mBackground(1, 1, false),
      mBackgroundA(200, 200, false),
      mBackgroundB(1, 1, false),
      mInfoPopup(1, 1, false),
      mTachometer(1, 1, true),
      mTempGauge(1, 1, false),
      mLhsMenus(1, 1, false),
      mLhsPopup(1, 1, false),
      mRedline(1, 1, false),
      mSpeedometer(1, 1, true),
      mFuelGauge(1, 1, false),
      mDasLayout(1, 1, false) {
  // Only pointers are linked here: nothing of the engine, driver or player.
  addChild(&mLhsWarnings);
  addChild(&mLayer0);
  // Layers 2, 3 and 4 each have two views with the same layer number. A starts visible and B
  // hidden, and showNormal and showStartup hand the layer over from one to the other.
  addChild(&mLayer2A);
  addChild(&mLayer2B);
  addChild(&mLayer3A);
  addChild(&mLayer3B);
  addChild(&mLayer4A);
  addChild(&mLayer4B);
  // The tab, the tray and the empty view are alternatives under this select: choosing one hides
  // the other two.
  addChild(&mInfotainment);
  mInfotainment.addChild(&mTab);
  mTab.addChild(&mTabDeck);
  mTabDeck.addChild(&mTabModes);
  for (cHm_SceneStateView& m : mTabMode) mTabModes.addChild(&m);
  mInfotainment.addChild(&mTray);
  mTray.addChild(&mTrayDeck);
  mTrayDeck.addChild(&mTrayModes);
  for (cHm_SceneStateView& m : mTrayMode) mTrayModes.addChild(&m);
  // Has nothing below it, so selecting it clears the infotainment area while the select itself
  // stays shown.
  mInfotainment.addChild(&mEmpty);
  // The empty view's second link, under the tray, has no output and no
  // children: the tree keeps it only under the infotainment select.
  addChild(&mLayer5Alpha);
  // Stands beside the alpha view, not above it, so hideLayer5 fades the telltales, odometer,
  // compass and outside temperature but leaves the alpha view's opacity as it is.
  addChild(&mLayer5);
  mLayer5.addChild(&mTelltales);
  for (cHm_SceneView& t : mTelltale) mTelltales.addChild(&t);
  mLayer5.addChild(&mOdometer);
  mLayer5.addChild(&mCompass);
  mLayer5.addChild(&mOat);
  addChild(&mBackground);
  mBackground.addChild(&mBackgroundA);
  mBackground.addChild(&mBackgroundB);
  addChild(&mInfoPopup);
  addChild(&mTachometer);
  addChild(&mTempGauge);
  addChild(&mLhsMenus);
  addChild(&mLhsPopup);
  addChild(&mRedline);
  addChild(&mSpeedometer);
  addChild(&mFuelGauge);
  addChild(&mDasLayout);
}

// Runs when the tree is already the player's root, so the caller holds the player's animation
// mutex.
void cHm_ClusterView::bindSceneNames() {
  mLhsWarnings.setAnimation(L"lhs_wrn_opacity");
  mTab.setAnimation(L"infotainment_tab_opacity");
  // Tab and tray share the deck value and differ by state, 0 for the tab and 1 for the tray.
  mTabDeck.setAnimation(L"infotainment_deck", 0);
  for (int i = 0; i < 3; ++i) mTabMode[i].setAnimation(L"infotainment_active_mode", i);
  mTray.setAnimation(L"infotainment_tray_opacity");
  mTrayDeck.setAnimation(L"infotainment_deck", 1);
  for (int i = 0; i < 3; ++i) mTrayMode[i].setAnimation(L"infotainment_active_mode", i);
  for (int i = 0; i < kTelltales; ++i) mTelltale[i].setAnimation(kTelltaleNames[i]);
  mOdometer.setAnimation(L"odometer_opacity");
  mCompass.setAnimation(L"compass_opacity");
  mOat.setAnimation(L"oat_opacity");
  mBackground.setAnimation(L"background_visible", 1);
  // Both background views are bound to the same design value. A follows showBackground and
  // hideBackground, while B is faded out by the animated screen changes.
  mBackgroundA.setAnimation(L"background_animation_opacity");
  mBackgroundB.setAnimation(L"background_animation_opacity");
  mInfoPopup.setAnimation(L"inf_pop_opacity");
  mTachometer.setAnimation(L"tachometer_gauge_opacity");
  mTempGauge.setAnimation(L"temp_gauge_opacity");
  mLhsMenus.setAnimation(L"lhs_menus_opacity");
  mLhsPopup.setAnimation(L"lhs_popup_opacity");
  mRedline.setAnimation(L"redline_visibility", 1);
  mSpeedometer.setAnimation(L"speedometer_gauge_opacity");
  mFuelGauge.setAnimation(L"fuel_gauge_opacity");
  mDasLayout.setAnimation(L"das_rhs_layout_opacity");
}

uint64_t cHm_ClusterView::showTelltale(Telltale t, uint64_t delay) {
  // The range test comes first because the enum can carry any int and t is used as an index right
  // after. A refused telltale returns 0 and starts nothing.
  if (t < 0 || t >= kTelltales || AlwaysHidden(t)) return 0;
  return mTelltale[t].show(delay);
}

uint64_t cHm_ClusterView::hideTelltale(Telltale t, uint64_t delay) {
  if (t < 0 || t >= kTelltales || AlwaysHidden(t)) return 0;
  return mTelltale[t].hide(delay);
}

uint64_t cHm_ClusterView::showBackground(uint64_t delay, bool animate) {
  // Set before show, so that this run already uses it. The toggle above this view is not touched:
  // the background stays unseen while mBackground is hidden.
  mBackgroundA.setFadeInDuration(animate ? 200 : 1);
  return mBackgroundA.show(delay);
}

uint64_t cHm_ClusterView::hideBackground(uint64_t delay, bool animate) {
  mBackgroundA.setFadeOutDuration(animate ? 200 : 1);
  return mBackgroundA.hide(delay);
}

uint64_t cHm_ClusterView::selectInfotainmentMode(int mode, uint64_t delay) {
  // An unknown mode hands the delay back unchanged, so a caller's chain of times goes on as if the
  // step took no time.
  if (mode < 0 || mode > 2) return delay;
  const uint64_t t = mTrayModes.select(&mTrayMode[mode], delay);
  // The tab and the tray get the same mode, whichever of them is shown, so a later change of form
  // finds the right mode in place. The returned time is the tray's.
  mTabModes.select(&mTabMode[mode], delay);
  return t;
}

uint64_t cHm_ClusterView::selectInfotainment(cHm_SceneView& form, cHm_SceneStateView& deck, int mode,
                                             uint64_t delay) {
  uint64_t t = mInfotainment.select(&form, delay);
  // A negative mode skips this step and leaves the mode views as they stand. The deck then follows
  // directly on the change of form.
  if (mode >= 0) t = selectInfotainmentMode(mode, t);
  // The other form's deck is not hidden here: it goes dark with its parent form, which select has
  // just hidden.
  return deck.show(t);
}

uint64_t cHm_ClusterView::selectInfotainmentTab(int mode, uint64_t delay) {
  return selectInfotainment(mTab, mTabDeck, mode, delay);
}

uint64_t cHm_ClusterView::selectInfotainmentTray(int mode, uint64_t delay) {
  return selectInfotainment(mTray, mTrayDeck, mode, delay);
}

cHm_ClusterView::LayerPair cHm_ClusterView::layerPair(int layer) {
  if (layer == 2) return {&mLayer2A, &mLayer2B};
  if (layer == 3) return {&mLayer3A, &mLayer3B};
  // Any number other than 2 or 3 ends up here, so callers must pass 2, 3 or 4.
  return {&mLayer4A, &mLayer4B};
}

uint64_t cHm_ClusterView::showNormal(uint64_t delay, bool animate) {
  // The two empty slots stand where the redline and the infotainment come in the animated order
  // below. Those are not scene views and cannot go in this array, so they are handled by name.
  cHm_SceneView* const areas[] = {&mTachometer, nullptr,  &mTempGauge, &mLhsPopup,    &mLhsMenus,   nullptr,
                                  &mInfoPopup,  &mOat,    &mCompass,   &mSpeedometer, &mFuelGauge, &mDasLayout};
  if (!animate) {
    for (cHm_SceneView* v : areas)
      if (v != nullptr) v->setVisible(true);
    mRedline.setVisible(true);
    mInfotainment.setVisible(true);
    mBackground.setVisible(true);
    mLayer0.setVisible(true);
    return 0;
  }
  // Each layer is first forced to a known state, A visible and B hidden, whatever an interrupted
  // sequence left behind. A then leaves in 1 ms and B fades in over 1000 ms from the time hide
  // returned. This starts at once and does not wait for the delay.
  for (int layer = 2; layer <= 4; ++layer) {
    LayerPair p = layerPair(layer);
    p.b->setVisible(false);
    p.a->setVisible(true);
    p.b->setFadeInDuration(1000);
    p.a->setFadeOutDuration(1);
    const uint64_t t = p.a->hide(0);
    p.b->show(t);
  }
  mLayer0.setFadeInDuration(1000);
  // Made fully visible first, so that the hide starts from a defined opacity.
  mBackgroundB.setVisible(true);
  mBackgroundB.hide(0);
  // The areas wait for the delay, which is the length of the welcome: 2013 ms when it plays from
  // frame 0. The background toggle and layer 0 below start at 0 instead, so they are there while
  // the welcome runs.
  mTachometer.show(delay);
  mRedline.show(delay);
  mTempGauge.show(delay);
  mLhsPopup.show(delay);
  mLhsMenus.show(delay);
  mInfotainment.show(delay);
  mInfoPopup.show(delay);
  mOat.show(delay);
  mCompass.show(delay);
  mSpeedometer.show(delay);
  mFuelGauge.show(delay);
  mDasLayout.show(delay);
  mBackground.show(0);
  mLayer0.show(0);
  return delay;
}

uint64_t cHm_ClusterView::showStartup(uint64_t delay, bool animate) {
  // The areas leave up to 1000 ms ahead of the layers. The test keeps the unsigned difference from
  // wrapping: a delay of 1013 gives 13, one of 400 gives 0.
  const uint64_t early = delay > 1000 ? delay - 1000 : 0;
  uint64_t result = 0;
  if (!animate) {
    for (int layer = 2; layer <= 4; ++layer) {
      LayerPair p = layerPair(layer);
      p.b->setFadeOutDuration(1);
      p.b->setVisible(true);
      p.a->setFadeInDuration(1);
      p.a->setVisible(true);
    }
    mLayer0.setFadeOutDuration(1);
    mBackground.setVisible(false);
  } else {
    uint64_t t = 0;
    // The reverse of showNormal: B starts visible and fades out over 1000 ms, then A comes in over
    // 100 ms, 50 ms after the time hide returned. After the loop t holds the value of layer 4, the
    // last one done.
    for (int layer = 2; layer <= 4; ++layer) {
      LayerPair p = layerPair(layer);
      p.b->setVisible(true);
      p.a->setVisible(false);
      p.b->setFadeOutDuration(1000);
      p.a->setFadeInDuration(100);
      t = p.b->hide(delay);
      p.a->show(t + 50);
    }
    result = t;
    mLayer0.setFadeOutDuration(1000);
    mBackgroundB.setVisible(true);
    mBackgroundB.hide(early);
    // Timed 50 ms before t, and clamped at 0 for the same unsigned reason as above.
    mBackground.hide(t > 50 ? t - 50 : 0);
  }
  mLayer0.hide(delay);
  mTachometer.hide(early);
  mTempGauge.hide(early);
  mRedline.hide(early);
  mLhsPopup.hide(early);
  mLhsMenus.hide(early);
  // Selects the empty view and does not hide the group, so tab and tray are both switched off and
  // the next form has to be selected anew.
  mInfotainment.select(&mEmpty, early);
  mInfoPopup.hide(early);
  mOat.hide(early);
  mCompass.hide(early);
  mSpeedometer.hide(early);
  mFuelGauge.hide(early);
  mDasLayout.hide(early);
  return result;
}
