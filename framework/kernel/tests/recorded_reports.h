// Error and warning reports taken by a message handler for one test.
#ifndef RECORDED_REPORTS_H
#define RECORDED_REPORTS_H

#include "tesskern.h"
#include <string>
#include <vector>

struct Report {
    std::string text;
    bool isError;
    bool operator==(const Report &other) const { return text == other.text && isError == other.isError; }
};

// The handlers are plain functions without an object argument, so they store into one shared list.
// Objects must therefore not overlap: a new one clears the list.
class RecordedReports {
public:
    RecordedReports()
    {
        Reports().clear();
        oldMessage_ = SetMessageHandler(Record);
        // This handler returns, so the code under test carries on after an error.
        oldError_ = SetErrorHandler(KeepGoing);
    }
    ~RecordedReports()
    {
        // Restores whatever was installed before, even when a test leaves early.
        SetMessageHandler(oldMessage_);
        SetErrorHandler(oldError_);
    }
    const std::vector<Report> &All() const { return Reports(); }

private:
    static std::vector<Report> &Reports()
    {
        static std::vector<Report> reports;
        return reports;
    }
    static int TESSEL_API Record(const char *text, int isError)
    {
        // The text is copied into a string, so the report outlives the caller's buffer.
        Reports().push_back({text, isError != 0});
        return 0;
    }
    static int TESSEL_API KeepGoing(void) { return 0; }
    MessageHandlerProc oldMessage_;
    ErrorHandlerProc oldError_;
};

#endif
