/*
 * Runs scripts in a real task inside a scratch folder and collects the reports they cause instead
 * of showing them. ScriptApp writes the files, makes the folder current, creates the task in Start
 * and undoes this in its destructor. ScriptRun sends EV_INIT to one main script; SnippetTask keeps
 * a task alive and interprets one piece of text after another in it. Report texts reach the test
 * through the global CurrentReports, so a Reports object has to exist while scripts run.
 */
#include "script_fixture.h"
#include <stdio.h>

// Holds one object at a time: the destructor of Reports sets it to null, not back to an earlier
// one, so two must not overlap.
Reports *CurrentReports;

std::string Lines(std::initializer_list<const char *> lines)
{
    std::string text;
    for (const char *line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

static int TESSEL_API RecordBox(const char *text, const char *, UINT)
{
    CurrentReports->boxes.push_back(text);
    // The test chooses which button is reported as pressed by setting answer.
    return CurrentReports->answer;
}

static int TESSEL_API RecordMessage(const char *text, int)
{
    CurrentReports->framework.push_back(text);
    return IDIGNORE;
}

Reports::Reports()
{
    CurrentReports = this;
    previousBox = TesselSetBoxProc(RecordBox);
    previousMessage = SetMessageHandler(RecordMessage);
}

Reports::~Reports()
{
    TesselSetBoxProc(previousBox);
    SetMessageHandler(previousMessage);
    CurrentReports = nullptr;
}

static void RegisterWindowClass()
{
    // The class name can be registered once in a process, but Start runs for each test. After a
    // failure the flag stays false and the next Start tries again.
    static bool registered;
    if (registered) {
        return;
    }
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = TesselProc;
    windowClass.cbClsExtra = 8;
    windowClass.cbWndExtra = 8;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = "xTesselWindow";
    registered = RegisterClassA(&windowClass) != 0;
}

ScriptApp::ScriptApp(std::map<std::string, std::string> files)
{
    for (const char *fixed : {"PAR\\GLOBAL.PAR", "PAR\\MAIN.PAR", "DATA\\VAR.INF"}) {
        // emplace leaves an existing entry alone, so a file given by the test wins over the empty
        // one.
        files.emplace(fixed, "");
    }
    CreateDirectoryA(folder.File("PAR").c_str(), nullptr);
    CreateDirectoryA(folder.File("DATA").c_str(), nullptr);
    for (auto &file : files) {
        folder.Write(file.first, file.second);
    }
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    previousFolder = current;
    // The current folder belongs to the whole process, so the old one is kept for the destructor.
    SetCurrentDirectoryA(folder.Path().c_str());
}

ScriptApp::~ScriptApp()
{
    if (task) {
        // Deleted while its own folder is still current.
        TesselDeleteTaskEx(task, 0);
    }
    SetCurrentDirectoryA(previousFolder.c_str());
}

Task *ScriptApp::Start()
{
    RegisterWindowClass();
    TesselWindowEntry windows[10];
    for (TesselWindowEntry &entry : windows) {
        entry = {"xTesselWindow", WS_OVERLAPPEDWINDOW, 0, 1};
    }
    TesselInitTask(GetModuleHandleA(nullptr), windows, &task);
    return task;
}

std::string ScriptApp::Text(const char *name)
{
    // Room for the longest text the tests declare, 255 characters, and its NUL.
    char buffer[256];
    return TesselGetString(task, name, buffer);
}

ScriptRun::ScriptRun(const std::string &main, const std::string &declarations,
                     std::map<std::string, std::string> more)
    : app([&] {
          // Replaces entries of the same name in more, which is complete before app is constructed
          // from it.
          more["PAR\\MAIN.PAR"] = main;
          more["DATA\\VAR.INF"] = declarations;
          return more;
      }())
{
    if (app.Start()) {
        app.Event(EV_INIT);
    }
}

SnippetTask::SnippetTask(const std::string &declarations, std::map<std::string, std::string> files)
    : app([&] {
          files["DATA\\VAR.INF"] = declarations;
          return files;
      }())
{
    app.Start();
}

std::vector<std::string> SnippetTask::Run(const std::string &lines)
{
    std::string text;
    for (char c : lines) {
        // Scripts on disk have CR LF line ends; tests may write a plain \n.
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    text += "\r\n";
    const char *name = "SNIPPET.PAR";
    // The relative name lands in the scratch folder that ScriptApp made current; "wb" keeps the
    // line ends as built.
    FILE *file = fopen(name, "wb");
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
    // Drops the boxes of earlier runs, so the result belongs to this text alone.
    app.reports.boxes.clear();
    if (Par *par = TesselLoadPar(app.task, name, 0)) {
        TesselInterpreter(par, 1);
        TesselFreePar(par);
    }
    DeleteFileA(name);
    std::vector<std::string> reports;
    for (const std::string &box : app.reports.boxes) {
        // Cuts off the file and line; a text without them is kept whole, as find then returns
        // npos.
        reports.push_back(box.substr(0, box.find(" in file ")));
    }
    return reports;
}

std::string SnippetTask::Value(const std::string &name)
{
    switch (name.back()) {
    case '$': return app.Text(name.c_str());
    case '@': {
        char text[64];
        // %g drops trailing zeros: 3.75 reads "3.75", and 2.0 reads "2".
        snprintf(text, sizeof text, "%g", app.Float(name.c_str()));
        return text;
    }
    default: return std::to_string(app.Int(name.c_str()));
    }
}

// The rows share one task, so variables set in one row are still set in the next. A row without a
// name expects its first report, or none if the expected text is empty.
void RunStatementTable(SnippetTask &task, const std::vector<StatementCase> &cases)
{
    for (const StatementCase &c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<std::string> reports = task.Run(c.script);
        if (!c.name) {
            EXPECT_EQ(reports.empty() ? "" : reports[0], c.expected);
            continue;
        }
        // reports[0] is evaluated only if the check fails, when there is at least one report.
        EXPECT_TRUE(reports.empty()) << reports[0];
        EXPECT_EQ(task.Value(c.name), c.expected);
    }
}
