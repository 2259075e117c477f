// The item offer: a found item is shown in a question ("take it?") while
// the world is frozen; on a yes it goes into one of the member's ten item
// slots.  ResumePartyAfterMenu gives the party back its animation after a
// message or menu that froze it.
#ifndef GAME_SCRIPTS_ITEM_OFFER_H
#define GAME_SCRIPTS_ITEM_OFFER_H

#include <stdint.h>
#include "drawing/message.h"
#include "base/object_record.h"

extern uint8_t OfferedItem, OfferedSlot;
enum {
    OFFER_TEXT_IDENTIFIED = 170,     // field text: the name follows
    OFFER_TEXT_QUESTION = 171,       // first 8 bytes: the question's end
    OFFER_TEXT_FULL = 173,           // first 8 bytes: the "no room" end
    OFFER_TEXT_UNIDENTIFIED = 155,   // + k: question for an unidentified item of kind k
    OFFER_TEXT_FULL_UNIDENTIFIED = 255,
    OFFER_SPRITE_SHEET = 3,          // field sprite sheet of the item icon the texts show
    OFFER_MARK_SHEET = 10,           // members who could use the item show this sprite
    OFFER_SOUND = 41,
    HUNTER_CLASS = 4,
    HUNTER_FIRST_CODE = 13001,       // 13001-13007 the hunter counts instead of carrying
    HUNTER_COUNTS = 0x178,           // member block byte of the first count
};

// 0 when the question was started, n + 1 when the item cannot be offered.
int OfferItem(ObjectRecord *member, int item, MessageEndCallback endCallback);
// The question's end callback: 0 when taken or counted, n + 1 otherwise.
int TakeOfferedItem(ObjectRecord *member);
void TakeOfferedItemCallback(ObjectRecord *member);
void ResumePartyAfterMenu();
void ResumePartyAfterMenuCallback(ObjectRecord *speaker);

#endif
