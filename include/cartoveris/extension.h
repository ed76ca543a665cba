/* Cartoveris extension libraries: what a shared library (.so) that scripts call must export.
 *
 * A script calls a library with one of
 *     execute library,procedure,argument
 *     run library,procedure,argument              (the same as execute)
 *     execute_interactive library,procedure,argument
 * The program loads each library once, on its first call, and keeps it loaded until it exits.
 * Every function is looked up by its plain (unmangled) name, so export them with C linkage
 * (extern "C" in C++) and the platform's default C calling convention. Every export is optional;
 * a procedure the library does not export is skipped silently.
 *
 * Text arrives as a zero-terminated UTF-8 copy that is valid only during the call.
 * A procedure's result decides the script's fate: false cancels the script, true lets it go on.
 */
#ifndef CARTOVERIS_EXTENSION_H
#define CARTOVERIS_EXTENSION_H

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

/* Notifications, each called with 0:
 *   initproc      right after the library is loaded
 *   exitproc      when the program ends, before the library is unloaded
 *   minimizeproc  each time the main window is minimised
 *   closeproc     each time any map window closes (also one that never called this library) */
typedef void (*CartoverisNotifyProc)(int reserved);

/* A procedure named by execute or run. */
typedef bool (*CartoverisExecuteProc)(const char* argument);

/* A procedure named by execute_interactive.
 *   application  the program's QApplication object (a QApplication*), for libraries built
 *                against the same Qt 6 as the program; others treat it as opaque.
 *   window       the calling map window's QWidget* (nullptr when the script runs without a map
 *                window). Its native window id is ((QWidget*)window)->winId().
 * Neither may be kept after the call returns: the map window can close at any later time. */
typedef bool (*CartoverisInteractiveProc)(void* application, void* window, const char* argument);

#ifdef __cplusplus
}
#endif

#endif /* CARTOVERIS_EXTENSION_H */
