/*
 * Turns the logic task's fuel page calls into text records of the form name(arguments). A public
 * function checks its struct pointer, joins labelled Num and Text pieces into one argument string
 * and passes it to Call, which adds the name and parentheses and hands the result to Record. The
 * three page functions share Frame for their header, bottom and arrow fields. No state is kept
 * here, so nothing in this code depends on the order of calls, and the structs are only read.
 */
#include "view_call_log_fuel.h"

#include <string>

#include "standin_format.h"
#include "standin_record.h"

using hmi_standin::Num;
using hmi_standin::Record;
using hmi_standin::Text;

namespace {

// With args left out the parentheses still appear, as in HmiViewFuelProgressReset().
void Call(const char* name, const std::string& args = "") { Record(std::string(name) + "(" + args + ")"); }

// Returns the fields without braces or a trailing space, so the caller opens the brace and starts
// its own next field with a space.
std::string Frame(const wchar_t* header, const wchar_t* bottom, std::uint32_t up, std::uint32_t down) {
  return "header=" + Text(header, 30) + " bottom=" + Text(bottom, 30) + " up=" + Num(up) + " down=" + Num(down);
}

}  // namespace

namespace hmi_view_calls {

void FuelEconomyShow(const tGfxFuelEconomyPage* p, std::uint32_t transition) {
  // A null page still leaves a record, and the transition is kept: HmiViewFuelEconomyShow(null, 2)
  // for transition 2.
  if (p == nullptr) return Call("HmiViewFuelEconomyShow", "null, " + Num(transition));
  Call("HmiViewFuelEconomyShow",
       "{" + Frame(p->header, p->bottom, p->upArrow, p->downArrow) + " average=" + Num(p->average) + " averageUnit=" +
           Text(p->averageUnit, 13) + " averageState=" + Num(p->averageState) + " instant=" + Num(p->instant) +
           " instantUnit=" + Text(p->instantUnit, 13) + " instantState=" + Num(p->instantState) +
           " scale=" + Num(p->scale) + " layout=" + Num(p->layout) + "}, " + Num(transition));
}

void FuelHistoryShow(const tGfxFuelHistoryPage* p, std::uint32_t transition) {
  if (p == nullptr) return Call("HmiViewFuelHistoryShow", "null, " + Num(transition));
  std::string bars;
  // The space goes before every bar but the first: values 3 and 5 with statuses 1 and 0 begin the
  // list as 3/1 5/0.
  for (int i = 0; i < 5; ++i)
    bars += (i == 0 ? "" : " ") + Num(p->bar[i].value) + "/" + Num(p->bar[i].status);
  Call("HmiViewFuelHistoryShow",
       "{" + Frame(p->header, p->bottom, p->upArrow, p->downArrow) + " duration=" + Text(p->duration, 30) +
           " average=" + Text(p->averageValue, 12) + " averageUnit=" + Text(p->averageUnit, 13) + " scale=[" +
           Text(p->scaleTop, 4) + " " + Text(p->scaleMiddle, 4) + " " + Text(p->scaleBottom, 4) + "] bars=[" +
           bars + "] layout=" + Num(p->layout) + "}, " + Num(transition));
}

void FuelAvgSpeedShow(const tGfxFuelAvgSpeedPage* p, std::uint32_t transition) {
  if (p == nullptr) return Call("HmiViewFuelAvgSpeedShow", "null, " + Num(transition));
  Call("HmiViewFuelAvgSpeedShow", "{" + Frame(p->header, p->bottom, p->upArrow, p->downArrow) +
                                      " value=" + Text(p->value, 12) + " unit=" + Text(p->unit, 13) +
                                      " layout=" + Num(p->layout) + "}, " + Num(transition));
}

void FuelProgressStart(std::uint32_t ms) { Call("HmiViewFuelProgressStart", Num(ms)); }
void FuelProgressReset(void) { Call("HmiViewFuelProgressReset"); }

// The + binds tighter than the conditional, so the joined text is wholly the second arm and d is
// not read when null.
void DteSet(const tGfxDte* d) {
  Call("HmiViewDteSet",
       d == nullptr ? "null" : "{value=" + Num(d->value) + " state=" + Num(d->state) + " layout=" + Num(d->layout) + "}");
}

}  // namespace hmi_view_calls
