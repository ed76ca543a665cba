/* An example extension library. Scripts call it with
 *     execute <folder>/libcartoveris_example_extension.so,record,some text
 * Every call (the notifications included) appends one line to the file named by the environment
 * variable CARTOVERIS_EXTENSION_LOG, when it is set: the function's name, then its arguments. */
#include <cartoveris/extension.h>

#include <stdio.h>
#include <stdlib.h>

#define EXPORT __attribute__((visibility("default")))

static void logCall(const char* name, const char* text) {
  const char* logFile = getenv("CARTOVERIS_EXTENSION_LOG");
  if (!logFile || !*logFile) return;
  FILE* log = fopen(logFile, "a");
  if (!log) return;
  fprintf(log, "%s %s\n", name, text ? text : "");
  fclose(log);
}

static void logNumber(const char* name, int value) {
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  logCall(name, text);
}

EXPORT void initproc(int reserved) { logNumber("initproc", reserved); }
EXPORT void exitproc(int reserved) { logNumber("exitproc", reserved); }
EXPORT void minimizeproc(int reserved) { logNumber("minimizeproc", reserved); }
EXPORT void closeproc(int reserved) { logNumber("closeproc", reserved); }

/* Records its argument; the script goes on. */
EXPORT bool record(const char* argument) {
  logCall("record", argument);
  return true;
}

/* Records its argument and cancels the script. */
EXPORT bool refuse(const char* argument) {
  logCall("refuse", argument);
  return false;
}

/* Records the application object, the map window and the argument; the script goes on. */
EXPORT bool record_window(void* application, void* window, const char* argument) {
  char text[1024];
  snprintf(text, sizeof text, "%p %p %s", application, window, argument);
  logCall("record_window", text);
  return true;
}
