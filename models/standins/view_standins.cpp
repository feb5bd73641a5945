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

void Call(const char* name, const std::string& args = "") { Record(std::string(name) + "(" + args + ")"); }

}  // namespace

void HmiViewInfoTrayShow(const tGfxInfoTray* t) {
  if (t == nullptr) return Call("HmiViewInfoTrayShow", "null");
  Call("HmiViewInfoTrayShow", "{selectionCode=" + Num(t->selectionCode) + " cursorLine=" + Num(t->cursorLine) +
                                  " line=[" + Text(t->line[0], 30) + " " + Text(t->line[1], 30) + " " +
                                  Text(t->line[2], 30) + "]}");
}


// ---- driver-assistance area ----------------------------------------------------------

void HmiViewDasUpdate(const tGfxDasScreen* d) {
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

void HmiViewDasHide(void) { Call("HmiViewDasHide"); }

void HmiViewRhsSecondaryScaleSet(std::uint32_t value) { Call("HmiViewRhsSecondaryScaleSet", Num(value)); }


std::int32_t HmiViewDasIsShown(void) { return 0; }

// ---- right-hand pages: entertainment, navigation, submenus, phone, info pop-ups ---

namespace {

std::string Head(const tGfxInfoNav& h) {
  return "head={" + Num(h.leftArrow) + " " + Num(h.rightArrow) + " " + Num(h.upArrow) + " " + Num(h.downArrow) + " " +
         Num(h.bottomDeck) + "}";
}
std::string Lines(const tGfxInfoListLine* l, int n) {
  std::string s = "line=[";
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + Text(l[i].text, 30) + "/" + Num(l[i].status);
  return s + "]";
}

}  // namespace

void HmiViewEntSourceShow(const tGfxEntSourcePage* p) {
  if (p == nullptr) return Call("HmiViewEntSourceShow", "null");
  Call("HmiViewEntSourceShow", "{" + Head(p->head) + " mode=" + Num(p->mode) + " headline=" + Text(p->headline, 30) +
                                   " bottom=" + Text(p->bottom, 30) + " icon=" + Num(p->icon) +
                                   " sourcePart1=" + Text(p->sourcePart1, 30) +
                                   " sourcePart2=" + Text(p->sourcePart2, 30) + " line=[" + Text(p->line[0], 30) +
                                   " " + Text(p->line[1], 30) + " " + Text(p->line[2], 30) + " " +
                                   Text(p->line[3], 30) + "]}");
}

void HmiViewEntMenuShow(const tGfxEntertainmentMenu* m) {
  if (m == nullptr) return Call("HmiViewEntMenuShow", "null");
  std::string rows;
  for (const tGfxEntMenuRow& r : m->row)
    rows += " {" + Text(r.text, 30) + " bands=[" + Text(r.band[0], 30) + " " + Text(r.band[1], 30) + " " +
            Text(r.band[2], 30) + "] status=" + Num(r.status) + "}";
  Call("HmiViewEntMenuShow", "{" + Head(m->head) + " headline=" + Text(m->headline, 30) +
                                 " bottom=" + Text(m->bottom, 30) + " cursorRow=" + Num(m->cursorRow) +
                                 " bandMark=" + Num(m->bandMark) + " rows=[" + rows + " ]}");
}

void HmiViewEntMessageShow(const tGfxEntMessage* p) {
  Call("HmiViewEntMessageShow", p == nullptr ? "null" : "{" + Head(p->head) + " headline=" + Text(p->headline, 30) + "}");
}

void HmiViewEntMessage2Show(const tGfxEntMessage* p) {
  Call("HmiViewEntMessage2Show",
       p == nullptr ? "null" : "{" + Head(p->head) + " headline=" + Text(p->headline, 30) + "}");
}

void HmiViewNavGuidanceShow(const tGfxNavGuidance* p) {
  if (p == nullptr) return Call("HmiViewNavGuidanceShow", "null");
  Call("HmiViewNavGuidanceShow", "{" + Head(p->head) + " street=" + Text(p->street, 30) + " turnIcon=" +
                                     Num(p->turnIcon) + " barVisible=" + Num(p->barVisible) + " barLevel=" +
                                     Num(p->barLevel) + " distance=" + Text(p->distance, 10) + " distanceUnit=" +
                                     Text(p->distanceUnit, 13) + " bottom=" + Text(p->bottom, 30) + "}");
}
void HmiViewNavCompassShow(const tGfxNavCompass* p) {
  if (p == nullptr) return Call("HmiViewNavCompassShow", "null");
  Call("HmiViewNavCompassShow",
       "{" + Head(p->head) + " compassDeck=" + Num(p->compassDeck) + " direction=" + Num(p->direction) + "}");
}
void HmiViewInfoSubmenuShow(const tGfxInfoSubmenu* p) {
  if (p == nullptr) return Call("HmiViewInfoSubmenuShow", "null");
  Call("HmiViewInfoSubmenuShow", "{layout=" + Num(p->layout) + " headlineDeck=" + Num(p->headlineDeck) + " " +
                                     Head(p->head) + " showArrow=" + Num(p->showArrow) + " cursor=" + Num(p->cursor) +
                                     " headline=" + Text(p->headline, 30) + " bottom=" + Text(p->bottom, 30) + " " +
                                     Lines(p->line, 4) + "}");
}
void HmiViewPhoneListShow(const tGfxInfoList* p) {
  if (p == nullptr) return Call("HmiViewPhoneListShow", "null");
  Call("HmiViewPhoneListShow", "{layout=" + Num(p->layout) + " " + Head(p->head) + " cursor=" + Num(p->cursor) +
                                   " headline=" + Text(p->headline, 30) + " bottom=" + Text(p->bottom, 30) + " " +
                                   Lines(p->line, 3) + "}");
}
namespace {
std::string CallPage(const tGfxPhoneActiveCall* p) {
  if (p == nullptr) return "null";
  return "{icon=" + Num(p->icon) + " cursor=" + Num(p->cursor) + " " + Head(p->head) + " headline=" +
         Text(p->headline, 30) + " duration=" + Text(p->duration, 30) + " " + Lines(p->line, 3) + " bottom=" +
         Text(p->bottom, 30) + "}";
}
}  // namespace
void HmiViewPhoneCallShow(const tGfxPhoneActiveCall* p) { Call("HmiViewPhoneCallShow", CallPage(p)); }
void HmiViewPhoneDurationSet(const tGfxPhoneActiveCall* p) { Call("HmiViewPhoneDurationSet", CallPage(p)); }
void HmiViewInfoPopupShow(const tGfxInfoPopup* p) {
  if (p == nullptr) return Call("HmiViewInfoPopupShow", "null");
  Call("HmiViewInfoPopupShow", "{status=" + Num(p->status) + " icon=" + Num(p->icon) + " headline=" +
                                   Text(p->headline, 30) + " line=[" + Text(p->line[0], 30) + " " +
                                   Text(p->line[1], 30) + " " + Text(p->line[2], 30) + "]}");
}
void HmiViewInfoPopupChoiceShow(const tGfxInfoPopupChoice* p) {
  if (p == nullptr) return Call("HmiViewInfoPopupChoiceShow", "null");
  Call("HmiViewInfoPopupChoiceShow", "{layout=" + Num(p->layout) + " icon=" + Num(p->icon) + " headline=" +
                                         Text(p->headline, 30) + " line=" + Text(p->line, 30) + " choice1=" +
                                         Text(p->choice1, 30) + " choice2=" + Text(p->choice2, 30) + " selected=" +
                                         Num(p->selected) + " bottom=" + Text(p->bottom, 30) + "}");
}
void HmiViewInfoPopupWaitShow(const wchar_t* text) {
  Call("HmiViewInfoPopupWaitShow", text == nullptr ? "null" : Text(text, 30));
}
void HmiViewInfoPopupDestinationShow(const wchar_t lines[2][30]) {
  if (lines == nullptr) return Call("HmiViewInfoPopupDestinationShow", "null");
  Call("HmiViewInfoPopupDestinationShow", Text(lines[0], 30) + " " + Text(lines[1], 30));
}
void HmiViewInfoPopupHide(void) { Call("HmiViewInfoPopupHide"); }
