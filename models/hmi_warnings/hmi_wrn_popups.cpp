// The warning pop-ups: the content of every plain pop-up from its row of three
// tables, the pop-ups whose lines are computed (choices, heater stop, count-down,
// speed limiter, keypad code, memory seat), and the show and hide that report the
// door-ajar pop-ups to the vehicle micro.
//
// Every builder writes its record field by field and hands it to the left-hand
// warnings screen, which copies what it needs during the call. Everything runs in
// the HMI Logic Task.
#include <algorithm>

#include "hmi_apps_calls.h"
#include "hmi_data_model.h"
#include "hmi_text.h"
#include "hmi_timers.h"
#include "hmi_text_format.h"
#include "hmi_warnings.h"
#include "hmi_warnings_zandar_model/hmi_warnings_zandar_model.h"
#include "hmi_wrn_popups.h"
#include "nw_sil.h"

// Builds the pop-ups in one static record per screen form and passes the record's address to the
// matching view call. HmiWrnShowPopupContent chooses the builder from the warning id, and
// HmiWrnRefreshLivePopup later rewrites the parts whose source values can change while the pop-up
// is up. The records outlive a pop-up, so whatever a builder leaves unwritten goes out with the
// value of an earlier one. HmiWrnPopupShow relies on this for bottomState, and the belt and
// dimming refreshes for their headline and text. Reporting to the vehicle micro runs beside this
// and compares the current pop-up with the last one reported.
tWrnPopupText stWrnPopupText{};
tWrnPopupText4 stWrnPopupText4{};
// Shared by the rows of kIconLines and the memory seat pop-up, which fills it without using its
// row's icon or deck.
tWrnPopupIconText stWrnPopupIconText{};
tWrnPopupChoice stWrnPopupChoice{};
tWrnDimming stWrnDimming{};
tGfxRbmWarning stWrnBeltMinder{};
// The pop-up that Report saw last, door-ajar or not; 0 at start and after a hide. It suppresses
// repeated reports and tells whether a door-ajar value still has to be withdrawn.
std::uint16_t u16WrnLastReportedID = 0;

namespace {

// Buffer size in characters with the terminator included, so a line holds at most 29. It must
// agree with the 30 in the array types of the records' lines.
constexpr std::uint8_t kLine = 30;

// The level at the last show or the last change seen. HmiWrnRefreshLivePopup compares against it
// to decide whether the display time starts again.
std::uint32_t gLastDimmingLevel = 0;
// The status that the heater stop text was last built for, so that HmiWrnFohStopRefresh can tell
// when the text is out of date.
std::uint8_t gFohStatusCopy = 0;

// Used by two tables. Which table a row stands in decides the record and the view call, so moving
// a row changes the form of its pop-up.
struct ThreeLineRow {
  std::uint16_t id;
  // All 0 in the rows marked as computed. Their builders branch off on the id before these are
  // read.
  std::uint32_t text[3];
  std::uint32_t icon;
  std::uint32_t deck;
};
// Has no icon, because the four-line text form is shown without one.
struct Text4Row {
  std::uint16_t id;
  std::uint32_t text[4];
  std::uint32_t deck;
};

// Three-line text pop-ups; 94 and 96 build their lines from the count-down.
constexpr ThreeLineRow kThreeLine[] = {
    {2, {HmiTextId(87162), HmiTextId(87321), HmiTextId(389)}, 66, 1},
    {3, {HmiTextId(125218), HmiTextId(125493), HmiTextId(125831)}, 0, 1},
    {4, {HmiTextId(126051), HmiTextId(126153), HmiTextId(126248)}, 0, 1},
    {5, {HmiTextId(87453), HmiTextId(87534), HmiTextId(391)}, 0, 1},
    {6, {HmiTextId(87690), HmiTextId(87930), HmiTextId(88073)}, 65, 2},
    {7, {HmiTextId(88131), HmiTextId(88398), HmiTextId(88695)}, 0, 1},
    {8, {HmiTextId(88805), HmiTextId(89064), HmiTextId(89160)}, 0, 1},
    {9, {HmiTextId(89231), HmiTextId(89494), HmiTextId(89665)}, 65, 2},
    {10, {HmiTextId(89718), HmiTextId(89905), HmiTextId(393)}, 13, 2},
    {11, {HmiTextId(90017), HmiTextId(90309), HmiTextId(90482)}, 65, 2},
    {12, {HmiTextId(90533), HmiTextId(90821), HmiTextId(90955)}, 65, 2},
    {13, {HmiTextId(91006), HmiTextId(91235), HmiTextId(395)}, 65, 2},
    {14, {HmiTextId(91286), HmiTextId(91491), HmiTextId(91581)}, 11, 2},
    {15, {HmiTextId(91628), HmiTextId(91953), HmiTextId(397)}, 12, 2},
    {16, {HmiTextId(92054), HmiTextId(92337), HmiTextId(92403)}, 12, 2},
    {17, {HmiTextId(92451), HmiTextId(92668), HmiTextId(92864)}, 0, 2},
    {18, {HmiTextId(93167), HmiTextId(93337), HmiTextId(93511)}, 0, 2},
    {19, {HmiTextId(93700), HmiTextId(93930), HmiTextId(94091)}, 0, 1},
    {20, {HmiTextId(94195), HmiTextId(94417), HmiTextId(94561)}, 0, 1},
    {21, {HmiTextId(94673), HmiTextId(94980), HmiTextId(95367)}, 0, 1},
    {22, {HmiTextId(96670), HmiTextId(96941), HmiTextId(97301)}, 0, 1},
    {23, {HmiTextId(97653), HmiTextId(97921), HmiTextId(98174)}, 1, 2},
    {24, {HmiTextId(98362), HmiTextId(98585), HmiTextId(98780)}, 2, 2},
    {25, {HmiTextId(98969), HmiTextId(99282), HmiTextId(99591)}, 9, 2},
    {26, {HmiTextId(99759), HmiTextId(100068), HmiTextId(100340)}, 0, 1},
    {27, {HmiTextId(100616), HmiTextId(100807), HmiTextId(101035)}, 7, 2},
    {28, {HmiTextId(101110), HmiTextId(101385), HmiTextId(101664)}, 7, 2},
    {29, {HmiTextId(101785), HmiTextId(102028), HmiTextId(102204)}, 7, 2},
    {30, {HmiTextId(102270), HmiTextId(102499), HmiTextId(102669)}, 14, 1},
    {34, {HmiTextId(104420), HmiTextId(104555), HmiTextId(104781)}, 27, 1},
    {35, {HmiTextId(104835), HmiTextId(104997), HmiTextId(105212)}, 27, 1},
    {36, {HmiTextId(105283), HmiTextId(105419), HmiTextId(105571)}, 31, 1},
    {37, {HmiTextId(105646), HmiTextId(105917), HmiTextId(106206)}, 0, 1},
    {38, {HmiTextId(106366), HmiTextId(106591), HmiTextId(106776)}, 0, 1},
    {39, {HmiTextId(106825), HmiTextId(107039), HmiTextId(107327)}, 0, 1},
    {40, {HmiTextId(107417), HmiTextId(107517), HmiTextId(107640)}, 0, 1},
    {41, {HmiTextId(107710), HmiTextId(107819), HmiTextId(108091)}, 0, 1},
    {42, {HmiTextId(108157), HmiTextId(108273), HmiTextId(108488)}, 0, 1},
    {43, {HmiTextId(108564), HmiTextId(108772), HmiTextId(108946)}, 0, 1},
    {44, {HmiTextId(109003), HmiTextId(109250), HmiTextId(109532)}, 0, 1},
    {45, {HmiTextId(109601), HmiTextId(109893), HmiTextId(110078)}, 0, 1},
    {46, {HmiTextId(110166), HmiTextId(110469), HmiTextId(405)}, 23, 1},
    {47, {HmiTextId(110673), HmiTextId(110781), HmiTextId(407)}, 24, 1},
    {48, {HmiTextId(110969), HmiTextId(111068), HmiTextId(111160)}, 0, 1},
    {49, {HmiTextId(111249), HmiTextId(111458), HmiTextId(111552)}, 23, 1},
    {50, {HmiTextId(111670), HmiTextId(111754), HmiTextId(111984)}, 0, 1},
    {51, {HmiTextId(112270), HmiTextId(112372), HmiTextId(112485)}, 23, 1},
    {53, {HmiTextId(113243), HmiTextId(113607), HmiTextId(113795)}, 0, 1},
    {55, {HmiTextId(112606), HmiTextId(112873), HmiTextId(113000)}, 10, 1},
    {56, {HmiTextId(114439), HmiTextId(114549), HmiTextId(114742)}, 0, 1},
    {57, {HmiTextId(114885), HmiTextId(114977), HmiTextId(115185)}, 0, 1},
    {58, {HmiTextId(115242), HmiTextId(115343), HmiTextId(115437)}, 6, 1},
    {59, {HmiTextId(115521), HmiTextId(115614), HmiTextId(417)}, 0, 1},
    {60, {HmiTextId(115734), HmiTextId(419), HmiTextId(421)}, 6, 1},
    {61, {HmiTextId(115912), HmiTextId(116163), HmiTextId(116292)}, 0, 1},
    {62, {HmiTextId(116365), HmiTextId(116457), HmiTextId(116606)}, 0, 1},
    {63, {HmiTextId(116775), HmiTextId(116927), HmiTextId(117242)}, 0, 1},
    {64, {HmiTextId(117548), HmiTextId(117760), HmiTextId(117891)}, 0, 1},
    {65, {HmiTextId(117964), HmiTextId(118134), HmiTextId(118298)}, 62, 1},
    {66, {HmiTextId(118526), HmiTextId(118618), HmiTextId(118704)}, 62, 1},
    {67, {HmiTextId(118796), HmiTextId(118956), HmiTextId(119217)}, 71, 2},
    {68, {HmiTextId(119499), HmiTextId(119583), HmiTextId(119679)}, 70, 1},
    {70, {HmiTextId(120549), HmiTextId(120760), HmiTextId(121016)}, 69, 1},
    {71, {HmiTextId(121170), HmiTextId(121289), HmiTextId(121447)}, 69, 1},
    {72, {HmiTextId(121543), HmiTextId(121708), HmiTextId(121989)}, 0, 1},
    {79, {HmiTextId(187887), HmiTextId(188146), HmiTextId(188463)}, 0, 1},
    {80, {HmiTextId(188655), HmiTextId(188753), HmiTextId(189032)}, 0, 1},
    {81, {HmiTextId(126340), HmiTextId(126547), HmiTextId(126835)}, 0, 3},
    {82, {HmiTextId(127046), HmiTextId(127298), HmiTextId(127493)}, 0, 3},
    {86, {HmiTextId(127964), HmiTextId(128053), HmiTextId(128131)}, 0, 1},
    {87, {HmiTextId(128179), HmiTextId(128486), HmiTextId(128810)}, 0, 1},
    {88, {HmiTextId(129484), HmiTextId(129689), HmiTextId(129895)}, 0, 1},
    {94, {0, 0, 0}, 0, 1},  // computed
    {95, {HmiTextId(180061), HmiTextId(180260), HmiTextId(180594)}, 0, 1},
    {96, {0, 0, 0}, 0, 1},  // computed
    {97, {HmiTextId(133115), HmiTextId(133363), HmiTextId(133682)}, 0, 1},
    {98, {HmiTextId(133917), HmiTextId(134222), HmiTextId(134551)}, 0, 1},
    {100, {HmiTextId(135431), HmiTextId(135502), HmiTextId(435)}, 72, 1},
    {101, {HmiTextId(136122), HmiTextId(136223), HmiTextId(136381)}, 79, 1},
    {103, {HmiTextId(132456), HmiTextId(132731), HmiTextId(133052)}, 80, 1},
    {104, {HmiTextId(136945), HmiTextId(137171), HmiTextId(137426)}, 0, 1},
    {112, {HmiTextId(139256), HmiTextId(139583), HmiTextId(139756)}, 0, 1},
    {113, {HmiTextId(139808), HmiTextId(140094), HmiTextId(140388)}, 0, 1},
    {114, {HmiTextId(140448), HmiTextId(140708), HmiTextId(140921)}, 0, 1},
    {115, {HmiTextId(141234), HmiTextId(141548), HmiTextId(141890)}, 0, 1},
    {120, {HmiTextId(186979), HmiTextId(187199), HmiTextId(187326)}, 0, 1},
    {121, {HmiTextId(187406), HmiTextId(187640), HmiTextId(187800)}, 0, 1},
    {123, {HmiTextId(145990), HmiTextId(146247), HmiTextId(146507)}, 0, 1},
    {124, {HmiTextId(189339), HmiTextId(189536), HmiTextId(189652)}, 0, 1},
    {125, {HmiTextId(189936), HmiTextId(190028), HmiTextId(190117)}, 0, 1},
    {128, {HmiTextId(191526), HmiTextId(191617), HmiTextId(191935)}, 74, 1},
    {130, {HmiTextId(146566), HmiTextId(146635), HmiTextId(146844)}, 4, 1},
    {131, {HmiTextId(147076), HmiTextId(147145), HmiTextId(147379)}, 4, 1},
    {132, {HmiTextId(147574), HmiTextId(147643), HmiTextId(147864)}, 4, 1},
    {133, {HmiTextId(148066), HmiTextId(148135), HmiTextId(148313)}, 4, 1},
    {134, {HmiTextId(148470), HmiTextId(148539), HmiTextId(148786)}, 4, 1},
    {135, {HmiTextId(148931), HmiTextId(149011), HmiTextId(149156)}, 4, 1},
    {136, {HmiTextId(149501), HmiTextId(149571), HmiTextId(149655)}, 4, 1},
    {137, {HmiTextId(149739), HmiTextId(149808), HmiTextId(150040)}, 4, 1},
    {139, {HmiTextId(150475), HmiTextId(150713), HmiTextId(150952)}, 0, 1},
    {140, {HmiTextId(151024), HmiTextId(151255), HmiTextId(151467)}, 0, 1},
    {141, {HmiTextId(151765), HmiTextId(152086), HmiTextId(152455)}, 0, 3},
    {142, {HmiTextId(152776), HmiTextId(153006), HmiTextId(153201)}, 0, 1},
    {146, {HmiTextId(156349), HmiTextId(156450), HmiTextId(443)}, 0, 2},
    {147, {HmiTextId(156521), HmiTextId(156627), HmiTextId(156938)}, 0, 2},
    {148, {HmiTextId(157198), HmiTextId(157290), HmiTextId(157678)}, 0, 2},
    {151, {HmiTextId(159270), HmiTextId(159362), HmiTextId(159715)}, 0, 2},
    {152, {HmiTextId(159801), HmiTextId(159893), HmiTextId(160253)}, 0, 2},
    {153, {HmiTextId(160324), HmiTextId(160416), HmiTextId(160780)}, 0, 2},
    {154, {HmiTextId(160851), HmiTextId(161221), HmiTextId(161549)}, 0, 3},
    {156, {HmiTextId(162956), HmiTextId(163071), HmiTextId(163424)}, 0, 3},
    {159, {HmiTextId(164173), HmiTextId(164520), HmiTextId(164872)}, 59, 3},
    {160, {HmiTextId(164976), HmiTextId(165167), HmiTextId(165253)}, 73, 3},
    {161, {HmiTextId(165305), HmiTextId(165381), HmiTextId(445)}, 73, 3},
    {162, {HmiTextId(166799), HmiTextId(166996), HmiTextId(167189)}, 0, 3},
    {163, {HmiTextId(167473), HmiTextId(167742), HmiTextId(167849)}, 16, 1},
    {165, {HmiTextId(169428), HmiTextId(169622), HmiTextId(169723)}, 63, 2},
    {167, {HmiTextId(170094), HmiTextId(170214), HmiTextId(449)}, 63, 2},
    {168, {HmiTextId(170457), HmiTextId(170549), HmiTextId(170652)}, 64, 3},
    {171, {HmiTextId(171530), HmiTextId(171621), HmiTextId(171823)}, 63, 2},
    {172, {HmiTextId(171944), HmiTextId(172035), HmiTextId(172122)}, 15, 1},
    {174, {HmiTextId(172456), HmiTextId(172599), HmiTextId(172869)}, 64, 3},
    {176, {HmiTextId(174004), HmiTextId(174107), HmiTextId(174447)}, 15, 1},
    {178, {HmiTextId(174540), HmiTextId(174685), HmiTextId(174799)}, 63, 2},
    {179, {HmiTextId(174980), HmiTextId(175138), HmiTextId(175307)}, 63, 2},
    {180, {HmiTextId(175359), HmiTextId(175451), HmiTextId(175543)}, 63, 2},
    {181, {HmiTextId(175595), HmiTextId(175705), HmiTextId(175822)}, 58, 3},
    {182, {HmiTextId(175874), HmiTextId(175975), HmiTextId(176115)}, 58, 3},
    {186, {HmiTextId(176654), HmiTextId(176777), HmiTextId(177010)}, 20, 1},
    {187, {HmiTextId(177118), HmiTextId(177265), HmiTextId(177581)}, 0, 1},
    {188, {HmiTextId(177804), HmiTextId(177893), HmiTextId(178176)}, 0, 3},
    {190, {HmiTextId(182116), HmiTextId(182219), HmiTextId(182306)}, 0, 2},
    {192, {HmiTextId(178437), HmiTextId(178605), HmiTextId(178837)}, 0, 3},
    {195, {HmiTextId(183355), HmiTextId(183447), HmiTextId(183537)}, 0, 2},
    {196, {HmiTextId(183617), HmiTextId(183768), HmiTextId(183943)}, 0, 2},
    {199, {HmiTextId(168819), HmiTextId(168948), HmiTextId(169082)}, 0, 1},
    {200, {HmiTextId(169249), HmiTextId(169341), HmiTextId(447)}, 0, 1},
    {201, {HmiTextId(185399), HmiTextId(185512), HmiTextId(453)}, 0, 3},
    {202, {HmiTextId(185681), HmiTextId(185808), HmiTextId(185959)}, 0, 3},
    {203, {HmiTextId(186011), HmiTextId(186111), HmiTextId(186290)}, 0, 3},
    {204, {HmiTextId(186534), HmiTextId(186626), HmiTextId(186718)}, 0, 3},
    {209, {HmiTextId(196718), HmiTextId(196854), HmiTextId(470)}, 0, 1},
    {211, {HmiTextId(197332), HmiTextId(197494), HmiTextId(197634)}, 0, 1},
    {212, {HmiTextId(197726), HmiTextId(197881), HmiTextId(198017)}, 0, 1},
    {215, {HmiTextId(198980), HmiTextId(199096), HmiTextId(199228)}, 0, 1},
    {216, {HmiTextId(199320), HmiTextId(199462), HmiTextId(199595)}, 0, 1},
};

// Four-line icon pop-ups (line 4 is the blank text); 110, 111, 164 and 208 compute
// their lines.
constexpr ThreeLineRow kIconLines[] = {
    {69, {HmiTextId(119966), HmiTextId(120210), HmiTextId(120446)}, 5, 1},
    {75, {HmiTextId(122417), HmiTextId(122665), HmiTextId(122858)}, 0, 1},
    {76, {HmiTextId(123085), HmiTextId(123350), HmiTextId(123464)}, 0, 1},
    {77, {HmiTextId(123514), HmiTextId(123615), HmiTextId(123744)}, 0, 1},
    {78, {HmiTextId(123810), HmiTextId(123949), HmiTextId(124197)}, 0, 1},
    {83, {HmiTextId(124377), HmiTextId(124497), HmiTextId(124625)}, 0, 1},
    {84, {HmiTextId(127551), HmiTextId(127716), HmiTextId(127909)}, 0, 1},
    {85, {HmiTextId(124683), HmiTextId(124910), HmiTextId(125153)}, 0, 1},
    {89, {HmiTextId(129945), HmiTextId(130185), HmiTextId(130336)}, 0, 1},
    {90, {HmiTextId(130399), HmiTextId(130645), HmiTextId(130843)}, 0, 1},
    {91, {HmiTextId(130899), HmiTextId(131012), HmiTextId(131191)}, 0, 1},
    {92, {HmiTextId(131269), HmiTextId(131520), HmiTextId(131797)}, 0, 1},
    {93, {HmiTextId(131883), HmiTextId(132150), HmiTextId(132366)}, 0, 1},
    {105, {HmiTextId(144247), HmiTextId(144423), HmiTextId(144564)}, 67, 1},
    {106, {HmiTextId(144634), HmiTextId(144750), HmiTextId(437)}, 67, 1},
    {107, {HmiTextId(144829), HmiTextId(144921), HmiTextId(439)}, 0, 1},
    {108, {HmiTextId(145004), HmiTextId(145123), HmiTextId(145259)}, 0, 1},
    {109, {HmiTextId(137828), HmiTextId(137989), HmiTextId(138182)}, 0, 1},
    {110, {0, 0, 0}, 0, 1},  // computed
    {111, {0, 0, 0}, 0, 1},  // computed
    {116, {HmiTextId(141955), HmiTextId(142150), HmiTextId(142252)}, 0, 1},
    {117, {HmiTextId(142347), HmiTextId(142691), HmiTextId(142826)}, 0, 1},
    {118, {HmiTextId(142901), HmiTextId(142981), HmiTextId(143282)}, 0, 1},
    {119, {HmiTextId(143585), HmiTextId(143948), HmiTextId(144112)}, 0, 1},
    {122, {HmiTextId(145307), HmiTextId(145525), HmiTextId(145835)}, 0, 1},
    {138, {HmiTextId(150296), HmiTextId(150382), HmiTextId(441)}, 4, 1},
    {143, {HmiTextId(153330), HmiTextId(153476), HmiTextId(153600)}, 0, 3},
    {157, {HmiTextId(163624), HmiTextId(163725), HmiTextId(163870)}, 0, 3},
    {164, {0, 0, 0}, 0, 3},  // computed
    {166, {HmiTextId(169824), HmiTextId(169915), HmiTextId(170003)}, 63, 2},
    {169, {HmiTextId(171012), HmiTextId(171118), HmiTextId(451)}, 63, 2},
    {170, {HmiTextId(171254), HmiTextId(171346), HmiTextId(171438)}, 64, 3},
    {173, {HmiTextId(172200), HmiTextId(172291), HmiTextId(172378)}, 15, 1},
    {175, {HmiTextId(173142), HmiTextId(173234), HmiTextId(173617)}, 64, 3},
    {177, {HmiTextId(181354), HmiTextId(181446), HmiTextId(181538)}, 15, 1},
    {183, {HmiTextId(184495), HmiTextId(184622), HmiTextId(184826)}, 0, 3},
    {184, {HmiTextId(184974), HmiTextId(185157), HmiTextId(185346)}, 0, 3},
    {185, {HmiTextId(176171), HmiTextId(176415), HmiTextId(176581)}, 18, 1},
    {189, {HmiTextId(181613), HmiTextId(181783), HmiTextId(181964)}, 0, 1},
    {191, {HmiTextId(182410), HmiTextId(182512), HmiTextId(182600)}, 0, 1},
    {193, {HmiTextId(182679), HmiTextId(182804), HmiTextId(182963)}, 0, 3},
    {194, {HmiTextId(183093), HmiTextId(183185), HmiTextId(183275)}, 0, 1},
    {197, {HmiTextId(184042), HmiTextId(184174), HmiTextId(184392)}, 0, 1},
    {198, {HmiTextId(168430), HmiTextId(168520), HmiTextId(168663)}, 0, 3},
    {205, {HmiTextId(195974), HmiTextId(196044), HmiTextId(196201)}, 0, 3},
    {206, {HmiTextId(196419), HmiTextId(196499), HmiTextId(196621)}, 0, 3},
    {207, {HmiTextId(193801), HmiTextId(194101), HmiTextId(194393)}, 0, 3},
    {208, {0, 0, 0}, 0, 3},  // computed
    {210, {HmiTextId(197054), HmiTextId(197141), HmiTextId(472)}, 0, 3},
};

// Four-line text pop-ups without icon.
constexpr Text4Row kText4[] = {
    {1, {HmiTextId(85936), HmiTextId(86248), HmiTextId(86435), HmiTextId(86771)}, 1},
    {99, {HmiTextId(134993), HmiTextId(135081), HmiTextId(135193), HmiTextId(135301)}, 1},
    {102, {HmiTextId(136433), HmiTextId(136604), HmiTextId(136729), HmiTextId(136835)}, 1},
    {126, {HmiTextId(190422), HmiTextId(190514), HmiTextId(190613), HmiTextId(190943)}, 1},
    {127, {HmiTextId(191000), HmiTextId(191092), HmiTextId(191182), HmiTextId(191472)}, 1},
    {144, {HmiTextId(153742), HmiTextId(154089), HmiTextId(154453), HmiTextId(154801)}, 2},
    {145, {HmiTextId(155121), HmiTextId(155213), HmiTextId(155612), HmiTextId(155971)}, 2},
    {149, {HmiTextId(157749), HmiTextId(157841), HmiTextId(158203), HmiTextId(158582)}, 2},
    {150, {HmiTextId(158653), HmiTextId(158745), HmiTextId(158837), HmiTextId(159199)}, 2},
    {155, {HmiTextId(161806), HmiTextId(161944), HmiTextId(162289), HmiTextId(162647)}, 3},
    {158, {HmiTextId(195108), HmiTextId(195366), HmiTextId(195622), HmiTextId(195916)}, 1},
    {213, {HmiTextId(198138), HmiTextId(198285), HmiTextId(198423), HmiTextId(198530)}, 1},
    {214, {HmiTextId(198592), HmiTextId(198715), HmiTextId(198826), HmiTextId(198918)}, 1},
    {217, {HmiTextId(200359), HmiTextId(200462), HmiTextId(200608), HmiTextId(200891)}, 1},
};

// Linear search that works for any row type with an id, including the choice table. It returns a
// pointer into the table itself, which stays valid because the tables have static storage. A null
// result is an ordinary answer: HmiWrnShowPopupContent tries one table after another.
template <typename Row, std::size_t N>
const Row* Find(const Row (&rows)[N], std::uint16_t id) {
  for (const Row& r : rows)
    if (r.id == id) return &r;
  return nullptr;
}

// ---- frames ------------------------------------------------------------------------

void Send(std::uint16_t frame, std::uint16_t signal, std::uint32_t value) {
  // Zeroed first, so bits outside the written signal go out as 0.
  std::uint8_t payload[16] = {};
  nw_sil_write_signal(payload, signal, value);
  sbus_apps_QueueMsg(frame, payload);
}

// Links a door-ajar warning to the two values the vehicle micro gets for it.
struct DoorAjar {
  std::uint16_t id;
  // 1 to 9. The value 0 is left free because ReportDisplayed sends it for "no door-ajar pop-up".
  std::uint8_t displayed;
  // 4 to 12, in each row 3 more than the displayed value. HmiWrnPlayChime requests 1, 2, 3 and 13,
  // so the two sets do not overlap.
  std::uint8_t chime;
};
// Ordered by displayed value, not by warning id: the last three rows are 15, 14 and 10. The values
// therefore have to be looked up and cannot be worked out from the id.
constexpr DoorAjar kDoorAjar[] = {{6, 1, 4},   {9, 2, 5},   {11, 3, 6},  {12, 4, 7}, {13, 5, 8},
                                  {16, 6, 9},  {15, 7, 10}, {14, 8, 11}, {10, 9, 12}};

// Serves as lookup and as membership test. Id 0, the "nothing reported" state, is in no row and
// gives null.
const DoorAjar* FindDoorAjar(std::uint16_t id) {
  for (const DoorAjar& d : kDoorAjar)
    if (d.id == id) return &d;
  return nullptr;
}

// Sends 1 to 9 for the door-ajar pop-up on show, or 0 to withdraw it.
void ReportDisplayed(std::uint8_t value) {
  Send(SBUS_WARNING_DISPLAYED_CMD_ID, SIG_WARNING_DISPLAYED_CMD_popupShown, value);
}

// Reports a newly shown pop-up: a door-ajar one with its value (and its chime the
// first time), any other one as 0 when a door-ajar one was reported before.
void Report() {
  // Showing the same pop-up again sends nothing. After a hide the stored id is 0, so the same
  // warning is then reported afresh.
  if (stWrnPopupID == u16WrnLastReportedID) return;
  if (const DoorAjar* d = FindDoorAjar(stWrnPopupID)) {
    // The pending state is read at this moment, so the chime goes out with the first show and not
    // when the pop-up returns later.
    if (HmiWrnCurrentIsPending() != 0) Send(SBUS_WARNING_PLAY_CHIME_CMD_ID, SIG_WARNING_PLAY_CHIME_CMD_chime, d->chime);
    ReportDisplayed(d->displayed);
  } else if (FindDoorAjar(u16WrnLastReportedID) != nullptr) {
    // Sent only on the way from a door-ajar pop-up to another kind. Going from 6 to 9 sends 2
    // directly, from 9 to 20 sends 0, and from 20 to 21 sends nothing.
    ReportDisplayed(0);
  }
  // Stored for other pop-ups as well; otherwise the old door-ajar id would remain and the 0 would
  // be sent again at the next change.
  u16WrnLastReportedID = stWrnPopupID;
}

// ---- computed lines ------------------------------------------------------------------

// The count-down sentence: the number between two pieces of at most 14 characters,
// the whole line at most 29.
void CountDownLine(std::uint32_t before, std::uint32_t after, wchar_t* line) {
  // Both pieces are fetched into small buffers first, as their lengths are needed to join them. 15
  // characters leave room for 14 and the terminator.
  wchar_t a[15] = {};
  wchar_t b[15] = {};
  HmiTextGet(before, a, 15);
  HmiTextGet(after, b, 15);
  // Three digits and a terminator, enough for the largest value of an 8-bit count, 255.
  wchar_t number[4] = {};
  unsigned n = u8WrnCountDown;
  int digits = 0;
  // Fills the digits from the right, lowest first. For 30 it writes '0' at index 2 and '3' at
  // index 1, and digits ends at 2. The test at the end of the loop lets a count of 0 still print
  // one digit.
  do {
    number[2 - digits++] = static_cast<wchar_t>(L'0' + n % 10);
    n /= 10;
  } while (n != 0);
  std::size_t at = 0;
  auto put = [&](const wchar_t* piece) {
    // Stops at 29 characters and so keeps the last element for the terminator. Two full pieces
    // with a two-digit number and two spaces make 14 + 1 + 2 + 1 + 14 = 32, so the last three
    // characters of the second piece are cut off.
    for (; *piece != L'\0' && at < kLine - 1; ++piece) line[at++] = *piece;
  };
  put(a);
  put(L" ");
  // Skips the unused leading elements: with two digits the number starts at index 1.
  put(number + 3 - digits);
  put(L" ");
  put(b);
  line[at] = L'\0';
}

void CountDownText(std::uint16_t id) {
  const bool is96 = id == 96;
  const std::uint32_t t1 = is96 ? HmiTextId(180687) : HmiTextId(179454);
  const std::uint32_t t2 = is96 ? HmiTextId(180800) : HmiTextId(179768);
  const std::uint32_t t3 = is96 ? HmiTextId(180877) : HmiTextId(179855);
  const std::uint32_t t4 = is96 ? HmiTextId(180976) : HmiTextId(180011);
  const std::uint8_t lang = u8StgLanguageStatus;
  const bool orderA = is96 ? (lang == 1 || lang == 5) : lang == 5;
  wchar_t (&line)[3][30] = stWrnPopupText.line;
  if (orderA) {
    CountDownLine(t1, t2, line[0]);
    HmiTextGet(t3, line[1], kLine);
  } else {
    HmiTextGet(t1, line[0], kLine);
    CountDownLine(t2, t3, line[1]);
  }
  HmiTextGet(t4, line[2], kLine);
}

// Lines 1 to 3 of the speed limiter: the number goes into line 3 in the languages
// that put it there, into line 2 in the others.
void SpeedLimiterText(std::uint16_t id) {
  const std::uint8_t lang = u8StgLanguageStatus;
  // Both branches below use the same text ids; just the text that takes the number differs. For
  // warning 111, language 13 puts it into 139195 and language 2 into 139004.
  const bool onLine3 = lang == 1 || lang == 13 || lang == 14;
  const std::uint8_t v = u8PelionVehicleSpeedLimiterValue;
  wchar_t (&line)[4][30] = stWrnPopupIconText.line;
  if (id == 111) {
    HmiTextGet(138912, line[0], kLine);
    if (onLine3) {
      HmiTextGet(139004, line[1], kLine);
      HmiTextFormat(139195, line[2], kLine, "%u", {v});
    } else {
      HmiTextFormat(139004, line[1], kLine, "%u", {v});
      HmiTextGet(139195, line[2], kLine);
    }
  } else {
    HmiTextGet(138361, line[0], kLine);
    if (onLine3) {
      HmiTextGet(138647, line[1], kLine);
      HmiTextFormat(138848, line[2], kLine, "%u", {v});
    } else {
      HmiTextFormat(138647, line[1], kLine, "%u", {v});
      HmiTextGet(138848, line[2], kLine);
    }
  }
}

// The labels of the door keypad's buttons; a digit value without a label (6, 7)
// shows '-'.
constexpr wchar_t KeypadCodeArray[6] = {L'1', L'3', L'5', L'7', L'9', L'-'};

// The bound keeps any 8-bit value inside the label table. A digit value of 2 gives '5'; 5 gives
// the table's own '-', and 6 and above give the same mark without reading the table.
wchar_t KeypadLabel(std::uint8_t digit) { return digit < 6 ? KeypadCodeArray[digit] : L'-'; }

// Takes the first two lines from the text store and puts the third together from the five digit
// values as they are now. A live refresh does not rebuild this pop-up, so the code shown is the
// one read here.
void KeypadCodeText() {
  wchar_t (&line)[4][30] = stWrnPopupIconText.line;
  HmiTextGet(167922, line[0], kLine);
  HmiTextGet(168221, line[1], kLine);
  const std::uint8_t digits[5] = {u8FactoryKeypadCodeDigit1, u8FactoryKeypadCodeDigit2, u8FactoryKeypadCodeDigit3,
                                  u8FactoryKeypadCodeDigit4, u8FactoryKeypadCodeDigit5};
  // The digit values 0, 1, 2, 3, 4 give "13579": they number the buttons and are not the printed
  // figures.
  for (int i = 0; i < 5; ++i) line[2][i] = KeypadLabel(digits[i]);
  // Needed because the line may still hold a longer text from an earlier pop-up, whose tail would
  // otherwise follow the code.
  line[2][5] = L'\0';
}

// Called for the first show and again for each live refresh, so it writes the whole record and
// shows it itself. The deck and icon set here are used in place of those in the table row.
void MemorySeatPopup() {
  wchar_t (&line)[4][30] = stWrnPopupIconText.line;
  const std::uint8_t lang = u8StgLanguageStatus;
  const std::uint8_t seat = u8MemorySeatNumber;
  if (lang == 15 || lang == 3) {
    HmiTextGet(194712, line[0], kLine);
    HmiTextFormat(194928, line[1], kLine, "%u", {seat});
  } else {
    HmiTextFormat(194712, line[0], kLine, "%u", {seat});
    HmiTextGet(194928, line[1], kLine);
  }
  HmiTextGet(468, line[2], kLine);
  HmiTextGet(7, line[3], kLine);
  stWrnPopupIconText.backgroundDeck = 3;
  // Seats 1 to 4 have the icons 81 to 84, so seat 3 gives 83. Any other number gives icon 0
  // instead of running into unrelated icons.
  stWrnPopupIconText.icon = seat >= 1 && seat <= 4 ? 80u + seat : 0u;
  HmiViewWrnIconLinesShow(&stWrnPopupIconText);
}

// ---- families --------------------------------------------------------------------------

void CopySeats() {
  stWrnBeltMinder.seatLayout = u8Seatlayout_LHD_RHD;
  stWrnBeltMinder.beltCount = u8Beltcountvalue;
  // The order fixes which index of the record's seat array each status lands in, so it must not be
  // rearranged on its own.
  const std::uint8_t seats[8] = {u8R1D_ICON_status, u8R1P_ICON_status, u8R2D_ICON_status, u8R2M_ICON_status,
                                 u8R2P_ICON_status, u8R3D_ICON_status, u8R3M_ICON_status, u8R3P_ICON_status};
  std::copy(std::begin(seats), std::end(seats), std::begin(stWrnBeltMinder.seat));
}

// Warnings 52 and 54 share this form and differ in headline and deck. Both stay in the record, and
// the live refresh sends them again without rebuilding them.
void BeltMinder(std::uint16_t id) {
  HmiTextGet(id == 52 ? HmiTextId(113053) : HmiTextId(113877), stWrnBeltMinder.headline, kLine);
  stWrnBeltMinder.backgroundDeck = id == 52 ? 3 : 1;
  CopySeats();
  HmiViewWrnBeltMinderShow(&stWrnBeltMinder);
}

// Warnings 73 and 74 share this form; 74 has its own text and variant 1. The text is kept for the
// live refresh, which changes the level alone.
void Dimming(std::uint16_t id) {
  HmiTextGet(id == 74 ? HmiTextId(122325) : HmiTextId(122102), stWrnDimming.text, kLine);
  stWrnDimming.variant = id == 74 ? 1 : 0;
  stWrnDimming.level = u8DimmingLevel;
  HmiViewWrnDimmingShow(&stWrnDimming);
  // Remembered so that the first refresh at an unchanged level does not count as a change and
  // restart the display time.
  gLastDimmingLevel = u8DimmingLevel;
}

// Fills the lines, then the deck and icon from the row, and shows the record. It does not write
// bottomState, which goes out as HmiWrnPopupShow or the heater stop pop-up last set it.
void ThreeLine(const ThreeLineRow& r) {
  // The rows for these two hold text ids of 0, so they must not reach the loop below.
  if (r.id == 94 || r.id == 96) {
    CountDownText(r.id);
  } else {
    for (int i = 0; i < 3; ++i) HmiTextGet(r.text[i], stWrnPopupText.line[i], kLine);
  }
  stWrnPopupText.backgroundDeck = r.deck;
  stWrnPopupText.icon = r.icon;
  HmiViewWrnPopupShow(&stWrnPopupText);
}

void IconLines(const ThreeLineRow& r) {
  switch (r.id) {
    case 208:
      // Returns instead of breaking because that builder has already written and shown the record;
      // the common ending would replace its icon with the row's 0.
      return MemorySeatPopup();
    case 110:
    case 111:
      SpeedLimiterText(r.id);
      break;
    case 164:
      KeypadCodeText();
      break;
    default:
      for (int i = 0; i < 3; ++i) HmiTextGet(r.text[i], stWrnPopupIconText.line[i], kLine);
      break;
  }
  // Line 4 is the blank text for every member: an unwritten (empty) line 4 is not
  // blank and would give the four-line form.
  HmiTextGet(7, stWrnPopupIconText.line[3], kLine);
  stWrnPopupIconText.backgroundDeck = r.deck;
  stWrnPopupIconText.icon = r.icon;
  HmiViewWrnIconLinesShow(&stWrnPopupIconText);
}

// All four lines carry text here, so none is blanked. As in ThreeLine, bottomState is passed on as
// it stands in the record.
void Text4(const Text4Row& r) {
  for (int i = 0; i < 4; ++i) HmiTextGet(r.text[i], stWrnPopupText4.line[i], kLine);
  stWrnPopupText4.backgroundDeck = r.deck;
  HmiViewWrnLines4Show(&stWrnPopupText4);
}

struct ChoiceMember {
  std::uint16_t id;
  std::uint32_t text[4];  // headline, line 1, line 2, bottom
  std::uint32_t icon;
};
// Kept apart from the other tables because these pop-ups need a status and a selection, which
// HmiWrnShowPopupContent does not have.
constexpr ChoiceMember kChoice[] = {
    {31, {HmiTextId(102749), HmiTextId(102838), HmiTextId(102984), HmiTextId(103203)}, 0},
    {32, {HmiTextId(103302), HmiTextId(103638), HmiTextId(103719), HmiTextId(103804)}, 25},
    {33, {HmiTextId(103880), HmiTextId(104199), HmiTextId(104272), HmiTextId(104344)}, 29},
};

}  // namespace

// ---- entries -------------------------------------------------------------------------------

void HmiWrnShowPopupContent(std::uint16_t id) {
  // Sends each id to one builder. The belt and dimming pairs are picked out first because they are
  // in no table. No id appears in two of the tables, so the search order does not change the
  // result. An id found nowhere leaves the records and the screen as they are.
  if (id == 0 || id > HMI_WRN_COUNT) return;
  if (id == 52 || id == 54) return BeltMinder(id);
  if (id == 73 || id == 74) return Dimming(id);
  if (const ThreeLineRow* r = Find(kThreeLine, id)) return ThreeLine(*r);
  if (const ThreeLineRow* r = Find(kIconLines, id)) return IconLines(*r);
  if (const Text4Row* r = Find(kText4, id)) return Text4(*r);
  // 31, 32, 33 and 129 are built by the choice chart.
}

void HmiWrnRefreshLivePopup(std::uint16_t id) {
  // Lists the pop-ups that follow live values. The rest keep the content they were built with, so
  // for them a refresh costs nothing.
  switch (id) {
    case 52:
    case 54:
      // Relies on BeltMinder having run for this warning before, since the headline and deck are
      // sent again as they are.
      CopySeats();
      return HmiViewWrnBeltMinderShow(&stWrnBeltMinder);
    case 73:
    case 74:
      stWrnDimming.level = u8DimmingLevel;
      HmiViewWrnDimmingShow(&stWrnDimming);
      // A changed level restarts the display time, so the pop-up stays up while the level is still
      // moving. Going from 40 to 41 restarts it once; the next refresh at 41 does not. Restarting
      // on each refresh would keep the pop-up from timing out.
      if (u8DimmingLevel != gLastDimmingLevel) {
        gLastDimmingLevel = u8DimmingLevel;
        hmi_warnings_zandar_model_startDisplayTime();
      }
      return;
    case 94:
    case 96:
      // Rewrites the three lines with the current number; icon, deck and bottomState remain from
      // the first build.
      CountDownText(id);
      return HmiViewWrnPopupShow(&stWrnPopupText);
    case 208:
      return MemorySeatPopup();
    default:
      return;
  }
}

// Called again with new values to move the cursor or to show the result, and rebuilds the whole
// record each time. A warning without a row in kChoice is ignored, and nothing is shown.
void HmiWrnChoicePopupShow(std::uint16_t warning, std::uint8_t status, std::uint8_t selection) {
  const ChoiceMember* m = Find(kChoice, warning);
  if (m == nullptr) return;
  tWrnPopupChoice& c = stWrnPopupChoice;
  HmiTextGet(m->text[0], c.headline, kLine);
  HmiTextGet(m->text[1], c.line1, kLine);
  HmiTextGet(m->text[2], c.line2, kLine);
  HmiTextGet(m->text[3], c.bottom, kLine);
  c.backgroundDeck = 3;
  c.icon = m->icon;
  // Selection 0 puts the cursor at 1 and selection 1 puts it at 2. Any other selection gives 0.
  c.cursor = selection == 0 ? 1 : selection == 1 ? 2 : 0;
  if (status == 0 || status == 1) {
    c.line1Prefix = status == 0 ? 2 : 1;
    c.line2Prefix = status == 0 ? 1 : 2;
    // Both have to be cleared because an earlier call with another status may have left them at 1.
    c.line1Status = 0;
    c.line2Status = 0;
  } else {
    // Any status other than 0 and 1 treats the two lines alike, with neither marked by prefix 2.
    c.line1Prefix = c.line2Prefix = 1;
    c.line1Status = c.line2Status = 1;
  }
  HmiViewWrnChoiceShow(&c);
}

// Picks one of two sets of three lines by whether the status is 0, and writes icon, deck and
// bottomState itself, so nothing from an earlier pop-up in the shared record comes through.
void HmiWrnFohStopPopup(void) {
  // The copy is taken first and the text is chosen from it, so the remembered status and the text
  // shown belong together.
  gFohStatusCopy = u8FOHStopTextStatus;
  wchar_t (&line)[3][30] = stWrnPopupText.line;
  if (gFohStatusCopy == 0) {
    HmiTextGet(192978, line[0], kLine);
    HmiTextGet(193174, line[1], kLine);
    HmiTextGet(193432, line[2], kLine);
  } else {
    HmiTextGet(455, line[0], kLine);
    HmiTextGet(457, line[1], kLine);
    HmiTextGet(465, line[2], kLine);
  }
  stWrnPopupText.icon = 75;
  stWrnPopupText.backgroundDeck = 3;
  stWrnPopupText.bottomState = 1;
  HmiViewWrnPopupShow(&stWrnPopupText);
}

// Rebuilds on any change of status, even from one non-zero value to another, where the text stays
// the same. Without a change it sends nothing to the screen.
void HmiWrnFohStopRefresh(void) {
  if (u8FOHStopTextStatus != gFohStatusCopy) HmiWrnFohStopPopup();
}

// One second of the count-down. It lowers the number without drawing it; the new value appears
// when the lines are next rebuilt.
void HmiWrnCountDownStep(void) {
  // Covers a step that arrives after the count was stopped, and keeps the 8-bit value from
  // wrapping round to 255.
  if (u8WrnCountDown == 0) return;
  const std::uint8_t before = u8WrnCountDown--;
  // The step from 1 to 0 does not start another second, so a count of 30 takes 30 steps.
  // u8WrnCountDownActive stays set, and a new count has to wait until both warnings have gone.
  if (before != 1) HmiSoftTimerStart(HMI_WRN_COUNTDOWN_TIMER, 1000);
}

// Does the parts of a show that do not depend on the content: the report, the bottom state and the
// progress bar. The content itself comes from HmiWrnShowPopupContent.
void HmiWrnPopupShow(void) {
  Report();
  const std::uint32_t bottom = HmiWrnCurrentIsType3() != 0 ? 0 : 1;
  // Written to both text records because it is not known here which form the pop-up has. The value
  // goes out with the next view call for the record.
  stWrnPopupText.bottomState = bottom;
  stWrnPopupText4.bottomState = bottom;
  // The two dimming pop-ups get no bar, as their display time can restart while they are up. The
  // range test stands in front of the table access, and a display time of 50 in the table is
  // passed on as 5000.
  if (HmiWrnCurrentIsTimed() != 0 && stWrnPopupID != 73 && stWrnPopupID != 74 && stWrnPopupID <= HMI_WRN_COUNT)
    HmiViewWrnProgressStart(100u * tWrnProperties[stWrnPopupID].u16DisplayTime);
}

// The choice pop-ups need the report but neither a bottom state nor a progress bar, so they have
// this entry instead of HmiWrnPopupShow.
void HmiWrnChoicePopupReport(void) {
  Report();
}

// Sends the 0 whatever kind of pop-up was up, so no door-ajar value can remain reported. Clearing
// the stored id lets the same warning be reported again when it is next shown.
void HmiWrnPopupHide(void) {
  ReportDisplayed(0);
  u16WrnLastReportedID = 0;
  HmiViewWrnHide();
}

// Empties the records and the remembered values so that one test's texts cannot show up in the
// next. It sends no frame and does not hide the screen.
void HmiWrnPopupsResetForTest(void) {
  stWrnPopupText = {};
  stWrnPopupText4 = {};
  stWrnPopupIconText = {};
  stWrnPopupChoice = {};
  stWrnDimming = {};
  stWrnBeltMinder = {};
  u16WrnLastReportedID = 0;
  gLastDimmingLevel = 0;
  gFohStatusCopy = 0;
}
