// The engineering test mode page of the message centre: a deck that switches
// the message centre to the test-mode card and its three lines. While it is
// shown the cluster layout gives the tachometer its reduced deck.
#include "hm_unit_kit.h"
#include "hmi_view_cluster.h"
#include "view_call_log_settings.h"

cHM_SceneForwardAnimation mEtmDeck(L"etm_lhs_menus_deck", 0);
cHM_SceneForwardAnimation mEtmLine1(L"etm_lhs_lne_1_text", 0);
cHM_SceneForwardAnimation mEtmLine2(L"etm_lhs_lne_2_text", 0);
cHM_SceneForwardAnimation mEtmLine3(L"etm_lhs_lne_3_text", 0);

namespace {

constexpr int32_t kLineLength = 30;
std::uint8_t gEtmInitialised = 0;

void Prepare() {
  if (gEtmInitialised != 0) return;
  mEtmDeck.init();
  mEtmDeck.setValue(0);
  mEtmLine1.init();
  mEtmLine2.init();
  mEtmLine3.init();
  gEtmInitialised = 1;
}

}  // namespace

std::int32_t HmiViewEtmIsShown(void) {
  Prepare();
  return mEtmDeck.getValue();
}

void HmiViewEtmLinesShow(const tGfxEtmLines* lines) {
  hmi_view_calls::EtmLinesShow(lines);
  if (lines == nullptr) return;
  Prepare();
  mEtmDeck.setValue(1);
  mEtmLine1.setText(lines->line[0], kLineLength);
  mEtmLine2.setText(lines->line[1], kLineLength);
  mEtmLine3.setText(lines->line[2], kLineLength);
  mEtmDeck.start(false, 0);
  mEtmLine1.start(false, 0);
  mEtmLine2.start(false, 0);
  mEtmLine3.start(false, 0);
  HmiViewClusterLayoutUpdate(0, 1);
}

void HmiViewEtmHide(void) {
  hmi_view_calls::EtmHide();
  mEtmDeck.setValue(0);
  mEtmDeck.start(false, 0);
  HmiViewClusterLayoutUpdate(0, 1);
}
