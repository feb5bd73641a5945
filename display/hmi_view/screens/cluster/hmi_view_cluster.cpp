// The cluster screen unit: needles, fuel and temperature gauges, telltales,
// gear indicator, odometer, compass, outside temperature, the colour variant,
// the gauge layers' calibration, the infotainment layouts, the layout
// arbitration and the cluster modes with the no-configuration and
// abnormal-voltage screens; and the view side's start-up.
#include <unistd.h>

#include <cstdio>

#include "hm_cluster_view.h"
#include "hm_gfx_welcome.h"
#include "hm_prnds.h"
#include "hm_unit_kit.h"
#include "hm_view_player.h"
#include "hmi_view_cluster.h"
#include "osal/osal.h"
#include "view_call_log.h"

// Stays invalid until HmiViewLogicQueueLink has run; until then the welcome's messages are logged
// to stderr and dropped.
std::uint32_t HmiLogicQID = INVALID_DYNAMIC_ID;

namespace {

using Forward = cHM_SceneForwardAnimation;

// These global objects are built before main with a name and a start value. HmiViewClusterInit
// calls init on those it uses before the first mode is applied.
Forward mAbnormalVoltageDeck(L"abnormal_voltage_deck", 0);
Forward mNoConfigDeck(L"no_config_deck", 0);
Forward mTachometerDeck(L"tachometer_deck", 0);
Forward mSpeedometerDeck(L"speedometer_deck", 0);
Forward mEngineTempDeck(L"temp_deck", 0);
Forward mFuelDeck(L"fuel_deck", 0);
Forward mFuelPointer(L"fuel_gauge_pointer_opacity", 0);
Forward mTempPointer(L"temp_gauge_pointer_opacity", 0);
Forward mAutoStartStop(L"auto_start_stop_deck", 0);
Forward mOdometer(L"odometer_text", 0);
Forward mOdometerPrefix(L"odometer_prefix_text", 0);
Forward mOdometerUnits(L"odometer_units_text", 0);
// Groups the three odometer texts, so that one start runs them together.
cHM_CompositeAnimation mOdometerComposite(0, 1, 0);
Forward mCompass(L"compass_text", 0);
Forward mOat(L"oat_text", 0);
Forward mOatUnits(L"oat_units_deck", 0);
Forward mSpeedometer(L"speedometer_gauge", 0);
Forward mTachometer(L"tachometer_gauge", 0);
// Frames 0 to 60 in 2000 ms, which makes 33 ms a frame in whole numbers.
cHM_Gfx_Welcome mStartup(L"startup_sequence_deck", &ILinearInterpoler::mInstance, 0, 60, 2000);
// The upper end, 685, is also the limit that HmiViewTempGaugeUpdate checks a reading against; the
// two must change together.
cHM_ConfigurableAnimation mEngineTemperature(L"temp_gauge_full_scale", &ILinearInterpoler::mInstance, 0, 685, 1);
Forward mEngTempBottomScale(L"eng_temp_bottom_scale_text", 0);
Forward mEngTempTopScale(L"eng_temp_top_scale_text", 0);
Forward mEngTempIconDeck(L"eng_temp_icon_deck", 0);
Forward mFuelLevel(L"fuel_gauge_full_scale", 0);
Forward mFuelClip(L"fuel_gauge_clip_width", 0);
Forward mFuelBottomScale(L"fuel_bottom_scale_text", 0);
Forward mFuelTopScale(L"fuel_top_scale_text", 0);
Forward mFuelColor(L"fuel_color_characteristics", 0);
Forward mRedlineDeck(L"redline_deck", 0);
Forward mRedlinePositionY(L"redline_offset_y", 0);
Forward mRedlinePositionX(L"redline_offset_x", 0);
Forward mVariant(L"variant", 0);
cHm_DriverLayerCalibration mTachometerLayerPosition(2, 0, 0, 0, 0, 1, 0, &ILinearInterpoler::mInstance);
cHm_DriverLayerCalibration mInfotainmentLayerPosition(3, 0, 0, 0, 0, 1, 0, &ILinearInterpoler::mInstance);
cHm_DriverLayerCalibration mSpeedometerLayerPosition(4, 0, 0, 0, 0, 1, 0, &ILinearInterpoler::mInstance);
Forward mInfotainmentConfig(L"infotainment_config", 0);
Forward DriveModeGraphicStatus(L"drive_mode_deck", 0);
Forward DriveModeTextStatus(L"drive_mode_text_status", 0);
Forward DriveModeComfortText(L"drive_mode_comfort_text", 0);
Forward DriveModeSportText(L"drive_mode_sport_text", 0);
Forward ReadTextLayout(L"ui_justify_mode", 0);
// Constructed for the design's skin names; the cluster loads no skin itself.
Forward mSkinFileName(L"skin_file_name", 0);
Forward mSkinFileLoad(L"skin_file_load", 0);

// The root of the tree the player refreshes. It starts visible, since a hidden root would bring
// every node's effective opacity to 0.
cHm_ClusterView Cluster_KX9(1, true);
cHm_PrndsIndicator PRNDS_KX9;

// Fuel clip widths by tens of the fuel level.
constexpr uint32_t kFuelClip[66] = {0,   0,   0,   0,   20,  24,  27,  29,  32,  35,  38,  40,  43,  46,
                                    49,  52,  55,  57,  60,  63,  66,  69,  72,  75,  78,  81,  84,  86,
                                    90,  93,  95,  99,  102, 105, 108, 111, 114, 117, 120, 123, 126, 129,
                                    132, 135, 138, 141, 144, 146, 150, 153, 156, 158, 161, 164, 167, 170,
                                    172, 175, 177, 180, 183, 185, 189, 192, 192, 192};

// The last mode asked for. It is kept while a cover screen is on, so that CoverScreenSet can bring
// it back.
tGfxClusterMode gMode = {0, 0};
uint8_t gNoConfig = 0;
uint8_t gAbnormalVoltage = 0;
uint8_t gInfotainmentAlt = 0;
// Set until the first accepted temperature, which must not be animated from the scale's start.
uint8_t gFirstTemperature = 1;

void Set(Forward& f, int32_t value) {
  // Each setValue in this unit is followed by a start, and the value has to be in place before it.
  f.setValue(value);
  f.start(false, 0);
}

void SetText(Forward& f, const wchar_t* text, int32_t length) {
  // Both choices test the same pointer, so the blank text always goes with its own length.
  f.setText(text != nullptr ? text : HMI_BLANK_TEXT, text != nullptr ? length : HMI_BLANK_TEXT_LENGTH);
  f.start(false, 0);
}

void Telltale(cHm_ClusterView::Telltale t, int32_t on) {
  // Exactly 1 lights the telltale; 0, 2 or a negative value hides it.
  if (on == 1) {
    Cluster_KX9.showTelltale(t, 0);
  } else {
    Cluster_KX9.hideTelltale(t, 0);
  }
}

bool NormalMode() { return gMode.mode == 2 || gMode.mode == 3; }

// Layout n with the given form: 0 no active mode, 1 mode 0, 2 mode 2, 3 mode 1.
void InfotainmentLayout(int layout, uint8_t alternative) {
  // In the start-up modes the call is dropped whole, and gInfotainmentAlt keeps its old value too.
  // The layout is used as an index below, so callers must keep it within 0 to 3.
  if (!NormalMode()) return;
  static constexpr int kMode[4] = {-1, 0, 2, 1};
  gInfotainmentAlt = alternative == 1 ? 1 : 0;
  if (alternative == 1) {
    Cluster_KX9.selectInfotainmentTray(kMode[layout], 0);
  } else {
    Cluster_KX9.selectInfotainmentTab(kMode[layout], 0);
  }
}

// Declared ahead because CoverScreenSet needs it, while its body calls the sequences further down.
void ApplyMode();

// The no-configuration and abnormal-voltage screens: each covers the cluster
// and hides layer 5 while it is on; the last mode comes back when both are off.
std::int32_t CoverScreenSet(Forward& deck, uint8_t& own, const uint8_t& other, std::uint32_t on) {
  // Refused before anything has changed, so a bad value leaves deck, flag and layer 5 as they
  // were.
  if (on > 1) return -1;
  Set(deck, static_cast<int32_t>(on));
  if (on == 1) {
    Cluster_KX9.hideLayer5(0);
    own = 1;
    return 0;
  }
  // Cleared before ApplyMode, which returns at once while either flag is set.
  own = 0;
  // With the other cover still on, layer 5 stays hidden and the mode waits until that one goes off
  // too.
  if (other == 0) {
    Cluster_KX9.showLayer5(0);
    ApplyMode();
  }
  return 0;
}

}  // namespace

// ---- start-up ------------------------------------------------------------------------

bool HmiViewVariantMarkerExists(void) { return access("./skins/quessa.txt", F_OK) == 0; }

void HmiViewVariantSelect(void) {
  mVariant.init();
  // The marker is looked up by a relative path, so the working directory of the process decides
  // the result. Variant and colour offset both come from this one check and cannot disagree.
  const bool marker = HmiViewVariantMarkerExists();
  mVariant.setValue(marker ? 0 : 1);
  COLOR_OFFSET = marker ? 0 : 10;
  mVariant.start(false, 0);
}

void HmiViewClusterInit(void) {
  // The tree becomes the root while its nodes still have no names; they are bound at the end of
  // this function.
  cHM_ViewPlayer::getInstance()->setRootView(&Cluster_KX9);
  for (Forward* text : {&mOdometer, &mOdometerPrefix, &mOdometerUnits}) {
    text->init();
    // Added once for the life of the view side; HmiViewShutdown empties the list again.
    mOdometerComposite.addAnimation(text);
  }
  for (Forward* f : {&mCompass, &mOat, &mOatUnits}) f->init();
  mStartup.init();
  mSpeedometer.init();
  mTachometer.init();
  mEngineTemperature.init();
  for (Forward* f : {&mEngTempBottomScale, &mEngTempTopScale, &mEngTempIconDeck, &mTempPointer, &mAutoStartStop,
                     &mFuelLevel, &mFuelClip, &mFuelPointer, &mFuelBottomScale, &mFuelTopScale, &mFuelColor,
                     &mFuelDeck, &mEngineTempDeck, &mSpeedometerDeck, &mTachometerDeck, &mRedlineDeck,
                     &mRedlinePositionY, &mRedlinePositionX})
    f->init();
  // Also starts the animations that turn the five letters off.
  PRNDS_KX9.init();
  for (Forward* f : {&mAbnormalVoltageDeck, &mNoConfigDeck, &mInfotainmentConfig, &DriveModeGraphicStatus,
                     &DriveModeTextStatus, &DriveModeComfortText, &DriveModeSportText, &ReadTextLayout})
    f->init();
  // The player refreshes the tree from here on: bind under its lock.
  cHM_ScopedLock lock(cHM_ViewPlayer::getInstance()->animationMutex());
  Cluster_KX9.bindSceneNames();
}

void HmiViewLogicQueueLink(void) {
  // Found by name, so the logic task must have created the queue by now. A failed link is logged
  // and the start-up carries on.
  HmiLogicQID = os_message_queue_link("HMI Logic Task Q");
  if (HmiLogicQID == INVALID_DYNAMIC_ID)
    std::fprintf(stderr, "view: cannot link \"HMI Logic Task Q\"; the start-up messages will not reach the logic task\n");
}

void HmiViewInit(void) {
  const tGfxClusterMode start = {0, 0};
  // The order matters. The player runs before the tree is handed to it, and the queue is linked
  // before the mode is set, because that mode starts the welcome, whose first arrival at frame 0
  // posts a message to the logic task.
  HmiViewPlayerStart();
  HmiViewVariantSelect();
  HmiViewClusterInit();
  HmiViewLogicQueueLink();
  hmi_view_calls::WaitBeforeWelcome();
  // Mode 0 without animation: the welcome jumps to its first frame and the start-up screen is set
  // directly.
  HmiViewClusterModeSet(&start);
}

void HmiViewDisplayOn(void) {
  hmi_view_calls::DisplayOn();
  HmiViewPlayerShow();
}

void HmiViewShutdown(void) {
  // Stopped first, so that the list is not emptied under a running player.
  HmiViewPlayerStop();
  mOdometerComposite.clear();
}

// ---- gauges and texts ------------------------------------------------------------------

void HmiViewSpeedometerSet(std::uint32_t value) {
  hmi_view_calls::SpeedometerSet(value);
  Set(mSpeedometer, static_cast<int32_t>(value));
}

void HmiViewTachometerSet(std::uint32_t value) {
  hmi_view_calls::TachometerSet(value);
  Set(mTachometer, static_cast<int32_t>(value));
}

void HmiViewSpeedometerDeckSet(std::int8_t deck) { Set(mSpeedometerDeck, deck); }
void HmiViewTachometerDeckSet(std::int8_t deck) { Set(mTachometerDeck, deck); }

void HmiViewRedlineDeckSet(const std::uint32_t* value) {
  hmi_view_calls::RedlineDeckSet(value);
  // A null pointer is logged above and leaves the deck unchanged.
  if (value != nullptr) Set(mRedlineDeck, static_cast<int32_t>(*value));
}

void HmiViewFuelGaugeUpdate(const tGfxGauge* gauge) {
  hmi_view_calls::FuelGaugeUpdate(gauge);
  if (gauge == nullptr) return;
  mFuelLevel.setValue(static_cast<int32_t>(gauge->value));
  // Only 0 and 1 are taken; with any other state the pointer keeps its last value, which is
  // started again below.
  if (gauge->pointerState < 2) mFuelPointer.setValue(static_cast<int32_t>(gauge->pointerState));
  const bool numeric = gauge->scaleMode == 1;
  // The length counts the terminating zero, hence 2 for one character.
  mFuelBottomScale.setText(numeric ? L"0" : L"E", 2);
  mFuelTopScale.setText(numeric ? L"1" : L"F", 2);
  for (Forward* f : {&mFuelLevel, &mFuelPointer, &mFuelBottomScale, &mFuelTopScale}) f->start(false, 0);
  // Comes last, since it reads the level back from mFuelLevel.
  HmiViewFuelColorUpdate();
}

void HmiViewFuelColorUpdate(void) {
  // Works from the stored level, so the colour can be renewed without a new gauge reading.
  const int32_t level = mFuelLevel.getValue();
  int32_t colour = 0;
  int32_t clip = 192;
  if (HmiViewWrnLowFuelStateGet() != 0) {
    // With the low-fuel warning on, the colour is 1 above level 40 and 2 from 40 down, and the
    // clip stays at its full 192.
    colour = level > 40 ? 1 : 2;
  } else if (level <= 39) {
    // This branch also protects the formula below: levels under 10 would divide by zero and
    // negative ones would turn into huge unsigned numbers.
    clip = 0;
  } else if (level < 660) {
    const uint32_t l = static_cast<uint32_t>(level);
    // Scales the table width of the full ten up to the exact level. Level 455 takes entry 45, 141:
    // 455 * 141 / 450 = 142, less 20 is 122. Level 40 gives 20 - 20 = 0, so the clip starts from
    // zero. Multiplying first keeps the precision, and the limit of 660 keeps the index at 65 or
    // below, the last entry.
    clip = static_cast<int32_t>((l * kFuelClip[l / 10]) / (10 * (l / 10))) - 20;
  }
  mFuelColor.setValue(HmViewColor(colour));
  mFuelClip.setValue(clip);
  mFuelColor.start(false, 0);
  mFuelClip.start(false, 0);
}

void HmiViewTempGaugeUpdate(const tGfxGauge* gauge) {
  hmi_view_calls::TempGaugeUpdate(gauge);
  // A reading above the scale is dropped whole: pointer, scale texts and icon keep their state as
  // well.
  if (gauge == nullptr || gauge->value > 685) return;
  const int32_t value = static_cast<int32_t>(gauge->value);
  if (gFirstTemperature != 0) {
    // Begin and end are the same for the first reading, so the gauge appears at its value without
    // a sweep.
    mEngineTemperature.setBegin(value);
  } else {
    // Later readings stop the running move and go on from where the gauge stands, so a quick
    // series of values does not make it jump back.
    mEngineTemperature.stop();
    mEngineTemperature.beginFromCurrent();
  }
  mEngineTemperature.setEnd(value);
  if (gauge->pointerState < 2) Set(mTempPointer, static_cast<int32_t>(gauge->pointerState));
  const bool numeric = gauge->scaleMode == 1;
  // Lengths again include the terminating zero: 3 for "60", 4 for "120" and 2 for a single letter.
  mEngTempBottomScale.setText(numeric ? L"60" : L"C", numeric ? 3 : 2);
  mEngTempTopScale.setText(numeric ? L"120" : L"H", numeric ? 4 : 2);
  mEngTempIconDeck.setValue(numeric ? 1 : 0);
  mEngineTemperature.start(false, 0);
  mEngTempBottomScale.start(false, 0);
  mEngTempTopScale.start(false, 0);
  mEngTempIconDeck.start(false, 0);
  // Cleared here, past the checks, so a null or too high first reading does not use up the jump.
  gFirstTemperature = 0;
}

void HmiViewOdometerSet(const tGfxOdometer* o) {
  hmi_view_calls::OdometerSet(o);
  if (o == nullptr) return;
  // The lengths are fixed and not measured from the text, so they have to match the fields of
  // tGfxOdometer.
  mOdometer.setText(o->text, 9);
  mOdometerPrefix.setText(o->prefix, 9);
  mOdometerUnits.setText(o->units, 4);
  // Starts all three texts, so number, prefix and units change together.
  mOdometerComposite.start(false, 0);
}

void HmiViewCompassTextSet(const wchar_t* text) {
  hmi_view_calls::CompassTextSet(text);
  SetText(mCompass, text, 3);
}

void HmiViewOatSet(const tGfxOat* o) {
  hmi_view_calls::OatSet(o);
  if (o == nullptr) return;
  SetText(mOat, o->text, 5);
  Set(mOatUnits, static_cast<int32_t>(o->unitsDeck));
}

void HmiViewDriveModeSet(const tGfxDriveMode* m) {
  if (m == nullptr) return;
  Set(DriveModeGraphicStatus, static_cast<int32_t>(m->graphicDeck));
  Set(DriveModeTextStatus, static_cast<int32_t>(m->textStatus));
  SetText(DriveModeComfortText, m->comfortText, 30);
  SetText(DriveModeSportText, m->sportText, 30);
}

void HmiViewTextLayoutSet(std::int32_t layout) {
  hmi_view_calls::TextLayoutSet(layout);
  Set(ReadTextLayout, layout);
  cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
  // Layout 4 is the one that gives direction 0; all the others give 2.
  player->setTextDirection(player->getConnection(), layout == 4 ? 0 : 2);
}

void HmiViewOdometerShow(std::uint8_t on) {
  hmi_view_calls::OdometerShow(on);
  if (on == 1) {
    Cluster_KX9.showOdometer(0);
  } else {
    Cluster_KX9.hideOdometer(0);
  }
}

void HmiViewTelltalesFlashingUpdate(const tGfxTelltalesFlashing* t) {
  hmi_view_calls::TelltalesFlashingUpdate(t);
  if (t == nullptr) return;
  using V = cHm_ClusterView;
  // This update and HmiViewTelltalesNonFreqUpdate share no telltale. Ten are set here and seven
  // there; the remaining five of the 22 are those the cluster keeps hidden.
  Telltale(V::ttAbs, static_cast<int8_t>(t->abs));
  Telltale(V::ttAirbag, static_cast<int8_t>(t->airbag));
  Telltale(V::ttLeftTurn, static_cast<int8_t>(t->leftTurn));
  Telltale(V::ttEngineTemp, static_cast<int8_t>(t->engineTemp));
  Telltale(V::ttRightTurn, static_cast<int8_t>(t->rightTurn));
  Telltale(V::ttSeatBelt, static_cast<int8_t>(t->seatBelt));
  Telltale(V::ttKorvane, static_cast<int8_t>(t->stability));
  Telltale(V::ttKorvaneOff, static_cast<int8_t>(t->stabilityOff));
  Telltale(V::ttLowTyrePressure, static_cast<int8_t>(t->lowTyrePressure));
  Telltale(V::ttElectricParkBrake, static_cast<int8_t>(t->electricParkBrake));
  // A deck number and not a view of the tree, so it switches without a fade and can take more
  // values than on and off.
  Set(mAutoStartStop, static_cast<int32_t>(t->autoStartStopDeck));
}

void HmiViewTelltalesNonFreqUpdate(const tGfxTelltalesNonFreq* t) {
  hmi_view_calls::TelltalesNonFreqUpdate(t);
  if (t == nullptr) return;
  using V = cHm_ClusterView;
  Telltale(V::ttParkingBrake, t->parkBrake);
  Telltale(V::ttFrontFog, t->frontFog);
  Telltale(V::ttLowBeam, t->lowBeam);
  Telltale(V::ttHighBeam, t->highBeam);
  Telltale(V::ttMarker, t->marker);
  Telltale(V::ttRearFog, t->rearFog);
  Telltale(V::ttGlowPlug, t->glowPlug);
}

void HmiViewPrndsUpdate(const tGfxPrnds* prnds) {
  hmi_view_calls::PrndsUpdate(prnds);
  // A null pointer is passed on, as the indicator checks for it itself.
  PRNDS_KX9.update(prnds);
}

std::int32_t HmiViewTachoLayerPositionSet(std::int32_t x, std::int32_t y) {
  hmi_view_calls::TachoLayerPositionSet(x, y);
  mTachometerLayerPosition.setPosition(x, y);
  mTachometerLayerPosition.start(false, 0);
  // The infotainment layer takes the tachometer's position, so the two move as one; the
  // speedometer layer is set separately.
  mInfotainmentLayerPosition.setPosition(x, y);
  mInfotainmentLayerPosition.start(false, 0);
  return 1;
}

std::int32_t HmiViewSpeedoLayerPositionSet(std::int32_t x, std::int32_t y) {
  hmi_view_calls::SpeedoLayerPositionSet(x, y);
  mSpeedometerLayerPosition.setPosition(x, y);
  mSpeedometerLayerPosition.start(false, 0);
  return 1;
}

// ---- infotainment layouts ---------------------------------------------------------------

void HmiViewInfotainmentLayout0(std::uint8_t alternative) { InfotainmentLayout(0, alternative); }
void HmiViewInfotainmentLayout1(std::uint8_t alternative) { InfotainmentLayout(1, alternative); }
void HmiViewInfotainmentLayout2(std::uint8_t alternative) { InfotainmentLayout(2, alternative); }
void HmiViewInfotainmentLayout3(std::uint8_t alternative) { InfotainmentLayout(3, alternative); }
std::uint8_t HmiViewInfotainmentAltGet(void) { return gInfotainmentAlt; }

void HmiViewInfotainmentConfigSet(const tGfxInfotainmentConfig* c) {
  hmi_view_calls::InfotainmentConfigSet(c);
  if (c == nullptr) return;
  // A layout outside 1 to 3 becomes 0, which keeps the index valid and leaves the active mode as
  // it is. The form is always the tab here.
  InfotainmentLayout(c->layout >= 1 && c->layout <= 3 ? c->layout : 0, 0);
  // Packs the three flags into one number, each bit at its own place: bit0 and bit2 set give 1 + 4
  // = 5.
  Set(mInfotainmentConfig, static_cast<int32_t>((c->bit1 != 0 ? 2u : 0u) | (c->bit2 != 0 ? 4u : 0u) |
                                                (c->bit0 != 0 ? 1u : 0u)));
  // Follows the change of form, because gInfotainmentAlt helps to decide whether the background
  // shows.
  HmiViewClusterLayoutUpdate(200, 1);
}

void HmiViewInfotainmentLayoutReset(std::uint8_t alternative) {
  HmiViewInfotainmentLayout0(alternative);
  HmiViewClusterLayoutUpdate(200, 1);
}

void HmiViewInfotainmentLayoutAltSet(std::int32_t layout) {
  InfotainmentLayout(layout >= 1 && layout <= 3 ? layout : 0, 1);
  // Set again because InfotainmentLayout returns early in the start-up modes. The choice is thus
  // remembered, and the background takes it into account once a normal mode is set.
  gInfotainmentAlt = 1;
  HmiViewClusterLayoutUpdate(200, 1);
}

// ---- layout and modes ----------------------------------------------------------------------

std::uint64_t HmiViewClusterLayoutUpdate(std::uint64_t delay, std::uint8_t animate) {
  const bool lhs = HmiViewEtmIsShown() != 0 || HmiViewWrnIsShown() != 0 || HmiViewPopupIsShown() != 0 ||
                   HmiViewLhsIsShown() != 0;
  // Deck 2 while any of the four left-hand contents is shown, otherwise deck 1; the speedometer
  // follows the driver assistance view in the same way.
  HmiViewTachometerDeckSet(lhs ? 2 : 1);
  const bool das = HmiViewDasIsShown() != 0;
  HmiViewSpeedometerDeckSet(das ? 2 : 1);
  // The background needs both a reason, the alternative form or an occupied side, and a mode above
  // 1. In modes 0 and 1 it is hidden whatever else is shown.
  if ((gInfotainmentAlt != 0 || lhs || das) && gMode.mode > 1) {
    return Cluster_KX9.showBackground(delay, animate != 0);
  }
  return Cluster_KX9.hideBackground(delay, animate != 0);
}

void HmiViewBackgroundSet(std::uint8_t show, std::uint64_t delay, std::uint8_t animate) {
  // Acts directly, without asking the mode or the side areas, so the next
  // HmiViewClusterLayoutUpdate may undo it.
  if (show != 0) {
    Cluster_KX9.showBackground(delay, animate != 0);
  } else {
    Cluster_KX9.hideBackground(delay, animate != 0);
  }
}

void HmiViewClusterStartupSequence(std::uint8_t animate) {
  // Comes before the layout update, which asks whether the left-hand view is shown.
  HmiViewLhsHide();
  if (animate == 1) {
    const uint64_t t = HmiViewClusterLayoutUpdate(0, 1);
    const uint64_t w = mStartup.rewind(t);
    // Times the 1000 ms layer fade to end with the rewind. With t = 0 and a rewind from frame 60,
    // w is 2013, so the fade starts at 1013. A shorter sum is clamped to 0, as the unsigned
    // difference would wrap.
    Cluster_KX9.showStartup(t + w > 1000 ? t + w - 1000 : 0, true);
  } else if (animate == 0) {
    const uint64_t t = HmiViewClusterLayoutUpdate(0, 0);
    mStartup.showStart(t);
    Cluster_KX9.showStartup(t, false);
  }
}

void HmiViewClusterNormalSequence(std::uint8_t animate) {
  // The returned duration is the delay for the normal screen, so the gauges wait until the welcome
  // has played. Without animation it is 0 and they appear at once.
  const uint64_t t = animate == 1 ? mStartup.play(0) : mStartup.showEnd(0);
  const uint64_t r = Cluster_KX9.showNormal(t, animate == 1);
  // Timed with the result of showNormal, so the background is settled when the areas come in.
  HmiViewClusterLayoutUpdate(r, 0);
}

namespace {
void ApplyMode() {
  // While a cover screen is on, nothing is applied. A mode above 3 runs no sequence, though it
  // stays stored in gMode.
  if (gNoConfig != 0 || gAbnormalVoltage != 0 || gMode.mode > 3) return;
  if (gMode.mode <= 1) {
    HmiViewClusterStartupSequence(gMode.animate);
  } else {
    HmiViewClusterNormalSequence(gMode.animate);
  }
}
}  // namespace

void HmiViewClusterModeSet(const tGfxClusterMode* mode) {
  hmi_view_calls::ClusterModeSet(mode);
  if (mode == nullptr) return;
  // Stored before ApplyMode, because the sequences reach HmiViewClusterLayoutUpdate, which reads
  // it. Under a cover screen this store is all that happens, and the mode is applied when the
  // cover goes off.
  gMode = *mode;
  ApplyMode();
}

std::int32_t HmiViewNoConfigScreenSet(std::uint32_t on) {
  hmi_view_calls::NoConfigScreenSet(on);
  // Passes its own flag first and the other screen's second; HmiViewAbnormalVoltageScreenSet
  // passes them the other way round, so each screen knows whether the other is still on.
  return CoverScreenSet(mNoConfigDeck, gNoConfig, gAbnormalVoltage, on);
}

std::int32_t HmiViewAbnormalVoltageScreenSet(std::uint32_t on) {
  hmi_view_calls::AbnormalVoltageScreenSet(on);
  return CoverScreenSet(mAbnormalVoltageDeck, gAbnormalVoltage, gNoConfig, on);
}
