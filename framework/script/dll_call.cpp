// Calls into foreign libraries: loading a library once for the task, and
// calling one of its exports with twenty 32-bit words.
#include "script.h"
#include <string.h>

// --- The call stub ------------------------------------------------------------
// DllCallStub(function, words, faulted) pushes the twenty words (first word
// nearest the return address), calls and keeps EAX.  ESP is restored from
// the stub's own frame afterwards, so callees that remove any number of
// bytes, or none, leave it balanced.  The x87 control word is restored and
// whatever the callee left on the x87 stack (a float result) is dropped.
//
// The stub registers an exception frame of its own (fs:[0]): a fault inside
// the callee resumes at the stub's recovery point with the stub's stack, and
// *faulted becomes 1.  Frame layout below EBP:
//   -4 EBX, -8 ESI, -12 EDI, -16 x87 control word,
//   -20 EBP for the handler, -24 handler, -28 next frame (= the record).
extern "C" uint32_t DllCallStub(FARPROC function, const uint32_t *words, int32_t *faulted);
extern "C" void DllCallRecover();

extern "C" EXCEPTION_DISPOSITION DllStubHandler(EXCEPTION_RECORD *record, void *frame, CONTEXT *context, void *)
{
    // Unwinds pass by; only errors (not warnings or notices such as debug
    // output) are taken as the callee's fault.
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) {
        return ExceptionContinueSearch;
    }
    if ((record->ExceptionCode & 0xC0000000u) != 0xC0000000u) {
        return ExceptionContinueSearch;
    }
    const uint32_t *registration = (const uint32_t *)frame;
    context->Esp = (DWORD)(uintptr_t)registration;
    context->Ebp = registration[2];
    context->Eip = (DWORD)(uintptr_t)DllCallRecover;
    return ExceptionContinueExecution;
}

asm(".intel_syntax noprefix\n"
    ".text\n"
    ".globl _DllCallStub\n"
    ".globl _DllCallRecover\n"
    "_DllCallStub:\n"
    "    push ebp\n"
    "    mov ebp, esp\n"
    "    push ebx\n"
    "    push esi\n"
    "    push edi\n"
    "    sub esp, 4\n"
    "    fnstcw word ptr [esp]\n"
    "    push ebp\n"
    "    push offset _DllStubHandler\n"
    "    push dword ptr fs:[0]\n"
    "    mov dword ptr fs:[0], esp\n"
    "    mov esi, dword ptr [ebp + 12]\n"
    "    mov ecx, 20\n"
    "1:  push dword ptr [esi + ecx * 4 - 4]\n"
    "    dec ecx\n"
    "    jnz 1b\n"
    "    call dword ptr [ebp + 8]\n"
    "    lea esp, [ebp - 28]\n"
    "2:  mov ecx, dword ptr [esp]\n"
    "    mov dword ptr fs:[0], ecx\n"
    "    mov ebx, eax\n"
    "    fninit\n"
    "    fldcw word ptr [ebp - 16]\n"
    "    cld\n"
    "    mov eax, ebx\n"
    "    lea esp, [ebp - 12]\n"
    "    pop edi\n"
    "    pop esi\n"
    "    pop ebx\n"
    "    pop ebp\n"
    "    ret\n"
    "_DllCallRecover:\n"
    "    mov ecx, dword ptr [ebp + 16]\n"
    "    mov dword ptr [ecx], 1\n"
    "    xor eax, eax\n"
    "    jmp 2b\n"
    ".att_syntax prefix\n");

// --- Libraries --------------------------------------------------------------------

// LoadLibrary without the system's box for a missing file.
static HMODULE LoadQuietly(const char *name)
{
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(name);
    SetErrorMode(previous);
    return module;
}

HMODULE DllLoadOnce(Par *par, const char *name)
{
    if (HMODULE module = GetModuleHandleA(name)) {
        return module;
    }
    HMODULE module = LoadQuietly(name);
    if (module) {
        LibraryNode *node = (LibraryNode *)Malloc(sizeof(LibraryNode));
        node->module = module;
        node->next = par->task->libraries;
        par->task->libraries = node;
    }
    return module;
}

void UnloadTaskLibraries(Task *task)
{
    while (LibraryNode *node = task->libraries) {
        task->libraries = node->next;
        FreeLibrary(node->module);
        Free(node);
    }
}

// True when `module` is the base of a module of this process (asked of the
// loader's own list, never by reading the address).
static bool IsProcessModule(HMODULE module)
{
    HMODULE found = nullptr;
    return module && GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                            GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                        (const char *)module, &found) &&
           found == module;
}

// What the statement raises after a fault inside a foreign function: the
// executor reports it as a general protection fault.
struct ForeignFault {};

uint32_t DllCall(Par *par, const char *library, HMODULE module, const char *function, const uint32_t words[20])
{
    char shown[TEXT_ARGUMENT];
    lstrcpynA(shown, library ? library : "", sizeof shown);
    if (!module) {
        module = library ? LoadQuietly(library) : nullptr;
        if (!module) {
            RaiseScriptError(1, "%s: Unable to open DLL", shown);
        }
    } else if (!IsProcessModule(module)) {
        RaiseScriptError(1, "%08X: Unable to open DLL", (unsigned)(uintptr_t)module);
    } else if (!library) {
        GetModuleFileNameA(module, shown, sizeof shown);
    }
    ModalDialog modal(par->task);
    FARPROC entry = GetProcAddress(module, function);
    if (!entry) {
        RaiseScriptError(1, "Function '%s' not found in DLL '%s'", function, shown);
    }
    int32_t faulted = 0;
    uint32_t result = DllCallStub(entry, words, &faulted);
    if (faulted) {
        throw ForeignFault{};
    }
    return result;
}
