// Stand-ins for the entertainment and navigation units' entries, for the tests
// that run the logic side without the view: each records its call.
#include "hmi_view_entry.h"
#include "view_call_log.h"

void HmiViewEntSourceShow(const tGfxEntSourcePage* p) { hmi_view_calls::EntSourceShow(p); }
void HmiViewEntMenuShow(const tGfxEntertainmentMenu* m) { hmi_view_calls::EntMenuShow(m); }
void HmiViewEntMessageShow(const tGfxEntMessage* p) { hmi_view_calls::EntMessageShow(p); }
void HmiViewEntMessage2Show(const tGfxEntMessage* p) { hmi_view_calls::EntMessage2Show(p); }
void HmiViewNavGuidanceShow(const tGfxNavGuidance* p) { hmi_view_calls::NavGuidanceShow(p); }
void HmiViewNavCompassShow(const tGfxNavCompass* p) { hmi_view_calls::NavCompassShow(p); }
