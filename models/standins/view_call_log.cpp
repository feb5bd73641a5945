/*
 * Writes view calls as single text lines in the call record, with the passed records spelled out
 * field by field. The functions format their arguments with Num and Text, and Call adds the view
 * function's name and the parentheses before handing the line to Record. Formatting happens during
 * the call, so a line does not change when the caller reuses its buffers. A null pointer is logged
 * as the word null instead of being followed. Labels and field order are part of the text, so
 * changing them changes what a comparison of whole lines sees.
 */
#include "view_call_log.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "standin_format.h"
#include "standin_record.h"

using hmi_standin::Num;
using hmi_standin::Record;
using hmi_standin::Text;

namespace {

// Shared by the fuel and temperature gauges, so both lines have the same layout; the null check
// here covers both callers.
std::string Gauge(const tGfxGauge* g) {
  if (g == nullptr) return "null";
  return "{value=" + Num(g->value) + " scaleMode=" + Num(g->scaleMode) + " pointerState=" + Num(g->pointerState) + "}";
}

// With no arguments the line still gets its parentheses, as in "HmiViewWrnHide()", so a search by
// prefix can include the opening one.
void Call(const char* name, const std::string& args = "") { Record(std::string(name) + "(" + args + ")"); }

// Takes a reference, so the page functions must test their page pointer before they call it. The
// five values carry no labels and are told apart by position alone: left, right, up, down,
// bottomDeck.
std::string Head(const tGfxInfoNav& h) {
  return "head={" + Num(h.leftArrow) + " " + Num(h.rightArrow) + " " + Num(h.upArrow) + " " + Num(h.downArrow) + " " +
         Num(h.bottomDeck) + "}";
}

}  // namespace

namespace hmi_view_calls {

// A milestone rather than a call, so it bypasses Call and has no parentheses; the prefix
// "HmiViewInit(" does not match it.
void StartValueReached() { Record("HmiViewInit: start-up animation at its start value"); }

// Blocks the calling thread and records nothing; an unset or empty variable means no wait.
void WaitBeforeWelcome() {
  const char* delay = std::getenv("HMI_STANDIN_WELCOME_MS");
  if (delay == nullptr || *delay == '\0') return;
  // Text without a leading number gives 0 and so no wait, as does a negative value; "250" waits
  // 250 ms.
  const long ms = std::strtol(delay, nullptr, 10);
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void DisplayOn(void) { Call("HmiViewDisplayOn"); }

// The null test sits inside the argument, so the fields are read only when the pointer is set.
void ClusterModeSet(const tGfxClusterMode* m) {
  Call("HmiViewClusterModeSet", m == nullptr ? "null" : "{mode=" + Num(m->mode) + " animate=" + Num(m->animate) + "}");
}

// At most three characters are read, so a full three-character text needs no terminator. Text
// handles null itself.
void CompassTextSet(const wchar_t* text) { Call("HmiViewCompassTextSet", Text(text, 3)); }

void FuelGaugeUpdate(const tGfxGauge* gauge) { Call("HmiViewFuelGaugeUpdate", Gauge(gauge)); }

void TempGaugeUpdate(const tGfxGauge* gauge) { Call("HmiViewTempGaugeUpdate", Gauge(gauge)); }

void InfotainmentConfigSet(const tGfxInfotainmentConfig* c) {
  Call("HmiViewInfotainmentConfigSet", c == nullptr ? "null"
                                                    : "{layout=" + Num(c->layout) + " bit0=" + Num(c->bit0) +
                                                          " bit1=" + Num(c->bit1) + " bit2=" + Num(c->bit2) + "}");
}

// The text is read up to its terminator or five characters, whichever comes first, and appears in
// quotes, unlike the number after it.
void OatSet(const tGfxOat* o) {
  Call("HmiViewOatSet", o == nullptr ? "null" : "{text=" + Text(o->text, 5) + " unitsDeck=" + Num(o->unitsDeck) + "}");
}

// The limits differ: nine characters for text and prefix, four for units. They must not exceed the
// arrays' sizes, because Text relies on them when no terminator is found.
void OdometerSet(const tGfxOdometer* o) {
  Call("HmiViewOdometerSet", o == nullptr ? "null"
                                          : "{text=" + Text(o->text, 9) + " prefix=" + Text(o->prefix, 9) +
                                                " units=" + Text(o->units, 4) + "}");
}

void OdometerShow(std::uint8_t on) { Call("HmiViewOdometerShow", Num(on)); }

// The labels shorten the field names, so pState is logged as P; searches in the log must use the
// short form.
void PrndsUpdate(const tGfxPrnds* p) {
  Call("HmiViewPrndsUpdate", p == nullptr ? "null"
                                          : "{P=" + Num(p->pState) + " R=" + Num(p->rState) + " N=" + Num(p->nState) +
                                                " D=" + Num(p->dState) + " S=" + Num(p->sState) +
                                                " manualGear=" + Num(p->manualGear) + " visible=" + Num(p->visible) +
                                                "}");
}

// The number itself is logged, not the address, so two calls with equal values give equal lines.
void RedlineDeckSet(const std::uint32_t* value) {
  Call("HmiViewRedlineDeckSet", value == nullptr ? "null" : Num(*value));
}

// Coordinates keep their sign: -12 and 5 are logged as "HmiViewSpeedoLayerPositionSet(-12, 5)".
void SpeedoLayerPositionSet(std::int32_t x, std::int32_t y) {
  Call("HmiViewSpeedoLayerPositionSet", Num(x) + ", " + Num(y));
}

void TachoLayerPositionSet(std::int32_t x, std::int32_t y) {
  Call("HmiViewTachoLayerPositionSet", Num(x) + ", " + Num(y));
}

// Num works in 64 bits, so even the largest 32-bit unsigned value is logged as a positive number.
void SpeedometerSet(std::uint32_t value) { Call("HmiViewSpeedometerSet", Num(value)); }

void TachometerSet(std::uint32_t value) { Call("HmiViewTachometerSet", Num(value)); }

void TelltalesFlashingUpdate(const tGfxTelltalesFlashing* t) {
  // Call returns void, so this form both logs the null and leaves before any field is read. The
  // longer functions below use it too.
  if (t == nullptr) return Call("HmiViewTelltalesFlashingUpdate", "null");
  Call("HmiViewTelltalesFlashingUpdate",
       "{abs=" + Num(t->abs) + " airbag=" + Num(t->airbag) + " leftTurn=" + Num(t->leftTurn) +
           " engineTemp=" + Num(t->engineTemp) + " rightTurn=" + Num(t->rightTurn) + " seatBelt=" + Num(t->seatBelt) +
           " stability=" + Num(t->stability) + " stabilityOff=" + Num(t->stabilityOff) +
           " lowTyrePressure=" + Num(t->lowTyrePressure) + " electricParkBrake=" + Num(t->electricParkBrake) +
           " autoStartStopDeck=" + Num(t->autoStartStopDeck) + "}");
}

void TelltalesNonFreqUpdate(const tGfxTelltalesNonFreq* t) {
  if (t == nullptr) return Call("HmiViewTelltalesNonFreqUpdate", "null");
  Call("HmiViewTelltalesNonFreqUpdate",
       "{parkBrake=" + Num(t->parkBrake) + " frontFog=" + Num(t->frontFog) + " lowBeam=" + Num(t->lowBeam) +
           " highBeam=" + Num(t->highBeam) + " marker=" + Num(t->marker) + " rearFog=" + Num(t->rearFog) +
           " glowPlug=" + Num(t->glowPlug) + "}");
}

void TextLayoutSet(std::int32_t layout) { Call("HmiViewTextLayoutSet", Num(layout)); }

void AbnormalVoltageScreenSet(std::uint32_t on) {
  Call("HmiViewAbnormalVoltageScreenSet", Num(on));
}

void NoConfigScreenSet(std::uint32_t on) {
  Call("HmiViewNoConfigScreenSet", Num(on));
}

// ---- entertainment and navigation pages ----------------------------------------------

void EntSourceShow(const tGfxEntSourcePage* p) {
  if (p == nullptr) return Call("HmiViewEntSourceShow", "null");
  // The four lines are always written, an empty one as a pair of quotes, so the position in the
  // brackets tells which line it is.
  Call("HmiViewEntSourceShow", "{" + Head(p->head) + " mode=" + Num(p->mode) + " headline=" + Text(p->headline, 30) +
                                   " bottom=" + Text(p->bottom, 30) + " icon=" + Num(p->icon) +
                                   " sourcePart1=" + Text(p->sourcePart1, 30) +
                                   " sourcePart2=" + Text(p->sourcePart2, 30) + " line=[" + Text(p->line[0], 30) +
                                   " " + Text(p->line[1], 30) + " " + Text(p->line[2], 30) + " " +
                                   Text(p->line[3], 30) + "]}");
}

void EntMenuShow(const tGfxEntertainmentMenu* m) {
  if (m == nullptr) return Call("HmiViewEntMenuShow", "null");
  std::string rows;
  // Each row adds its own leading blank, which is why the closing bracket below has one too:
  // rows=[ {...} {...} ].
  for (const tGfxEntMenuRow& r : m->row)
    rows += " {" + Text(r.text, 30) + " bands=[" + Text(r.band[0], 30) + " " + Text(r.band[1], 30) + " " +
            Text(r.band[2], 30) + "] status=" + Num(r.status) + "}";
  Call("HmiViewEntMenuShow", "{" + Head(m->head) + " headline=" + Text(m->headline, 30) +
                                 " bottom=" + Text(m->bottom, 30) + " cursorRow=" + Num(m->cursorRow) +
                                 " bandMark=" + Num(m->bandMark) + " rows=[" + rows + " ]}");
}

// Takes the same record type as EntMessage2Show and formats it the same way; only the logged name
// tells the two apart.
void EntMessageShow(const tGfxEntMessage* p) {
  Call("HmiViewEntMessageShow", p == nullptr ? "null" : "{" + Head(p->head) + " headline=" + Text(p->headline, 30) + "}");
}

void EntMessage2Show(const tGfxEntMessage* p) {
  Call("HmiViewEntMessage2Show",
       p == nullptr ? "null" : "{" + Head(p->head) + " headline=" + Text(p->headline, 30) + "}");
}

void NavGuidanceShow(const tGfxNavGuidance* p) {
  if (p == nullptr) return Call("HmiViewNavGuidanceShow", "null");
  // The distance is cut at 10 characters and its unit at 13, while street and bottom may take 30;
  // keep each limit with its own field.
  Call("HmiViewNavGuidanceShow", "{" + Head(p->head) + " street=" + Text(p->street, 30) + " turnIcon=" +
                                     Num(p->turnIcon) + " barVisible=" + Num(p->barVisible) + " barLevel=" +
                                     Num(p->barLevel) + " distance=" + Text(p->distance, 10) + " distanceUnit=" +
                                     Text(p->distanceUnit, 13) + " bottom=" + Text(p->bottom, 30) + "}");
}
void NavCompassShow(const tGfxNavCompass* p) {
  if (p == nullptr) return Call("HmiViewNavCompassShow", "null");
  Call("HmiViewNavCompassShow",
       "{" + Head(p->head) + " compassDeck=" + Num(p->compassDeck) + " direction=" + Num(p->direction) + "}");
}

// The message-centre warnings unit.

void WrnMessageHold(const wchar_t lines[3][30]) {
  // The parameter is really a pointer to rows of 30 characters, so it can be null, and the
  // compiler does not enforce the 3: the caller must supply three rows.
  if (lines == nullptr) return Call("HmiViewWrnMessageHold", "null");
  Call("HmiViewWrnMessageHold", "[" + Text(lines[0], 30) + " " + Text(lines[1], 30) + " " + Text(lines[2], 30) + "]");
}

void WrnMessageRelease(void) { Call("HmiViewWrnMessageRelease"); }

void WrnRttSet(const tGfxRttIcons* icons) {
  if (icons == nullptr) return Call("HmiViewWrnRttSet", "null");
  // The four icons are logged without labels in index order, so {0 7 0 0} means that icon[1] is 7.
  Call("HmiViewWrnRttSet", "{" + Num(icons->icon[0]) + " " + Num(icons->icon[1]) + " " + Num(icons->icon[2]) + " " +
                               Num(icons->icon[3]) + "}");
}

void WrnFuelStateSet(const tGfxWrnFuelState* state) {
  if (state == nullptr) return Call("HmiViewWrnFuelStateSet", "null");
  Call("HmiViewWrnFuelStateSet", "{temperatureWarning=" + Num(state->temperatureWarning) +
                                     " lowFuelState=" + Num(state->lowFuelState) +
                                     " rtt4Mode=" + Num(state->rtt4Mode) + "}");
}

// This popup has an icon and three lines. The two functions below log four lines each:
// WrnLines4Show without an icon, WrnIconLinesShow with one but without bottomState.
void WrnPopupShow(const tWrnPopupText* p) {
  if (p == nullptr) return Call("HmiViewWrnPopupShow", "null");
  Call("HmiViewWrnPopupShow", "{icon=" + Num(p->icon) + " line=[" + Text(p->line[0], 30) + " " + Text(p->line[1], 30) +
                                  " " + Text(p->line[2], 30) + "] bottomState=" + Num(p->bottomState) +
                                  " backgroundDeck=" + Num(p->backgroundDeck) + "}");
}

void WrnLines4Show(const tWrnPopupText4* p) {
  if (p == nullptr) return Call("HmiViewWrnLines4Show", "null");
  Call("HmiViewWrnLines4Show", "{line=[" + Text(p->line[0], 30) + " " + Text(p->line[1], 30) + " " +
                                   Text(p->line[2], 30) + " " + Text(p->line[3], 30) +
                                   "] bottomState=" + Num(p->bottomState) +
                                   " backgroundDeck=" + Num(p->backgroundDeck) + "}");
}

void WrnIconLinesShow(const tWrnPopupIconText* p) {
  if (p == nullptr) return Call("HmiViewWrnIconLinesShow", "null");
  Call("HmiViewWrnIconLinesShow", "{icon=" + Num(p->icon) + " line=[" + Text(p->line[0], 30) + " " +
                                      Text(p->line[1], 30) + " " + Text(p->line[2], 30) + " " +
                                      Text(p->line[3], 30) + "] backgroundDeck=" + Num(p->backgroundDeck) + "}");
}

// Each of the two lines is logged with its own status and prefix, followed by the cursor, so a
// cursor move alone already gives a different line.
void WrnChoiceShow(const tWrnPopupChoice* p) {
  if (p == nullptr) return Call("HmiViewWrnChoiceShow", "null");
  Call("HmiViewWrnChoiceShow",
       "{icon=" + Num(p->icon) + " headline=" + Text(p->headline, 30) + " line1=" + Text(p->line1, 30) +
           " line1Status=" + Num(p->line1Status) + " line1Prefix=" + Num(p->line1Prefix) +
           " line2=" + Text(p->line2, 30) + " line2Status=" + Num(p->line2Status) +
           " line2Prefix=" + Num(p->line2Prefix) + " bottom=" + Text(p->bottom, 30) +
           " cursor=" + Num(p->cursor) + " backgroundDeck=" + Num(p->backgroundDeck) + "}");
}

void WrnDimmingShow(const tWrnDimming* p) {
  if (p == nullptr) return Call("HmiViewWrnDimmingShow", "null");
  Call("HmiViewWrnDimmingShow",
       "{text=" + Text(p->text, 30) + " variant=" + Num(p->variant) + " level=" + Num(p->level) + "}");
}

void WrnBeltMinderShow(const tGfxRbmWarning* p) {
  if (p == nullptr) return Call("HmiViewWrnBeltMinderShow", "null");
  std::string seats;
  // Each seat adds a blank and its number, so values 1, 0, 2 build " 1 0 2"; substr(1) below
  // removes the first blank. That needs at least one seat, since substr(1) throws on an empty
  // string.
  for (std::uint32_t s : p->seat) seats += " " + Num(s);
  Call("HmiViewWrnBeltMinderShow", "{headline=" + Text(p->headline, 30) + " backgroundDeck=" +
                                       Num(p->backgroundDeck) + " seatLayout=" + Num(p->seatLayout) +
                                       " beltCount=" + Num(p->beltCount) + " seat=[" + seats.substr(1) + "]}");
}

void WrnHide(void) { Call("HmiViewWrnHide"); }

// Only the duration is logged; no timer starts here, and no line follows when the time is over.
void WrnProgressStart(std::uint32_t durationMs) { Call("HmiViewWrnProgressStart", Num(durationMs)); }

}  // namespace hmi_view_calls
