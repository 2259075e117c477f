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

#endif
