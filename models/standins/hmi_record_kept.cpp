// Linked into the hmi process only: nothing there reads the stand-ins' record in
// memory (the tests read it in their own processes; the process's call log goes to
// the HMI_STANDIN_LOG file), so it keeps none and the process's memory stays flat
// however long it runs.
#include "standin_record.h"

namespace {

const bool kRecordKeptNone = (hmi_standin::SetKept(0), true);

}  // namespace
