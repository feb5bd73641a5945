// The entertainment model through its entries and interface code: the screen code,
// the source screens' fields, the frames to the vehicle, the source menu and the
// chart with its pop-ups.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hmi_data_model.h"
#include "hmi_ent_model.h"
#include "hmi_model_scheme.h"
#include "hmi_system.h"
#include "hmi_system_model.h"
#include "hmi_text.h"
#include "hmi_timers.h"
#include "logic_test_support.h"
#include "standin_format.h"
#include "standin_record.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

enum : std::uint8_t { UP = 0, DOWN = 1, OK = 2, RIGHT = 3, LEFT = 4 };

class Ent : public ::testing::Test {
 public:
  void SetUp() override {
    LogicTestReset();
    HmiTextSetLanguage(0);
    hmi_system_model_initialize();
    hmi_ent_model_initialize();
    hmi_ent_model_resetEvent();
    // With the event at -1 this first run only activates the chart, which has to happen before the
    // start event is broadcast.
    hmi_ent_model_chart();
    hmi_ent_model_evStart();
    // Ignition 2 and audio 1 are the normal case for the tests: audio 0 would give screen code 2,
    // and ignition 1 clears the wait reasons.
    u8SysIgnPosition = 2;
    u8AudioStatus = 1;
    // Drops whatever the start produced, so a test sees only its own effects.
    Forget();
  }
  void TearDown() override {
    hmi_ent_model_initialize();
    hmi_system_model_initialize();
    LogicTestReset();
  }

  // Empties the three records only; the data model, the chart state and the menu selection stay as
  // they are.
  static void Forget() {
    LogicTestClearQueuedFrames();
    hmi_standin::Clear();
    hmi_model::TraceClear();
  }
  static std::vector<std::string> Frames() { return LogicTestQueuedFrameTexts(); }
  static std::vector<std::string> Calls() { return hmi_standin::Calls(); }
  // Newest recorded call of the entry with its arguments, or an empty string if there was none.
  // The added bracket keeps a longer name with the same beginning from matching.
  static std::string Last(const std::string& entry) {
    const std::vector<std::string> calls = hmi_standin::CallsStartingWith(entry + "(");
    return calls.empty() ? "" : calls.back();
  }
  // The text of id in language 0, as the stand-ins print it.
  static std::string T(std::uint32_t id) {
    wchar_t text[30] = {};
    HmiTextGet(id, text, 30);
    return hmi_standin::Text(text, 30);
  }
  static std::string Q(const std::string& s) { return "\"" + s + "\""; }
  // The system model's events raised since the last Forget.
  static std::vector<int> SystemEvents() {
    std::vector<int> out;
    // The trace is shared by the models, so the entries of the others are filtered out here.
    for (std::size_t i = 0; i < hmi_model::TraceSize(); ++i)
      if (std::strcmp(hmi_model::TraceAt(i).model, "hmi_system_model") == 0) out.push_back(hmi_model::TraceAt(i).event);
    return out;
  }
  // Text longer than the field is cut, and text that fills it leaves no terminator, as received
  // data may.
  template <std::size_t N>
  static void Set(wchar_t (&field)[N], const std::wstring& text) {
    std::fill(field, field + N, L'\0');
    std::copy_n(text.begin(), std::min(text.size(), N), field);
  }
  // Entries lie 27 characters apart without a gap: entry 1 starts at 27, and a full entry 0 runs
  // straight into it.
  static void SetEntry(std::size_t index, const std::wstring& text) {
    wchar_t* entry = &u8InfotainListBrowserStrings[index * 27];
    std::fill(entry, entry + 27, L'\0');
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 27), entry);
  }
  static void Press(std::uint8_t b) { hmi_ent_model_button(b, 1); }
  // The entertainment screen entered on the source menu.
  static void OpenMenu() {
    // The page has to be set before entering, because the screen is chosen from it on entry.
    HmiSysSetInfotainLastEntertainmentPage(1);
    hmi_ent_model_evEnter();
  }
};

TEST_F(Ent, AudioCodeFollowsLinkAudioPageAndBase) {
  struct Row {
    std::uint8_t lost, audio, page, base;
    std::uint32_t code;
  };
  // The rows follow the precedence: a lost link beats audio off, which beats the menu page, and
  // only then does the base count. Base 0 gives 4 and base 22 gives 26; 23 and 31 lie outside and
  // give 0.
  const Row rows[] = {
      {1, 0, 1, 30, 1}, {1, 1, 0, 5, 1}, {0, 0, 1, 5, 2}, {0, 1, 1, 30, 3}, {0, 1, 0, 0, 4},
      {0, 1, 0, 22, 26}, {0, 1, 0, 23, 0}, {0, 1, 0, 31, 0},
  };
  for (const Row& r : rows) {
    u8InfotainCommLost = r.lost;
    u8AudioStatus = r.audio;
    HmiSysSetInfotainLastEntertainmentPage(r.page);
    u8EntertainmentBase = r.base;
    EXPECT_EQ(HmiEntAudioState(), r.code) << int(r.lost) << int(r.audio) << int(r.page) << int(r.base);
  }
}

TEST_F(Ent, EnterWithABaseOutsideTheScreensAsksForTheInfotainmentMenuAndDrawsNothing) {
  // 23 is the first base past the last screen, so the code is 0 and system event 94 takes the
  // place of a drawing.
  u8EntertainmentBase = 23;
  hmi_ent_model_evEnter();
  EXPECT_THAT(SystemEvents(), ElementsAre(94));
  EXPECT_THAT(Calls(), IsEmpty());
  EXPECT_THAT(Frames(), IsEmpty());
}

TEST_F(Ent, EveryBaseHasItsScreenWithItsButtonsAndRedraws) {
  struct Row {
    std::uint8_t base;
    const char* entry;
    bool upDown, dataRedraws;
  };
  const char* sub = "HmiViewInfoSubmenuShow";
  const char* src = "HmiViewEntSourceShow";
  // A base b stands for screen code b + 4. On bases 14, 15, 19 and 20 a data change draws nothing,
  // while a language change redraws on all of them.
  const Row rows[] = {
      {0, sub, true, true},   {1, sub, true, true},   {2, src, true, true},   {3, src, true, true},
      {4, src, true, true},   {5, src, true, true},   {6, src, true, true},   {7, src, true, true},
      {8, src, true, true},   {9, src, true, true},   {10, src, true, true},  {11, sub, false, true},
      {12, src, true, true},  {13, src, true, true},  {14, sub, false, false}, {15, sub, false, false},
      {16, src, false, true}, {17, src, false, true}, {18, sub, false, true}, {19, "HmiViewEntMessage2Show", false, false},
      {20, "HmiViewEntMessageShow", false, false},     {21, src, false, true}, {22, src, false, true},
  };
  for (const Row& r : rows) {
    // The row before ended on the source menu; without a fresh start this base would open the menu
    // again instead of its own screen.
    SetUp();
    u8EntertainmentBase = r.base;
    hmi_ent_model_evEnter();
    EXPECT_THAT(Calls(), ElementsAre(::testing::StartsWith(std::string(r.entry) + "("))) << int(r.base);
    Forget();
    Press(UP);
    Press(DOWN);
    // One frame for each of the two presses, or none at all on screens without up and down.
    EXPECT_EQ(Frames().size(), r.upDown ? 2u : 0u) << int(r.base);
    hmi_ent_model_evDataChanged();
    EXPECT_EQ(Calls().size(), r.dataRedraws ? 1u : 0u) << int(r.base);
    // The data redraw has to be dropped first, since the language check below expects exactly one
    // call.
    Forget();
    hmi_ent_model_evLanguageChanged();
    EXPECT_THAT(Calls(), ElementsAre(::testing::StartsWith(std::string(r.entry) + "("))) << int(r.base);
    // Right opens the source menu from every screen.
    Press(RIGHT);
    EXPECT_EQ(HmiSysGetInfotainLastEntertainmentPage(), 1) << int(r.base);
    EXPECT_THAT(Calls().back(), ::testing::StartsWith("HmiViewEntMenuShow(")) << int(r.base);
  }
}

TEST_F(Ent, SourceScreensFillTheirFields) {
  const std::string blank = T(7);
  struct Row {
    const char* what;
    std::uint32_t code;
    std::function<void()> data;
    std::vector<std::string> fields;
  };
  // The running digits show where a text is cut: of these 40 characters the line keeps 29, ending
  // in 8.
  const std::wstring title40 = L"0123456789012345678901234567890123456789";
  // The builders are called directly by screen code, without the chart. The fields of a row are
  // searched for in one and the same drawing. Channel 255 is blank on code 14 with its status set,
  // but codes 12 and 13 print it as a number.
  const Row rows[] = {
      {"AM band without frequency, radio", 6, [] { u8RadioBand = 4; },
       {"sourcePart1=" + blank + " sourcePart2=" + blank}},
      {"AM band without frequency, AM", 8, [] { u8RadioBand = 4; }, {"sourcePart1=\"\" sourcePart2=" + blank}},
      {"FM frequency", 10, [] { u8FMFrequencyStatus = 1; u16FMFrequency = 875; },
       {"sourcePart1=\"87.5\" sourcePart2=" + T(330)}},
      {"AM frequency", 8, [] { u8RadioBand = 5; u8AMFrequencyStatus = 1; u16AMFrequency = 1530; },
       {"headline=" + T(234), "sourcePart1=\"1530\" sourcePart2=" + T(326)}},
      {"channel 7", 12, [] { u8RadioBand = 9; u8SDARSChannelNumber = 7; }, {"sourcePart1=\"007\""}},
      {"channel 255, code 14", 14, [] { u8SDARSChannelNumber = 255; u8SDARSChannelNumberStatus = 1; },
       {"sourcePart1=" + blank}},
      {"channel 255, code 12", 12, [] { u8RadioBand = 10; u8SDARSChannelNumber = 255; }, {"sourcePart1=\"255\""}},
      {"channel 255, code 13, no satellite band", 13, [] { u8RadioBand = 2; u8SDARSChannelNumber = 255; },
       {"headline=" + blank, "sourcePart1=\"255\""}},
      {"band 12", 8, [] { u8RadioBand = 12; }, {"headline=" + blank}},
      {"band 15", 6, [] { u8RadioBand = 15; }, {"headline=" + blank}},
      {"long HD song title", 7, [&] { Set(strHDRadioSongTitleString, title40); },
       {"line=[" + blank + " \"01234567890123456789012345678\" " + blank}},
      {"HD inhibit, AM", 7,
       [&] {
         // Value 1 blanks the four lines on the AM screen although three texts are present; the
         // next row does the same with value 2 on the FM screen.
         u8HDRadioTextInhibit = 1;
         Set(strHDRadioShortStationNameString, L"WXYZ");
         Set(strHDRadioSongTitleString, L"Song");
         Set(strHDRadioArtistNameString, L"Artist");
       },
       {"line=[" + blank + " " + blank + " " + blank + " " + blank + "]"}},
      {"HD inhibit, FM", 9,
       [&] {
         u8HDRadioTextInhibit = 2;
         Set(strHDRadioSongTitleString, L"Song");
       },
       {"line=[" + blank + " " + blank + " " + blank + " " + blank + "]"}},
      {"CD track without a track name", 21, [] { u16CDTrackNumber = 3; u16CDTrackTotal = 12; },
       {"sourcePart1=\"3 / 12\"", "line=[" + blank + " " + blank}},
  };
  for (const Row& r : rows) {
    // Each row starts from reset data, so a band or text set by an earlier row cannot fill a field
    // here.
    LogicTestReset();
    r.data();
    HmiEntBuilderFor(r.code)();
    const std::string shown = Last("HmiViewEntSourceShow");
    for (const std::string& f : r.fields) EXPECT_THAT(shown, HasSubstr(f)) << r.what;
  }
}

TEST_F(Ent, CdFileNameLosesOnlyItsLastExtensionOnEveryDraw) {
  struct Row {
    const wchar_t* stored;
    const char* shown;
  };
  // Only the part after the last dot goes, and a dot in first place does not start an extension,
  // so ".hidden" stays whole.
  const Row rows[] = {{L"a.b.c", "a.b"}, {L".hidden", ".hidden"}, {L"noext", "noext"}, {L"song.mp3", "song"}};
  for (const Row& r : rows) {
    Set(strCDFileNameString, r.stored);
    // Drawn twice because shortening the stored name itself would pass once and then turn "a.b.c"
    // into "a" on the second draw.
    HmiEntShowCdFile();
    HmiEntShowCdFile();
    const std::vector<std::string> shows = hmi_standin::CallsStartingWith("HmiViewEntSourceShow(");
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0], shows[1]) << "the same name draws the same";
    EXPECT_THAT(shows[1], HasSubstr("sourcePart1=" + Q(r.shown)));
    EXPECT_EQ(std::wstring(strCDFileNameString), r.stored) << "the data model keeps what was received";
    // Keeps the count of two calls valid for the next row.
    hmi_standin::Clear();
  }
  // A file name filling its whole field without a terminator stays within it.
  std::fill(std::begin(strCDFileNameString), std::end(strCDFileNameString), L'x');
  HmiEntShowCdFile();
  // The blank after the closing quote belongs to the match: exactly 20 characters are shown and
  // nothing from behind the field.
  EXPECT_THAT(Last("HmiViewEntSourceShow"), HasSubstr("sourcePart1=" + Q(std::string(20, 'x')) + " "));
}

TEST_F(Ent, FramesToTheVehicle) {
  // The value goes into the high half of the byte: value 8 with code 12 gives 8C.
  HmiEntSendCommand(12, 8);
  HmiEntSendCommand(13, 0);
  // 0x3B keeps B and 0x25 keeps 5, which gives 5B.
  HmiEntSendCommand(0x3B, 0x25);  // each part keeps its low 4 bits
  HmiEntSendPleaseWaitCancel();
  HmiEntSendListClearOvantaUnavail();
  EXPECT_THAT(Frames(), ElementsAre("0x804D 8C", "0x804D 0D", "0x804D 5B", "0x804F 00", "0x804E 00"));
}

TEST_F(Ent, UpAndDownOnARadioScreenAndOkOnABand) {
  u8EntertainmentBase = 6;  // code 10, FM
  hmi_ent_model_evEnter();
  Forget();
  Press(DOWN);
  Press(UP);
  EXPECT_THAT(Frames(), ElementsAre("0x804D 0D", "0x804D 0E"));

  // Right opens the menu: the list is asked for; OK on band list 2 at band index 1.
  u8VOPSConfigAMFM = 1;
  Forget();
  Press(RIGHT);
  EXPECT_EQ(HmiSysGetInfotainLastEntertainmentPage(), 1);
  EXPECT_THAT(Frames(), ElementsAre("0x8049 02"));
  EXPECT_THAT(Last("HmiViewEntMenuShow"), HasSubstr("cursorRow=1 bandMark=1"));
  Forget();
  // Down selects the second of the two items this setting makes visible, and Right moves to band
  // index 1, whose code in kBands2 is 3. That is the 03 in the frame.
  Press(DOWN);
  Press(RIGHT);
  EXPECT_THAT(Last("HmiViewEntMenuShow"), HasSubstr("cursorRow=2 bandMark=2"));
  Press(OK);
  EXPECT_THAT(Frames(), ElementsAre("0x804D 03"));
  // Left steps back a band, then from the first band back to the source screen.
  Press(LEFT);
  // The first Left only went from band 1 to band 0, so the menu is still open.
  EXPECT_EQ(HmiSysGetInfotainLastEntertainmentPage(), 1);
  Press(LEFT);
  EXPECT_EQ(HmiSysGetInfotainLastEntertainmentPage(), 0);
  EXPECT_THAT(Calls().back(), HasSubstr("HmiViewEntSourceShow("));
}

TEST_F(Ent, EmptyMenuShowsBlankRowsAndIgnoresEveryMove) {
  OpenMenu();
  const std::string blank = T(7);
  const std::string row = "{" + blank + " bands=[" + blank + " " + blank + " " + blank + "] status=0}";
  // No source is configured and the list is empty, so no item is visible.
  EXPECT_EQ(stEntMenuMainState.count, 0);
  EXPECT_THAT(Last("HmiViewEntMenuShow"), HasSubstr("head={2 0 0 0 0}"));
  EXPECT_THAT(Last("HmiViewEntMenuShow"), HasSubstr("rows=[ " + row + " " + row + " " + row + " " + row + " ]"));
  Forget();
  // Left is missing from the loop because on the first band it leaves the menu; stepping back a
  // band is tried directly below.
  for (std::uint8_t b : {UP, DOWN, OK, RIGHT}) Press(b);
  HmiEntBandPrevious();
  EXPECT_THAT(Calls(), IsEmpty());
  EXPECT_THAT(Frames(), IsEmpty());
}

TEST_F(Ent, FiveItemsPageAndWrap) {
  u8VOPSConfigAMFM = u8VOPSConfigSirius = u8VOPSConfigDAB = u8VOPSConfigCD = 1;
  OpenMenu();
  // Two items for AM/FM and one each for the other three settings. (5 - 1) / 4 gives last page 1,
  // so both arrows are on.
  ASSERT_EQ(stEntMenuMainState.count, 5);
  EXPECT_THAT(Last("HmiViewEntMenuShow"), HasSubstr("head={2 0 1 1 0}"));
  struct Step {
    std::uint8_t selected, page, firstRow;
    std::uint32_t cursorRow;
  };
  // The fourth press turns to page 1, which starts at 5 - 4 = 1, so item 4 stands in row 4. The
  // fifth press wraps to the first item.
  const Step steps[] = {{1, 0, 0, 2}, {2, 0, 0, 3}, {3, 0, 0, 4}, {4, 1, 1, 4}, {0, 0, 0, 1}};
  for (const Step& s : steps) {
    Press(DOWN);
    EXPECT_EQ(stEntMenuMainState.selected, s.selected);
    EXPECT_EQ(stEntMenuMainState.page, s.page);
    EXPECT_EQ(stEntMenuMainState.firstRow, s.firstRow);
    EXPECT_EQ(stGfxEntertainmentMenu.cursorRow, s.cursorRow) << int(s.selected);
  }
  Press(UP);
  EXPECT_EQ(stEntMenuMainState.selected, 4);
  // Page 1 shows items 1..4: its first row is the second band group.
  EXPECT_THAT(Last("HmiViewEntMenuShow"), HasSubstr("rows=[ {" + T(306)));
}

TEST_F(Ent, WithMoreThanEightEntriesTheLastItemIsNeverSelected) {
  u8VOPSConfigAMFM = u8VOPSConfigSirius = u8VOPSConfigDAB = u8VOPSConfigCD = 1;
  OpenMenu();
  // Set after opening, because opening asks for the list and that clears the entry count.
  u8InfotainListBrowserListEntries = 9;
  hmi_ent_model_evListBrowser(3);
  // Five sources, eight list entries and the two items that appear above eight entries.
  ASSERT_EQ(stEntMenuMainState.count, 15);
  // 13 is the limit, 15 - 2; one more press wraps, and Up from the first item comes back to 13 and
  // not 14.
  for (int i = 0; i < 13; ++i) Press(DOWN);
  EXPECT_EQ(stEntMenuMainState.selected, 13);
  Press(DOWN);
  EXPECT_EQ(stEntMenuMainState.selected, 0);
  Press(UP);
  EXPECT_EQ(stEntMenuMainState.selected, 13);
  EXPECT_EQ(stEntMenuMainState.page, 3);
  // The last of the pages 0 to 3 shows the final four items, so it starts at 15 - 4 = 11.
  EXPECT_EQ(stEntMenuMainState.firstRow, 11);
  // The two items past the list cannot be activated.
  Forget();
  Press(OK);
  EXPECT_THAT(Frames(), IsEmpty());
}

TEST_F(Ent, BandNextWrapsInItsList) {
  u8VOPSConfigAMFM = 1;
  OpenMenu();
  std::vector<std::uint32_t> marks = {stGfxEntertainmentMenu.bandMark};
  for (int i = 0; i < 2; ++i) {
    Press(RIGHT);
    marks.push_back(stGfxEntertainmentMenu.bandMark);
  }
  // The first item has two bands, so the second press wraps to mark 1; the mark is the band index
  // plus 1.
  EXPECT_THAT(marks, ElementsAre(1, 2, 1));
  EXPECT_THAT(Last("HmiViewEntMenuShow"), HasSubstr("bands=[" + T(320) + " " + T(302) + " " + T(7) + "]"));
}

TEST_F(Ent, ListUpdatesKeepOrResetTheSelection) {
  struct Row {
    std::uint8_t before, select, after;
    std::uint8_t selected, page;
  };
  // Items 0..n-1 are the list entries alone.
  const Row rows[] = {{3, 2, 1, 0, 0}, {6, 5, 6, 5, 1}, {6, 4, 5, 4, 1}, {6, 4, 4, 0, 0}};
  for (const Row& r : rows) {
    SetUp();
    u8InfotainListBrowserListEntries = r.before;
    OpenMenu();
    u8InfotainListBrowserListEntries = r.before;  // the request cleared the list
    hmi_ent_model_evListBrowser(3);
    for (std::uint8_t i = 0; i < r.select; ++i) Press(DOWN);
    ASSERT_EQ(stEntMenuMainState.selected, r.select);
    u8InfotainListBrowserListEntries = r.after;
    hmi_ent_model_evListBrowser(3);
    EXPECT_EQ(stEntMenuMainState.count, r.after);
    EXPECT_EQ(stEntMenuMainState.selected, r.selected) << int(r.before) << int(r.select) << int(r.after);
    EXPECT_EQ(stEntMenuMainState.page, r.page) << int(r.before) << int(r.select) << int(r.after);
    hmi_standin::Clear();
    // Only list type 3 refreshes the menu, so type 2 must not even redraw it.
    hmi_ent_model_evListBrowser(2);
    EXPECT_THAT(Calls(), IsEmpty()) << "another list type";
  }
}

TEST_F(Ent, ListEntriesStayWithinTheirFields) {
  OpenMenu();
  // A full entry without a terminator, directly followed by "Bee": reading past its 27 characters
  // would show up in the first row.
  SetEntry(0, std::wstring(27, L'A'));
  SetEntry(1, L"Bee");
  SetEntry(2, L"");
  u8InfotainListBrowserListEntries = 3;
  hmi_ent_model_evListBrowser(3);
  const std::string shown = Last("HmiViewEntMenuShow");
  EXPECT_THAT(shown, HasSubstr("rows=[ {" + Q(std::string(27, 'A')) + " "));
  EXPECT_THAT(shown, HasSubstr("{\"Bee\" bands="));
  // An empty entry is drawn as text 7, not as an empty string.
  EXPECT_THAT(shown, HasSubstr("{" + T(7) + " bands="));
  // The chosen entry is sent as number 1 and kept, bounded, as the invalid source's name.
  Forget();
  Press(OK);
  // Value 1 in the high half and code 12 in the low half.
  EXPECT_THAT(Frames(), ElementsAre("0x804D 1C"));
  // One of the 27 characters gives way to the terminator.
  EXPECT_EQ(std::wstring(strOvantaInvalidSourceName), std::wstring(26, L'A'));
  Press(DOWN);
  Press(OK);
  // The shorter name has to replace the longer one completely, with no A left behind it.
  EXPECT_EQ(std::wstring(strOvantaInvalidSourceName), L"Bee");
}

TEST_F(Ent, CdItemWithoutADiscCannotBeChosen) {
  u8VOPSConfigCD = 1;
  u8CDNoDiscStatus = 1;
  OpenMenu();
  EXPECT_THAT(Last("HmiViewEntMenuShow"), HasSubstr("{" + T(58811) + " bands=[" + T(7) + " " + T(7) + " " + T(7) +
                                                    "] status=2}"));
  Forget();
  Press(OK);
  EXPECT_THAT(Frames(), IsEmpty());
  // No redraw or refresh comes between, so the second press shows that the disc status is read
  // when OK is pressed. The frame is request 11 with value 0.
  u8CDNoDiscStatus = 0;
  Press(OK);
  EXPECT_THAT(Frames(), ElementsAre("0x804D 0B"));
}

TEST_F(Ent, CommandCompleteReturnsFromTheMenuOnly) {
  u8EntertainmentBase = 4;  // code 8, AM
  hmi_ent_model_evEnter();
  Forget();
  hmi_ent_model_evCmdComplete();
  // On a source screen the completed command has nothing to close, so not even a redraw follows.
  EXPECT_THAT(Calls(), IsEmpty());
  Press(RIGHT);
  ASSERT_EQ(HmiSysGetInfotainLastEntertainmentPage(), 1);
  Forget();
  hmi_ent_model_evCmdComplete();
  EXPECT_EQ(HmiSysGetInfotainLastEntertainmentPage(), 0);
  EXPECT_THAT(Calls(), ElementsAre(HasSubstr("HmiViewEntSourceShow(")));
}

TEST_F(Ent, ExitOnTheInvalidSourceScreenClearsTheListOnce) {
  u8EntertainmentBase = 18;  // code 22
  hmi_ent_model_evEnter();
  EXPECT_THAT(Last("HmiViewInfoSubmenuShow"), HasSubstr(T(63775) + "/0"));
  Forget();
  hmi_ent_model_evExit();
  // The second exit finds the screen already left and must not send the clear frame again.
  hmi_ent_model_evExit();
  EXPECT_THAT(Frames(), ElementsAre("0x804E 00"));
}

TEST_F(Ent, HeldAndReleasedButtonsChangeNothing) {
  u8EntertainmentBase = 6;
  hmi_ent_model_evEnter();
  Forget();
  // None of these values is a press, and buttons past Left are tried too; the call after the loop
  // presses an unknown button.
  for (std::uint8_t value : {0, 2, 3, 6})
    for (std::uint8_t b = 0; b < 6; ++b) hmi_ent_model_button(b, value);
  hmi_ent_model_button(5, 1);
  EXPECT_THAT(Calls(), IsEmpty());
  EXPECT_THAT(Frames(), IsEmpty());
  EXPECT_THAT(SystemEvents(), IsEmpty());
}

TEST_F(Ent, ButtonsDuringThePleaseWaitPopupReachOnlyThePopup) {
  // Three items, the first with two bands, so Down and Right would visibly change the selection or
  // the band if they reached the menu.
  u8VOPSConfigAMFM = u8VOPSConfigSirius = 1;
  OpenMenu();
  u8InfotainListBrowserAwaitOvanta = 1;
  hmi_ent_model_evDataChanged();
  ASSERT_EQ(hmi_ent_model_isPopupShown(), 1);
  EXPECT_EQ(Last("HmiViewInfoPopupWaitShow"), "HmiViewInfoPopupWaitShow(" + T(64345) + ")");
  Forget();
  Press(DOWN);
  Press(UP);
  Press(RIGHT);
  EXPECT_EQ(stEntMenuMainState.selected, 0);
  EXPECT_EQ(stEntMenuMainState.band, 0);
  EXPECT_THAT(Calls(), IsEmpty());
  // OK cancels once; a second OK sends nothing.
  Press(OK);
  Press(OK);
  EXPECT_THAT(Frames(), ElementsAre("0x804F 00"));
  EXPECT_EQ(bEntPleaseWaitCancel, 1);
  // The wait ends: the pop-up closes and the cancelled menu returns to the source screen.
  u8InfotainListBrowserAwaitOvanta = 0;
  Forget();
  hmi_ent_model_evDataChanged();
  EXPECT_EQ(hmi_ent_model_isPopupShown(), 0);
  EXPECT_EQ(HmiSysGetInfotainLastEntertainmentPage(), 0);
  EXPECT_EQ(bEntPleaseWaitCancel, 0);
  // The hide call has to come last, after the source screen has been drawn under the pop-up.
  EXPECT_EQ(Calls().back(), "HmiViewInfoPopupHide()");
}

TEST_F(Ent, AListTheUnitCannotGiveEndsTheWaitOnTheInfotainmentMenu) {
  OpenMenu();
  u8InfotainListBrowserAwaitOvanta = 1;
  hmi_ent_model_evDataChanged();
  ASSERT_EQ(hmi_ent_model_isPopupShown(), 1);
  Forget();
  // 2 ends the wait without a list: the pop-up is hidden first and system event 94 follows, where
  // 0 would simply end the wait.
  u8InfotainListBrowserAwaitOvanta = 2;
  hmi_ent_model_evDataChanged();
  // Other events may be raised on the way, so only the presence of 94 is checked.
  EXPECT_THAT(SystemEvents(), ::testing::Contains(94));
  EXPECT_EQ(Calls().front(), "HmiViewInfoPopupHide()");
  EXPECT_EQ(hmi_ent_model_isPopupShown(), 0);
}

TEST_F(Ent, CallPopupDuringTheCdErrorStopsItsTimerAndItsEndShowsItAgain) {
  u8EntertainmentBase = 17;  // code 21
  hmi_ent_model_evEnter();
  u8CDUnableToReadStatus = 1;
  Forget();
  hmi_ent_model_evDataChanged();
  ASSERT_EQ(hmi_ent_model_isPopupShown(), 1);
  EXPECT_THAT(Last("HmiViewInfoPopupShow"), HasSubstr("headline=" + T(58727)));
  EXPECT_EQ(stHmiSoftTimerTbl[25].running, 1);
  EXPECT_EQ(stHmiSoftTimerTbl[25].ticks, 60u);

  hmi_ent_model_evCallPopup(1);
  EXPECT_EQ(stHmiSoftTimerTbl[25].running, 0);
  // A planted value: finding 60 afterwards proves that the timer was loaded again and did not just
  // go on.
  stHmiSoftTimerTbl[25].ticks = 7;
  Forget();
  hmi_ent_model_evCallPopup(0);
  EXPECT_THAT(Calls(), ElementsAre(HasSubstr("HmiViewInfoPopupShow(")));
  EXPECT_EQ(stHmiSoftTimerTbl[25].running, 1);
  EXPECT_EQ(stHmiSoftTimerTbl[25].ticks, 60u);

  // The timer closes the pop-up; a pending list wait then opens the please-wait pop-up.
  u8InfotainListBrowserAwaitOvanta = 1;
  // The CD pop-up is still open here, so the list wait can show only after the timer has ended it.
  hmi_ent_model_evDataChanged();
  Forget();
  EXPECT_EQ(hmi_ent_model_softTimerExpired(25), 1);
  // The CD reason went with its timer, which leaves the list reason alone and so 2.
  EXPECT_EQ(HmiEntGetWaitReason(), 2u);
  EXPECT_THAT(Last("HmiViewInfoPopupWaitShow"), Not(IsEmpty()));
  EXPECT_EQ(hmi_ent_model_isPopupShown(), 1);
  EXPECT_EQ(hmi_ent_model_softTimerExpired(24), 0);
}

TEST_F(Ent, WaitReasons) {
  // The CD reason rises once while the status stays 1, and only from 0.
  u8EntertainmentBase = 17;
  hmi_ent_model_evEnter();
  u8CDUnableToReadStatus = 1;
  hmi_ent_model_evDataChanged();
  ASSERT_EQ(HmiEntGetWaitReason(), 1u);
  hmi_ent_model_softTimerExpired(25);
  ASSERT_EQ(HmiEntGetWaitReason(), 0u);
  Forget();
  // The status is still 1 from before, and without a change from 0 the expired pop-up must not
  // return.
  hmi_ent_model_evDataChanged();
  hmi_ent_model_evDataChanged();
  EXPECT_EQ(HmiEntGetWaitReason(), 0u);
  EXPECT_THAT(hmi_standin::CallsStartingWith("HmiViewInfoPopupShow("), IsEmpty());
  // Passing through 0 arms the reason again, so the next 1 raises it.
  u8CDUnableToReadStatus = 0;
  hmi_ent_model_evDataChanged();
  u8CDUnableToReadStatus = 1;
  hmi_ent_model_evDataChanged();
  EXPECT_EQ(HmiEntGetWaitReason(), 1u);

  // Both reasons: the CD wins; the ignition below run clears both under the pop-up.
  u8InfotainListBrowserAwaitOvanta = 1;
  hmi_ent_model_evDataChanged();
  HmiEntSetWaitReason(HMI_ENT_REASON_LIST);
  EXPECT_EQ(HmiEntGetWaitReason(), 1u);
  // Taking away the CD bit uncovers the list bit, which had been set all along; the CD bit is then
  // set again so that both are present when the ignition changes.
  HmiEntClearWaitReason(HMI_ENT_REASON_CD);
  EXPECT_EQ(HmiEntGetWaitReason(), 2u);
  HmiEntSetWaitReason(HMI_ENT_REASON_CD);
  ASSERT_EQ(hmi_ent_model_isPopupShown(), 1);
  u8SysIgnPosition = 1;
  hmi_ent_model_evDataChanged();
  EXPECT_EQ(HmiEntGetWaitReason(), 0u);
}

TEST_F(Ent, CommLostScreenAndItsEnd) {
  u8InfotainCommLost = 1;
  u8EntertainmentBase = 6;
  hmi_ent_model_evEnter();
  EXPECT_THAT(Last("HmiViewInfoSubmenuShow"), HasSubstr("head={2 0 0 0 0} showArrow=0 cursor=0 headline=" + T(2637)));
  u8InfotainCommLost = 0;
  Forget();
  // The base was 6 throughout, so the end of the link loss leads straight to that source screen
  // without entering again.
  hmi_ent_model_evDataChanged();
  EXPECT_THAT(Calls(), ElementsAre(HasSubstr("HmiViewEntSourceShow(")));
  Forget();
  // On a source screen Left leaves the entertainment screens through system event 94, while in the
  // menu it steps back through the bands first.
  Press(LEFT);
  EXPECT_THAT(SystemEvents(), ElementsAre(94));
}

}  // namespace
