// The in-field menus: the system menu, a member's ring menu and the debug
// menu, and the sound-cue ring of the field.
#ifndef GAME_CORE_FIELD_MENUS_H
#define GAME_CORE_FIELD_MENUS_H

#include <stdint.h>
#include "core/object_record.h"
#include "core/pads.h"
#include "core/party_records.h"

// Front entry, packet, back entry, the menu member and its pad record.
uint8_t *RunSystemMenu(uint32_t *front, uint8_t *packet, uint32_t *back, ObjectRecord *owner, PadEventRecord *pad);
uint8_t *DrawMemberMenu(uint32_t *entry, uint8_t *packet, ObjectRecord *member, PartyMemberBlock *block);
void UpdateMemberMenu(ObjectRecord *member, MemberControlRecord *control, PartyMemberBlock *block,
                      PadEventRecord *pad);

#endif
