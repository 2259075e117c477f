// A script application in a scratch folder, run by a task of this program.
#ifndef SCRIPT_FIXTURE_H
#define SCRIPT_FIXTURE_H

#include "tessel_test.h"
#include "tesskern.h"
#include "tesskern/task.h"
#include <map>
#include <string>
#include <vector>

// Lines joined with CR LF, as script files are written.
std::string Lines(std::initializer_list<const char *> lines);

// Records the engine's boxes and the framework's reports; answers boxes
// with `answer` (IDIGNORE unless a test says otherwise).
struct Reports {
    Reports();
    ~Reports();
    std::vector<std::string> boxes;    // texts of engine boxes
    std::vector<std::string> framework; // framework errors and warnings
    int answer = IDIGNORE;
    TesselBoxProc previousBox;
    MessageHandlerProc previousMessage;
};
extern Reports *CurrentReports;

// The files of an application (path → text); PAR\GLOBAL.PAR, PAR\MAIN.PAR
// and DATA\VAR.INF are empty unless given.  The current folder is the
// application's folder while the object lives.
class ScriptApp {
public:
    explicit ScriptApp(std::map<std::string, std::string> files);
    ~ScriptApp();
    Task *Start();          // TesselInitTask with ten windows; null on failure
    int32_t Event(int32_t code = EV_INIT) { return TesselSendEvent(task, code); }
    int32_t Int(const char *name) { return TesselGetVal(task, name); }
    double Float(const char *name) { return TesselGetFloat(task, name); }
    std::string Text(const char *name);
    const std::string &Folder() const { return folder.Path(); }

    Reports reports;
    Task *task = nullptr;

private:
    ScratchFolder folder;
    std::string previousFolder;
};

// Runs MAIN.PAR (with declarations) once through EV_INIT in a fresh task.
struct ScriptRun {
    ScriptRun(const std::string &main, const std::string &declarations = "",
              std::map<std::string, std::string> more = {});
    ScriptApp app;
};

// One task that runs script snippets one after another; variables,
// arrays and memory blocks carry over from snippet to snippet.
class SnippetTask {
public:
    explicit SnippetTask(const std::string &declarations, std::map<std::string, std::string> files = {});
    // Runs the lines (separated by '\n') as a file of their own and answers
    // the reports they showed, each without its " in file ..." tail.
    std::vector<std::string> Run(const std::string &lines);
    // A variable's value as text; doubles written with "%g".
    std::string Value(const std::string &name);
    std::string Path(const std::string &name) const { return app.Folder() + name; }

    ScriptApp app;
};

// One row of a statement table: a snippet, then the value of a variable,
// or with no name the snippet's first report ("" for none).
struct StatementCase {
    const char *script;
    const char *name;
    const char *expected;
};
void RunStatementTable(SnippetTask &task, const std::vector<StatementCase> &cases);

#endif
