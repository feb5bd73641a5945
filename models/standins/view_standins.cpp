// Stand-ins for the entry functions of the screen units not built yet; the
// queries of the layout arbitration answer 0 (nothing shown) without a record.
#include <string>

#include "hmi_view_cluster.h"
#include "hmi_view_entry.h"
#include "osal/osal.h"
#include "standin_format.h"
#include "standin_record.h"

using hmi_standin::Num;
using hmi_standin::Record;
using hmi_standin::Text;

namespace {

// Joins name and arguments into one string before Record is called, so each call reaches the log
// as a single piece.
void Call(const char* name, const std::string& args = "") { Record(std::string(name) + "(" + args + ")"); }

}  // namespace

// Defined at global scope under the entry's own name, so linking a second definition of the same
// function into one program would clash. The parameter is a pointer to rows of 30 characters; the
// caller must supply three.
void HmiViewWrnMessageHold(const wchar_t lines[3][30]) {
  if (lines == nullptr) return Call("HmiViewWrnMessageHold", "null");
  Call("HmiViewWrnMessageHold", "[" + Text(lines[0], 30) + " " + Text(lines[1], 30) + " " + Text(lines[2], 30) + "]");
}

// Clears nothing, since the hold above stores nothing; a release without a hold is recorded just
// the same.
void HmiViewWrnMessageRelease(void) { Call("HmiViewWrnMessageRelease"); }

// The icons are logged by position only, from index 0 to 3, so {0 2 0 1} means icon 1 has value 2
// and icon 3 has value 1.
void HmiViewWrnRttSet(const tGfxRttIcons* icons) {
  if (icons == nullptr) return Call("HmiViewWrnRttSet", "null");
  Call("HmiViewWrnRttSet", "{" + Num(icons->icon[0]) + " " + Num(icons->icon[1]) + " " + Num(icons->icon[2]) + " " +
                               Num(icons->icon[3]) + "}");
}

// The state is written to the log and not stored, so HmiViewWrnLowFuelStateGet does not reflect
// the lowFuelState given here.
void HmiViewWrnFuelStateSet(const tGfxWrnFuelState* state) {
  if (state == nullptr) return Call("HmiViewWrnFuelStateSet", "null");
  Call("HmiViewWrnFuelStateSet", "{temperatureWarning=" + Num(state->temperatureWarning) +
                                     " lowFuelState=" + Num(state->lowFuelState) +
                                     " rtt4Mode=" + Num(state->rtt4Mode) + "}");
}

// Every field is read before the function returns and the pointer is not kept here, so this code
// needs the struct only for the length of the call.
void HmiViewWrnPopupShow(const tWrnPopupText* p) {
  if (p == nullptr) return Call("HmiViewWrnPopupShow", "null");
  Call("HmiViewWrnPopupShow", "{icon=" + Num(p->icon) + " line=[" + Text(p->line[0], 30) + " " + Text(p->line[1], 30) +
                                  " " + Text(p->line[2], 30) + "] bottomState=" + Num(p->bottomState) +
                                  " backgroundDeck=" + Num(p->backgroundDeck) + "}");
}

// This struct is logged with four lines and no icon, where the popup above has three lines and an
// icon.
void HmiViewWrnLines4Show(const tWrnPopupText4* p) {
  if (p == nullptr) return Call("HmiViewWrnLines4Show", "null");
  Call("HmiViewWrnLines4Show", "{line=[" + Text(p->line[0], 30) + " " + Text(p->line[1], 30) + " " +
                                   Text(p->line[2], 30) + " " + Text(p->line[3], 30) +
                                   "] bottomState=" + Num(p->bottomState) +
                                   " backgroundDeck=" + Num(p->backgroundDeck) + "}");
}

// Has an icon and four lines but no bottomState, so its record ends with backgroundDeck alone.
void HmiViewWrnIconLinesShow(const tWrnPopupIconText* p) {
  if (p == nullptr) return Call("HmiViewWrnIconLinesShow", "null");
  Call("HmiViewWrnIconLinesShow", "{icon=" + Num(p->icon) + " line=[" + Text(p->line[0], 30) + " " +
                                      Text(p->line[1], 30) + " " + Text(p->line[2], 30) + " " +
                                      Text(p->line[3], 30) + "] backgroundDeck=" + Num(p->backgroundDeck) + "}");
}

// Each choice line is followed by its own status and prefix, so a record can be read line by line;
// cursor is logged raw and is not checked against the two lines.
void HmiViewWrnChoiceShow(const tWrnPopupChoice* p) {
  if (p == nullptr) return Call("HmiViewWrnChoiceShow", "null");
  Call("HmiViewWrnChoiceShow",
       "{icon=" + Num(p->icon) + " headline=" + Text(p->headline, 30) + " line1=" + Text(p->line1, 30) +
           " line1Status=" + Num(p->line1Status) + " line1Prefix=" + Num(p->line1Prefix) +
           " line2=" + Text(p->line2, 30) + " line2Status=" + Num(p->line2Status) +
           " line2Prefix=" + Num(p->line2Prefix) + " bottom=" + Text(p->bottom, 30) +
           " cursor=" + Num(p->cursor) + " backgroundDeck=" + Num(p->backgroundDeck) + "}");
}

void HmiViewWrnDimmingShow(const tWrnDimming* p) {
  if (p == nullptr) return Call("HmiViewWrnDimmingShow", "null");
  Call("HmiViewWrnDimmingShow",
       "{text=" + Text(p->text, 30) + " variant=" + Num(p->variant) + " level=" + Num(p->level) + "}");
}

// Seats are written in array order, and beltCount does not limit how many are listed.
void HmiViewWrnBeltMinderShow(const tGfxRbmWarning* p) {
  if (p == nullptr) return Call("HmiViewWrnBeltMinderShow", "null");
  std::string seats;
  // The leading space added for each seat is cut once by substr(1) below, which relies on the
  // array having at least one element.
  for (std::uint32_t s : p->seat) seats += " " + Num(s);
  Call("HmiViewWrnBeltMinderShow", "{headline=" + Text(p->headline, 30) + " backgroundDeck=" +
                                       Num(p->backgroundDeck) + " seatLayout=" + Num(p->seatLayout) +
                                       " beltCount=" + Num(p->beltCount) + " seat=[" + seats.substr(1) + "]}");
}

void HmiViewWrnHide(void) { Call("HmiViewWrnHide"); }

// Returns at once: the duration is logged but not waited for, and no completion is signalled from
// here.
void HmiViewWrnProgressStart(std::uint32_t durationMs) { Call("HmiViewWrnProgressStart", Num(durationMs)); }

// The answer is fixed, so it stays 0 even straight after HmiViewWrnPopupShow; logic that depends
// on a shown warning takes its not-shown path with this definition.
std::int32_t HmiViewWrnIsShown(void) { return 0; }
// Also fixed at 0, whatever HmiViewWrnFuelStateSet was last given.
std::uint32_t HmiViewWrnLowFuelStateGet(void) { return 0; }
