// Mutation loops for the parsers that cannot leave Windows: damaged copies
// of seed files, made by a seeded generator, handed to a parser one after
// another inside a Wine test, without sanitizers.  A loop first replays the
// inputs saved in tests/fuzz/regressions/NAME.
//
// How long: FUZZ_ROUNDS rounds (default: the loop's own count, chosen so
// that a test run takes seconds), or FUZZ_SECONDS seconds when that is set.  FUZZ_SEED picks another sequence of damages.  With
// FUZZ_CRASH_FOLDER set, every input is written there as NAME-current
// before the parser sees it, so that one that ends the process is kept.
#ifndef FUZZ_WINE_MUTATION_LOOP_H
#define FUZZ_WINE_MUTATION_LOOP_H

#include <stdint.h>
#include <functional>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// Files made on the host by `command` run in a scratch folder; each name
// given is read back (a missing one fails the test).
std::vector<Bytes> HostMadeSeeds(const std::string &command, const std::vector<std::string> &names);

// Runs the loop named `name` over damaged copies of the seeds; `parse`
// checks one input with EXPECT/ASSERT as a test does.  Answers the rounds run.
int RunMutationLoop(const char *name, const std::vector<Bytes> &seeds, const std::function<void(const Bytes &)> &parse,
                    int rounds = 300);

// A copy of the bytes whose last byte is flush against a page that cannot
// be read, released with the object.
class GuardedCopy {
public:
    explicit GuardedCopy(const Bytes &bytes);
    ~GuardedCopy();
    uint8_t *Data() const { return data_; }

private:
    uint8_t *base_;
    uint8_t *data_;
};

#endif
