// The debug mode's character editor: not built yet; its entry records the
// call in the stand-in log (stand_in_log.h) and goes back to the title.
#include "screens/new_game.h"
#include "core/console_main.h"
#include "core/stand_in_log.h"

void RunCharacterEditor()
{
    RecordStandInCall("RunCharacterEditor", nullptr, 0, 0);
    GameState = STATE_TITLE;
}
