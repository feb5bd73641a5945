// The call-log lines of the settings, information and test-mode page entries.
#include <string>

#include "standin_format.h"
#include "standin_record.h"
#include "view_call_log_settings.h"

using hmi_standin::Num;
using hmi_standin::Record;
using hmi_standin::Text;

namespace {

// The unnamed namespace keeps this helper local to its source file, so helpers of the same name
// and signature elsewhere do not clash at link time.
void Call(const char* name, const std::string& args = "") { Record(std::string(name) + "(" + args + ")"); }

}  // namespace

namespace hmi_view_calls {


// Builds the row list first, then places it between the title and the cursor fields. Greyed rows
// are logged like the others, and cursorRow is written without being checked against the rows.
void SettingsListShow(const tGfxSettingsMenu* m, std::uint32_t transition) {
  if (m == nullptr) return Call("HmiViewSettingsListShow", "null, " + Num(transition));
  std::string rows;
  // Each row adds a leading space, and the loop takes its count from the array in the struct, so a
  // change of the array size needs no edit here.
  for (const tGfxSettingsRow& r : m->row)
    rows += " {text=" + Text(r.text, 30) + " suffixText=" + Text(r.suffixText, 30) + " greyed=" + Num(r.greyed) +
            " suffixDeck=" + Num(r.suffixDeck) + " prefixDeck=" + Num(r.prefixDeck) + "}";
  // substr(1) drops the leading space of the first row. It would throw on an empty string, but a
  // built-in array has at least one element, so rows is not empty here.
  Call("HmiViewSettingsListShow", "{title=" + Text(m->title, 30) + " row=[" + rows.substr(1) + "] cursorRow=" +
                                      Num(m->cursorRow) + " upArrow=" + Num(m->upArrow) +
                                      " downArrow=" + Num(m->downArrow) + "}, " + Num(transition));
}

// The row is signed and is passed on as given, so a negative value reaches the log too. With row 2
// and transition 1 the arguments read 2, 1.
void SettingsCursorSet(std::int8_t row, std::uint32_t transition) {
  Call("HmiViewSettingsCursorSet", Num(row) + ", " + Num(transition));
}

// The closing brace comes before the transition, which keeps the struct's fields apart from the
// second argument of the call.
void SettingsMessageShow(const tGfxSettingsMessage* p, std::uint32_t transition) {
  if (p == nullptr) return Call("HmiViewSettingsMessageShow", "null, " + Num(transition));
  Call("HmiViewSettingsMessageShow", "{header=" + Text(p->header, 30) + " line=[" + Text(p->line[0], 30) + " " +
                                         Text(p->line[1], 30) + " " + Text(p->line[2], 30) + " " +
                                         Text(p->line[3], 30) + "]}, " + Num(transition));
}

// The two lines are separate fields of this struct and not an array, so they are labelled line1
// and line2 where SettingsMessageShow writes line=[...].
void SettingsSharedLinesShow(const tGfxSettingsInfoLines* p, std::uint32_t transition) {
  if (p == nullptr) return Call("HmiViewSettingsSharedLinesShow", "null, " + Num(transition));
  Call("HmiViewSettingsSharedLinesShow", "{header=" + Text(p->header, 30) + " line1=" + Text(p->line1, 30) +
                                             " line2=" + Text(p->line2, 30) + "}, " + Num(transition));
}

// Only the call is recorded: no timer is started here, and halt and hide below do not depend on an
// earlier start.
void SettingsProgressStart(std::uint32_t ms) { Call("HmiViewSettingsProgressStart", Num(ms)); }
void SettingsProgressHalt(void) { Call("HmiViewSettingsProgressHalt"); }
void SettingsProgressHide(void) { Call("HmiViewSettingsProgressHide"); }

// Hour and minute are texts in this struct, so they go through Text and are logged as supplied,
// with no conversion to numbers.
void HeaterTimerShow(const tGfxHeaterTimePage* p, std::uint32_t transition) {
  if (p == nullptr) return Call("HmiViewHeaterTimerShow", "null, " + Num(transition));
  Call("HmiViewHeaterTimerShow", "{header=" + Text(p->header, 30) + " hour=" + Text(p->hour, 30) +
                                     " minute=" + Text(p->minute, 30) + " clockMode=" + Text(p->clockMode, 30) +
                                     " cursor=" + Num(p->cursor) + "}, " + Num(transition));
}

void DriverMonitoringShow(const tGfxDriverMonitoring* p, std::uint32_t transition) {
  if (p == nullptr) return Call("HmiViewDriverMonitoringShow", "null, " + Num(transition));
  Call("HmiViewDriverMonitoringShow", "{header=" + Text(p->header, 30) + " cursor=" + Num(p->cursor) +
                                          " text=" + Text(p->text, 30) + "}, " + Num(transition));
}

// Logs every element of the seat array whatever beltCount says, so the list keeps the same length
// for each call.
void RbmShow(const tGfxRbmPage* p, std::uint32_t transition) {
  if (p == nullptr) return Call("HmiViewRbmShow", "null, " + Num(transition));
  std::string seats;
  // Same pattern as the settings rows: seats 1, 0 and 2 would give " 1 0 2", and substr(1) below
  // removes the first space.
  for (const std::uint32_t s : p->seat) seats += " " + Num(s);
  Call("HmiViewRbmShow", "{header=" + Text(p->header, 30) + " config=" + Num(p->config) +
                             " beltCount=" + Num(p->beltCount) + " seat=[" + seats.substr(1) + "]}, " +
                             Num(transition));
}

// The four wheel values are labelled one by one, so a swapped left and right or front and rear can
// be seen in the log.
void AwdShow(const tGfxAwdTorque* p, std::uint32_t transition) {
  if (p == nullptr) return Call("HmiViewAwdShow", "null, " + Num(transition));
  Call("HmiViewAwdShow", "{header=" + Text(p->header, 30) + " frontLeft=" + Num(p->frontLeft) +
                             " frontRight=" + Num(p->frontRight) + " rearLeft=" + Num(p->rearLeft) +
                             " rearRight=" + Num(p->rearRight) + "}, " + Num(transition));
}

// Uses its own entry name although its layout resembles SettingsSharedLinesShow; it adds deck and
// a third line.
void AwdSharedLinesShow(const tGfxAwdConfirm* p, std::uint32_t transition) {
  if (p == nullptr) return Call("HmiViewAwdSharedLinesShow", "null, " + Num(transition));
  Call("HmiViewAwdSharedLinesShow", "{header=" + Text(p->header, 30) + " deck=" + Num(p->deck) +
                                        " line1=" + Text(p->line1, 30) + " line2=" + Text(p->line2, 30) +
                                        " line3=" + Text(p->line3, 30) + "}, " + Num(transition));
}

// These three mirror the settings progress calls but carry the Awd names, so the log shows which
// page's progress was driven.
void AwdProgressStart(std::uint32_t ms) { Call("HmiViewAwdProgressStart", Num(ms)); }
void AwdProgressHalt(void) { Call("HmiViewAwdProgressHalt"); }
void AwdProgressHide(void) { Call("HmiViewAwdProgressHide"); }

// Takes no transition, so a null pointer is logged as null alone.
void EtmLinesShow(const tGfxEtmLines* l) {
  if (l == nullptr) return Call("HmiViewEtmLinesShow", "null");
  Call("HmiViewEtmLinesShow",
       "{line=[" + Text(l->line[0], 30) + " " + Text(l->line[1], 30) + " " + Text(l->line[2], 30) + "]}");
}
void EtmHide(void) { Call("HmiViewEtmHide"); }

}  // namespace hmi_view_calls
