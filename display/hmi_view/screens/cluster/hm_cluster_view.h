// The cluster screen's view tree: one node per area of the design (gauges,
// telltales, odometer, compass, outside temperature, message-centre areas,
// infotainment tab and tray, background) and the views of the display layers
// 0, 2, 3, 4 and 5, layer 5 blended by per-pixel alpha over the others while
// the tree shows. Its operations switch the cluster between the start-up and
// the normal screen and pick the infotainment form.
#pragma once

#include <cstdint>

#include "hm_views.h"

class cHm_ClusterView : public cHm_ClassicView {
 public:
  static constexpr int kTelltales = 22;
  // Telltale views in the order of the tree.
  enum Telltale : int {
    ttAbs, ttRearFog, ttParkingBrake, ttMarker, ttLowTyrePressure, ttElectricParkBrake, ttLeftTurn, ttInfo,
    ttHighBeam, ttLowBeam, ttGlowPlug, ttFuelLevel, ttFrontFog, ttEngineTemp, ttCoolantTemp, ttBrakeHazard,
    ttBattery, ttAirbag, ttKorvane, ttKorvaneOff, ttSeatBelt, ttRightTurn
  };

  cHm_ClusterView(uint64_t fade, bool visible);

  // Binds every node to its design name (once, at start).
  void bindSceneNames();

  uint64_t showOdometer(uint64_t delay) { return mOdometer.show(delay); }
  uint64_t hideOdometer(uint64_t delay) { return mOdometer.hide(delay); }
  uint64_t showLayer5(uint64_t delay) { return mLayer5.show(delay); }
  uint64_t hideLayer5(uint64_t delay) { return mLayer5.hide(delay); }
  // Shows or hides a telltale that has a show member; the info, fuel level,
  // coolant temperature, brake hazard and battery telltales stay hidden.
  uint64_t showTelltale(Telltale t, uint64_t delay);
  uint64_t hideTelltale(Telltale t, uint64_t delay);

  uint64_t showBackground(uint64_t delay, bool animate);
  uint64_t hideBackground(uint64_t delay, bool animate);

  // Active mode 0..2 of the tab and tray (mode < 0: none).
  uint64_t selectInfotainmentMode(int mode, uint64_t delay);
  uint64_t selectInfotainmentTab(int mode, uint64_t delay);
  uint64_t selectInfotainmentTray(int mode, uint64_t delay);

  uint64_t showNormal(uint64_t delay, bool animate);
  uint64_t showStartup(uint64_t delay, bool animate);

  // For tests.
  cHm_SceneView& telltale(int t) { return mTelltale[t]; }
  cHm_SceneLayerView& layerA(int layer) { return *layerPair(layer).a; }
  cHm_SceneLayerView& layerB(int layer) { return *layerPair(layer).b; }
  cHm_SceneLayerView& layer0() { return mLayer0; }
  cHm_SceneLayerView& layer5() { return mLayer5; }
  cHm_SceneView& tachometer() { return mTachometer; }
  cHm_SceneView& speedometer() { return mSpeedometer; }
  cHm_SceneView& backgroundA() { return mBackgroundA; }
  cHm_SceneToggleView& backgroundToggle() { return mBackground; }

 private:
  struct LayerPair {
    cHm_SceneLayerView* a;
    cHm_SceneLayerView* b;
  };
  LayerPair layerPair(int layer);
  uint64_t selectInfotainment(cHm_SceneView& form, cHm_SceneStateView& deck, int mode, uint64_t delay);

  cHm_SceneView mLhsWarnings;
  cHm_SceneLayerView mLayer0;
  cHm_SceneLayerView mLayer2A, mLayer2B, mLayer3A, mLayer3B, mLayer4A, mLayer4B;
  cHm_SelectView mInfotainment;
  cHm_SceneView mTab;
  cHm_SceneStateView mTabDeck;
  cHm_SelectView mTabModes;
  cHm_SceneStateView mTabMode[3];
  cHm_SceneView mTray;
  cHm_SceneStateView mTrayDeck;
  cHm_SelectView mTrayModes;
  cHm_SceneStateView mTrayMode[3];
  cHm_ClassicView mEmpty;
  // Blends layer 5 by per-pixel alpha while the cluster shows.
  cHm_SceneLayerAlphaView mLayer5Alpha;
  cHm_SceneLayerView mLayer5;
  cHm_ClassicView mTelltales;
  cHm_SceneView mTelltale[kTelltales];
  cHm_SceneView mOdometer, mCompass, mOat;
  cHm_SceneToggleView mBackground;
  cHm_SceneView mBackgroundA, mBackgroundB;
  cHm_SceneView mInfoPopup, mTachometer, mTempGauge, mLhsMenus, mLhsPopup;
  cHm_SceneToggleView mRedline;
  cHm_SceneView mSpeedometer, mFuelGauge, mDasLayout;
};
