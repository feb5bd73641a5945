// For tests of the system model's callers (the logic task, the receive handlers):
// writes each system-model entry called from outside any model into the stand-ins'
// call record, as the call that raised it ("hmi_system_model_evRefresh()",
// "hmi_system_model_lhButton(1, 1)", "hmi_system_model_softTimerExpired(3)"), and
// leaves out of the record what the model itself calls while that entry runs, so
// that a caller's test sees its own calls in their order.
//
// The settings, driver assistance and entertainment models' entries are recorded the
// same way ("hmi_settings_model_evDataChanged()", "hmi_das_model_notifyData()").
//
// Taken from the model event trace: an entry that raises no system event of its
// own (a soft timer of another model, a release's value) shows as the calls it
// makes or as value 0.
#pragma once

namespace hmi_system_model_calls {

// Starts (true) or stops (false) the recording.
void Record(bool on);

}  // namespace hmi_system_model_calls
