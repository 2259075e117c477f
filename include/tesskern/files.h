/* Loading files and resources: packed data is unpacked and scrambled data
   descrambled on the way, unless the load flags say otherwise. */
#ifndef TESSKERN_FILES_H
#define TESSKERN_FILES_H

#include <windows.h>
#include <stdint.h>
#include "../tessel_api.h"

/* Load flags.  A missing file is reported as an error with REPORT_ERROR
   (1) alone, as a warning with REPORT_WARNING (2) alone, else not at all. */
#define LOAD_NO_DESCRAMBLE 4u
#define LOAD_NO_UNPACK     16u

/* A whole file in a kernel block, followed by a 0x0D byte that the size
   does not count; 0 when it cannot be read. */
TESSKERN_EXTERN void *TESSEL_API LoadFile(const char *fileName, uint32_t flags, uint32_t *size);
/* The same for a resource of a module (a missing one is never reported). */
TESSKERN_EXTERN void *TESSEL_API LoadResourceData(HMODULE module, const char *name, const char *type,
                                                  uint32_t flags, uint32_t *size);
/* The resource's bytes in the loaded module (not a copy), or 0. */
TESSKERN_EXTERN void *TESSEL_API GetResourcePointer(HMODULE module, const char *name, const char *type);
/* Upper-case letters and digits only, at most 8 characters, in place. */
TESSKERN_EXTERN void TESSEL_API MakeCDFileName(char *name);
/* Attributes of every match become (current & andMask) | orBits. */
TESSKERN_EXTERN int TESSEL_API SetFileAttr(const char *path, uint32_t andMask, uint32_t orBits, int recurse);

/* Packed data: a level-0 LHA-style header with the method id "xxxxx"
   followed by -lh5- coded data.  Unpack answers a kernel block of the
   unpacked size + 1 bytes (the last one 0), or 0 when the data is not
   accepted; the unpacked size goes to *unpackedSize when it is given. */
TESSKERN_EXTERN void *TESSEL_API Unpack(const void *data, uint32_t length, uint32_t *unpackedSize);
/* Reads the whole open file, closes the handle and unpacks what it read. */
TESSKERN_EXTERN void *TESSEL_API UnpackFileHandle(HANDLE file);

/* Descrambles a scrambled buffer in place (its payload moves to the start)
   and answers the payload length; any other buffer is left as it is. */
TESSKERN_EXTERN uint32_t TESSEL_API decrypt(void *buffer, uint32_t length);

#endif
