#pragma once
/*
 * The module's ABI, as the host calls it.
 *
 * The host loads N51830_QX73914 (dlopen / LoadLibrary) and calls, in order:
 *   DBSync(unused, &hostDatabase, unused)   once or more; `connection` points
 *                                            to the host's open QSqlDatabase,
 *                                            which stays open until after LibExit
 *   Ex_F_RegrasCTe(unused, modal)            any number of times
 *   AplicaVigencias()                        optional, any number of times: the
 *                                            CT-e rules take the versions whose
 *                                            day has come; returns how many did,
 *                                            -1 when it failed
 *   LibExit()                                once, before unloading
 * On 32-bit x86 the exports use the register convention (regparm(3)).
 */

#if defined(_WIN32)
#define KORVA_EXPORT __declspec(dllexport)
#else
#define KORVA_EXPORT __attribute__((visibility("default")))
#endif

#if defined(__i386__) && !defined(_WIN32)
#define KORVA_CALL __attribute__((regparm(3)))
#else
#define KORVA_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

KORVA_EXPORT void KORVA_CALL DBSync(void *unused1, void *connection, void *unused3);
KORVA_EXPORT void KORVA_CALL Ex_F_RegrasCTe(void *unused, unsigned char modal);
KORVA_EXPORT void KORVA_CALL LibExit(void);
KORVA_EXPORT int KORVA_CALL AplicaVigencias(void);

typedef void(KORVA_CALL *DBSyncFn)(void *, void *, void *);
typedef void(KORVA_CALL *Ex_F_RegrasCTeFn)(void *, unsigned char);
typedef void(KORVA_CALL *LibExitFn)(void);
typedef int(KORVA_CALL *AplicaVigenciasFn)(void);

#ifdef __cplusplus
}
#endif
