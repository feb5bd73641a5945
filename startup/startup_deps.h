// The bus side and the logic side as main starts them. Each is defined by its
// own subsystem.
#ifndef HMI_STARTUP_STARTUP_DEPS_H
#define HMI_STARTUP_STARTUP_DEPS_H

// The SBUS mutex, the link layer, the frame defaults and the "SBUS Apps Task"
// with its queue "SBUS Apps Task Q".
void sbus_apps_StartTask(void);

// The part-number files, the logic models' reset and initialisation, and the
// "HMI Logic Task" with its queue "HMI Logic Task Q".
void HmiLogicStart(void);

#endif
