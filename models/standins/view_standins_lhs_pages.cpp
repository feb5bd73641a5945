// Stand-ins for the trip and line page units' entry functions.
#include <string>

#include "hmi_view_lhs_pages.h"
#include "standin_format.h"
#include "standin_record.h"

using hmi_standin::Num;
using hmi_standin::Record;
using hmi_standin::Text;

namespace {

// Without args the record is the name followed by an empty pair of parentheses.
void Call(const char* name, const std::string& args = "") { Record(std::string(name) + "(" + args + ")"); }

// Leading fields of a page record; the caller supplies the enclosing brace and the space before
// the next field.
std::string Frame(const wchar_t* header, const wchar_t* bottom, std::uint32_t up, std::uint32_t down) {
  return "header=" + Text(header, 30) + " bottom=" + Text(bottom, 30) + " up=" + Num(up) + " down=" + Num(down);
}

}  // namespace

// view_standins_lhs_lines.cpp defines this function too, as well as the progress pair and
// HmiViewLhsLinesHide below, so linking both objects into one program gives duplicate definitions.
void HmiViewTripPageShow(const tGfxTripPage* p, std::uint32_t transition) {
  // A null page is recorded as the word null and returns here, before the fields are read below.
  if (p == nullptr) return Call("HmiViewTripPageShow", "null, " + Num(transition));
  Call("HmiViewTripPageShow", "{" + Frame(p->header, p->bottom, p->upArrow, p->downArrow) +
                                  " distance=" + Text(p->distanceValue, 12) + " distanceUnit=" +
                                  Text(p->distanceUnit, 13) + " fuel=" + Text(p->fuelValue, 12) +
                                  " fuelUnit=" + Text(p->fuelUnit, 13) + " time=" + Text(p->tripTime, 25) +
                                  " layout=" + Num(p->layout) + "}, " + Num(transition));
}

void HmiViewTripProgressStart(std::uint32_t ms) { Call("HmiViewTripProgressStart", Num(ms)); }
void HmiViewTripProgressReset(void) { Call("HmiViewTripProgressReset"); }

void HmiViewLhsLinesHide(void) { Call("HmiViewLhsLinesHide"); }
