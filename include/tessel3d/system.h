/* The console runtime tessel3d: start-up data, kernel services and files.
 * Console entries are bound by export number; the names are the console
 * library's.  Fixed argument counts use TESSEL_API (callee pops). */
#ifndef TESSEL3D_SYSTEM_H
#define TESSEL3D_SYSTEM_H

#include <stdint.h>
#include "../tessel_api.h"

#ifdef TESSEL3D_BUILD
#define TESSEL3D_EXTERN TESSEL_EXTERN_C
#else
/* Matters most for the data exports below: a variable in another module is reached through its
   import slot, and dllimport makes the compiler load that address first. For functions it only
   saves a jump through a stub. */
#define TESSEL3D_EXTERN TESSEL_EXTERN_C __declspec(dllimport)
#endif

/* --- Data exports ---------------------------------------------------------- */
#define MAIN_MEMORY_SIZE   0x280000u  /* emulated console main memory */
#define VIDEO_MEMORY_SIZE  0x100000u  /* 1024 x 512 pixels of 16 bits */
/* In bytes: 1024 pixels of 2 bytes, and 2048 x 512 rows gives the 0x100000 above. EmulatedVram
   counts in 16-bit units, so one row down is 1024 elements; adding the pitch itself to that
   pointer would move two rows. */
#define VIDEO_MEMORY_PITCH 2048u

/* A pointer variable, not an array, so sizeof yields the pointer's size. Bounds checks need
   MAIN_MEMORY_SIZE, which makes 0x27FFFF the last valid offset. */
TESSEL3D_EXTERN uint8_t *MainMem;
TESSEL3D_EXTERN uint16_t *EmulatedVram;
TESSEL3D_EXTERN int32_t VSyncCounter;
TESSEL3D_EXTERN int32_t VSyncDelayed;
TESSEL3D_EXTERN int32_t MMXInstalled;
TESSEL3D_EXTERN int32_t TexFilterPossible;
TESSEL3D_EXTERN int32_t Zoom8BitTextures;
TESSEL3D_EXTERN int32_t Ixa_Lighting;
TESSEL3D_EXTERN int32_t Ixa_NoLighting;

/* --- Events -------------------------------------------------------------- */
#define EVENT_DISABLED  0x1000u
#define EVENT_ENABLED   0x2000u
#define EVENT_DELIVERED 0x4000u
/* Shares its value with EVENT_ENABLED, but this one is a mode passed to PS_OpenEvent and the other
   a state, so a change to either must not be carried over to the other. */
#define EVENT_MODE_MARK 0x2000u  /* delivery marks the event; other modes call the handler */

#define ROOT_COUNTER_2     0xF2000003u
#define CARD_CLASS_SW      0xF4000001u  /* software card events */
#define CARD_CLASS_HW      0xF0000011u  /* hardware card events */
#define CARD_SPEC_COMPLETE 4u

/* Has no TESSEL_API, unlike VSyncHandler in setup.h, so a handler uses the compiler's default
   convention. It gets no argument and cannot tell from the call which event fired. */
typedef void (*EventHandler)(void);

/* The result is the handle that the wait, test, enable, disable and close calls take. The handler
   counts only when mode is not EVENT_MODE_MARK. */
TESSEL3D_EXTERN int32_t TESSEL_API PS_OpenEvent(uint32_t eventClass, uint32_t spec, uint32_t mode, EventHandler handler);
TESSEL3D_EXTERN int32_t TESSEL_API CloseEvent(int32_t event);
TESSEL3D_EXTERN int32_t TESSEL_API WaitEvent(int32_t event);
TESSEL3D_EXTERN int32_t TESSEL_API TestEvent(int32_t event);
TESSEL3D_EXTERN int32_t TESSEL_API EnableEvent(int32_t event);
TESSEL3D_EXTERN int32_t TESSEL_API DisableEvent(int32_t event);
/* Addresses events by class and spec, not by handle, so both must repeat the values given to
   PS_OpenEvent. */
TESSEL3D_EXTERN void    TESSEL_API DeliverEvent(uint32_t eventClass, uint32_t spec);
TESSEL3D_EXTERN void    TESSEL_API UnDeliverEvent(uint32_t eventClass, uint32_t spec);

/* --- Root counter ------------------------------------------------------------ */
TESSEL3D_EXTERN int32_t TESSEL_API SetRCnt(uint32_t spec, uint16_t target, int32_t mode);
/* Takes the spec alone; target and mode come from SetRCnt. The target there is 16 bits wide, so
   70000 would arrive as 4464. */
TESSEL3D_EXTERN int32_t TESSEL_API StartRCnt(uint32_t spec);

/* --- Threads, lock, configuration ------------------------------------------ */
TESSEL3D_EXTERN int32_t TESSEL_API OpenRootTh(void);
TESSEL3D_EXTERN int32_t TESSEL_API OpenTh(void (*entry)(void), uint32_t stack, uint32_t globalPointer);
TESSEL3D_EXTERN int32_t TESSEL_API CloseTh(int32_t thread);
TESSEL3D_EXTERN int32_t TESSEL_API ChangeTh(int32_t thread);
/* Win32 already has an EnterCriticalSection with a pointer parameter; without the prefix the two C
   names would clash wherever windows.h is included. */
TESSEL3D_EXTERN void    TESSEL_API PS_EnterCriticalSection(void);
TESSEL3D_EXTERN void    TESSEL_API ExitCriticalSection(void);
TESSEL3D_EXTERN int32_t TESSEL_API SetConf(uint32_t events, uint32_t tasks, uint32_t stack);
TESSEL3D_EXTERN void    TESSEL_API GetConf(uint32_t *events, uint32_t *tasks, uint32_t *stack);
TESSEL3D_EXTERN void    TESSEL_API _boot(void);

/* --- Glyphs ------------------------------------------------------------------ */
TESSEL3D_EXTERN const uint16_t *TESSEL_API Krom2RawAdd(uint32_t shiftJis);
TESSEL3D_EXTERN const uint16_t *TESSEL_API Krom2RawAdd2(uint32_t shiftJis);

/* --- Memory card and CD-ROM -------------------------------------------------- */
TESSEL3D_EXTERN void    TESSEL_API InitCARD(int32_t shared);        /* empty */
TESSEL3D_EXTERN int32_t TESSEL_API StartCARD(void);                /* answers 0 */
TESSEL3D_EXTERN void    TESSEL_API _bu_init(void);                 /* empty */
TESSEL3D_EXTERN int32_t TESSEL_API _card_status(int32_t port);     /* answers 0 */
TESSEL3D_EXTERN int32_t TESSEL_API _card_info(int32_t channel);
TESSEL3D_EXTERN int32_t TESSEL_API _card_clear(int32_t channel);
TESSEL3D_EXTERN int32_t TESSEL_API _card_load(int32_t channel);
/* No length is passed, so the buffer must hold the whole block. */
TESSEL3D_EXTERN int32_t TESSEL_API _card_write(int32_t channel, int32_t block, uint8_t *buffer);
TESSEL3D_EXTERN int32_t TESSEL_API _card_read(int32_t channel, int32_t block, uint8_t *buffer);
TESSEL3D_EXTERN void   *TESSEL_API CdSearchFile(void *fileRecord, const char *name);
TESSEL3D_EXTERN const char *TESSEL_API CdComstr(uint32_t command);
TESSEL3D_EXTERN int32_t TESSEL_API CdControl(uint32_t command, uint8_t *parameter, uint8_t *result);
/* Being empty, it leaves result unwritten; callers must not read an answer from there. */
TESSEL3D_EXTERN int32_t TESSEL_API CdControlB(uint32_t command, uint8_t *parameter, uint8_t *result);  /* empty */

/* --- Sound ----------------------------------------------------------------- */
/* Export 762: takes the console sound attribute record; an empty entry. */
TESSEL3D_EXTERN void TESSEL_API UnnamedEntry762(void *attributes);

/* --- Console file calls ------------------------------------------------------ */
#define CONSOLE_OPEN_READ   0x001u
/* Bits to be combined: read and write is 0x003, create for writing 0x202. They are not the C
   runtime's _O_ flags, where 1 means write only and 0x200 truncates. */
#define CONSOLE_OPEN_WRITE  0x002u
#define CONSOLE_OPEN_CREATE 0x200u

/* Takes 40 bytes with 32-bit pointers: 20 for the name, then five fields of 4. A 64-bit build
   would widen and realign next, giving 48. */
struct DirEntry {
    char name[20];
    uint32_t attribute;
    int32_t size;
    struct DirEntry *next;
    int32_t head;
    char system[4];
};

TESSEL3D_EXTERN int32_t TESSEL_API PS_open(const char *name, uint32_t mode);
TESSEL3D_EXTERN int32_t TESSEL_API PS_close(int32_t handle);
TESSEL3D_EXTERN int32_t TESSEL_API PS_lseek(int32_t handle, int32_t offset, int32_t origin);
TESSEL3D_EXTERN int32_t TESSEL_API PS_read(int32_t handle, void *buffer, int32_t count);
TESSEL3D_EXTERN int32_t TESSEL_API PS_write(int32_t handle, const void *buffer, int32_t count);
TESSEL3D_EXTERN int32_t TESSEL_API PS_rename(const char *oldName, const char *newName);
TESSEL3D_EXTERN int32_t TESSEL_API cd(const char *name);
TESSEL3D_EXTERN int32_t TESSEL_API erase(const char *name);
TESSEL3D_EXTERN struct DirEntry *TESSEL_API firstfile(const char *name, struct DirEntry *entry);
/* Has no name parameter: it carries on the search that firstfile began, so firstfile must come
   first and the same entry be passed on. */
TESSEL3D_EXTERN struct DirEntry *TESSEL_API nextfile(struct DirEntry *entry);

/* --- Host file server and dumps --------------------------------------------- */
TESSEL3D_EXTERN int32_t TESSEL_API PCopen(const char *name, int32_t mode, int32_t permissions);
/* Handles from here and PCopen go to the PC calls, those from PS_open to the PS_ calls. Both are
   plain int32_t, so the compiler will not catch a mix-up. */
TESSEL3D_EXTERN int32_t TESSEL_API PCcreat(const char *name, int32_t permissions);
TESSEL3D_EXTERN int32_t TESSEL_API PClseek(int32_t handle, int32_t offset, int32_t origin);
TESSEL3D_EXTERN int32_t TESSEL_API PCread(int32_t handle, void *buffer, int32_t count);
TESSEL3D_EXTERN int32_t TESSEL_API PCwrite(int32_t handle, const void *buffer, int32_t count);
TESSEL3D_EXTERN int32_t TESSEL_API PCclose(int32_t handle);
TESSEL3D_EXTERN void    TESSEL_API PCsaveTexture(int32_t page);
TESSEL3D_EXTERN void    TESSEL_API DumpVideoMemory(const char *name);  /* export 761 */

#endif
