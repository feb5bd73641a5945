// Navigation, phone, list browser, infotainment status, entertainment numbers,
// engineering test data and the end-of-line commands.
#include <gmock/gmock.h>

#include "hmi_rx_phone.h"
#include "rx_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Infotain = RxHandlers;

// The call page's duration as the phone's interface sets it.
::testing::Matcher<std::string> Duration(const char* text) {
  // Compares only the call's start and its quoted duration, so other arguments of the recorded
  // call may differ. The quotes are part of the match: "1:05" doesn't accept a duration of
  // "11:05".
  return ::testing::AllOf(::testing::StartsWith("HmiViewPhoneDurationSet("),
                          ::testing::HasSubstr(std::string("duration=\"") + text + "\""));
}

// 70000 no longer fits 16 bits: a store cut to 16 would hold 4464. 131071 is 2^17 - 1, the largest
// value the signal can carry, so the top bit is tested as well.
TEST_F(Infotain, ANavigationDistanceKeepsAllOfItsSeventeenBits) {
  Send("NAV_DATA", {{"u32NavDistance", 70000}});
  EXPECT_EQ(u32NavDistance, 70000u);
  CompleteInit();
  Send("NAV_DATA", {{"u32NavDistance", 131071}, {"u8NavTurnIcon", 200}});
  EXPECT_EQ(u32NavDistance, 131071u);
  EXPECT_EQ(u8NavTurnIcon, 200);
  EXPECT_THAT(Notes(), ElementsAre("hmi_nav_model_evDataChanged()"));
  hmi_standin::Clear();
  // The route event has to come ahead of the general data event. The frame before, which left the
  // route signal at 0, brought the data event alone.
  Send("NAV_DATA", {{"u8NavRoute", 1}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evNavRoute()", "hmi_nav_model_evDataChanged()"));
  EXPECT_EQ(u8NavRoute, 1);
}

TEST_F(Infotain, ReachingTheDestinationIsAnnouncedOnlyAfterTheInitialisation) {
  Send("NAV_REACHED", {{"u8NavReachedFlagIcon", 5}, {"u8NavReachedStringType", 1},
                       Text8("strNavDestinationNameText", "Home")});
  EXPECT_EQ(std::wstring(strNavDestinationNameText), L"Home");
  EXPECT_EQ(u8NavReachedFlagIcon, 5);
  // The frame's own values are already stored at this point, but the reached flag stays 0: a frame
  // received during the initialisation must not count as an arrival. The same icon value sent
  // after completion sets it.
  EXPECT_EQ(bNavReached, 0);
  EXPECT_THAT(Notes(), IsEmpty());
  CompleteInit();
  Send("NAV_REACHED", {{"u8NavReachedFlagIcon", 5}});
  EXPECT_EQ(bNavReached, 1);
  EXPECT_THAT(Notes(), ElementsAre("hmi_nav_model_evDataChanged()"));
}

TEST_F(Infotain, PhoneStatusDecidesBetweenIncomingCallCallWaitingAndThePopUpsEnd) {
  CompleteInit();
  // 65 seconds are shown as 1:05, one minute and five seconds. ElementsAre also fixes the order:
  // network, call state, navigation, duration.
  Send("PHONE_STATUS_DATA", {{"u8PhoneNetworkStatus", 1}, {"u8PhoneStatus", 2}, {"u16CallDuration", 65}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_phone_model_evNetwork()", "hmi_system_model_evIncomingCall()",
                                   "hmi_nav_model_evDataChanged()", Duration("1:05")));
  hmi_standin::Clear();
  // Network status and duration repeat the values of the frame before, so neither is reported
  // again. The new call state and the mute status going from 0 to 1 are what remains to tell.
  Send("PHONE_STATUS_DATA", {{"u8PhoneNetworkStatus", 1}, {"u8PhoneStatus", 3}, {"u8PhoneCallCount", 2},
                             {"u8PhoneMuteStatus", 1}, {"u16CallDuration", 65}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evCallWaiting()", "hmi_nav_model_evDataChanged()",
                                   "hmi_phone_model_evMute(1)"));
  hmi_standin::Clear();
  // With the link to the infotainment unit lost, an incoming call only ends the pop-up.
  Send("INFOTAIN_DATA", {{"u8InfotainCommLost", 1}});
  // Drops the calls that the lost link itself causes, so that the next list holds the phone
  // frame's calls alone.
  hmi_standin::Clear();
  // Status 2 announced an incoming call above and now has to give the pop-up's end instead. The
  // mute status is sent as 1 again because a signal left out goes out as 0, which would be a
  // change and add a mute event.
  Send("PHONE_STATUS_DATA", {{"u8PhoneNetworkStatus", 1}, {"u8PhoneStatus", 2}, {"u8PhoneMuteStatus", 1},
                             {"u16CallDuration", 65}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evCallPopupEnd()", "hmi_nav_model_evDataChanged()"));
  hmi_standin::Clear();
  // A duration of 0 is shown with every frame.
  Send("PHONE_STATUS_DATA", {{"u8PhoneNetworkStatus", 1}, {"u8PhoneStatus", 2}, {"u8PhoneMuteStatus", 1}});
  // This frame equals the one before it, yet 0:00 must be set a second time. The 65 seconds above,
  // once shown, were not repeated. The unchanged status 2 brings no further pop-up event in either
  // frame.
  Send("PHONE_STATUS_DATA", {{"u8PhoneNetworkStatus", 1}, {"u8PhoneStatus", 2}, {"u8PhoneMuteStatus", 1}});
  EXPECT_THAT(Notes(), ElementsAre(Duration("0:00"), Duration("0:00")));
}

// The initialisation isn't completed here, so the frame stores its values silently and every
// expected call stems from the refresh. 3600 seconds give 1:00:00, the form with hours, and status
// 3 means call waiting with a call count of 1 too.
TEST_F(Infotain, ThePhoneRefreshUsesTheStoredValues) {
  Send("PHONE_STATUS_DATA", {{"u8PhoneNetworkStatus", 1}, {"u8PhoneStatus", 3}, {"u8PhoneCallCount", 1},
                             {"u8PhoneMuteStatus", 1}, {"u16CallDuration", 3600}});
  HmiPhoneRefresh();
  EXPECT_THAT(Notes(), ElementsAre("hmi_phone_model_evNetwork()", "hmi_system_model_evCallWaiting()",
                                   "hmi_nav_model_evDataChanged()", "hmi_phone_model_evMute(1)",
                                   Duration("1:00:00")));
}

TEST_F(Infotain, TheCallerIdIsAnnouncedOnlyWhenItChanged) {
  CompleteInit();
  // The name must stay at index 2, because the last step of the test replaces that element to
  // change the name and nothing else.
  const std::vector<sil_codec::SignalValue> caller = {
      {"u8CallerIDStringType", 1}, {"u8CallerIDValidity", 1}, Text8("strCallerIDNameText", "Anna"),
      Text8("strCallerIDNumberText", "+49 30 1234")};
  Send("CALL_STATUS_DATA", caller);
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evCallerId()", "hmi_phone_model_evCallerId()"));
  EXPECT_EQ(std::wstring(strCallerIDNameText), L"Anna");
  EXPECT_EQ(std::wstring(strCallerIDNumberText), L"+49 30 1234");
  hmi_standin::Clear();
  Send("CALL_STATUS_DATA", caller);
  EXPECT_THAT(Notes(), IsEmpty());
  std::vector<sil_codec::SignalValue> swapped = caller;
  // Only the switch status differs from the stored frame, going from 0 to 1. That concerns the
  // phone model; the system model hears of a changed caller, not of a swap.
  swapped.emplace_back("u8PhoneCallSwitchStatus", 1);
  Send("CALL_STATUS_DATA", swapped);
  EXPECT_THAT(Notes(), ElementsAre("hmi_phone_model_evCallerId()"));
  hmi_standin::Clear();
  // Starts from swapped rather than caller, so the switch status stays 1 and the name is the
  // single difference. From caller it would fall back to 0 and two changes would be tested at
  // once.
  std::vector<sil_codec::SignalValue> renamed = swapped;
  renamed[2] = Text8("strCallerIDNameText", "Anne");
  Send("CALL_STATUS_DATA", renamed);
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evCallerId()", "hmi_phone_model_evCallerId()"));
}

TEST_F(Infotain, TheListCountIsBoundedAndTheListIsAnnouncedOnlyAfterTheInitialisation) {
  // 15 entries are cut to the bound of 9. Further down 9 itself and 8 are stored as sent, which
  // covers both sides of the limit.
  Send("LIST_BROWSER_DATA", {{"u8InfotainListBrowserListEntries", 15}, {"u8InfotainListBrowserListType", 1}});
  EXPECT_EQ(u8InfotainListBrowserListEntries, 9);
  EXPECT_EQ(u8InfotainListBrowserListType, 1);
  EXPECT_THAT(Notes(), IsEmpty());
  CompleteInit();
  Send("LIST_BROWSER_DATA", {{"u8InfotainListBrowserListEntries", 9}, {"u8InfotainListBrowserListType", 3}});
  EXPECT_EQ(u8InfotainListBrowserListEntries, 9);
  Send("LIST_BROWSER_DATA", {{"u8InfotainListBrowserListEntries", 8}, {"u8InfotainListBrowserListType", 3}});
  EXPECT_EQ(u8InfotainListBrowserListEntries, 8);
  EXPECT_THAT(Notes(), ElementsAre("hmi_ent_model_evListBrowser(3)", "hmi_ent_model_evListBrowser(3)"))
      << "the phone takes list types 1 and 2 only";
}

TEST_F(Infotain, LinkStateAndConfigurationTellTheirModels) {
  CompleteInit();
  // The order of the models is part of the check: the phone hears of the lost link and of its list
  // wait before navigation and entertainment are told that data changed.
  Send("INFOTAIN_DATA", {{"u8InfotainCommLost", 1}, {"u8InfotainListBrowserAwaitOvanta", 2},
                         {"u8InfotainListBrowserOvantaUnavailable", 1}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_phone_model_evCommLost()", "hmi_phone_model_evListWait(end)",
                                   "hmi_nav_model_evDataChanged()", "hmi_ent_model_evDataChanged()"));
  EXPECT_EQ(u8InfotainListBrowserOvantaUnavailable, 1);
  hmi_standin::Clear();
  Send("INFOTAIN_CONFIG_DATA", {{"u8VOPSConfigDAB", 1}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_ent_model_evDataChanged()"));
  EXPECT_EQ(u8VOPSConfigDAB, 1);
  hmi_standin::Clear();
  // DAB keeps its 1, so the phone setting is the only difference from the frame before. It brings
  // the system model's event, which the change of DAB alone did not.
  Send("INFOTAIN_CONFIG_DATA", {{"u8VOPSConfigDAB", 1}, {"u8VopsConfigPhone", 1}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evInfotainConfig()", "hmi_ent_model_evDataChanged()"));
  EXPECT_EQ(u8VopsConfigPhone, 1);
}

TEST_F(Infotain, EntertainmentFramesStoreAndAnnounceWithEveryFrame) {
  // An empty frame doesn't store 0: each frequency is its raw value plus a fixed base, 760 for FM
  // and 153 for AM. Raw 300 and 1 therefore give 1060 and 154 below.
  Send("ENTERTAIN_RADIO_DATA", {});
  EXPECT_EQ(u16FMFrequency, 760);
  EXPECT_EQ(u16AMFrequency, 153);
  Send("ENT_CMD_COMPLETE");
  EXPECT_THAT(Notes(), IsEmpty());
  CompleteInit();
  Send("ENTERTAIN_RADIO_DATA", {{"u16FMFrequency", 300}, {"u16AMFrequency", 1}});
  EXPECT_EQ(u16FMFrequency, 1060);
  EXPECT_EQ(u16AMFrequency, 154);
  // Repeats the radio frame unchanged and must still be announced. The four data events below
  // belong to two radio frames, one CD frame and one entertainment frame.
  Send("ENTERTAIN_RADIO_DATA", {{"u16FMFrequency", 300}, {"u16AMFrequency", 1}});
  Send("ENTERTAIN_CD_DATA", {{"u16CDTrackNumber", 12}, {"u16CDTrackTotal", 65535}});
  Send("ENTERTAIN_DATA", {{"u8EntertainmentBase", 31}});
  Send("ENT_CMD_COMPLETE");
  EXPECT_EQ(u16CDTrackTotal, 65535);
  EXPECT_EQ(u8EntertainmentBase, 31);
  EXPECT_THAT(Notes(), ElementsAre("hmi_ent_model_evDataChanged()", "hmi_ent_model_evDataChanged()",
                                   "hmi_ent_model_evDataChanged()", "hmi_ent_model_evDataChanged()",
                                   "hmi_ent_model_evCmdComplete()"));
}

TEST_F(Infotain, EndOfLineCommandsActAtOnceWithSignedShifts) {
  // Six frames must leave four calls, since commands 7 and 255 are ignored. The shift reads its
  // arguments as signed bytes, so -1 stays -1, while the colour reads them as unsigned, so -128
  // arrives as 128. The first argument of a shift, 4 here, isn't passed on.
  Send("EOL_TEST_AND_CAL_DATA", {{"eolCommand", 2}, {"eolArg1", 4}, {"eolArg2", -1}, {"eolArg3", 0x7F}});
  Send("EOL_TEST_AND_CAL_DATA", {{"eolCommand", 1}, {"eolArg1", 130}});
  Send("EOL_TEST_AND_CAL_DATA", {{"eolCommand", 3}, {"eolArg1", 255}, {"eolArg2", -128}, {"eolArg3", 1}});
  Send("EOL_TEST_AND_CAL_DATA", {{"eolCommand", 7}, {"eolArg1", 1}});
  Send("EOL_TEST_AND_CAL_DATA", {{"eolCommand", 255}});
  Send("EOL_TEST_AND_CAL_DATA", {{"eolCommand", 0}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_eol_model_evShift(-1, 127)", "hmi_eol_model_evScreen(130)",
                                   "hmi_eol_model_evColor(255, 128, 1)", "hmi_eol_model_evExit()"));
  CompleteInit();
  Send("EOL_TEST_AND_CAL_DATA", {{"eolCommand", 2}, {"eolArg2", -1}, {"eolArg3", -2}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_eol_model_evShift(-1, -2)"));
}

TEST_F(Infotain, EngineeringTestFramesRefreshTheTestModeWhateverThePhase) {
  Send("ETM_DYNAMIC2_DATA", {{"u16EtmTachometerRPM", 6000}});
  // 0xDEADBEEF uses the top bit of the 32, so a narrower or sign-changing store would show. The
  // static frame after it adds no refresh: two dynamic frames, two events.
  Send("ETM_DYNAMIC3_DATA", {{"u32EtmContinuousDTC10", 0xDEADBEEF}, {"u8EtmNumberOfContinuousDTCs", 10}});
  Send("ETM_STATIC_DATA", {{"u8EtmVopsConfig4Byte8", 0xAB}, {"u16EtmRomLevel", 77}});
  EXPECT_EQ(u16EtmTachometerRPM, 6000);
  EXPECT_EQ(u32EtmContinuousDTC10, 0xDEADBEEFu);
  EXPECT_EQ(u8EtmVopsConfig4Byte8, 0xAB);
  EXPECT_THAT(Notes(), ElementsAre("hmi_etm_zandar_model_evRefresh()", "hmi_etm_zandar_model_evRefresh()"));
  CompleteInit();
  Send("ETM_STATIC_DATA", {{"u16EtmRomLevel", 78}});
  Send("ETM_DYNAMIC4_DATA", {{"u32EtmContinuousDTC16", 1}});
  EXPECT_EQ(u16EtmRomLevel, 78);
  EXPECT_THAT(Notes(), ElementsAre("hmi_etm_zandar_model_evRefresh()"));
}

}  // namespace
