/* Calling conventions shared by every module of the system.
 *
 * Exports that take a fixed number of 32-bit arguments use the standard
 * Windows convention (callee pops); they are exported under their plain
 * names (the .def files list them decorated, the linker strips the
 * decoration).  Exports that take variable arguments use the C convention.
 * Callbacks handed across modules follow the same rule.
 */
#ifndef TESSEL_API_H
#define TESSEL_API_H

#define TESSEL_API    __stdcall
#define TESSEL_VARAPI __cdecl

#ifdef __cplusplus
#define TESSEL_EXTERN_C extern "C"
#else
#define TESSEL_EXTERN_C extern
#endif

/* Declarations of the kernel's exports: imported by every other module, so
   that a routine's address is the same seen from any module. */
#ifdef TESSKERN_BUILD
#define TESSKERN_EXTERN TESSEL_EXTERN_C
#else
#define TESSKERN_EXTERN TESSEL_EXTERN_C __declspec(dllimport)
#endif

#endif
