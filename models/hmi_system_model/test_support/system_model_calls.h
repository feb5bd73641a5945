// For tests of the models' callers (the logic task, the receive handlers): writes
// each entry of the system, trip and fuel-economy models called from outside any
// model into the stand-ins' call record, as the call that raised it ("hmi_system_model_evRefresh()",
// "hmi_system_model_lhButton(1, 1)", "hmi_system_model_softTimerExpired(3)"), and
// leaves out of the record what the model itself calls while that entry runs, so
// that a caller's test sees its own calls in their order.
//
// The settings, driver assistance, engineering test mode, entertainment, navigation
// and phone models' entries are recorded the same way
// ("hmi_settings_model_evDataChanged()", "hmi_das_model_notifyData()",
// "hmi_etm_zandar_model_evRefresh()", "hmi_ent_model_evEnter()",
// "hmi_nav_model_evDataChanged()", "hmi_phone_model_evMute(1)"), and the
// end-of-line model's with the values they stored ("hmi_eol_model_evShift(-1, 2)",
// without the unused first byte).
//
// Taken from the model event trace: an entry that raises no system event of its
// own (a soft timer of another model, a release's value) shows as the calls it
// makes or as value 0; the trip model's distance and average-speed changes raise
// one event and show as "hmi_classic_model_evTripDistance(trip)", its average-fuel
// and fuel-used changes as "hmi_classic_model_evTripAvgFuel(trip)". The queries
// (isResetActive, HmiFuelMenuAvailable) are not recorded.
#pragma once

namespace hmi_system_model_calls {

// Starts (true) or stops (false) the recording.
void Record(bool on);

}  // namespace hmi_system_model_calls
