// Script files: damaged copies of the project's own script applications
// load into a line table whose block structure the pre-scan reads.
#include "mutation_loop.h"
#include "script.h"
#include "script_fixture.h"

namespace {

std::vector<Bytes> ProjectScripts()
{
    std::vector<Bytes> scripts;
    for (const char *path : {"tools/parhost/demo/PAR/MAIN.PAR", "tools/parhost/demo/library.par",
                             "tools/parhost/tests/lexicon/app/PAR/MAIN.PAR", "tools/parhost/tests/events/app/PAR/MAIN.PAR",
                             "tools/parhost/tests/clickboard/app/PAR/MAIN.PAR",
                             "tools/parhost/tests/anisound/app/PAR/MAIN.PAR"}) {
        std::string file = std::string("Z:") + FUZZ_SOURCE_DIR + "/" + path;
        for (char &c : file) {
            c = c == '/' ? '\\' : c;
        }
        scripts.push_back(ReadWholeFile(file));
        EXPECT_FALSE(scripts.back().empty()) << path;
    }
    return scripts;
}

}  // namespace

TEST(ScriptFileMutations, DamagedScriptsLoadIntoLineTables)
{
    ScriptApp app({});
    Task *task = app.Start();
    ASSERT_NE(task, nullptr);
    RunMutationLoop("wine_par", ProjectScripts(), [&](const Bytes &text) {
        Par *par = NewPar();
        ASSERT_TRUE(ParLoadFromMemory(par, text.data(), (uint32_t)text.size(), "FUZZ.PAR", task, false));
        EXPECT_GE(par->lineCount, 1);
        EXPECT_EQ(par->lines[par->lineCount], nullptr);
        ParChainDestroy(par);   // the record too: an hour's loop must not run out of memory
    });
}
