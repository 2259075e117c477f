// The in-field menus the field loop draws: the system menu and a member's
// command menu (its update is the party's, party/member_commands.h).
#ifndef GAME_SCREENS_MENUS_FIELD_MENUS_H
#define GAME_SCREENS_MENUS_FIELD_MENUS_H

#include <stdint.h>
#include "base/object_record.h"
#include "base/pads.h"
#include "base/party_records.h"

// Front entry, packet, back entry, the menu member and its pad record.
uint8_t *RunSystemMenu(uint32_t *front, uint8_t *packet, uint32_t *back, ObjectRecord *owner, PadEventRecord *pad);
uint8_t *DrawMemberMenu(uint32_t *entry, uint8_t *packet, ObjectRecord *member, PartyMemberBlock *block);

#endif
