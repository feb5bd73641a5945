// The right-hand frame (the speedometer's second scale) and the
// driver-assistance area inside the reduced speedometer: lane markers and
// lane-assist state, the car and the car in front with its following distance,
// the set speed with its unit, the distance text, the driver-assist telltale,
// the speed-limit sign and two traffic signs.
#include "hm_unit_kit.h"
#include "hmi_view_cluster.h"
#include "hmi_view_rhs.h"
#include "view_call_log_rhs.h"

namespace {

using Forward = cHM_SceneForwardAnimation;

// ---- right-hand frame ----
Forward mRhsMenusDeck(L"rhs_menus_deck", 0);
Forward mRhsBkgndDeck(L"rhs_bkgnd_deck", 0);
Forward mSecondaryScaleDeck(L"secondary_scale_deck", 0);

// Each row fills one of two places: forward objects go in the first, event animations in the
// second. An object has to be listed here for the kit to bind it.
const tHmUnitObject kRhsObjects[] = {{&mRhsMenusDeck, nullptr}, {&mRhsBkgndDeck, nullptr},
                                     {&mSecondaryScaleDeck, nullptr}};
// The count comes from the table itself, so a new row needs no change here.
cHm_UnitKit gRhsKit(kRhsObjects, sizeof kRhsObjects / sizeof kRhsObjects[0]);

// ---- driver assistance ----
Forward mTelltaleDeck(L"das_telltale_1_deck", 0);
Forward mLkaStatusDeck(L"das_lka_status_deck", 0);
Forward mLimTextDeck(L"das_lim_text_deck", 0);
Forward mCarInFrontDeck(L"das_car_in_front_deck", 0);
Forward mDistanceTextDeck(L"das_distance_text_deck", 0);
Forward mDistanceActiveDeck(L"das_distance_active_deck", 0);
Forward mCarDeck(L"das_car_deck", 0);
Forward mLaneLeftDeck(L"das_lane_left_assist_deck", 0);
Forward mLaneRightDeck(L"das_lane_right_assist_deck", 0);
Forward mSetSpeedColour(L"das_lim_set_speed_inactive", 0);
Forward mSetSpeedUnitColour(L"das_lim_set_speed_unit_inactive", 0);
Forward mDistanceTextColour(L"das_lim_distance_bar_inactive", 0);
Forward mDistancePosition(L"das_acc_distance_pos_anim", 0);
Forward mLayout(L"das_layout", 0);
Forward mTsrDeck(L"tsr_deck", 0);
Forward mSpeedLimit(L"nav_speed_integer", 0);
Forward mTsr1Deck(L"tsr1_deck", 0);
Forward mTsr1AgedDeck(L"tsr1_aged_deck", 0);
Forward mTsr1Status(L"tsr1_status", 0);
Forward mTsr1Speed(L"tsr1_speed_integer", 0);
Forward mTsr2Deck(L"tsr2_deck", 0);
Forward mTsr2AgedDeck(L"tsr2_aged_deck", 0);
Forward mTsr2Status(L"tsr2_status", 0);
Forward mTsr2Speed(L"tsr2_speed_integer", 0);
Forward mSetSpeedText(L"das_lim_set_speed_text", 0);
Forward mSetSpeedUnitText(L"das_lim_set_speed_unit_text", 0);
Forward mDistanceText(L"das_lim_distance_bar_text", 0);
// The car in front: -20 with a distance text above it, 0 without.
cHM_SceneEventAnimation mCarInFrontY(L"das_car_in_front_yorigin", &ILinearInterpoler::mInstance, -20, 0, 200, 0, 1,
                                     200);

const tHmUnitObject kDasObjects[] = {
    {&mTelltaleDeck, nullptr},       {&mLkaStatusDeck, nullptr},      {&mLimTextDeck, nullptr},
    {&mCarInFrontDeck, nullptr},     {&mDistanceTextDeck, nullptr},   {&mDistanceActiveDeck, nullptr},
    {&mCarDeck, nullptr},            {&mLaneLeftDeck, nullptr},       {&mLaneRightDeck, nullptr},
    {&mSetSpeedColour, nullptr},     {&mSetSpeedUnitColour, nullptr}, {&mDistanceTextColour, nullptr},
    {&mDistancePosition, nullptr},   {&mLayout, nullptr},             {&mTsrDeck, nullptr},
    {&mSpeedLimit, nullptr},         {&mTsr1Deck, nullptr},           {&mTsr1AgedDeck, nullptr},
    {&mTsr1Status, nullptr},         {&mTsr1Speed, nullptr},          {&mTsr2Deck, nullptr},
    {&mTsr2AgedDeck, nullptr},       {&mTsr2Status, nullptr},         {&mTsr2Speed, nullptr},
    {&mSetSpeedText, nullptr},       {&mSetSpeedUnitText, nullptr},   {&mDistanceText, nullptr},
    {nullptr, &mCarInFrontY},
};
// Binds the driver-assistance objects through DasInit, apart from the right-hand frame's kit, so
// either part can be used without the other.
cHm_UnitKit gDasKit(kDasObjects, sizeof kDasObjects / sizeof kDasObjects[0]);

// Must equal the start value of mCarInFrontY, because MoveCarInFront compares the animation's
// resting value with it.
constexpr int32_t kCarInFrontLow = -20;
// In ms, longer than the 200 ms move of the car in front, so the car has made room before the
// distance text appears.
constexpr uint64_t kDistanceTextDelay = 250;

// Called on entry by the update and by the shown query. The car deck is put to 0 when the kit
// reports its init, so the query answers 0 before the first update.
void DasInit() {
  if (gDasKit.init()) mCarDeck.setValue(0);
}

// Stores the value first and then plays it forward without delay.
void Set(Forward& f, uint32_t value) {
  f.setValue(static_cast<int32_t>(value));
  f.start(false, 0);
}

void SetText(Forward& f, const wchar_t* text) {
  f.setText(text, 30);
  f.start(false, 0);
}

// Moves the car in front to its end (0, forward) or its beginning (-20,
// reversed), unless it stands there already or is on its way there.
void MoveCarInFront(bool toLow) {
  const int32_t target = toLow ? kCarInFrontLow : 0;
  // Already at rest at the wanted end. The update calls this each time, so without the check the
  // move would play again on every repeat.
  if (mCarInFrontY.isStopped() && mCarInFrontY.getValue() == target) return;
  // On its way to the wanted end, where reversed means towards -20. Stopping and starting here
  // would begin the move anew with each update and the car might not arrive.
  if (mCarInFrontY.isScheduled() && mCarInFrontY.isReverse() == toLow) return;
  // Reached when the car rests at the other end or is moving the wrong way, so the old run is
  // ended before the new direction starts.
  mCarInFrontY.stop();
  mCarInFrontY.start(toLow, 0);
}

// A sign's aged deck and colour status from its status (4 = aged).
void SignStatus(Forward& aged, Forward& status, uint32_t value) {
  // Status 4 gives aged deck 1 and colour status 0; status 2 gives aged deck 0 and colour status
  // 2.
  Set(aged, value == 4 ? 1 : 0);
  Set(status, value == 4 ? 0 : value);
}

// Picks one content for the sign area: the speed limit comes before the traffic signs (deck 1),
// then the signs (deck 2), then nothing (deck 0). On an early return the objects of the contents
// not chosen keep their last values.
void Signs(const tGfxDasScreen& d) {
  if (d.speedLimitShown == 1) {
    Set(mTsrDeck, 1);
    Set(mSpeedLimit, d.speedLimitValue);
    return;
  }
  // The first sign decides for both: without a valid one the second is not shown either.
  if (d.trafficSignsAvailable != 1 || d.firstSignValid != 1) {
    Set(mTsrDeck, 0);
    return;
  }
  Set(mTsrDeck, 2);
  // Sign types start at deck position 13, so type 0 plays deck 13 and type 5 deck 18.
  Set(mTsr1Deck, d.firstSignType + 13);
  Set(mTsr1Speed, d.firstSignSpeed);
  SignStatus(mTsr1AgedDeck, mTsr1Status, d.firstSignStatus);
  // Kind 0 is a full second sign with its own type, speed and status. Another kind is used
  // directly as the deck position, and the speed is left as it was.
  if (d.secondSignKind == 0) {
    Set(mTsr2Deck, d.secondSignType + 13);
    Set(mTsr2Speed, d.secondSignSpeed);
    SignStatus(mTsr2AgedDeck, mTsr2Status, d.secondSignStatus);
    return;
  }
  Set(mTsr2Deck, d.secondSignKind);
  const uint32_t state = d.secondSignSupplementState;
  // State 0 gives aged 0 and status 0, state 1 gives aged 0 and status 2, and any higher state
  // gives aged 1 and status 0.
  Set(mTsr2AgedDeck, state == 0 || state == 1 ? 0 : 1);
  Set(mTsr2Status, state == 1 ? 2 : 0);
}

}  // namespace

void HmiViewRhsSecondaryScaleSet(std::uint32_t value) {
  hmi_view_calls::RhsSecondaryScaleSet(value);
  if (gRhsKit.init()) mRhsMenusDeck.setValue(0);
  Set(mSecondaryScaleDeck, value);
}

// Returns the car deck's stored value, so it follows d->car from the last update and not whether
// an update came. After HmiViewDasHide it is 0.
std::int32_t HmiViewDasIsShown(void) {
  DasInit();
  return mCarDeck.getValue();
}

void HmiViewDasUpdate(const tGfxDasScreen* d) {
  hmi_view_calls::DasUpdate(d);
  // A null record is still written to the call log but leaves the screen as it is.
  if (d == nullptr) return;
  DasInit();
  Set(mLimTextDeck, 1);
  Set(mSetSpeedColour, d->setSpeedColour);
  SetText(mSetSpeedText, d->setSpeedText);
  Set(mSetSpeedUnitColour, d->unitColour);
  SetText(mSetSpeedUnitText, d->unitText);
  Set(mCarInFrontDeck, d->carInFront);
  Set(mDistanceTextColour, d->distanceTextState);
  mDistanceText.setText(d->distanceText, 30);
  if (HmViewIsBlank(d->distanceText)) {
    MoveCarInFront(false);
    mDistanceText.start(false, 0);
    // Also prepares the next text: once this value is 0, a new distance text gets its delay again.
    Set(mDistanceTextDeck, 0);
  } else {
    MoveCarInFront(true);
    mDistanceText.start(false, 0);
    // The deck comes 250 ms after the text first appears; a repeated call
    // while it waits or shows leaves it as it is.
    if (mDistanceTextDeck.getValue() != 1) {
      mDistanceTextDeck.stop();
      // The value becomes 1 now although the deck plays later, and that is what repeated calls
      // check. With updates at 0 and 100 ms the deck still comes at 250 ms, not at 350.
      mDistanceTextDeck.setValue(1);
      mDistanceTextDeck.start(false, kDistanceTextDelay);
    }
  }
  Set(mDistanceActiveDeck, d->distanceActive);
  Set(mTelltaleDeck, d->telltale);
  Set(mLayout, d->layout);
  Set(mCarDeck, d->car);
  // An active lane assist (status 1) needs a visible marker, so a lane value of 0 is raised to 1.
  // With status 1, left 0 and right 2 the decks get 1 and 2; with status 0 a 0 stays 0.
  Set(mLaneLeftDeck, d->laneAssistStatus == 1 && d->leftLane == 0 ? 1 : d->leftLane);
  Set(mLaneRightDeck, d->laneAssistStatus == 1 && d->rightLane == 0 ? 1 : d->rightLane);
  Set(mLkaStatusDeck, d->laneAssistStatus);
  Set(mDistancePosition, d->followingDistancePos);
  Signs(*d);
  // Comes after mCarDeck has its new value, so HmiViewDasIsShown already gives the new answer
  // during the layout update.
  HmiViewClusterLayoutUpdate(0, 1);
}

void HmiViewDasHide(void) {
  hmi_view_calls::DasHide();
  mDistanceText.setText(HMI_BLANK_TEXT, HMI_BLANK_TEXT_LENGTH);
  mDistanceText.start(false, 0);
  // Clears the decks that make parts visible. Colours, the set speed and its unit keep their
  // values until the next update writes them again.
  for (Forward* f : {&mTelltaleDeck, &mLimTextDeck, &mCarInFrontDeck, &mDistanceTextDeck, &mDistanceActiveDeck,
                     &mCarDeck, &mLaneLeftDeck, &mLaneRightDeck, &mDistancePosition, &mTsrDeck})
    Set(*f, 0);
  HmiViewClusterLayoutUpdate(0, 1);
}
