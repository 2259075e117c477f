// The members' command menus at work (drawn by DrawMemberMenu in the
// field's menus): the commands of each class and the menu's update.
#ifndef GAME_PARTY_MEMBER_COMMANDS_H
#define GAME_PARTY_MEMBER_COMMANDS_H

#include <stdint.h>
#include "base/object_record.h"
#include "base/pads.h"
#include "base/party_records.h"

enum { CMD_USE = 5, CMD_SPELL = 6, CMD_HUNTER = 7, CMD_HAND_OVER = 9 };

// The commands of a class, ended by -1; their count.
const int8_t *ClassCommands(int classByte, int *count);
// The command under the menu's command cursor.
int MemberMenuCommand(PartyMemberBlock *block);
// One frame of the open menu with the member's pad.
void UpdateMemberMenu(ObjectRecord *member, MemberControlRecord *control, PartyMemberBlock *block,
                      PadEventRecord *pad);

#endif
