/*
 * Writes the trip page and line page calls as text records. The show functions test their pointer
 * first, then flatten the struct into labelled fields inside braces, while the progress and hide
 * functions pass a number or nothing. Everything goes through Call, which forms name(arguments)
 * and gives it to Record. The functions hold no state and do not check that a show came before a
 * hide.
 */
#include "view_call_log_lhs.h"

#include <string>

#include "standin_format.h"
#include "standin_record.h"

using hmi_standin::Num;
using hmi_standin::Record;
using hmi_standin::Text;

namespace {

void Call(const char* name, const std::string& args = "") { Record(std::string(name) + "(" + args + ")"); }

// Gives the four shared fields as bare text; TripPageShow supplies the surrounding braces and the
// space before distance.
std::string Frame(const wchar_t* header, const wchar_t* bottom, std::uint32_t up, std::uint32_t down) {
  return "header=" + Text(header, 30) + " bottom=" + Text(bottom, 30) + " up=" + Num(up) + " down=" + Num(down);
}

}  // namespace

namespace hmi_view_calls {

void TripPageShow(const tGfxTripPage* p, std::uint32_t transition) {
  // The transition is a separate argument, so it is logged after the page even when the page is
  // null.
  if (p == nullptr) return Call("HmiViewTripPageShow", "null, " + Num(transition));
  Call("HmiViewTripPageShow", "{" + Frame(p->header, p->bottom, p->upArrow, p->downArrow) +
                                  " distance=" + Text(p->distanceValue, 12) + " distanceUnit=" +
                                  Text(p->distanceUnit, 13) + " fuel=" + Text(p->fuelValue, 12) +
                                  " fuelUnit=" + Text(p->fuelUnit, 13) + " time=" + Text(p->tripTime, 25) +
                                  " layout=" + Num(p->layout) + "}, " + Num(transition));
}

void TripProgressStart(std::uint32_t ms) { Call("HmiViewTripProgressStart", Num(ms)); }

void TripProgressReset(void) { Call("HmiViewTripProgressReset"); }

// Here the transition is a field of the struct and is logged inside the braces, so a null pointer
// leaves only null to write.
void LhsLinesShow(const tGfxLhsLines* l) {
  if (l == nullptr) return Call("HmiViewLhsLinesShow", "null");
  Call("HmiViewLhsLinesShow", "{line=[" + Text(l->line[0], 30) + " " + Text(l->line[1], 30) + " " +
                                  Text(l->line[2], 30) + " " + Text(l->line[3], 30) + "] transition=" +
                                  Num(l->transition) + " cursorLine=" + Num(l->cursorLine) + "}");
}

void LhsLinesHide(void) { Call("HmiViewLhsLinesHide"); }

}  // namespace hmi_view_calls
