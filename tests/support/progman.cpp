// A stand-in Program Manager: a DDE server named "PROGMAN" on a thread of
// its own that records the commands it is sent.
#include "tessel_test.h"
#include <ddeml.h>

static ProgmanStandIn *Serving;

static HDDEDATA CALLBACK ProgmanServer(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA data, ULONG_PTR, ULONG_PTR)
{
    if (type == XTYP_CONNECT) {
        return (HDDEDATA)TRUE;
    }
    if (type == XTYP_EXECUTE && Serving) {
        // DdeGetData copies at most 511 bytes, so the last byte stays zero and ends the text.
        char text[512] = "";
        DdeGetData(data, (LPBYTE)text, sizeof text - 1, 0);
        EnterCriticalSection(&Serving->lock_);
        Serving->commands_.push_back(text);
        LeaveCriticalSection(&Serving->lock_);
        return (HDDEDATA)(Serving->accept ? DDE_FACK : DDE_FNOTPROCESSED);
    }
    return nullptr;
}

DWORD WINAPI ProgmanStandIn::Serve(void *self)
{
    ProgmanStandIn *server = (ProgmanStandIn *)self;
    DWORD instance = 0;
    DdeInitializeA(&instance, ProgmanServer, APPCLASS_STANDARD, 0);
    HSZ name = DdeCreateStringHandleA(instance, "PROGMAN", CP_WINANSI);
    DdeNameService(instance, name, nullptr, DNS_REGISTER);
    SetEvent(server->ready_);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageA(&msg);
    }
    DdeNameService(instance, name, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(instance, name);
    DdeUninitialize(instance);
    return 0;
}

ProgmanStandIn::ProgmanStandIn()
{
    InitializeCriticalSection(&lock_);
    Serving = this;
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Serve, this, 0, &threadId_);
    WaitForSingleObject(ready_, 5000);
}

ProgmanStandIn::~ProgmanStandIn()
{
    // WM_QUIT makes GetMessage return 0, so the thread unregisters the name itself. It is waited
    // for before Serving and the lock go, since the callback uses both.
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, 5000);
    CloseHandle(thread_);
    CloseHandle(ready_);
    Serving = nullptr;
    DeleteCriticalSection(&lock_);
}

std::vector<std::string> ProgmanStandIn::Commands()
{
    EnterCriticalSection(&lock_);
    std::vector<std::string> commands = commands_;
    LeaveCriticalSection(&lock_);
    return commands;
}

void ProgmanStandIn::Clear()
{
    EnterCriticalSection(&lock_);
    commands_.clear();
    LeaveCriticalSection(&lock_);
}
