// Stand-ins for the logic models not built yet and their interface code.
#include <string>

#include "hmi_warnings.h"
#include "standin_format.h"
#include "standin_record.h"

using hmi_standin::Num;
using hmi_standin::Record;
using hmi_standin::Result;

// The name is turned into a string and joined to "()" as adjacent literals, so the recorded text
// follows the function's identifier.
#define STANDIN_VOID(name) \
  void name(void) { Record(#name "()"); }
// Num takes a 64-bit signed integer, so T must convert to that implicitly; a record or pointer
// argument would not compile here.
#define STANDIN_VOID_1(name, T) \
  void name(T a) { Record(std::string(#name "(") + Num(a) + ")"); }
#define STANDIN_VOID_2(name, T1, T2) \
  void name(T1 a, T2 b) { Record(std::string(#name "(") + Num(a) + ", " + Num(b) + ")"); }
#define STANDIN_VOID_3(name, T1, T2, T3) \
  void name(T1 a, T2 b, T3 c) { Record(std::string(#name "(") + Num(a) + ", " + Num(b) + ", " + Num(c) + ")"); }
// The result is looked up by the bare name, without parentheses, so SetResult needs exactly that
// spelling. It is 0 when unset, and the cast narrows it to the return type.
#define STANDIN_RESULT(type, name)  \
  type name(void) {                 \
    Record(#name "()");             \
    return static_cast<type>(Result(#name)); \
  }
// The argument shows up in the record only; one result serves the function whatever value is
// passed.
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



