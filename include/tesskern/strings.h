/* Number parsing in the framework's notation and counted strings. */
#ifndef TESSKERN_STRINGS_H
#define TESSKERN_STRINGS_H

#include <stdint.h>
#include "../tessel_api.h"

/* "$ff" hexadecimal, "0b101" binary, "010" decimal, "0x10" hexadecimal. */
TESSKERN_EXTERN int32_t TESSEL_API strtolong(const char *text, char **end);
TESSKERN_EXTERN double  TESSEL_API strtodouble(const char *text);
/* Counted strings: a length byte followed by that many characters. */
TESSKERN_EXTERN int TESSEL_API pstrcmp(const unsigned char *a, const unsigned char *b);
TESSKERN_EXTERN int TESSEL_API cpstrcmp(const char *text, const unsigned char *counted);

/* The run-time services other modules reach by export number 1 to 10. */
TESSKERN_EXTERN int     TESSEL_VARAPI TkSprintf(char *buffer, const char *format, ...);
TESSKERN_EXTERN int     TESSEL_VARAPI TkVsprintf(char *buffer, const char *format, char *args);
TESSKERN_EXTERN double  TESSEL_VARAPI TkPow(double x, double y);
TESSKERN_EXTERN void    TESSEL_VARAPI TkSplitPath(const char *path, char *drive, char *dir, char *name, char *ext);
TESSKERN_EXTERN void    TESSEL_VARAPI TkMakePath(char *path, const char *drive, const char *dir, const char *name, const char *ext);
TESSKERN_EXTERN int32_t TESSEL_VARAPI TkStrtol(const char *text, char **end, int base);
TESSKERN_EXTERN int     TESSEL_VARAPI TkStrnicmp(const char *a, const char *b, uint32_t count);
TESSKERN_EXTERN int     TESSEL_VARAPI TkSscanf(const char *text, const char *format, ...);
TESSKERN_EXTERN int     TESSEL_VARAPI TkArgc(void);
TESSKERN_EXTERN char  **TESSEL_VARAPI TkArgv(void);

#endif
