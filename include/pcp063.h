#pragma once

/*
 * PCP063 "Relatório Mapa SIGSIF": the report module that the ERP loads with
 * dlopen. It exports exactly these three functions, with the platform's C
 * calling convention.
 *
 * Calling order: load; DBSync (may be repeated); Ex_F_RMapa_SIGSIF_PCP063 any
 * number of times; LibExit; unload. Nothing may be called after LibExit.
 *
 * Qt: if the host runs a QApplication the module uses it; if the host runs no
 * Qt application at all, the module creates one on the first call and deletes
 * it in LibExit; a host with only a QCoreApplication or QGuiApplication gets
 * an error, since the module's windows need widgets.
 *
 * Errors: a failure that must reach the host leaves DBSync or
 * Ex_F_RMapa_SIGSIF_PCP063 as a C++ exception derived from std::exception
 * (what() holds the message, UTF-8). No other exception type crosses an
 * export; LibExit never throws.
 */

#ifdef __cplusplus
extern "C" {
#endif

#define PCP063_EXPORT __attribute__((visibility("default")))

/* Hands the host's open libpq connection (a PGconn*) to the module, reads the
 * host's connection parameters from tavro.tavro_session (deleting them) and
 * sets the module's language from their LANGUAGE line. The connection stays
 * the host's: the module never closes it. reserved1 and reserved3 are unused. */
PCP063_EXPORT void DBSync(void* reserved1, void* hostHandle, void* reserved3);

/* Opens the map form: modally (after checking that the server's clock is
 * within three hours of the local one) or non-modally. reserved is unused. */
PCP063_EXPORT void Ex_F_RMapa_SIGSIF_PCP063(void* reserved, bool modal);

/* Frees every window and object of the module, and the QApplication if the
 * module created it. The host's connection stays open. */
PCP063_EXPORT void LibExit(void);

#ifdef __cplusplus
}
#endif
