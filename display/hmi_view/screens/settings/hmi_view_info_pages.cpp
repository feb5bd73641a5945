// The settings information pages of the message centre: driver monitoring,
// the rear belt minder and the all-wheel-drive torque page with its confirm
// form and progress bar. Each updates the frame first and sets its own
// objects after.
#include "hm_unit_kit.h"
#include "hmi_view_cluster.h"
#include "hmi_view_lhs_pages.h"
#include "view_call_log_settings.h"

namespace {

// Fills the settings information pages of the message centre from records the caller passes in.
// Driver monitoring, belt minder and wheel torque follow one path: return on a null page, bind the
// unit, send the frame through FrameUpdate, then set and start their own objects. The confirm form
// and the progress bar own no objects and go to the shared page and bar instead. State lasts
// between calls in the static animations: the monitoring cursor and the wheel values are read back
// to work out the next ones.
constexpr int32_t kTextLength = 30;

// ---- driver monitoring ---------------------------------------------------------------

cHM_SceneForwardAnimation mDmCursor(L"driver_monitoring_cursor", 0);
cHM_SceneForwardAnimation mDmText(L"driver_monitoring_text", 0);
const tHmUnitObject kDmObjects[] = {{&mDmCursor, nullptr}, {&mDmText, nullptr}};
cHm_UnitKit gDmUnit(kDmObjects, 2);
tGfxLhsFrame gDmFrame = {1, 7, 2, 0, 0, 0, nullptr, nullptr, 0};

// Cursor 10 keeps the level shown and gives it its second form: 1-5 and 7
// go to 21-25 and 27, anything else below 20 to 11; 20 and above stay.
int32_t DmCursor(std::uint32_t cursor, int32_t current) {
  if (cursor != 10) return static_cast<int32_t>(cursor);
  // Keeps a repeated 10 from shifting twice: 3 becomes 23, and the next 10 finds 23 and leaves it
  // there.
  if (current >= 20) return current;
  switch (current) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
      return current + 20;
    default:
      return 11;
  }
}

// ---- rear belt minder ------------------------------------------------------------------

cHM_SceneForwardAnimation mRbmConfig(L"rbm_config", 0);
cHM_SceneForwardAnimation mRbmBeltCount(L"rbm_belt_count_deck", 0);
cHM_SceneForwardAnimation mRbmSeats[8] = {{L"rbm_r1d_deck", 0}, {L"rbm_r1p_deck", 0}, {L"rbm_r2d_deck", 0},
                                          {L"rbm_r2m_deck", 0}, {L"rbm_r2p_deck", 0}, {L"rbm_r3d_deck", 0},
                                          {L"rbm_r3m_deck", 0}, {L"rbm_r3p_deck", 0}};
// HmiViewRbmShow starts every entry through its forward pointer, so that pointer must be set in
// each one.
const tHmUnitObject kRbmObjects[] = {{&mRbmConfig, nullptr},   {&mRbmBeltCount, nullptr}, {&mRbmSeats[0], nullptr},
                                     {&mRbmSeats[1], nullptr}, {&mRbmSeats[2], nullptr},  {&mRbmSeats[3], nullptr},
                                     {&mRbmSeats[4], nullptr}, {&mRbmSeats[5], nullptr},  {&mRbmSeats[6], nullptr},
                                     {&mRbmSeats[7], nullptr}};
cHm_UnitKit gRbmUnit(kRbmObjects, sizeof kRbmObjects / sizeof kRbmObjects[0]);
tGfxLhsFrame gRbmFrame = {1, 13, 2, 0, 0, 0, nullptr, nullptr, 0};

// ---- all-wheel drive ----------------------------------------------------------------------

constexpr int32_t kAwdFull = 50;
cHM_SceneEventAnimation mAwdWheels[4] = {
    {L"ostrel_awd_fl_value", &ILinearInterpoler::mInstance, 0, kAwdFull, 100, 0, 1, 0},
    {L"ostrel_awd_fr_value", &ILinearInterpoler::mInstance, 0, kAwdFull, 100, 0, 1, 0},
    {L"ostrel_awd_rl_value", &ILinearInterpoler::mInstance, 0, kAwdFull, 100, 0, 1, 0},
    {L"ostrel_awd_rr_value", &ILinearInterpoler::mInstance, 0, kAwdFull, 100, 0, 1, 0}};
// The wheels fill the second pointer and leave forward null, so HmiViewAwdShow starts them from
// mAwdWheels and not through this table.
const tHmUnitObject kAwdObjects[] = {
    {nullptr, &mAwdWheels[0]}, {nullptr, &mAwdWheels[1]}, {nullptr, &mAwdWheels[2]}, {nullptr, &mAwdWheels[3]}};
cHm_UnitKit gAwdUnit(kAwdObjects, 4);
tGfxLhsFrame gAwdFrame = {1, 8, 2, 0, 0, 0, nullptr, nullptr, 0};

// Half the torque value, toward zero; above 100 the full bar.
int32_t AwdEnd(std::int8_t v) { return v > 100 ? kAwdFull : v / 2; }

// The frame is static while the header text belongs to the caller's page, so the pointer is
// cleared once the update returns. The transition may stay, since each call overwrites it.
void FrameUpdate(tGfxLhsFrame& frame, const wchar_t* header, std::uint32_t transition) {
  frame.transition = transition;
  frame.headerText = header;
  HmiViewLhsFrameUpdate(&frame);
  frame.headerText = nullptr;
}

}  // namespace

void HmiViewDriverMonitoringShow(const tGfxDriverMonitoring* page, std::uint32_t transition) {
  hmi_view_calls::DriverMonitoringShow(page, transition);
  if (page == nullptr) return;
  gDmUnit.init();
  FrameUpdate(gDmFrame, page->header, transition);
  // The value set by the previous call is read before the new one replaces it. Cursor 10 depends
  // on that value, so nothing may write mDmCursor earlier in this method.
  mDmCursor.setValue(DmCursor(page->cursor, mDmCursor.getValue()));
  mDmText.setText(page->text, kTextLength);
  mDmText.start(false, 0);
  mDmCursor.start(false, 0);
}

void HmiViewRbmShow(const tGfxRbmPage* page, std::uint32_t transition) {
  hmi_view_calls::RbmShow(page, transition);
  if (page == nullptr) return;
  gRbmUnit.init();
  FrameUpdate(gRbmFrame, page->header, transition);
  mRbmConfig.setValue(static_cast<int32_t>(page->config));
  mRbmBeltCount.setValue(static_cast<int32_t>(page->beltCount));
  for (int i = 0; i < 8; ++i) mRbmSeats[i].setValue(static_cast<int32_t>(page->seat[i]));
  for (const tHmUnitObject& o : kRbmObjects) o.forward->start(false, 0);
}

void HmiViewAwdShow(const tGfxAwdTorque* page, std::uint32_t transition) {
  hmi_view_calls::AwdShow(page, transition);
  if (page == nullptr) return;
  // The torque page binds its wheels at its own first use, whether or not a
  // confirm form came first.
  gAwdUnit.init();
  FrameUpdate(gAwdFrame, page->header, transition);
  const std::int8_t values[4] = {page->frontLeft, page->frontRight, page->rearLeft, page->rearRight};
  for (int i = 0; i < 4; ++i) {
    cHM_SceneEventAnimation& wheel = mAwdWheels[i];
    // The wheel is stopped and its present value becomes the new start, so a page that arrives in
    // mid-movement carries on from there without a jump. The end comes from AwdEnd: 120 gives 50,
    // 99 gives 49 and -3 gives -1.
    wheel.stop();
    wheel.setBegin(wheel.getValue());
    wheel.setEnd(AwdEnd(values[i]));
  }
  for (cHM_SceneEventAnimation& wheel : mAwdWheels) wheel.start(false, 0);
}

void HmiViewAwdSharedLinesShow(const tGfxAwdConfirm* page, std::uint32_t transition) {
  hmi_view_calls::AwdSharedLinesShow(page, transition);
  if (page == nullptr) return;
  // The deck comes from the page, so the caller chooses which shared form is shown.
  const tGfxLhsSharedLines lines = {page->header, transition, 0, page->deck, page->line1, page->line2, page->line3};
  HmiViewLhsSharedLinesShow(&lines);
}

// The first argument of HmiViewLhsProgress selects the action: 1 starts the bar over ms, 3 halts
// it and 2 hides it. The settings list entries drive the same bar with the same codes.
void HmiViewAwdProgressStart(std::uint32_t ms) {
  hmi_view_calls::AwdProgressStart(ms);
  HmiViewLhsProgress(1, ms);
}

void HmiViewAwdProgressHalt(void) {
  hmi_view_calls::AwdProgressHalt();
  HmiViewLhsProgress(3, 0);
}

void HmiViewAwdProgressHide(void) {
  hmi_view_calls::AwdProgressHide();
  HmiViewLhsProgress(2, 0);
}
