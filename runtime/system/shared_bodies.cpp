// The bodies shared by the console entries that have no PC meaning: each
// answers at once, chosen by argument count and answer.  Entries of one
// row of the export table share one body (one address); the numbered
// variants are separate bodies with the same behaviour.
#include "tessel_api.h"
#include <stdint.h>

typedef uint32_t A;  // every console argument is 32 bits wide

#define BODY(name, params, answer) \
    extern "C" int32_t TESSEL_API name params { return answer; }
#define EMPTY(name, params) \
    extern "C" void TESSEL_API name params {}

BODY(NoArgsAnswerZero, (void), 0)
BODY(NoArgsAnswerZero2, (void), 0)
EMPTY(NoArgsNoAnswer, (void))
BODY(OneArgAnswerZero, (A), 0)
BODY(OneArgAnswerZero2, (A), 0)
BODY(OneArgAnswerOne, (A), 1)
EMPTY(OneArgNoAnswer, (A))
BODY(TwoArgsAnswerZero, (A, A), 0)
BODY(TwoArgsAnswerZero2, (A, A), 0)
BODY(TwoArgsAnswerZero3, (A, A), 0)
EMPTY(TwoArgsNoAnswer, (A, A))
BODY(ThreeArgsAnswerZero, (A, A, A), 0)
BODY(ThreeArgsAnswerZero2, (A, A, A), 0)
EMPTY(ThreeArgsNoAnswer, (A, A, A))
BODY(FourArgsAnswerZero, (A, A, A, A), 0)
EMPTY(FourArgsNoAnswer, (A, A, A, A))
BODY(FiveArgsAnswerZero, (A, A, A, A, A), 0)
EMPTY(FiveArgsNoAnswer, (A, A, A, A, A))
BODY(SixArgsAnswerZero, (A, A, A, A, A, A), 0)
EMPTY(SixArgsNoAnswer, (A, A, A, A, A, A))
BODY(SevenArgsAnswerZero, (A, A, A, A, A, A, A), 0)
EMPTY(SevenArgsNoAnswer, (A, A, A, A, A, A, A))
BODY(EightArgsAnswerZero, (A, A, A, A, A, A, A, A), 0)
EMPTY(EightArgsNoAnswer, (A, A, A, A, A, A, A, A))
BODY(NineArgsAnswerZero, (A, A, A, A, A, A, A, A, A), 0)
EMPTY(NineArgsNoAnswer, (A, A, A, A, A, A, A, A, A))
BODY(TenArgsAnswerZero, (A, A, A, A, A, A, A, A, A, A), 0)
EMPTY(ElevenArgsNoAnswer, (A, A, A, A, A, A, A, A, A, A, A))
BODY(ThirteenArgsAnswerZero, (A, A, A, A, A, A, A, A, A, A, A, A, A), 0)
EMPTY(ThirteenArgsNoAnswer, (A, A, A, A, A, A, A, A, A, A, A, A, A))

// Variable arguments: the caller pops.
extern "C" int32_t TESSEL_VARAPI VarArgsAnswerZero(const char *, ...) { return 0; }
