// The auction's drawing: the participants' row with their money and best
// item, the seller's inventory and the offered item's values, and the
// bidding row with the gavel over the winner.
#include "screens/auction.h"
#include "base/frame.h"
#include "field/grid_queries.h"
#include "screens/menus/member_pages.h"
#include "base/objects.h"
#include "screens/item_menu.h"

// The draw functions append sprites, numbers and text to one ordering entry and return the packet
// pointer, which the caller must hand to the next draw. The party row and the bidding row share
// one column per member, so portraits, money, best items and bids line up. Seller, bids and gavel
// position come from the Auction state, which is only read here.
enum { PANEL_SPRITE = 48, INVENTORY_X = 96, INVENTORY_Y = 44 };

// The left edge of member m's column: 28, 81, 134 and 187 for members 0 to 3.
static int32_t Column(int m) { return 28 + 53 * m; }

static SpriteDescriptor *Icons() { return ItemMenuSheet(ITEM_SHEET_ICONS); }

int MostValuableItem(PartyMemberBlock *block)
{
    int best = -1;
    int32_t bestPrice = 0;
    for (int i = 0; i < MEMBER_ITEM_COUNT; i++) {
        if (!block->items[i].present) continue;
        int32_t price = ItemPrice(&block->items[i]);
        // With no best yet, the first present item wins even at a price of 0 or less; the strict
        // comparison keeps the earlier of two equal prices.
        if (best < 0 || price > bestPrice) best = i, bestPrice = price;
    }
    return best;
}

uint8_t *DrawAuctionParty(uint32_t *entry, uint8_t *packet)
{
    SpriteDescriptor *panels = ItemMenuSheet(ITEM_SHEET_PANELS);
    for (int m = 0; m < PartySize; m++) {
        int32_t x = Column(m);
        PartyMemberBlock *block = MemberBlockRecord(m);
        packet = DrawItemMenuPortrait(entry, packet, m, x, 48,
                                      m == Auction.seller ? PulseColour : (uint32_t)COLOUR_UNMODULATED);
        packet = MenuSprite(entry, packet, panels, PANEL_SPRITE, x - 4, 100);
        packet = MenuNumber(entry, packet, x + 4, 100, block->money, 5, true);
        int best = MostValuableItem(block);
        if (best >= 0) {
            packet = ItemIcon(entry, packet, best, m, x + 8, 116, COLOUR_UNMODULATED, Icons());
            packet = MenuNumber(entry, packet, x - 4, 144, (uint32_t)ItemPrice(&block->items[best]), 6, true);
        }
    }
    return packet;
}

uint8_t *DrawAuctionInventory(uint32_t *entry, uint8_t *packet, int member)
{
    return DrawItemCells(entry, packet, MemberBlockRecord(member), member, INVENTORY_X, INVENTORY_Y, -1, Icons(),
                         ItemMenuSheet(ITEM_SHEET_BACKDROP));
}

uint8_t *DrawAuctionItemDetails(uint32_t *entry, uint8_t *packet, int member, int slot)
{
    // A slot of -1 means nothing is offered, and must not index the items.
    if (slot < 0) return packet;
    const ItemRecord &item = MemberBlockRecord(member)->items[slot];
    packet = DrawItemValues(entry, packet, item, {126, 112, 148}, ItemMenuSheet(ITEM_SHEET_BACKDROP));
    if (item.itemFlags & ITEM_IDENTIFIED) return MenuText(entry, packet, 96, 84, GetItemName((const uint8_t *)&item));
    return MenuText(entry, packet, 96, 100, "????");
}

uint8_t *DrawAuctionBids(uint32_t *entry, uint8_t *packet, int slot)
{
    packet = ItemIcon(entry, packet, slot, Auction.seller, Auction.gavelX, 48, COLOUR_UNMODULATED, Icons());
    SpriteDescriptor *panels = ItemMenuSheet(ITEM_SHEET_PANELS);
    for (int m = 0; m < PartySize; m++) {
        int32_t x = Column(m);
        PartyMemberBlock *block = MemberBlockRecord(m);
        uint32_t colour = COLOUR_UNMODULATED;
        // The seller is dimmed before any bidder test; a bidder pulses only until its bid is
        // confirmed.
        if (m == Auction.seller) {
            colour = MENU_DIMMED;
        } else if (AuctionBidderActive(m)) {
            colour = PulseColour;
        }
        packet = MenuSprite(entry, packet, panels, PANEL_SPRITE, x - 4, 132);
        packet = MenuNumber(entry, packet, x + 4, 124, (uint32_t)Auction.bids[m], 5, true);
        // The money left after the bid. The subtraction is unsigned and relies on RaiseBid keeping
        // bids within the money: 50 less 100 would wrap to a huge number.
        packet = MenuNumber(entry, packet, x + 4, 132, block->money - (uint32_t)Auction.bids[m], 5, true);
        packet = DrawItemMenuPortrait(entry, packet, m, x, 72, colour);
    }
    return packet;
}
