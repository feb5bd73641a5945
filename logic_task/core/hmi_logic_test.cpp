/*
 * Checks the logic task from its start to the handling of single event bits. The start tests build
 * a fresh host system themselves and look at model state, tasks and queues. The fixture tests
 * either post messages and drain the queue, or hand a mask straight to HmiLogicHandleEvents, which
 * takes real time out of the test. The recorded calls and the INIT_DATA bytes are then compared in
 * exact order. The final test compares the dispatch table with the frame list of the codec.
 */
#include <gmock/gmock.h>

#include <cstring>

#include "hmi_data_model.h"
#include "hmi_eol_model/hmi_eol_model.h"
#include "hmi_init.h"
#include "hmi_rx_dispatch.h"
#include "hmi_classic_model/hmi_classic_model.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "hmi_ent_model/hmi_ent_model.h"
#include "hmi_etm_zandar_model/hmi_etm_zandar_model.h"
#include "hmi_nav_model/hmi_nav_model.h"
#include "hmi_phone_model/hmi_phone_model.h"
#include "hmi_system_model/hmi_system_model.h"
#include "hmi_warnings_apps_model/hmi_warnings_apps_model.h"
#include "hmi_warnings_zandar_chart.h"
#include "hmi_warnings_zandar_model/hmi_warnings_zandar_model.h"
#include "logic_fixture.h"
#include "nw_sil.h"
#include "sil_codec.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// The warnings arbitration model started with its two-second timer one tick from
// expiry, so that the next 100-ms tick raises an event; forgets what the start did.
void WarningsTickDue() {
  // The model has to be initialised, stepped and started before its timer is planted, as these
  // steps set up the state that the timer belongs to.
  hmi_warnings_zandar_model_initialize();
  hmi_warnings_zandar_model_chart();
  hmi_warnings_zandar_model_evStart();
  // Two seconds are 20 ticks of 100 ms, so a count of 19 makes the next tick the one that expires.
  hmi_wrn_chart::gData.twoSeconds = {1, 19};
  hmi_standin::Clear();
}

TEST(LogicStart, ResetsThenInitialisesEveryModelThenCreatesTheTaskAndQueue) {
  os_host_reset();
  LogicTestReset();
  const std::uint32_t config[3] = {32, 1, 2};
  ASSERT_EQ(os_init("hmi", nullptr, 12, config, 0, 0), 1u);
  // The system model (the real one) running with a button down and an event set.
  hmi_system_model_chart();
  hmi_system_model_evStart();
  hmi_system_model_lhButton(2, 1);
  // Proves that the button is held beforehand; otherwise the 0 expected after the start would show
  // nothing.
  ASSERT_EQ(hmi_system_model_isLhOkHeld(), 1);
  // The event variables get values other than -1, so that the -1 found later can only come from
  // the start itself.
  _sfEvent_hmi_system_model_ = 7;
  // The warnings arbitration model (real too) running with an event set, and the
  // choice pop-up, trip and fuel-economy models with theirs.
  hmi_warnings_zandar_model_chart();
  hmi_warnings_zandar_model_evStart();
  _sfEvent_hmi_warnings_zandar_model_ = 3;
  _sfEvent_hmi_warnings_apps_model_ = 3;
  _sfEvent_hmi_classic_model_ = 7;
  _sfEvent_hmi_economy_model_ = 7;
  _sfEvent_hmi_eol_model_ = 4;
  _sfEvent_hmi_ent_model_ = 2;
  _sfEvent_hmi_nav_model_ = 2;
  _sfEvent_hmi_phone_model_ = 2;
  // Forgets the calls made while the models were brought up, so that the empty record below speaks
  // for HmiLogicStart alone.
  hmi_standin::Clear();
  testing::internal::CaptureStdout();
  HmiLogicStart();
  testing::internal::GetCapturedStdout();

  EXPECT_EQ(_sfEvent_hmi_system_model_, -1);
  EXPECT_EQ(_sfEvent_hmi_classic_model_, -1);
  EXPECT_EQ(_sfEvent_hmi_economy_model_, -1);
  EXPECT_EQ(hmi_system_model_isLhOkHeld(), 0) << "the system chart is cleared";
  EXPECT_EQ(_sfEvent_hmi_warnings_zandar_model_, -1);
  EXPECT_EQ(_sfEvent_hmi_warnings_apps_model_, -1);
  EXPECT_EQ(_sfEvent_hmi_etm_zandar_model_, -1);
  EXPECT_EQ(hmi_wrn_chart::gState.top.active, 0) << "the warnings chart is cleared";
  EXPECT_EQ(_sfEvent_hmi_eol_model_, -1);
  EXPECT_EQ(_sfEvent_hmi_ent_model_, -1);
  EXPECT_EQ(_sfEvent_hmi_nav_model_, -1);
  EXPECT_EQ(_sfEvent_hmi_phone_model_, -1);
  // Every model is real: no model stand-in is left to be called.
  EXPECT_THAT(hmi_standin::Calls(), IsEmpty());
  // Looking the task and the queue up by name ties the names to the ids kept in the globals.
  EXPECT_EQ(os_host_task_find("HMI Logic Task"), ulHmiLogicTaskID);
  EXPECT_EQ(os_message_queue_link("HMI Logic Task Q"), ulHmiLogicQueueID.load());
  os_host_reset();
}

TEST(LogicStart, FailedCreationLeavesTheLogicSideDownSilently) {
  // The two faults stop the start at different points: without a task no queue is tried, and
  // without a queue the created task remains but is not started.
  for (os_host_fault fault : {OS_HOST_FAIL_TASK_CREATE, OS_HOST_FAIL_QUEUE_CREATE}) {
    os_host_reset();
    LogicTestReset();
    const std::uint32_t config[3] = {32, 1, 2};
    ASSERT_EQ(os_init("hmi", nullptr, 12, config, 0, 0), 1u);
    os_host_fail_next(fault);
    testing::internal::CaptureStdout();
    HmiLogicStart();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("HMI"), std::string::npos);
    EXPECT_EQ(ulHmiLogicQueueID.load(), INVALID_DYNAMIC_ID);
    EXPECT_EQ(os_host_count(OS_HOST_QUEUE), 0u);
    // The task is never started.
    EXPECT_EQ(os_host_count(OS_HOST_TASK), fault == OS_HOST_FAIL_TASK_CREATE ? 0u : 1u);
  }
  os_host_reset();
}

TEST_F(LogicTask, FirstWelcomeMessageSendsInitDataAaOnceAndStartsTheTicks) {
  // The wait of 300 ms is longer than both tick periods, 50 and 100 ms, so a running timer would
  // show itself.
  EXPECT_FALSE(WaitForEvents(1u << 2, 300)) << "no tick before the start-up animation";
  PostAndDrain(LogicTestWelcomeMessage(0));
  EXPECT_EQ(u8SysWelcomeStarted, 1);
  EXPECT_THAT(InitDataSent(), ElementsAre(0xAA));
  // Timer 1 (bit 2, 50 ms) and timer 2 (bit 3, 100 ms) run.
  EXPECT_TRUE(WaitForEvents((1u << 2) | (1u << 3)));

  PostAndDrain(LogicTestWelcomeMessage(0));
  // The record still holds the first 0xAA, so one entry here means that the second message sent
  // nothing.
  EXPECT_THAT(InitDataSent(), ElementsAre(0xAA));
}

TEST_F(LogicTask, WelcomeEndMessageSendsTheWelcomePointEachTime) {
  PostAndDrain(LogicTestWelcomeMessage(2));
  PostAndDrain(LogicTestWelcomeMessage(2));
  EXPECT_THAT(Calls(), ElementsAre("hmi_system_model_evWelcomePoint()", "hmi_system_model_evWelcomePoint()"));
  // A type-2 message does not count as the start of the welcome: it neither sets the variable nor
  // sends 0xAA.
  EXPECT_EQ(u8SysWelcomeStarted, 0);
  EXPECT_THAT(InitDataSent(), IsEmpty());
}

TEST_F(LogicTask, QueueIsDrainedBeforeTheTimerBits) {
  // Bit 3 leads to a refresh only when the warnings tick reports something, so the timer is made
  // due; without it the third call would be missing.
  WarningsTickDue();
  ASSERT_TRUE(LogicTestPost(LogicTestWelcomeMessage(2)));
  ASSERT_TRUE(LogicTestPost(LogicTestWelcomeMessage(2)));
  HmiLogicHandleEvents(1u | (1u << 3));
  EXPECT_THAT(Calls(), ElementsAre("hmi_system_model_evWelcomePoint()", "hmi_system_model_evWelcomePoint()",
                                   "hmi_system_model_evRefresh()"));
}

TEST_F(LogicTask, MaskOfBitZeroOnlyHandlesMessagesOnly) {
  // The queue is empty, so the first read ends the drain, and the early return for a mask of
  // exactly 1 skips the timer bits.
  HmiLogicHandleEvents(1u);
  EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(LogicTask, EachTimerBitCallsItsOwner) {
  struct Row {
    unsigned bit;
    std::vector<std::string> calls;
  };
  // The settings timer numbers do not rise with the bits: bit 8 carries number 3 and bit 9 number
  // 2.
  const Row rows[] = {
      {1, {}},
      {3, {"hmi_system_model_evRefresh()"}},  // the warnings tick raised an event
      {4, {"hmi_economy_model_evTimer()", "hmi_system_model_evRefresh()"}},
      {5, {"hmi_classic_model_evTimer()", "hmi_system_model_evRefresh()"}},
      {6, {"hmi_settings_model_evTimer(0)", "hmi_system_model_evRefresh()"}},
      {7, {"hmi_settings_model_evTimer(1)", "hmi_system_model_evRefresh()"}},
      {8, {"hmi_settings_model_evTimer(3)", "hmi_system_model_evRefresh()"}},
      {9, {"hmi_settings_model_evTimer(2)", "hmi_system_model_evRefresh()"}},
      // Bit 10: the test mode's timer (its state, no call of its own), then the refresh.
      {10, {"hmi_system_model_evRefresh()"}},
  };
  for (const Row& row : rows) {
    if (row.bit == 3) WarningsTickDue();
    hmi_standin::Clear();
    HmiLogicHandleEvents(1u << row.bit);
    EXPECT_THAT(Calls(), ElementsAreArray(row.calls)) << "bit " << row.bit;
  }
  // Several bits in one pass: rising order.
  hmi_standin::Clear();
  // The mask is written with bit 10 first, yet bit 4 is served first. Each bit brings its own
  // refresh, so two are expected and they are not merged.
  HmiLogicHandleEvents((1u << 10) | (1u << 4));
  EXPECT_THAT(Calls(), ElementsAre("hmi_economy_model_evTimer()", "hmi_system_model_evRefresh()",
                                   "hmi_system_model_evRefresh()"));
}

TEST_F(LogicTask, ButtonsAreStoredBeforeInitialisationAndPassedOnChangeAfter) {
  PostAndDrain(LogicTestFrameMessage("RH_BUTTON_DATA", {{"u8SysRHBtnUp", 1}, {"u8SysRHBtnLeft", 1}}));
  EXPECT_EQ(u8SysRHBtnUp, 1);
  EXPECT_EQ(u8SysRHBtnLeft, 1);
  EXPECT_EQ(u8SysInitMessageStatus[17], 1);
  EXPECT_THAT(Calls(), IsEmpty());

  for (std::uint8_t& flag : u8SysInitMessageStatus) flag = 1;  // as after all 34 frames
  // u8SysWelcomeStarted is still 0, so the check after each message does not run the completion,
  // and the record holds button calls only.
  u8SysInitDataComplete = 1;
  PostAndDrain(LogicTestFrameMessage("RH_BUTTON_DATA", {{"u8SysRHBtnUp", 1}, {"u8SysRHBtnLeft", 1}, {"u8SysRHBtnOk", 1}}));
  // Up and left repeat their stored 1 and are skipped; only OK goes from 0 to 1, which gives code
  // 2.
  EXPECT_THAT(Calls(), ElementsAre("hmi_system_model_rhButton(2, 1)"));

  hmi_standin::Clear();
  PostAndDrain(LogicTestFrameMessage("LH_BUTTON_DATA", {{"u8SysLHBtnOk", 1}, {"u8SysLHBtnRight", 1}, {"u8SysLHBtnUp", 1}}));
  // Order up, down, left, right, OK.
  EXPECT_THAT(Calls(), ElementsAre("hmi_system_model_lhButton(0, 1)", "hmi_system_model_lhButton(3, 1)",
                                   "hmi_system_model_lhButton(2, 1)"));
}

TEST_F(LogicTask, PowerDataAlwaysStoresAndNotifiesAfterInitialisation) {
  PostAndDrain(LogicTestFrameMessage("POWER_DATA", {{"u8SysIgnPosition", 3}, {"u8AbnormalVoltage", 1}}));
  EXPECT_EQ(u8SysIgnPosition, 3);
  EXPECT_EQ(u8AbnormalVoltage, 1);
  EXPECT_EQ(u8SysInitMessageStatus[0], 1);
  EXPECT_THAT(Calls(), IsEmpty());

  for (std::uint8_t& flag : u8SysInitMessageStatus) flag = 1;
  u8SysInitDataComplete = 1;
  // The voltage signal is not named and so arrives as 0. It replaces the 1 stored earlier, which
  // shows that both values are still stored after initialisation.
  PostAndDrain(LogicTestFrameMessage("POWER_DATA", {{"u8SysIgnPosition", 2}}));
  EXPECT_EQ(u8SysIgnPosition, 2);
  EXPECT_EQ(u8AbnormalVoltage, 0);
  EXPECT_THAT(Calls(), ElementsAre("hmi_system_model_evRefresh()", "hmi_nav_model_evDataChanged()",
                                   "hmi_ent_model_evDataChanged()"));
}

TEST_F(LogicTask, IgnoredMessagesStillRunTheInitialisationCheck) {
  // Flags and welcome are set by hand, so everything is ready for the completion, but it waits
  // until some message has been handled.
  for (std::uint8_t& flag : u8SysInitMessageStatus) flag = 1;
  u8SysWelcomeStarted = 1;
  // MINI_SPI_DATA has no handler, yet the completion runs right after it.
  PostAndDrain(LogicTestFrameMessage(0x4009, std::vector<std::uint8_t>(5, 0xFF)));
  EXPECT_TRUE(HmiLogicInitCompleted());
  // Only 0x55 appears, because no type-0 message was handled that would have sent 0xAA.
  EXPECT_THAT(InitDataSent(), ElementsAre(0x55));
}

TEST_F(LogicTask, UnknownTypesAndShortOrBadFramesAreTakenAndIgnored) {
  PostAndDrain({7, 0, 0, 0, 0});
  // A POWER_DATA message that claims no data bytes is not read.
  PostAndDrain({HMI_LOGIC_MSG_RX_FRAME, 1, 0x4000});
  // A WARNING_DATA message shorter than the frame's 37 bytes.
  std::vector<std::uint32_t> shortened = LogicTestFrameMessage(0x400A, std::vector<std::uint8_t>(37, 0xFF));
  // A count of 5 is the id word and four data words, 16 bytes instead of 37. The message is then
  // cut to 2 + 5 = 7 words so that its real size agrees with the count.
  shortened[1] = 5;
  shortened.resize(2 + 5);
  PostAndDrain(shortened);
  // An id word beyond 16 bits.
  PostAndDrain({HMI_LOGIC_MSG_RX_FRAME, 2, 0x14000, 0xFF});
  // Ignored messages still leave the queue, so a bad one cannot hold up those behind it.
  EXPECT_EQ(os_host_queue_depth(ulHmiLogicQueueID), 0u);
  // Flag 0 would be set if the empty POWER_DATA were read, or if 0x14000 were cut down to 0x4000.
  // Flag 7 and u8TrailerWrn would show the shortened WARNING_DATA in the same way.
  EXPECT_EQ(u8SysInitMessageStatus[0], 0);
  EXPECT_EQ(u8SysInitMessageStatus[7], 0);
  EXPECT_EQ(u8TrailerWrn, 0);
  EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(LogicTask, ProcessEventsWaitsOnceAndHandlesWhatItGot) {
  // The message must be posted first, because the call below waits for an event of the task.
  ASSERT_TRUE(LogicTestPost(LogicTestWelcomeMessage(2)));
  HmiLogicProcessEvents();
  EXPECT_THAT(Calls(), ElementsAre("hmi_system_model_evWelcomePoint()"));
}

TEST(LogicDispatch, EveryReceivedFrameForTheLogicTaskHasItsHandlerRow) {
  unsigned rows = 0;
  for (const sil_codec::FrameInfo& f : sil_codec::frames()) {
    const HmiRxDispatchEntry* entry = HmiRxFindHandler(f.id);
    const bool has_handler = !f.sent_by_display && f.handler[0] != '\0';
    // The comparison works both ways: a received frame that names a handler needs a row, and a
    // frame sent by the display or without a handler must have none.
    EXPECT_EQ(entry != nullptr, has_handler) << f.name;
    if (entry == nullptr) continue;
    ++rows;
    EXPECT_EQ(entry->init_flag, f.init_flag) << f.name;
    EXPECT_NE(entry->handler, nullptr) << f.name;
  }
  // Rows are counted through the frame list, so a table row whose id is in no listed frame makes
  // the table's own count larger and fails here.
  EXPECT_EQ(rows, stHmiRxDispatchTblCount);
  EXPECT_EQ(HmiRxFindHandler(0x4000), nullptr) << "POWER_DATA is handled in the loop";
  EXPECT_EQ(HmiRxFindHandler(0x4009), nullptr);
}

}  // namespace
