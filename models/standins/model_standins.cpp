// Stand-ins for the logic models not built yet and their interface code.
#include <string>

#include "hmi_eol_model/hmi_eol_model.h"
#include "hmi_nav_model/hmi_nav_model.h"
#include "hmi_phone_model/hmi_phone_model.h"
#include "hmi_warnings.h"
#include "standin_format.h"
#include "standin_record.h"

using hmi_standin::Num;
using hmi_standin::Record;
using hmi_standin::Result;

#define STANDIN_VOID(name) \
  void name(void) { Record(#name "()"); }
#define STANDIN_VOID_1(name, T) \
  void name(T a) { Record(std::string(#name "(") + Num(a) + ")"); }
#define STANDIN_VOID_2(name, T1, T2) \
  void name(T1 a, T2 b) { Record(std::string(#name "(") + Num(a) + ", " + Num(b) + ")"); }
#define STANDIN_VOID_3(name, T1, T2, T3) \
  void name(T1 a, T2 b, T3 c) { Record(std::string(#name "(") + Num(a) + ", " + Num(b) + ", " + Num(c) + ")"); }
#define STANDIN_RESULT(type, name)  \
  type name(void) {                 \
    Record(#name "()");             \
    return static_cast<type>(Result(#name)); \
  }
#define STANDIN_RESULT_1(type, name, T)                   \
  type name(T a) {                                        \
    Record(std::string(#name "(") + Num(a) + ")");       \
    return static_cast<type>(Result(#name));              \
  }

// The chart entries every model has; resetEvent really sets the event variable.
#define STANDIN_MODEL(m)                                   \
  std::int32_t _sfEvent_##m##_ = 0;                        \
  void m##_resetEvent(void) {                              \
    Record(#m "_resetEvent()");                            \
    _sfEvent_##m##_ = -1;                                  \
  }                                                        \
  STANDIN_VOID(m##_initialize)                             \
  STANDIN_VOID(m##_chart)                                  \
  STANDIN_VOID(m##_evStart)

STANDIN_MODEL(hmi_eol_model)
STANDIN_MODEL(hmi_nav_model)
STANDIN_MODEL(hmi_phone_model)

// End-of-line.
STANDIN_VOID_3(hmi_eol_model_evColor, std::uint8_t, std::uint8_t, std::uint8_t)
STANDIN_VOID(hmi_eol_model_evExit)
STANDIN_VOID_1(hmi_eol_model_evScreen, std::uint8_t)
STANDIN_VOID_3(hmi_eol_model_evShift, std::uint8_t, std::int32_t, std::int32_t)
STANDIN_VOID(HmiEolCreateLayer)

// Navigation.
STANDIN_VOID(hmi_nav_model_evDataChanged)
STANDIN_RESULT(std::uint8_t, hmi_nav_model_isPopupShown)
STANDIN_RESULT_1(std::uint8_t, hmi_nav_model_softTimerExpired, std::uint8_t)
STANDIN_VOID(hmi_nav_model_evEnter)
STANDIN_VOID(hmi_nav_model_evExit)
STANDIN_VOID_2(hmi_nav_model_button, std::uint8_t, std::uint8_t)
STANDIN_VOID(hmi_nav_model_evLanguageChanged)
STANDIN_VOID_1(hmi_nav_model_evCallPopup, std::uint8_t)

// Phone.
STANDIN_VOID_1(hmi_phone_model_evCommLost, std::uint8_t)
STANDIN_VOID_1(hmi_phone_model_evListBrowser, std::uint8_t)
STANDIN_VOID_1(hmi_phone_model_evListWait, std::uint8_t)
STANDIN_VOID_1(hmi_phone_model_evMute, std::uint8_t)
STANDIN_VOID_1(hmi_phone_model_evNetwork, std::uint8_t)
STANDIN_VOID_1(hmi_phone_model_evPhoneStatus, std::uint8_t)
STANDIN_RESULT_1(std::uint8_t, hmi_phone_model_softTimerExpired, std::uint8_t)
STANDIN_VOID(hmi_phone_model_evEnter)
STANDIN_VOID(hmi_phone_model_evExit)
STANDIN_VOID_2(hmi_phone_model_button, std::uint8_t, std::uint8_t)
STANDIN_VOID(hmi_phone_model_evLanguageChanged)
STANDIN_VOID_2(HmiPhnShowCallerId, std::uint8_t, std::uint8_t)
STANDIN_VOID_1(HmiPhnSendIncomingCall, std::uint8_t)
std::int32_t HmiPhnHidePopup(void) {
  Record("HmiPhnHidePopup()");
  return 1;
}
STANDIN_VOID_1(HmiPhnShowCallDuration, std::uint16_t)
STANDIN_VOID_1(HmiPhnSwapCallerIds, std::uint8_t)
STANDIN_VOID_1(HmiPhnUpdateCallCount, std::uint8_t)
STANDIN_VOID(HmiPhnUpdateCallerId)
