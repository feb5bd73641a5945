// Entry functions of the screen units and the view start, as the logic task and
// the logic models call them, with the page records they take. Every entry
// function runs in the HMI Logic Task and reads its record during the call only;
// texts in records are arrays of 30 wide characters unless given otherwise.
#pragma once

#include <cstdint>

static_assert(sizeof(wchar_t) == 4, "texts are 32-bit wide characters");

// ---- page records ---------------------------------------------------------------

// Cluster mode: 0 and 1 run the start-up sequence, 2 and 3 the normal cluster.
struct tGfxClusterMode {
  std::uint32_t mode;
  std::uint8_t animate;
};

// Distance to empty: layout 1, 2, 4, 5, 7, 8, 10 or 11.
struct tGfxDte {
  std::uint32_t value;
  std::uint32_t state;   // 0 the value, 1 "---", other a blank
  std::uint32_t layout;
};

// Fuel level and engine temperature gauges (the logic side's sFuelLevel and
// sEngineTemp).
struct tGfxGauge {
  std::uint32_t value;
  std::uint32_t scaleMode;     // 1 = numeric scale
  std::uint32_t pointerState;  // 0/1; 1 lets the logic cap the value (670 fuel, 685 temperature)
};

struct tGfxInfotainmentConfig {
  std::int32_t layout;
  std::uint32_t bit0;
  std::uint32_t bit1;
  std::uint32_t bit2;
};

struct tGfxInfoTray {
  std::uint32_t selectionCode;  // 1, 2 or 3
  std::uint32_t cursorLine;     // 0 none, 1 to 3
  wchar_t line[3][30];
};

struct tGfxLhsLines {
  wchar_t line[4][30];
  std::uint32_t transition;
  std::int32_t cursorLine;  // 0 none, 1 to 4
};

struct tGfxOat {
  wchar_t text[5];
  std::uint32_t unitsDeck;  // 0 none, 1 and 2 the two unit forms
};

struct tGfxOdometer {
  wchar_t text[9];
  wchar_t prefix[9];
  wchar_t units[4];
};

// Gear indicator: letter states 0 off, 1 and 2 the two lit forms.
struct tGfxPrnds {
  std::uint32_t pState;
  std::uint32_t rState;
  std::uint32_t nState;
  std::uint32_t dState;
  std::uint32_t sState;
  std::uint32_t manualGear;  // 0 none, 1 to 7
  std::uint32_t visible;     // non-zero shows the indicator
};

// The ten flashing telltales (1 = on) and the auto start-stop deck.
struct tGfxTelltalesFlashing {
  std::uint8_t abs;
  std::uint8_t airbag;
  std::uint8_t leftTurn;
  std::uint8_t engineTemp;
  std::uint8_t rightTurn;
  std::uint8_t seatBelt;
  std::uint8_t stability;
  std::uint8_t stabilityOff;
  std::uint8_t lowTyrePressure;
  std::uint8_t electricParkBrake;
  std::uint32_t autoStartStopDeck;
};

// The seven telltales that change seldom (1 = on).
struct tGfxTelltalesNonFreq {
  std::uint8_t parkBrake;
  std::uint8_t frontFog;
  std::uint8_t lowBeam;
  std::uint8_t highBeam;
  std::uint8_t marker;
  std::uint8_t rearFog;
  std::uint8_t glowPlug;
};

// ---- view start ------------------------------------------------------------------

// The view side's id of "HMI Logic Task Q", valid after HmiViewLogicQueueLink.
extern std::uint32_t HmiLogicQID;

// Called once by the "HMI Gfx Init Task": starts the view player, builds the
// cluster view tree, links the logic queue and applies cluster mode 0, which puts
// the start-up animation at its start value. The start-up animation's listener
// then sends {0, 0, 0, 0, 0} to the logic queue once, when the animation stands at
// its start value, and {2, 0, 0, 0, 0} each time it has reached its end value.
void HmiViewInit(void);
// os_message_queue_link ("HMI Logic Task Q") into HmiLogicQID.
void HmiViewLogicQueueLink(void);
// Makes the view player show its output; nothing reaches the display before.
void HmiViewDisplayOn(void);

// ---- screen-unit entry functions -------------------------------------------------

void HmiViewClusterModeSet(const tGfxClusterMode* mode);
void HmiViewCompassTextSet(const wchar_t* text);  // 3 characters
void HmiViewDteSet(const tGfxDte* dte);
void HmiViewFuelGaugeUpdate(const tGfxGauge* gauge);
void HmiViewInfotainmentConfigSet(const tGfxInfotainmentConfig* config);
void HmiViewInfoTrayShow(const tGfxInfoTray* tray);
void HmiViewLhsLinesShow(const tGfxLhsLines* lines);
void HmiViewOatSet(const tGfxOat* oat);
void HmiViewOdometerSet(const tGfxOdometer* odometer);
// 1 shows the odometer, any other value hides it.
void HmiViewOdometerShow(std::uint8_t on);
void HmiViewPrndsUpdate(const tGfxPrnds* prnds);
void HmiViewRedlineDeckSet(const std::uint32_t* value);
// Move the gauge layers by the offset; both return 1.
std::int32_t HmiViewSpeedoLayerPositionSet(std::int32_t x, std::int32_t y);
std::int32_t HmiViewTachoLayerPositionSet(std::int32_t x, std::int32_t y);
void HmiViewSpeedometerSet(std::uint32_t value);
void HmiViewTachometerSet(std::uint32_t value);
void HmiViewTelltalesFlashingUpdate(const tGfxTelltalesFlashing* telltales);
void HmiViewTelltalesNonFreqUpdate(const tGfxTelltalesNonFreq* telltales);
void HmiViewTempGaugeUpdate(const tGfxGauge* gauge);
void HmiViewWrnMessageHold(const wchar_t lines[3][30]);
void HmiViewWrnMessageRelease(void);
// The four display telltale slots: icon numbers; 36 in the fourth leaves it as it is.
struct tGfxRttIcons {
  std::uint32_t icon[4];
};
struct tGfxWrnFuelState {
  std::uint32_t temperatureWarning;  // engine temperature warning active (not shown)
  std::uint32_t lowFuelState;        // fuel gauge colour
  std::uint32_t rtt4Mode;            // 0 leaves the fourth slot, 1 clears it, other: high-beam icon
};
void HmiViewWrnRttSet(const tGfxRttIcons* icons);
void HmiViewWrnFuelStateSet(const tGfxWrnFuelState* state);

// Warning pop-up records: texts are 30 wide characters, zero-terminated; a line of
// a single blank counts as blank.
struct tWrnPopupText {
  std::uint32_t icon;  // 0 = no icon
  wchar_t line[3][30];
  std::uint32_t bottomState;  // 0 or 1 sets the bottom deck; other values leave it
  std::uint32_t backgroundDeck;
};
struct tWrnPopupText4 {
  wchar_t line[4][30];
  std::uint32_t bottomState;
  std::uint32_t backgroundDeck;
};
struct tWrnPopupIconText {
  std::uint32_t icon;
  wchar_t line[4][30];  // a blank line 4 selects the three-line form
  std::uint32_t backgroundDeck;
};
struct tWrnPopupChoice {
  std::uint32_t icon;
  wchar_t headline[30];
  wchar_t line1[30];
  std::uint32_t line1Status;  // 0 plain, other marked
  std::uint32_t reserved1;
  std::uint32_t line1Prefix;
  wchar_t line2[30];
  std::uint32_t line2Status;
  std::uint32_t reserved2;
  std::uint32_t line2Prefix;
  wchar_t bottom[30];
  std::uint32_t cursor;  // 1 or 2; 0 = none
  std::uint32_t backgroundDeck;
};
struct tWrnDimming {
  wchar_t text[30];
  std::uint32_t variant;  // not shown
  std::uint32_t level;
};
struct tGfxRbmWarning {
  wchar_t headline[30];
  std::uint32_t backgroundDeck;
  std::uint32_t seatLayout;
  std::uint32_t beltCount;
  std::uint32_t seat[8];  // R1D, R1P, R2D, R2M, R2P, R3D, R3M, R3P
};
void HmiViewWrnPopupShow(const tWrnPopupText* popup);
void HmiViewWrnLines4Show(const tWrnPopupText4* popup);
void HmiViewWrnIconLinesShow(const tWrnPopupIconText* popup);
void HmiViewWrnChoiceShow(const tWrnPopupChoice* popup);
void HmiViewWrnDimmingShow(const tWrnDimming* popup);
void HmiViewWrnBeltMinderShow(const tGfxRbmWarning* popup);
// Hides the warning frame unless a fixed message holds it.
void HmiViewWrnHide(void);
// Restarts the display-time bar over the given milliseconds.
void HmiViewWrnProgressStart(std::uint32_t durationMs);

// ---- settings pages ----------------------------------------------------------------

// The settings list page, filled by the settings menu engine.
struct tGfxSettingsRow {
  wchar_t text[30];
  wchar_t suffixText[30];    // left empty by the engine
  std::uint32_t greyed;      // non-zero = greyed
  std::uint32_t suffixDeck;  // 0 none, 1 the submenu arrow
  std::uint32_t prefixDeck;  // 0 none, 1 option not chosen, 2 chosen, 3 on, 4 off, 5 empty indent
};
struct tGfxSettingsMenu {
  wchar_t title[30];
  tGfxSettingsRow row[4];
  std::uint32_t cursorRow;  // 1 to 4, 0 none
  std::uint32_t upArrow;
  std::uint32_t downArrow;
};
// The four-line message form (oil-life reset, restricted-key information).
struct tGfxSettingsMessage {
  wchar_t header[30];
  wchar_t line[4][30];
};
// The two-line information form (auto start-stop).
struct tGfxSettingsInfoLines {
  wchar_t header[30];
  wchar_t line1[30];
  wchar_t line2[30];
};
// Heater time editor.
struct tGfxHeaterTimePage {
  wchar_t header[30];
  wchar_t hour[30];
  wchar_t minute[30];
  wchar_t clockMode[30];
  std::uint32_t cursor;  // 1 hour, any other value minute
};
struct tGfxDriverMonitoring {
  wchar_t header[30];
  std::uint32_t cursor;
  wchar_t text[30];
};
// Seat-belt status: seats R1D, R1P, R2D, R2M, R2P, R3D, R3M, R3P.
struct tGfxRbmPage {
  wchar_t header[30];
  std::uint32_t config;  // seat layout
  std::uint32_t beltCount;
  std::uint32_t seat[8];
};
// Speed offset: a signed value with its sign and unit.
struct tGfxSpeedOffsetPage {
  wchar_t header[30];
  std::uint32_t status;  // 1 shows the value, any other value hides it
  std::int8_t value;
  wchar_t unit[30];
};
// All-wheel-drive torque of the four wheels.
struct tGfxAwdTorque {
  wchar_t header[30];
  std::int8_t frontLeft;
  std::int8_t frontRight;
  std::int8_t rearLeft;
  std::int8_t rearRight;
};
// Hold-to-confirm page: three lines under a header.
struct tGfxAwdConfirm {
  wchar_t header[30];
  std::uint32_t deck;
  wchar_t line1[30];
  wchar_t line2[30];
  wchar_t line3[30];
};

void HmiViewSettingsListShow(const tGfxSettingsMenu* menu, std::uint32_t transition);
void HmiViewSettingsCursorSet(std::int8_t row, std::uint32_t transition);
void HmiViewSettingsMessageShow(const tGfxSettingsMessage* page, std::uint32_t transition);
void HmiViewSettingsSharedLinesShow(const tGfxSettingsInfoLines* page, std::uint32_t transition);
void HmiViewSettingsProgressStart(std::uint32_t ms);
void HmiViewSettingsProgressHalt(void);
void HmiViewSettingsProgressHide(void);
void HmiViewHeaterTimerShow(const tGfxHeaterTimePage* page, std::uint32_t transition);
void HmiViewSpeedOffsetShow(const tGfxSpeedOffsetPage* page, std::uint32_t transition);
void HmiViewDriverMonitoringShow(const tGfxDriverMonitoring* page, std::uint32_t transition);
void HmiViewRbmShow(const tGfxRbmPage* page, std::uint32_t transition);
void HmiViewAwdShow(const tGfxAwdTorque* page, std::uint32_t transition);
void HmiViewAwdSharedLinesShow(const tGfxAwdConfirm* page, std::uint32_t transition);
void HmiViewAwdProgressStart(std::uint32_t ms);
void HmiViewAwdProgressHalt(void);
void HmiViewAwdProgressHide(void);
// ---- driver-assistance area ----------------------------------------------------------

// The driver-assistance area, filled by the driver assistance model.
struct tGfxDasScreen {
  std::uint32_t car;                   // car graphic deck
  std::uint32_t laneAssistStatus;
  std::uint32_t distanceActive;        // following-distance bars state
  std::uint32_t followingDistancePos;  // position of the car in front
  std::uint32_t carInFront;
  std::uint32_t telltale;              // driver-assist telltale state
  std::uint32_t leftLane;
  std::uint32_t rightLane;
  std::uint32_t setSpeedColour;
  wchar_t setSpeedText[30];
  std::uint32_t unitColour;
  wchar_t unitText[30];
  std::uint32_t distanceTextState;
  wchar_t distanceText[30];            // " " means none
  std::uint32_t speedLimitValue;
  std::uint32_t speedLimitShown;       // 1 shows the speed-limit sign
  std::uint32_t layout;
  std::uint32_t trafficSignsAvailable;
  std::uint32_t firstSignValid;
  std::uint32_t secondSignKind;        // 0 a speed sign, else the deck of a supplementary sign
  std::uint32_t secondSignSupplementState;
  std::uint32_t firstSignType;
  std::uint32_t firstSignStatus;       // 4 = aged
  std::uint8_t firstSignSpeed;
  std::uint32_t secondSignType;
  std::uint32_t secondSignStatus;      // 4 = aged
  std::uint8_t secondSignSpeed;
};

void HmiViewDasUpdate(const tGfxDasScreen* screen);
void HmiViewDasHide(void);

// ---- engineering test mode page ----------------------------------------------------------

// The three lines of the ETM page, each zero-terminated.
struct tGfxEtmLines {
  wchar_t line[3][30];
};

void HmiViewEtmLinesShow(const tGfxEtmLines* lines);
void HmiViewEtmHide(void);

// The speedometer's second scale: 0 none, 1 and 2 its two forms.
void HmiViewRhsSecondaryScaleSet(std::uint32_t value);
// Text layout 4 (left to right) or 7 (right to left).
void HmiViewTextLayoutSet(std::int32_t layout);
// 1 covers the cluster with the abnormal-voltage / no-configuration screen, 0
// removes it; above 1 returns -1 and changes nothing, else 0.
std::int32_t HmiViewAbnormalVoltageScreenSet(std::uint32_t on);
std::int32_t HmiViewNoConfigScreenSet(std::uint32_t on);

// ---- right-hand pages: entertainment, navigation, submenus, phone, info pop-ups ------

// Arrows and bottom deck of the infotainment frame, the head of every right-hand page.
struct tGfxInfoNav {
  std::uint32_t leftArrow;
  std::uint32_t rightArrow;
  std::uint32_t upArrow;
  std::uint32_t downArrow;
  std::uint32_t bottomDeck;  // 1 = bottom strip with text
};
// One-line message page of the entertainment area.
struct tGfxEntMessage {
  tGfxInfoNav head;
  wchar_t headline[30];
};
// Entertainment source page.
struct tGfxEntSourcePage {
  tGfxInfoNav head;
  std::uint32_t reserved;
  std::uint32_t mode;  // colour mode, COLOR_OFFSET added by the unit
  wchar_t headline[30];
  wchar_t bottom[30];
  std::uint32_t icon;
  wchar_t sourcePart1[30];
  wchar_t sourcePart2[30];
  wchar_t line[4][30];
};
struct tGfxEntMenuRow {
  wchar_t text[30];
  wchar_t band[3][30];
  std::uint32_t status;  // 0 plain, 2 cannot be activated
};
// Entertainment source menu.
struct tGfxEntertainmentMenu {
  tGfxInfoNav head;
  std::uint32_t reserved;
  wchar_t headline[30];
  wchar_t bottom[30];
  std::uint32_t cursorRow;  // 1..4
  std::uint32_t bandMark;   // 1..3
  tGfxEntMenuRow row[4];
};
struct tGfxNavGuidance {
  tGfxInfoNav head;
  wchar_t street[30];
  std::uint32_t turnIcon;    // 48 = no icon
  std::uint32_t barVisible;
  std::uint32_t barLevel;    // low byte: 255 empty bar, 0 full bar
  wchar_t distance[10];
  wchar_t distanceUnit[13];
  wchar_t bottom[30];
};
struct tGfxNavCompass {
  tGfxInfoNav head;
  std::uint32_t compassDeck;  // set of compass letters
  std::uint32_t direction;    // 0 none, 1..8 the compass points
};
struct tGfxInfoListLine {
  wchar_t text[30];
  std::uint32_t status;  // 0 plain, other shade 2
};
// Four-line submenu (entertainment status screens, phone menu and list, navigation
// status screens).
struct tGfxInfoSubmenu {
  std::uint32_t layout;
  std::uint32_t headlineDeck;
  tGfxInfoNav head;
  std::uint32_t showArrow;
  std::uint32_t cursor;  // 1..4, 0 none
  wchar_t headline[30];
  wchar_t bottom[30];
  tGfxInfoListLine line[4];
};
// Three-line list on the phone objects (the route menus).
struct tGfxInfoList {
  std::uint32_t layout;
  std::uint32_t reserved;
  tGfxInfoNav head;
  std::uint32_t cursor;  // 1..3
  wchar_t headline[30];
  wchar_t bottom[30];
  tGfxInfoListLine line[3];
};
struct tGfxPhoneActiveCall {
  std::uint32_t icon;    // 0 none
  std::uint32_t cursor;  // 1..3
  tGfxInfoNav head;
  wchar_t headline[30];
  wchar_t duration[30];
  tGfxInfoListLine line[3];
  wchar_t bottom[30];
};
// Information pop-up over the right-hand area.
struct tGfxInfoPopup {
  std::uint32_t status;  // colour of line 1
  std::uint32_t icon;    // 0 none
  wchar_t headline[30];  // " " hides the headline
  wchar_t line[3][30];
};
struct tGfxInfoPopupChoice {
  std::uint32_t layout;
  std::uint32_t icon;
  wchar_t headline[30];
  wchar_t line[30];
  wchar_t choice1[30];
  wchar_t choice2[30];
  std::uint32_t selected;  // 1 or 2, other: none
  wchar_t bottom[30];
};

void HmiViewEntSourceShow(const tGfxEntSourcePage* page);
void HmiViewEntMenuShow(const tGfxEntertainmentMenu* menu);
void HmiViewEntMessageShow(const tGfxEntMessage* page);
void HmiViewEntMessage2Show(const tGfxEntMessage* page);
void HmiViewNavGuidanceShow(const tGfxNavGuidance* page);
void HmiViewNavCompassShow(const tGfxNavCompass* page);
void HmiViewInfoSubmenuShow(const tGfxInfoSubmenu* page);
void HmiViewPhoneListShow(const tGfxInfoList* page);
void HmiViewPhoneCallShow(const tGfxPhoneActiveCall* page);
void HmiViewPhoneDurationSet(const tGfxPhoneActiveCall* page);
void HmiViewInfoPopupShow(const tGfxInfoPopup* popup);
void HmiViewInfoPopupChoiceShow(const tGfxInfoPopupChoice* popup);
void HmiViewInfoPopupWaitShow(const wchar_t* text);  // 30 characters
void HmiViewInfoPopupDestinationShow(const wchar_t lines[2][30]);
void HmiViewInfoPopupHide(void);
