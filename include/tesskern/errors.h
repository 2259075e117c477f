/* Error and warning reports; per-thread handlers decide what follows. */
#ifndef TESSKERN_ERRORS_H
#define TESSKERN_ERRORS_H

#include <stdint.h>
#include "../tessel_api.h"

typedef int (TESSEL_API *ErrorHandlerProc)(void);
typedef int (TESSEL_API *MessageHandlerProc)(const char *text, int isError);

TESSKERN_EXTERN int TESSEL_VARAPI ErrorMessage(const char *format, ...);
TESSKERN_EXTERN int TESSEL_VARAPI WarningMessage(const char *format, ...);
TESSKERN_EXTERN ErrorHandlerProc   TESSEL_API SetErrorHandler(ErrorHandlerProc handler);
TESSKERN_EXTERN MessageHandlerProc TESSEL_API SetMessageHandler(MessageHandlerProc handler);
TESSKERN_EXTERN void TESSEL_API SetErrorAppName(const char *name);
TESSKERN_EXTERN int  TESSEL_API DefaultErrorHandler(void);

TESSKERN_EXTERN int TESSEL_API outofmemory(uint32_t size);
TESSKERN_EXTERN int TESSEL_API filenotfound(const char *name);
TESSKERN_EXTERN int TESSEL_API warnfilenotfound(const char *name);
TESSKERN_EXTERN int TESSEL_API fileerror(const char *name);
TESSKERN_EXTERN int TESSEL_API warnfileerror(const char *name);
TESSKERN_EXTERN int TESSEL_API filesaveerror(const char *name);
TESSKERN_EXTERN int TESSEL_API warnfilesaveerror(const char *name);

/* Reports from kernel services: load flags bit 0 alone is an error, bit 1
   alone a warning, anything else is silent. */
#define REPORT_ERROR   1u
#define REPORT_WARNING 2u

#endif
