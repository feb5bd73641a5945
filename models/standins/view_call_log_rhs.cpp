/*
 * Records the info tray, submenu, phone, pop-up and driver-assistance calls as one text line per
 * call. Three helpers build the parts that recur: Head for the arrow group, Lines for list lines
 * with a status, and CallPage for the whole active-call page. The public functions handle null,
 * wrap the fields in braces and pass the text through Call to Record. Values are written as they
 * arrive, with no range check and no filtering by the flags beside them, and no state is carried
 * from one call to the next.
 */
#include "view_call_log_rhs.h"

#include <string>

#include "standin_format.h"
#include "standin_record.h"

using hmi_standin::Num;
using hmi_standin::Record;
using hmi_standin::Text;

namespace {

// The name is passed in by hand at each use, so a renamed entry needs its string changed here too;
// the compiler does not compare them.
void Call(const char* name, const std::string& args = "") { Record(std::string(name) + "(" + args + ")"); }

// The five values carry no labels, so their order is the only key: left, right, up, down,
// bottomDeck. For example, head={1 0 0 1 2} has the left and down arrows at 1 and bottomDeck at 2.
std::string Head(const tGfxInfoNav& h) {
  return "head={" + Num(h.leftArrow) + " " + Num(h.rightArrow) + " " + Num(h.upArrow) + " " + Num(h.downArrow) + " " +
         Num(h.bottomDeck) + "}";
}
// Reads n elements from l without a check, so n must not exceed the length of the array passed in.
// Each element becomes text/status, with a space before every one but the first; an n of 0 would
// give line=[].
std::string Lines(const tGfxInfoListLine* l, int n) {
  std::string s = "line=[";
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + Text(l[i].text, 30) + "/" + Num(l[i].status);
  return s + "]";
}
// Handles null itself, so its callers can pass the result straight to Call without a test of their
// own.
std::string CallPage(const tGfxPhoneActiveCall* p) {
  if (p == nullptr) return "null";
  return "{icon=" + Num(p->icon) + " cursor=" + Num(p->cursor) + " " + Head(p->head) + " headline=" +
         Text(p->headline, 30) + " duration=" + Text(p->duration, 30) + " " + Lines(p->line, 3) + " bottom=" +
         Text(p->bottom, 30) + "}";
}

}  // namespace

namespace hmi_view_calls {

// The tray lines are plain texts without a status, which is why they are joined here and not
// through Lines.
void InfoTrayShow(const tGfxInfoTray* t) {
  if (t == nullptr) return Call("HmiViewInfoTrayShow", "null");
  Call("HmiViewInfoTrayShow", "{selectionCode=" + Num(t->selectionCode) + " cursorLine=" + Num(t->cursorLine) +
                                  " line=[" + Text(t->line[0], 30) + " " + Text(t->line[1], 30) + " " +
                                  Text(t->line[2], 30) + "]}");
}

// Lists four lines, where the phone list and the active call use three; the count handed to Lines
// has to fit this struct's own array.
void InfoSubmenuShow(const tGfxInfoSubmenu* p) {
  if (p == nullptr) return Call("HmiViewInfoSubmenuShow", "null");
  Call("HmiViewInfoSubmenuShow", "{layout=" + Num(p->layout) + " headlineDeck=" + Num(p->headlineDeck) + " " +
                                     Head(p->head) + " showArrow=" + Num(p->showArrow) + " cursor=" + Num(p->cursor) +
                                     " headline=" + Text(p->headline, 30) + " bottom=" + Text(p->bottom, 30) + " " +
                                     Lines(p->line, 4) + "}");
}

void PhoneListShow(const tGfxInfoList* p) {
  if (p == nullptr) return Call("HmiViewPhoneListShow", "null");
  Call("HmiViewPhoneListShow", "{layout=" + Num(p->layout) + " " + Head(p->head) + " cursor=" + Num(p->cursor) +
                                   " headline=" + Text(p->headline, 30) + " bottom=" + Text(p->bottom, 30) + " " +
                                   Lines(p->line, 3) + "}");
}

// Shares CallPage with PhoneDurationSet, so for the same page the two records differ only in the
// entry name.
void PhoneCallShow(const tGfxPhoneActiveCall* p) { Call("HmiViewPhoneCallShow", CallPage(p)); }
// Logs the full page and not just the duration, so a change in another field shows up in this
// record as well.
void PhoneDurationSet(const tGfxPhoneActiveCall* p) { Call("HmiViewPhoneDurationSet", CallPage(p)); }

void InfoPopupShow(const tGfxInfoPopup* p) {
  if (p == nullptr) return Call("HmiViewInfoPopupShow", "null");
  Call("HmiViewInfoPopupShow", "{status=" + Num(p->status) + " icon=" + Num(p->icon) + " headline=" +
                                   Text(p->headline, 30) + " line=[" + Text(p->line[0], 30) + " " +
                                   Text(p->line[1], 30) + " " + Text(p->line[2], 30) + "]}");
}

// This pop-up has a single line text, so line= is written without the brackets used for the three
// lines of InfoPopupShow.
void InfoPopupChoiceShow(const tGfxInfoPopupChoice* p) {
  if (p == nullptr) return Call("HmiViewInfoPopupChoiceShow", "null");
  Call("HmiViewInfoPopupChoiceShow", "{layout=" + Num(p->layout) + " icon=" + Num(p->icon) + " headline=" +
                                         Text(p->headline, 30) + " line=" + Text(p->line, 30) + " choice1=" +
                                         Text(p->choice1, 30) + " choice2=" + Text(p->choice2, 30) + " selected=" +
                                         Num(p->selected) + " bottom=" + Text(p->bottom, 30) + "}");
}

// A lone text argument is logged without label or braces. Null is caught before Text is called;
// both arms of the conditional become std::string.
void InfoPopupWaitShow(const wchar_t* text) {
  Call("HmiViewInfoPopupWaitShow", text == nullptr ? "null" : Text(text, 30));
}

// As a parameter, lines is a pointer to rows of 30 characters, so it can be null. The compiler
// does not enforce the count of 2, and the caller must supply both rows.
void InfoPopupDestinationShow(const wchar_t lines[2][30]) {
  if (lines == nullptr) return Call("HmiViewInfoPopupDestinationShow", "null");
  Call("HmiViewInfoPopupDestinationShow", Text(lines[0], 30) + " " + Text(lines[1], 30));
}

void InfoPopupHide(void) { Call("HmiViewInfoPopupHide"); }

// Every field is labelled because the order mixes the two signs: secondSignKind comes before
// firstSignType. Fields are written whatever the flags say, so with firstSignValid at 0 the first
// sign's type, status and speed still appear in the line.
void DasUpdate(const tGfxDasScreen* d) {
  if (d == nullptr) return Call("HmiViewDasUpdate", "null");
  Call("HmiViewDasUpdate",
       "{car=" + Num(d->car) + " laneAssistStatus=" + Num(d->laneAssistStatus) +
           " distanceActive=" + Num(d->distanceActive) + " followingDistancePos=" + Num(d->followingDistancePos) +
           " carInFront=" + Num(d->carInFront) + " telltale=" + Num(d->telltale) + " leftLane=" + Num(d->leftLane) +
           " rightLane=" + Num(d->rightLane) + " setSpeedColour=" + Num(d->setSpeedColour) +
           " setSpeedText=" + Text(d->setSpeedText, 30) + " unitColour=" + Num(d->unitColour) +
           " unitText=" + Text(d->unitText, 30) + " distanceTextState=" + Num(d->distanceTextState) +
           " distanceText=" + Text(d->distanceText, 30) + " speedLimitValue=" + Num(d->speedLimitValue) +
           " speedLimitShown=" + Num(d->speedLimitShown) + " layout=" + Num(d->layout) +
           " trafficSignsAvailable=" + Num(d->trafficSignsAvailable) + " firstSignValid=" + Num(d->firstSignValid) +
           " secondSignKind=" + Num(d->secondSignKind) +
           " secondSignSupplementState=" + Num(d->secondSignSupplementState) +
           " firstSignType=" + Num(d->firstSignType) + " firstSignStatus=" + Num(d->firstSignStatus) +
           " firstSignSpeed=" + Num(d->firstSignSpeed) + " secondSignType=" + Num(d->secondSignType) +
           " secondSignStatus=" + Num(d->secondSignStatus) + " secondSignSpeed=" + Num(d->secondSignSpeed) + "}");
}

void DasHide(void) { Call("HmiViewDasHide"); }

void RhsSecondaryScaleSet(std::uint32_t value) { Call("HmiViewRhsSecondaryScaleSet", Num(value)); }

}  // namespace hmi_view_calls
