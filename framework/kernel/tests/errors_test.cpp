/*
 * Checks how reports are formatted, passed to the message handler and, for errors, finished by the
 * error handler. Several tests install RecordedReports, whose handlers fill the shared variables
 * and return 42 and 7, so a result shows which handler supplied it. With no message handler set, a
 * report appears as a message box, and BoxAnswerer presses the listed buttons. Cases that end the
 * process run as children, judged by exit code alone.
 */
#include "tessel_test.h"
#include "tesskern.h"
#include <string.h>
#include <string>

namespace {
std::string reportText;
int reportIsError = -1;
int errorHandlerCalls;

int TESSEL_API Record(const char *text, int isError)
{
    reportText = text;
    reportIsError = isError;
    return 42;
}
int TESSEL_API CountingErrorHandler(void)
{
    errorHandlerCalls++;
    return 7;
}

// Installs the recording handlers for one test and puts the old ones back.
struct RecordedReports {
    // Each setter returns the handler it replaces, which the destructor needs to put back.
    MessageHandlerProc oldMessage = SetMessageHandler(Record);
    ErrorHandlerProc oldError = SetErrorHandler(CountingErrorHandler);
    RecordedReports()
    {
        reportText.clear();
        reportIsError = -1;
        errorHandlerCalls = 0;
    }
    ~RecordedReports()
    {
        SetMessageHandler(oldMessage);
        SetErrorHandler(oldError);
    }
};
}  // namespace

TEST(Reports, MessageHandlerTakesErrorsAndWarnings)
{
    RecordedReports reports;
    EXPECT_EQ(ErrorMessage("%s has %d items (%x)", "list", 12, 255), 7);
    EXPECT_EQ(reportText, "list has 12 items (ff)");
    EXPECT_EQ(reportIsError, 1);
    EXPECT_EQ(errorHandlerCalls, 1);

    // A warning returns the message handler's 42 and leaves the error handler's count at 1.
    EXPECT_EQ(WarningMessage("careful: %c%u", 'n', 5u), 42);
    EXPECT_EQ(reportText, "careful: n5");
    EXPECT_EQ(reportIsError, 0);
    EXPECT_EQ(errorHandlerCalls, 1);
}

TEST(Reports, ShorthandsUseTheirTexts)
{
    RecordedReports reports;
    struct Case {
        int (TESSEL_API *report)(const char *);
        const char *text;
        int isError;
    } cases[] = {
        {filenotfound, "a.txt: File not found", 1},     {warnfilenotfound, "a.txt: File not found", 0},
        {fileerror, "a.txt: corrupted file", 1},        {warnfileerror, "a.txt: corrupted file", 0},
        {filesaveerror, "a.txt: unable to create file", 1}, {warnfilesaveerror, "a.txt: unable to create file", 0},
    };
    for (const Case &c : cases) {
        int result = c.report("a.txt");
        EXPECT_EQ(reportText, c.text);
        EXPECT_EQ(reportIsError, c.isError);
        EXPECT_EQ(result, c.isError ? 7 : 42);
    }
    EXPECT_EQ(outofmemory(300), 7);
    EXPECT_EQ(reportText, "Out of memory. 300 bytes required");
}

TEST(Reports, LongTextsAreCutAt299Characters)
{
    RecordedReports reports;
    // 290 characters plus the 16 of ": File not found" make 306, so the cut leaves only ": File
    // no" of the ending.
    std::string name(290, 'n');
    filenotfound(name.c_str());
    EXPECT_EQ(reportText, (name + ": File not found").substr(0, 299));
    EXPECT_EQ(reportText.size(), 299u);

    std::string huge(5000, 'h');  // longer than the formatter's own limit
    ErrorMessage("%s%s", huge.c_str(), huge.c_str());
    EXPECT_EQ(reportText, huge.substr(0, 299));
}

// Setting null is how the current handlers are read here. Nothing is put back, because the thread
// ends right after.
static DWORD WINAPI LookAtFreshThread(void *result)
{
    ErrorHandlerProc error = SetErrorHandler(nullptr);
    MessageHandlerProc message = SetMessageHandler(nullptr);
    *(bool *)result = error == DefaultErrorHandler && message == nullptr;
    return 0;
}

TEST(Reports, HandlersBelongToTheirThread)
{
    RecordedReports reports;  // installed on this thread only
    bool defaults = false;
    HANDLE thread = CreateThread(nullptr, 0, LookAtFreshThread, &defaults, 0, nullptr);
    // The thread writes to a local variable of this test, so it must finish before that is read.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_TRUE(defaults);
    // Still getting Record back shows that the other thread's null did not reach this one.
    EXPECT_EQ(SetMessageHandler(Record), Record);
}

TEST(Reports, WarningBoxRetriesUntilIgnored)
{
    // Each IDRETRY brings the same box up again; the third answer ends the loop and becomes the
    // result.
    BoxAnswerer answerer({IDRETRY, IDRETRY, IDIGNORE});
    EXPECT_EQ(WarningMessage("disk %d is slow", 3), IDIGNORE);
    std::vector<SeenBox> seen = answerer.Seen();
    ASSERT_EQ(seen.size(), 3u);
    for (const SeenBox &box : seen) {
        EXPECT_EQ(box.caption, "TESSKERN");
        EXPECT_EQ(box.text, "disk 3 is slow");
    }
}

TEST(Reports, CaptionKeeps79Characters)
{
    std::string name(100, 'c');
    SetErrorAppName(name.c_str());
    // With the default handler in place, ErrorMessage would end the test process instead of
    // returning.
    ErrorHandlerProc old = SetErrorHandler(CountingErrorHandler);
    {
        BoxAnswerer answerer({IDOK});
        EXPECT_EQ(ErrorMessage("boom"), 7);
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].caption, name.substr(0, 79));
        EXPECT_EQ(answerer.Seen()[0].text, "boom");
    }
    SetErrorHandler(old);
    // The name is shared by later tests; WarningBoxRetriesUntilIgnored expects this caption.
    SetErrorAppName("TESSKERN");
}

TESSEL_CHILD(ErrorWithDefaultHandler)
{
    BoxAnswerer answerer({IDOK});
    ErrorMessage("fatal %d", 1);
    // Each child returns its own number, 50 to 52, so reaching its end cannot pass for the
    // expected exit code 1.
    return 50;  // not reached: the default handler ends the process
}

TESSEL_CHILD(WarningAborted)
{
    BoxAnswerer answerer({IDABORT});
    WarningMessage("stop?");
    return 51;
}

TESSEL_CHILD(OutOfMemoryByDefault)
{
    // Record takes the text, so no box waits for an answer, while the default error handler stays
    // in force.
    SetMessageHandler(Record);
    Malloc(0x7FFFFFF0u);
    return 52;
}

TEST(Reports, DefaultErrorHandlerEndsTheProcessWithCode1)
{
    EXPECT_EQ(RunSelfChild("ErrorWithDefaultHandler"), 1);
    EXPECT_EQ(RunSelfChild("WarningAborted"), 1);
    EXPECT_EQ(RunSelfChild("OutOfMemoryByDefault"), 1);
}
