// Stand-ins for the options screens and the hot keys.
#include "platform/hot_keys.h"

void CheckHotKeys(PadEventRecord *) {}
void RunOptionsMenu() {}
