// The item menu's auction: up to four saved characters, one offering an
// identified piece of equipment, the others bidding with their money, the
// one pad handed from bidder to bidder; the changed characters are written
// back to their saves when the player leaves.
#ifndef GAME_SCREENS_AUCTION_H
#define GAME_SCREENS_AUCTION_H

#include <stdint.h>
#include "base/party_records.h"
#include "base/pads.h"

enum AuctionStep { AUCTION_SELLER, AUCTION_ITEM, AUCTION_BIDDING, AUCTION_TRANSFER };
enum { AUCTION_MEMBERS = 4, AUCTION_MONEY_CAP = 99999, AUCTION_BID_STEP = 100, AUCTION_SOUND = 41,
       AUCTION_SOUND_LEVEL = 0x1300, AUCTION_SOUND_PITCH = 1024 };

struct AuctionState {
    int32_t step;           // AuctionStep
    int32_t seller, itemCursor;
    int32_t bids[AUCTION_MEMBERS];
    int32_t best, winner;
    int32_t minimumBid;
    int32_t gavelX;
};
extern AuctionState Auction;

// The item's worth: its base price, twice the magnitudes of its sixteen
// modifiers and twice the sum of its signed element bonuses.
int32_t ItemPrice(const ItemRecord *item);
// Up: to the minimum when below it, else up by 100; never past the money
// or 99999; nothing while the minimum is beyond the money or the bid has
// reached it.
int32_t RaiseBid(int32_t bid, int32_t minimum, uint32_t money);
// Down: to the next lower multiple of 100; below the minimum it becomes 0.
int32_t LowerBid(int32_t bid, int32_t minimum);
// The single highest non-zero bidder; the seller on a shared highest bid or
// no bid at all.  `best` receives the highest bid.
int AuctionWinner(const int32_t *bids, int count, int seller, int32_t *best);
// Marks or unmarks listed file `file`: 1 marked, 0 unmarked (the later
// marks move down), -1 refused (four are marked).
int ToggleFileMark(int file);
// Whether the winner can take the offered item: an empty slot.
bool CarriesFewerThanTen(const PartyMemberBlock *block);
// Step 3: the offered item into the winner's last empty slot (identified
// when the winner carries an identified item of its name), the seller's
// slot emptied, both marked changed.
void TransferAuctionItem(int seller, int item, int winner);

// The seller's carried item under the item cursor (a slot), -1 none.
int OfferedSlot();
// A bidder holding a pad that has not confirmed its bid.
bool AuctionBidderActive(int m);
// The most valuable carried item (the first of equal prices), -1 none.
int MostValuableItem(PartyMemberBlock *block);

// The participants' portraits (the seller cursor's pulsing), money and most
// valuable items; the seller's inventory; the values of its item `slot`;
// the bidding row with the offered item over the winner.
uint8_t *DrawAuctionParty(uint32_t *entry, uint8_t *packet);
uint8_t *DrawAuctionInventory(uint32_t *entry, uint8_t *packet, int member);
uint8_t *DrawAuctionItemDetails(uint32_t *entry, uint8_t *packet, int member, int slot);
uint8_t *DrawAuctionBids(uint32_t *entry, uint8_t *packet, int slot);

// Sub-screen 1 of the item menu, started by the main menu.
void StartParticipantChoice();
uint8_t *ChooseAuctionParticipants(uint32_t *entry, uint8_t *packet, PadEventRecord *pad);
// Sub-screen 3.
uint8_t *RunAuction(uint32_t *entry, uint8_t *packet, PadEventRecord *pad);
// Sub-screen 4: every changed character's file rewritten, or none.  True
// when written; on a refusal no file changes, a text says so and the
// changed bits stay for another try.
bool WriteBackAuctionCharacters();

#endif
