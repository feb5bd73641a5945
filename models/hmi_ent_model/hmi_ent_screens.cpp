// Entertainment source screens: one builder per screen code, each filling a zeroed
// page record from the data model and the text table and handing it to the screen
// unit, and the CD error pop-up.
#include <algorithm>

#include "hmi_data_model.h"
#include "hmi_ent_chart.h"
#include "hmi_ent_model.h"
#include "hmi_text.h"
#include "hmi_text_format.h"

using hmi_ent_text::Copy;
using hmi_ent_text::Get;
using hmi_ent_text::kField;

namespace {

// Lines without content get text 7 from the text table instead of staying zeroed, so a cleared
// line goes through Get like any other text.
constexpr std::uint32_t kBlank = HmiTextId(7);

// The three band tests leave gaps: bands 6 to 8 and those above 11 match none of them, so the
// builders that ask must have a branch for no match.
bool FmBand() { return u8RadioBand <= 3; }
bool AmBand() { return u8RadioBand == 4 || u8RadioBand == 5; }
bool SatelliteBand() { return u8RadioBand >= 9 && u8RadioBand <= 11; }

void BandText(wchar_t* field) { Get(HmiEntBandTextId(u8RadioBand), field); }

// The value holds tenths, split by integer division and remainder: 1017 gives "101.7" and 879
// gives "87.9".
void FmFrequency(wchar_t* field) {
  HmiFormatWide(field, kField, L"%lu.%lu",
                {static_cast<unsigned long>(u16FMFrequency / 10u), static_cast<unsigned long>(u16FMFrequency % 10u)});
}
void AmFrequency(wchar_t* field) {
  HmiFormatWide(field, kField, L"%lu", {static_cast<unsigned long>(u16AMFrequency)});
}
// Padded with zeros to three digits, so channel 7 shows as "007".
void ChannelNumber(wchar_t* field) {
  HmiFormatWide(field, kField, L"%03lu", {static_cast<unsigned long>(u8SDARSChannelNumber)});
}
// Shows the position in the form "3 / 12". The numbers are not checked, so zeros print as "0 / 0".
void Track(wchar_t* field, std::uint16_t number, std::uint16_t total) {
  HmiFormatWide(field, kField, L"%lu / %lu", {static_cast<unsigned long>(number), static_cast<unsigned long>(total)});
}
// Takes the array by reference so that its bound N is still known when it is passed on to Copy; a
// plain pointer would lose it.
template <std::size_t N>
void HdText(wchar_t* field, const wchar_t (&text)[N]) {
  // A nonzero inhibit flag hides the received text, whatever it holds.
  if (u8HDRadioTextInhibit != 0) {
    Get(kBlank, field);
  } else {
    Copy(field, text);
  }
}

// A source page with the common head and bottom text, every line text 7.
tGfxEntSourcePage SourcePage(std::uint32_t mode, std::uint32_t icon) {
  // The record starts zeroed, so a source part that a builder never writes stays an empty string
  // rather than text 7.
  tGfxEntSourcePage p{};
  p.head = {2, 1, 0, 0, 0};
  p.mode = mode;
  p.icon = icon;
  Get(58593, p.bottom);
  for (wchar_t* line : p.line) Get(kBlank, line);
  return p;
}

// A submenu page without cursor, every line text 7.
tGfxInfoSubmenu Submenu(std::uint32_t rightArrow = 1) {
  tGfxInfoSubmenu p{};
  p.layout = 1;
  p.headlineDeck = 1;
  p.head = {2, rightArrow, 0, 0, 0};
  for (tGfxInfoListLine& line : p.line) Get(kBlank, line.text);
  return p;
}

// Both message screens use the same record and differ only in the headline and in the view
// function given as show. The record is local, so the pointer is valid only until show returns.
void Message(std::uint32_t headline, void (*show)(const tGfxEntMessage*)) {
  tGfxEntMessage p{};
  p.head = {2, 1, 0, 0, 0};
  Get(headline, p.headline);
  show(&p);
}

// The AM or FM frequency of the AM and FM screens: the frequency and its unit, or
// the unit field text 7 and the frequency empty.
void Frequency(tGfxEntSourcePage& p, bool fm) {
  // Status must be exactly 1; any other value counts as no frequency. The choice follows the fm
  // argument, not the current band.
  if (fm ? u8FMFrequencyStatus == 1 : u8AMFrequencyStatus == 1) {
    fm ? FmFrequency(p.sourcePart1) : AmFrequency(p.sourcePart1);
    Get(fm ? HmiTextId(330) : HmiTextId(326), p.sourcePart2);
  } else {
    Get(kBlank, p.sourcePart2);
  }
}

// Each line checks the inhibit flag through HdText, so with the flag set all three fall back to
// text 7. The fourth line keeps what SourcePage put there.
void HdLines(tGfxEntSourcePage& p) {
  HdText(p.line[0], strHDRadioShortStationNameString);
  HdText(p.line[1], strHDRadioSongTitleString);
  HdText(p.line[2], strHDRadioArtistNameString);
}

// The CD name: the track name, else the file name without its last extension (a
// dot at the start does not count); the data model keeps the name as received.
void CdName(wchar_t* field) {
  if (strCDTrackNameString[0] != L'\0') return Copy(field, strCDTrackNameString);
  if (strCDFileNameString[0] == L'\0') return Get(kBlank, field);
  constexpr std::size_t kSize = sizeof strCDFileNameString / sizeof strCDFileNameString[0];
  // One element longer than the source array and zeroed, so the name is terminated even when the
  // source fills its array completely.
  wchar_t name[kSize + 1] = {};
  std::copy_n(strCDFileNameString, kSize, name);
  std::size_t length = 0;
  while (length < kSize && name[length] != L'\0') ++length;
  // Searches backwards and stops at the first dot found, so "song.v2.mp3" becomes "song.v2". The
  // loop ends before index 0 is looked at, which keeps ".mp3" whole instead of making it empty.
  for (std::size_t i = length; i > 1; --i) {
    if (name[i - 1] == L'.') {
      name[i - 1] = L'\0';
      break;
    }
  }
  Copy(field, name, kSize);
}

}  // namespace

// The only submenu here that fills four lines; its headline is the same text as on the audio off
// screen.
void HmiEntShowCommLost(void) {
  tGfxInfoSubmenu p = Submenu(0);
  Get(2637, p.headline);
  Get(62557, p.line[0].text);
  Get(62868, p.line[1].text);
  Get(63182, p.line[2].text);
  Get(63455, p.line[3].text);
  HmiViewInfoSubmenuShow(&p);
}

void HmiEntShowAudioOff(void) {
  tGfxInfoSubmenu p = Submenu(0);
  Get(2637, p.headline);
  Get(63516, p.line[0].text);
  HmiViewInfoSubmenuShow(&p);
}

// Differs from HmiEntShowSource1 only in the text of the first line.
void HmiEntShowSource0(void) {
  tGfxInfoSubmenu p = Submenu();
  BandText(p.headline);
  Get(58880, p.line[0].text);
  HmiViewInfoSubmenuShow(&p);
}

void HmiEntShowSource1(void) {
  tGfxInfoSubmenu p = Submenu();
  BandText(p.headline);
  Get(59693, p.line[0].text);
  HmiViewInfoSubmenuShow(&p);
}

// Chooses between the AM and FM frequency by the current band, unlike the AM and FM screens, whose
// builder fixes the choice.
void HmiEntShowRadio(void) {
  tGfxEntSourcePage p = SourcePage(1, 0);
  BandText(p.headline);
  // The band and the status of that band's frequency must both fit. Band 4 with an AM status other
  // than 1 ends in the last branch, as does a band that is neither AM nor FM.
  if (FmBand() && u8FMFrequencyStatus == 1) {
    FmFrequency(p.sourcePart1);
    Get(330, p.sourcePart2);
  } else if (AmBand() && u8AMFrequencyStatus == 1) {
    AmFrequency(p.sourcePart1);
    Get(326, p.sourcePart2);
  } else {
    // Both parts get text 7 here, whereas Frequency leaves the first part empty.
    Get(kBlank, p.sourcePart1);
    Get(kBlank, p.sourcePart2);
  }
  Get(u8RadioHDStatus == 1 ? HmiTextId(59126) : HmiTextId(76122), p.line[0]);
  HmiViewEntSourceShow(&p);
}

// The AM page with the three HD lines added. The headline comes from the current band, but the
// frequency is the AM one in every case.
void HmiEntShowAmHd(void) {
  tGfxEntSourcePage p = SourcePage(0, 0);
  BandText(p.headline);
  Frequency(p, false);
  HdLines(p);
  HmiViewEntSourceShow(&p);
}

void HmiEntShowAm(void) {
  tGfxEntSourcePage p = SourcePage(0, 0);
  BandText(p.headline);
  Frequency(p, false);
  HmiViewEntSourceShow(&p);
}

void HmiEntShowFmHd(void) {
  tGfxEntSourcePage p = SourcePage(0, 0);
  BandText(p.headline);
  Frequency(p, true);
  HdLines(p);
  HmiViewEntSourceShow(&p);
}

void HmiEntShowFm(void) {
  tGfxEntSourcePage p = SourcePage(0, 0);
  BandText(p.headline);
  Frequency(p, true);
  // Replaces the icon 0 from SourcePage with 1 only for vehicle type 1, and only while a frequency
  // is shown.
  p.icon = u8VehicleTypeConfig == 1 && u8FMFrequencyStatus == 1 ? 1 : 0;
  Copy(p.line[0], strRadioProgramStationNameText);
  HmiViewEntSourceShow(&p);
}

// Outside bands 9 to 11 no band name is looked up, and the page is sent with text 7 in every field
// but the bottom text.
void HmiEntShowSat1(void) {
  tGfxEntSourcePage p = SourcePage(1, 2);
  if (SatelliteBand()) {
    BandText(p.headline);
    Get(60542, p.sourcePart1);
  } else {
    Get(kBlank, p.headline);
    Get(kBlank, p.sourcePart1);
  }
  Get(kBlank, p.sourcePart2);
  HmiViewEntSourceShow(&p);
}

void HmiEntShowSat2(void) {
  tGfxEntSourcePage p = SourcePage(1, 2);
  if (SatelliteBand()) {
    BandText(p.headline);
    ChannelNumber(p.sourcePart1);
    Copy(p.sourcePart2, strSDARSChannelNameString);
    Get(59893, p.line[0]);
  } else {
    Get(kBlank, p.headline);
    Get(kBlank, p.sourcePart1);
    Get(kBlank, p.sourcePart2);
  }
  HmiViewEntSourceShow(&p);
}

// Here the band decides only the headline and the message line; channel number and name are
// written for every band.
void HmiEntShowSat3(void) {
  tGfxEntSourcePage p = SourcePage(1, 2);
  if (SatelliteBand()) {
    BandText(p.headline);
    Get(60292, p.line[0]);
  } else {
    Get(kBlank, p.headline);
  }
  ChannelNumber(p.sourcePart1);
  Copy(p.sourcePart2, strSDARSChannelNameString);
  HmiViewEntSourceShow(&p);
}

void HmiEntShowSat4(void) {
  tGfxEntSourcePage p = SourcePage(0, 2);
  if (SatelliteBand()) {
    BandText(p.headline);
  } else {
    Get(kBlank, p.headline);
  }
  // 255 counts as no channel number, and so does a status of 0. Channel 0 with a nonzero status
  // still shows, as "000".
  if (u8SDARSChannelNumber < 255 && u8SDARSChannelNumberStatus != 0) {
    ChannelNumber(p.sourcePart1);
  } else {
    Get(kBlank, p.sourcePart1);
  }
  Copy(p.sourcePart2, strSDARSChannelNameString);
  Copy(p.line[0], strSDARSSongTitleString);
  Copy(p.line[1], strSDARSArtistNameString);
  HmiViewEntSourceShow(&p);
}

void HmiEntShowDab1(void) {
  tGfxInfoSubmenu p = Submenu();
  BandText(p.headline);
  Get(61502, p.line[0].text);
  HmiViewInfoSubmenuShow(&p);
}

void HmiEntShowDab2(void) {
  tGfxEntSourcePage p = SourcePage(1, 0);
  BandText(p.headline);
  Copy(p.sourcePart1, strDABLongRadioStationNameString);
  Get(kBlank, p.sourcePart2);
  Get(61382, p.line[0]);
  HmiViewEntSourceShow(&p);
}

void HmiEntShowDab3(void) {
  tGfxEntSourcePage p = SourcePage(0, 0);
  BandText(p.headline);
  Copy(p.sourcePart1, strDABLongRadioStationNameString);
  Get(kBlank, p.sourcePart2);
  HmiViewEntSourceShow(&p);
}

void HmiEntShowCd1(void) {
  tGfxInfoSubmenu p = Submenu();
  Get(58727, p.headline);
  Get(60815, p.line[0].text);
  HmiViewInfoSubmenuShow(&p);
}

void HmiEntShowCd2(void) {
  tGfxInfoSubmenu p = Submenu();
  Get(58727, p.headline);
  Get(61056, p.line[0].text);
  HmiViewInfoSubmenuShow(&p);
}

void HmiEntShowCdFile(void) {
  tGfxEntSourcePage p = SourcePage(0, 0);
  Get(58727, p.headline);
  CdName(p.sourcePart1);
  Get(kBlank, p.sourcePart2);
  // The folder name takes the artist's place when no artist was received.
  if (strCDArtistNameString[0] != L'\0') {
    Copy(p.line[0], strCDArtistNameString);
  } else {
    Copy(p.line[0], strCDFolderNameString);
  }
  Track(p.line[1], u16CDTrackNumber, u16CDTrackTotal);
  // The list holds pointers into the page's own arrays, so these writes change p. Both lines get a
  // single space in place of the text 7 set by SourcePage.
  for (wchar_t* line : {p.line[2], p.line[3]}) {
    line[0] = L' ';
    line[1] = L'\0';
  }
  HmiViewEntSourceShow(&p);
}

// Does not fall back to the file name as HmiEntShowCdFile does. Without a track name the position,
// such as "3 / 12", moves up into the first source part and the lines keep text 7.
void HmiEntShowCdTrack(void) {
  tGfxEntSourcePage p = SourcePage(0, 0);
  Get(58727, p.headline);
  Get(kBlank, p.sourcePart2);
  if (strCDTrackNameString[0] != L'\0') {
    Copy(p.sourcePart1, strCDTrackNameString);
    Copy(p.line[0], strCDArtistNameString);
    Track(p.line[1], u16CDTrackNumber, u16CDTrackTotal);
  } else {
    Track(p.sourcePart1, u16CDTrackNumber, u16CDTrackTotal);
  }
  HmiViewEntSourceShow(&p);
}

void HmiEntShowOvantaInvalid(void) {
  tGfxInfoSubmenu p = Submenu();
  Copy(p.headline, strOvantaInvalidSourceName);
  Get(63775, p.line[0].text);
  HmiViewInfoSubmenuShow(&p);
}

void HmiEntShowOvantaMessage2(void) { Message(HmiTextId(62250), HmiViewEntMessage2Show); }
void HmiEntShowOvantaMessage(void) { Message(HmiTextId(64151), HmiViewEntMessageShow); }

void HmiEntShowOvantaSource(void) {
  tGfxEntSourcePage p = SourcePage(0, 0);
  Copy(p.headline, strOvantaSourceNameString);
  Get(kBlank, p.sourcePart1);
  Get(kBlank, p.sourcePart2);
  HmiViewEntSourceShow(&p);
}

void HmiEntShowOvantaMedia(void) {
  tGfxEntSourcePage p = SourcePage(0, 0);
  Copy(p.headline, strOvantaSourceNameString);
  Copy(p.sourcePart1, strOvantaMetaData1String);
  Get(kBlank, p.sourcePart2);
  Copy(p.line[0], strOvantaMetaData2String);
  Track(p.line[1], u16OvantaTrackNumber, u16OvantaTrackTotal);
  HmiViewEntSourceShow(&p);
}

// Only the first line carries a message; the other two get text 7 because this record is not
// prepared by SourcePage or Submenu.
void HmiEntShowCdError(void) {
  tGfxInfoPopup p{};
  p.status = 1;
  p.icon = 0;
  Get(58727, p.headline);
  Get(61864, p.line[0]);
  Get(kBlank, p.line[1]);
  Get(kBlank, p.line[2]);
  HmiViewInfoPopupShow(&p);
}

// The screen code is the index, so the order of the table is fixed by the codes: 1 is
// communication lost, 20 the CD file page, 26 the last entry. Codes 0 and 3 and everything from 27
// up give a null pointer, which the caller must test before calling. The CD error pop-up has no
// code and is called directly.
HmiEntBuilder HmiEntBuilderFor(std::uint32_t code) {
  static constexpr HmiEntBuilder kBuilders[27] = {
      nullptr,                   HmiEntShowCommLost,       HmiEntShowAudioOff,      nullptr,
      HmiEntShowSource0,         HmiEntShowSource1,        HmiEntShowRadio,         HmiEntShowAmHd,
      HmiEntShowAm,              HmiEntShowFmHd,           HmiEntShowFm,            HmiEntShowSat1,
      HmiEntShowSat2,            HmiEntShowSat3,           HmiEntShowSat4,          HmiEntShowDab1,
      HmiEntShowDab2,            HmiEntShowDab3,           HmiEntShowCd1,           HmiEntShowCd2,
      HmiEntShowCdFile,          HmiEntShowCdTrack,        HmiEntShowOvantaInvalid, HmiEntShowOvantaMessage2,
      HmiEntShowOvantaMessage,   HmiEntShowOvantaSource,   HmiEntShowOvantaMedia};
  return code < 27 ? kBuilders[code] : nullptr;
}
