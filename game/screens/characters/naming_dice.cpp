// The dice: three dice thrown one by one fill the pool of points the
// distribution hands out; three equal faces earn another throw.
#include "screens/characters/naming.h"
#include "console/geometry.h"
#include "base/event_log.h"
#include "drawing/message.h"
#include "base/random.h"
#include "platform/sound.h"

enum : uint16_t { PAD_CANCEL = 0x4000, PAD_CONFIRM = 0x8000 };
enum { DIE_EDGE_ON = 1024, DIE_DOWN = 2048, DIE_TURN_STEP = 256 };

static void ResetDie(NamingDie &die) { die = {0, 4096, 4096, 0x1000000, 0}; }

void ResetDice()
{
    TempBlock[VAR_POOL] = DICE_START_POOL;
    TempBlock[VAR_ANSWER] = 0;
    Naming.thrown = 0;
    for (NamingDie &die : Naming.dice) ResetDie(die);
    static const uint8_t noRow[8] = {};
    Naming.minimumRow = NamingBaseValues ? NamingBaseValues + 8 * (NamingClassByte() & 7) : noRow;
    for (int i = 0; i < VALUE_COUNT; i++) TempBlock[i] = Naming.minimumRow[i];
    Naming.extraWindows = 3;
}

// Each thrown die turns a quarter step a frame; its face is decided when
// it stands edge-on.  Answers true when all three lie flat.
static bool TurnDice()
{
    bool down = Naming.thrown == DICE;
    for (int i = 0; i < Naming.thrown; i++) {
        NamingDie &die = Naming.dice[i];
        die.width = (int16_t)rcos(die.turn);
        if (die.turn == DIE_EDGE_ON) {
            // The generator's state before the draw goes with the face, so
            // that the face can be worked out again from the log.
            uint32_t before = GameRandomState;
            die.face = (uint8_t)(GameRandom() % 6 + 1);
            LogGameEvent("naming die %d face %d state %u", i, die.face, (unsigned)before);
        }
        if (die.turn < DIE_DOWN) die.turn = (int16_t)(die.turn + DIE_TURN_STEP);
        down = down && die.turn == DIE_DOWN;
    }
    return down;
}

void DiceThrow(PadEventRecord *pad)
{
    if (Naming.entered) {
        ResetDice();
        Naming.entered = 0;
    }
    if (Naming.fresh) return;
    switch (Naming.step) {
    case STEP_DICE: {
        if ((pad->pressed & PAD_CANCEL) && Naming.thrown == 0) {
            PlayCancelSound();
            SetNamingStep(STEP_AFFINITY);
            ChangeNamingState(-1);
            return;
        }
        if ((pad->pressed & PAD_CONFIRM) && Naming.thrown < DICE) {
            PlayConfirmSound();
            Naming.dice[Naming.thrown].turn = 0;
            Naming.thrown++;
        }
        if (!TurnDice()) break;
        const NamingDie *d = Naming.dice;
        int pool = TempBlock[VAR_POOL] + d[0].face + d[1].face + d[2].face;
        if (d[0].face == d[1].face && d[1].face == d[2].face && pool < VALUE_MAX) {
            TempBlock[VAR_POOL] = (uint8_t)pool;
            SetNamingStep(STEP_DICE_AGAIN);
        } else {
            TempBlock[VAR_POOL] = (uint8_t)(pool < VALUE_MAX ? pool : VALUE_MAX);
            SetNamingStep(STEP_DICE_TEXT);
        }
        LogGameEvent("naming pool %d", TempBlock[VAR_POOL]);
        break;
    }
    case STEP_DICE_AGAIN:
        if (!MainWindowWaits()) {
            pad->pressed &= (uint16_t)~PAD_CONFIRM;
            SetNamingStep(STEP_DICE);
            Naming.thrown = 0;
            for (NamingDie &die : Naming.dice) ResetDie(die);
        }
        break;
    case STEP_DICE_TEXT:
    case STEP_DICE_QUESTION:
        if (ConfirmChoice(pad, STEP_DICE_QUESTION, STEP_DICE)) {
            SetNamingStep(STEP_VALUES);
            ChangeNamingState(1);
        } else if (Naming.step == STEP_DICE) {
            Naming.entered = 1;   // declined: the throws start over from the first pool
        }
        break;
    }
}
