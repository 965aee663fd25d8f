#include "korva/plugin.h"

// Entry points; the lifecycle behind them lives in the plug-in frame.

extern "C" {

KORVA_EXPORT void KORVA_CALL DBSync(void *, void *, void *) {}

KORVA_EXPORT void KORVA_CALL Ex_F_RegrasCTe(void *, unsigned char) {}

KORVA_EXPORT void KORVA_CALL LibExit(void) {}
}
