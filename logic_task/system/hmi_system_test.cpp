// Page memory, the command senders and the system helpers.
#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hmi_classic_model/hmi_classic_model.h"
#include "hmi_data_model.h"
#include "hmi_eol_model/hmi_eol_model.h"
#include "hmi_ent_model.h"
#include "hmi_model_scheme.h"
#include "hmi_nav_model/hmi_nav_model.h"
#include "hmi_settings_chart.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "nw_sil.h"
#include "sil_codec.h"
#include "system_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using PageMemory = SystemTest;
using CommandSenders = SystemTest;
using SystemHelpers = SystemTest;

TEST_F(PageMemory, LastActiveScreenIsValidOnlyFrom1To3) {
  const std::uint8_t stored[] = {0, 1, 2, 3, 4, 255};
  // 4 is the first value above the range and 255 the largest. Both read as 0 through the checked
  // getter, while the plain getter still returns them.
  const std::uint8_t valid[] = {0, 1, 2, 3, 0, 0};
  for (int i = 0; i < 6; ++i) {
    HmiSysSetLastActiveScreen(stored[i]);
    EXPECT_EQ(HmiSysGetLastActiveScreen(), stored[i]);
    EXPECT_EQ(HmiSysGetLastActiveScreenValid(), valid[i]) << "stored " << int(stored[i]);
    EXPECT_EQ(u8LastActiveScreenStatus, stored[i]) << "the check changes nothing";
  }
}

TEST_F(PageMemory, MainMenuPageAbove3KeepsThePreviousPage) {
  // Starts from 2, not 0, so that a refused page can be told from one that was reset to 0.
  HmiSysSetLastMainMenuPage(2);
  EXPECT_EQ(u8LastMainMenuPageStatus, 2);
  HmiSysSetLastMainMenuPage(5);
  EXPECT_EQ(u8LastMainMenuPageStatus, 2);
  HmiSysSetLastMainMenuPage(4);
  EXPECT_EQ(u8LastMainMenuPageStatus, 2);
  HmiSysSetLastMainMenuPage(3);
  EXPECT_EQ(u8LastMainMenuPageStatus, 3);
  HmiSysSetLastMainMenuPage(0);
  EXPECT_EQ(u8LastMainMenuPageStatus, 0);
}

TEST_F(PageMemory, InfotainmentScreenWithoutItsUnitIsForgotten) {
  struct Row {
    std::uint8_t stored, entertainment, phone, result;
  };
  // Screens 1 and 3 each depend on their own unit only: {1, 1, 0} stays 1 although there is no
  // phone. Screens 2 and 0 need neither unit and stay as they are.
  const Row rows[] = {
      {1, 0, 1, 0}, {1, 1, 0, 1}, {3, 1, 0, 0}, {3, 0, 1, 3}, {2, 0, 0, 2}, {0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    // The setter takes any screen without looking at the configuration. The correction happens in
    // the getter, so the configuration may be set after the screen.
    HmiSysSetInfotainLastActiveScreen(r.stored);
    u8VopsConfigEntertainment = r.entertainment;
    u8VopsConfigPhone = r.phone;
    EXPECT_EQ(HmiSysGetInfotainLastActiveScreen(), r.result) << "stored " << int(r.stored);
    // Must come after the getter call, which is what writes the corrected value back.
    EXPECT_EQ(u8InfotainLastActiveScreenStatus, r.result) << "the correction is stored";
  }
}

TEST_F(PageMemory, InfotainmentMainMenuPageWithoutItsUnitBecomes1) {
  struct Row {
    std::uint8_t stored, entertainment, phone, result;
  };
  // The replacement here is page 1, not 0 as for the active screen, since page 0 itself needs
  // entertainment. Pages 1 and 3 survive with neither unit present.
  const Row rows[] = {
      {0, 0, 1, 1}, {0, 1, 0, 0}, {2, 1, 0, 1}, {2, 0, 1, 2}, {0, 0, 0, 1}, {3, 0, 0, 3}, {1, 0, 0, 1},
  };
  for (const Row& r : rows) {
    HmiSysSetInfotainLastMainMenuPage(r.stored);
    u8VopsConfigEntertainment = r.entertainment;
    u8VopsConfigPhone = r.phone;
    EXPECT_EQ(HmiSysGetInfotainLastMainMenuPage(), r.result) << "stored " << int(r.stored);
    EXPECT_EQ(u8InfotainLastMainMenuPageStatus, r.result) << "the correction is stored";
  }
}

TEST_F(PageMemory, PlainGettersAndSetters) {
  HmiSysSetInfotainLastEntertainmentPage(1);
  EXPECT_EQ(u8InfotainLastEntertainmentPageStatus, 1);
  EXPECT_EQ(HmiSysGetInfotainLastEntertainmentPage(), 1);
  // Written directly, because the navigation page is otherwise stored only by
  // HmiSysSendInfotainLastScreen, which would also queue a frame.
  u8InfotainLastNavPageStatus = 7;
  EXPECT_EQ(HmiSysGetInfotainLastNavPage(), 7);
  // A value that needs all 32 bits shows that the transition kind is kept whole.
  HmiSysSetMenuTransition(0xFFFFFFF0u);
  EXPECT_EQ(u32SysMenuTransition, 0xFFFFFFF0u);
  EXPECT_THAT(LogicTestQueuedFrames(), IsEmpty()) << "only HmiSysSendInfotainLastScreen sends";
}

TEST_F(PageMemory, SendInfotainLastScreenPacksTheFivePagesAndQueuesTheFrame) {
  u8InfotainLastActiveScreenStatus = 1;
  u8InfotainLastMainMenuPageStatus = 2;
  u8InfotainLastEntertainmentPageStatus = 3;
  u8InfotainLastPhonePageStatus = 5;
  // The navigation page comes in as the argument and is stored before packing. The other four
  // pages come from the variables set above. Five different values make any swap of two fields
  // visible.
  HmiSysSendInfotainLastScreen(4);
  EXPECT_EQ(u8InfotainLastNavPageStatus, 4);

  // Bit 0 is the least significant bit of the last byte: phone 16/4, navigation
  // 12/4, entertainment 8/4, main menu 4/4, active screen 0/4.
  const std::vector<std::uint8_t> want = {0x05, 0x43, 0x21};
  // Read as one 24-bit number the frame is 0x054321, one hex digit per page. The first byte holds
  // only the phone page 5, the second navigation 4 and entertainment 3, the third main menu 2 and
  // active screen 1.
  EXPECT_THAT(std::vector<std::uint8_t>(u8FrameLastInfotainScreenCmd, u8FrameLastInfotainScreenCmd + 3),
              ElementsAreArray(want));
  const std::vector<QueuedFrame> frames = LogicTestQueuedFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].id, 0x8048);
  EXPECT_THAT(frames[0].data, ElementsAreArray(want));

  // Reads the queued bytes back by signal name, which ties each nibble to its signal independently
  // of the hand-written bytes above.
  const sil_codec::Decoded d = sil_codec::decode(0x8048, frames[0].data);
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.value("u8InfotainLastActiveScreenStatus"), 1);
  EXPECT_EQ(d.value("u8InfotainLastMainMenuPageStatus"), 2);
  EXPECT_EQ(d.value("u8InfotainLastEntertainmentPageStatus"), 3);
  EXPECT_EQ(d.value("u8InfotainLastNavPageStatus"), 4);
  EXPECT_EQ(d.value("u8InfotainLastPhonePageStatus"), 5);
}

TEST_F(PageMemory, SendInfotainLastScreenRewritesEverySignalOfTheKeptBuffer) {
  // Values wider than their 4 bits are cut to them.
  u8InfotainLastActiveScreenStatus = 0x1F;
  // The first send fills all five fields with ones, and 0x1F for the active screen is cut to 0xF.
  // The upper half of the first byte belongs to no page and stays 0, hence 0x0F.
  u8InfotainLastMainMenuPageStatus = 0xFF;
  u8InfotainLastEntertainmentPageStatus = 0xFF;
  u8InfotainLastPhonePageStatus = 0xFF;
  HmiSysSendInfotainLastScreen(0xFF);
  u8InfotainLastActiveScreenStatus = 0;
  u8InfotainLastMainMenuPageStatus = 0;
  u8InfotainLastEntertainmentPageStatus = 0;
  u8InfotainLastPhonePageStatus = 0;
  // The buffer is kept between sends, so a field that was not rewritten here would still show the
  // ones of the first frame.
  HmiSysSendInfotainLastScreen(0);
  const std::vector<QueuedFrame> frames = LogicTestQueuedFrames();
  ASSERT_EQ(frames.size(), 2u);
  // The first frame still holds its own bytes after the second send has changed the buffer, so the
  // queue does not refer to the buffer.
  EXPECT_THAT(frames[0].data, ElementsAre(0x0F, 0xFF, 0xFF));
  EXPECT_THAT(frames[1].data, ElementsAre(0x00, 0x00, 0x00));
}

TEST_F(CommandSenders, EachFrameCarriesItsOneSignalByteExact) {
  struct Row {
    const char* name;
    std::function<void()> send;
    std::uint16_t id;
    std::vector<std::uint8_t> bytes;
    const char* signal;
    std::int64_t value;
  };
  // The bias is the only two-byte payload and goes out high byte first: 0xBEEF becomes 0xBE, 0xEF.
  // The senders without an argument carry 1.
  const Row rows[] = {
      {"HmiTxEtmAfeBiasCmd", [] { HmiTxEtmAfeBiasCmd(0xBEEF); }, 0x803E, {0xBE, 0xEF}, "afeBias", 0xBEEF},
      {"HmiTxEtmBulbCheckEndCmd", [] { HmiTxEtmBulbCheckEndCmd(); }, 0x803B, {0x01}, "value", 1},
      {"HmiTxEtmBulbCheckStartCmd", [] { HmiTxEtmBulbCheckStartCmd(); }, 0x803A, {0x01}, "value", 1},
      {"HmiTxEtmGaugeTestCmd", [] { HmiTxEtmGaugeTestCmd(); }, 0x8039, {0x01}, "value", 1},
      {"HmiTxEtmEndCmd", [] { HmiTxEtmEndCmd(0x5A); }, 0x803D, {0x5A}, "value", 0x5A},
      {"HmiTxEtmStartCmd", [] { HmiTxEtmStartCmd(0xA5); }, 0x803C, {0xA5}, "value", 0xA5},
      {"HmiTxVehIntroCompleteCmd", [] { HmiTxVehIntroCompleteCmd(); }, 0x8035, {0x01}, "value", 1},
      {"HmiTxHmiContentData", [] { HmiTxHmiContentData(0x7E); }, 0x8008, {0x7E}, "value", 0x7E},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Empties the queue for each row, so that the single expected frame belongs to this sender.
    LogicTestClearQueuedFrames();
    r.send();
    const std::vector<QueuedFrame> frames = LogicTestQueuedFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, r.id);
    EXPECT_THAT(frames[0].data, ElementsAreArray(r.bytes));
    const sil_codec::Decoded d = sil_codec::decode(r.id, frames[0].data);
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.value(r.signal), r.value);
  }
}

TEST_F(CommandSenders, EveryPayloadStartsZeroed) {
  // A second send with 0 leaves nothing of the first.
  HmiTxEtmAfeBiasCmd(0xFFFF);
  HmiTxEtmAfeBiasCmd(0);
  HmiTxEtmStartCmd(0xFF);
  HmiTxEtmStartCmd(0);
  const std::vector<QueuedFrame> frames = LogicTestQueuedFrames();
  ASSERT_EQ(frames.size(), 4u);
  // Frames 1 and 3 are the sends with 0. Frames 0 and 2 carried all ones before them.
  EXPECT_THAT(frames[1].data, ElementsAre(0, 0));
  EXPECT_THAT(frames[3].data, ElementsAre(0));
}

TEST_F(SystemHelpers, EolScreensAbove2AreIgnored) {
  hmi_model::TraceClear();
  // 256 has the low byte 0, so it would arrive as a fourth screen event if the id were narrowed
  // before the range check.
  const std::uint32_t ids[] = {0, 1, 2, 3, 256, 0xFFFFFFFFu};
  for (std::uint32_t id : ids) HmiSysEolShowScreen(id);
  HmiSysEolExit();
  // Ids 0, 1 and 2 reach the end-of-line model as screen events (0), then the exit (5).
  std::vector<std::int32_t> events;
  // The trace is shared by the models, so the events of others are filtered out by name.
  for (std::size_t i = 0; i < hmi_model::TraceSize(); ++i)
    if (std::string(hmi_model::TraceAt(i).model) == "hmi_eol_model") events.push_back(hmi_model::TraceAt(i).event);
  EXPECT_THAT(events, ElementsAre(0, 0, 0, 5));
  // The refused ids leave the last accepted screen, 2, in place.
  EXPECT_EQ(HmiEolValues().screenId, 2);
}

TEST_F(SystemHelpers, ClusterModeAnimatesOnlyWhenEnabledConfiguredAndAllowed) {
  struct Row {
    std::uint8_t mode, enable, welcome, retraction, animate;
  };
  // Each condition is switched off in turn. Mode 2 animates without the pointer retraction, mode 0
  // does not, and modes 1 and 3 stay still with everything set. The last row shows that an enable
  // of 7 counts like 1.
  const Row rows[] = {
      {0, 1, 1, 1, 1}, {0, 1, 1, 0, 0}, {0, 1, 0, 1, 0}, {0, 0, 1, 1, 0}, {2, 1, 1, 0, 1},
      {2, 0, 1, 1, 0}, {2, 1, 0, 1, 0}, {1, 1, 1, 1, 0}, {3, 1, 1, 1, 0}, {0, 7, 1, 1, 1},
  };
  for (const Row& r : rows) {
    hmi_standin::Clear();
    u8WelcomeConfig = r.welcome;
    u8SysPointerRetraction = r.retraction;
    HmiSysSetClusterMode(r.mode, r.enable);
    EXPECT_EQ(stSysClusterMode.mode, r.mode);
    EXPECT_EQ(stSysClusterMode.animate, r.animate);
    EXPECT_THAT(Calls(), ElementsAre("HmiViewClusterModeSet({mode=" + std::to_string(r.mode) +
                                     " animate=" + std::to_string(r.animate) + "})"))
        << "mode " << int(r.mode) << " enable " << int(r.enable) << " welcome " << int(r.welcome)
        << " retraction " << int(r.retraction);
  }
}

TEST_F(SystemHelpers, LhsPageActiveWhileATripOrFuelResetRunsOrASettingsConfirmationShows) {
  struct Row {
    const char* busy;  // the model that is busy, null for none
    std::uint32_t result;
  };
  const Row rows[] = {{nullptr, 0}, {"fuel", 1}, {"trip", 1}, {"settings", 1}};
  for (const Row& r : rows) {
    // Resets per row, because a reset request left running by an earlier row would keep the answer
    // at 1 and hide a model that does not report.
    LogicTestReset();
    hmi_classic_model_initialize();
    hmi_economy_model_initialize();
    // Both models are initialized first, and each then runs its chart before its start event. Only
    // then are the page and button events sent.
    for (auto start : {hmi_classic_model_chart, hmi_classic_model_evStart, hmi_economy_model_chart,
                       hmi_economy_model_evStart})
      start();
    // A std::string must not be built from a null pointer, so the idle row becomes an empty name
    // that matches none of the models.
    const std::string busy = r.busy == nullptr ? "" : r.busy;
    // A reset request runs while OK is held on the open page.
    if (busy == "trip") hmi_classic_model_evEnter(), hmi_classic_model_button(2, 1);
    // The comma operators keep all three steps under the one condition. The fuel-economy
    // configuration is set before the page is entered.
    if (busy == "fuel") u8FuelIFEConfig = 1, hmi_economy_model_evEnter(), hmi_economy_model_button(2, 1);
    // The settings model is made busy by setting its chart directly. The assignment runs in each
    // row, so it also clears the flag for the others.
    hmi_stg_model::gChart.busy = busy == "settings" ? 1 : 0;
    EXPECT_EQ(HmiSysLhsPageActive(), r.result) << (r.busy == nullptr ? "none" : r.busy);
  }
  LogicTestReset();
  hmi_stg_model::gChart.busy = 0;
}

TEST_F(SystemHelpers, InfoPopupIsHiddenOnlyWhenNeitherModelShowsOne) {
  // The navigation screen with its destination pop-up up.
  hmi_nav_model_initialize();
  hmi_nav_model_chart();
  hmi_nav_model_evStart();
  hmi_nav_model_evEnter();
  u8SysIgnPosition = 3;
  bNavReached = 1;
  hmi_nav_model_evDataChanged();
  // Cleared after the set-up, so the empty list below speaks only of calls made by the helper.
  hmi_standin::Clear();
  EXPECT_EQ(HmiSysInfoPopupHideIfIdle(), 1);
  EXPECT_THAT(Calls(), ::testing::IsEmpty());
  // Takes the navigation pop-up away. It is asked first, so otherwise it would answer for the
  // entertainment model in the next part.
  hmi_nav_model_initialize();

  // The entertainment screen shown with its CD error pop-up.
  hmi_ent_model_initialize();
  hmi_ent_model_chart();
  hmi_ent_model_evStart();
  u8SysIgnPosition = 2;
  u8CDUnableToReadStatus = 1;
  hmi_ent_model_evEnter();
  hmi_ent_model_evDataChanged();
  // Needed as a precondition, because the hiding also returns 1. The return value alone cannot
  // tell the two paths apart; the list of calls does.
  ASSERT_EQ(hmi_ent_model_isPopupShown(), 1);
  hmi_standin::Clear();
  EXPECT_EQ(HmiSysInfoPopupHideIfIdle(), 1);
  EXPECT_THAT(Calls(), ::testing::IsEmpty());

  hmi_ent_model_initialize();
  hmi_standin::Clear();
  EXPECT_EQ(HmiSysInfoPopupHideIfIdle(), 1) << "what the hiding returns";
  EXPECT_THAT(Calls(), ElementsAre("HmiViewInfoPopupHide()"));
}

}  // namespace
