// The auction's rules, its participant choice and its frames.
#include "screens/auction.h"
#include <initializer_list>
#include <stdlib.h>
#include <string.h>
#include "base/globals.h"
#include "base/event_log.h"
#include "screens/menus/member_pages.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "drawing/textures.h"
#include "platform/sound.h"
#include "screens/item_menu.h"

// Runs an item auction between characters loaded from saved files. ChooseAuctionParticipants lets
// the player mark files, loads them into the party in mark order and hands over to RunAuction,
// which goes frame by frame from seller to item to bidding to transfer and back to the seller.
// What lasts between frames sits in Auction, MemberControls and ItemMenu. Money moves when the
// bids settle, the item one call later. StartParticipantChoice has to come first, because it makes
// the next choice list the files afresh.
AuctionState Auction;

// DONE_UNSET is a value of cameraPriority, which serves throughout the auction as the bidder's
// done mark: DONE_UNSET while bidding, 1 once confirmed.
enum { DONE_UNSET = 0, BIDS_VARIABLE = 32, POINTER_SPRITE = 24, GRID_COLUMNS = 5, GRID_ROWS = 2 };
// An item needs at least one of these flag bits to be put up for sale.
enum : uint16_t { EQUIPMENT_KINDS = 0x0F00 };

// --- The rules -----------------------------------------------------------------------------------

int32_t ItemPrice(const ItemRecord *item)
{
    // The stored price is read as unsigned, so large values do not turn negative. Modifiers count
    // by size, so a penalty raises the price as much as a bonus: price 500, modifiers +3 and -2
    // and one element bonus of 5 give 500 + 6 + 4 + 10 = 520.
    int32_t price = (uint16_t)item->price;
    for (int i = 0; i < 16; i++) price += 2 * abs(item->modifiers[i]);
    for (int i = 0; i < 8; i++) price += 2 * item->elementBonus[i];
    return price;
}

// A first raise jumps straight to the minimum, later ones add one step, and the result is cut to
// the bidder's money and then to the cap. A bidder who cannot afford the minimum, or has already
// bid everything, keeps the old bid. The sums use 64 bits because money is unsigned and the bid
// signed.
int32_t RaiseBid(int32_t bid, int32_t minimum, uint32_t money)
{
    if (minimum > (int64_t)money || bid >= (int64_t)money) return bid;
    int64_t raised = bid < minimum ? minimum : (int64_t)bid + AUCTION_BID_STEP;
    if (raised > (int64_t)money) raised = money;
    if (raised > AUCTION_MONEY_CAP) raised = AUCTION_MONEY_CAP;
    return (int32_t)raised;
}

// An uneven bid first drops to the multiple of the step below it, an even one by a whole step.
// Anything under the minimum becomes 0, meaning no bid. If the step were 100 and the minimum 130,
// 250 would go to 200 and then, as 100 is too low, to 0.
int32_t LowerBid(int32_t bid, int32_t minimum)
{
    if (bid == 0) return 0;
    int32_t lowered = bid % AUCTION_BID_STEP ? bid - bid % AUCTION_BID_STEP : bid - AUCTION_BID_STEP;
    return lowered < minimum ? 0 : lowered;
}

// The seller stands for no winner, and *best tells the two cases apart: 0 when nobody bid, the
// tied amount when the highest bid is shared. With seller 0 and bids 0, 300, 300, 500, the second
// 300 sets the winner back to the seller, then 500 makes it participant 3.
int AuctionWinner(const int32_t *bids, int count, int seller, int32_t *best)
{
    int winner = seller;
    *best = 0;
    for (int m = 0; m < count; m++) {
        if (m == seller || bids[m] == 0) continue;
        if (bids[m] > *best) {
            *best = bids[m];
            winner = m;
        } else if (bids[m] == *best) {
            winner = seller;
        }
    }
    return winner;
}

// Marks are the numbers 1 to ItemFileMarkCount in the order of marking. Taking one away closes the
// gap, so removing 2 from 1, 2, 3 turns the 3 into 2; LoadParticipants needs the unbroken run.
// Returns 1 for marked, 0 for unmarked and -1 when the party is already full.
int ToggleFileMark(int file)
{
    uint8_t mark = ItemFileMarks[file];
    if (mark) {
        for (int i = 0; i < CARD_FILES; i++) {
            if (ItemFileMarks[i] > mark) ItemFileMarks[i]--;
        }
        ItemFileMarks[file] = 0;
        ItemFileMarkCount--;
        return 0;
    }
    if (ItemFileMarkCount >= AUCTION_MEMBERS) return -1;
    ItemFileMarks[file] = (uint8_t)++ItemFileMarkCount;
    return 1;
}

bool CarriesFewerThanTen(const PartyMemberBlock *block)
{
    for (int i = 0; i < MEMBER_ITEM_COUNT; i++) {
        if (!block->items[i].present) return true;
    }
    return false;
}

void TransferAuctionItem(int seller, int item, int winner)
{
    PartyMemberBlock *from = MemberBlockRecord(seller), *to = MemberBlockRecord(winner);
    // The item goes into the highest free slot of the winner. A full winner or an item of -1, as
    // OfferedSlot gives for an empty place, leaves both members unchanged.
    int slot = MEMBER_ITEM_COUNT - 1;
    while (slot >= 0 && to->items[slot].present) slot--;
    if (slot < 0 || item < 0 || item >= MEMBER_ITEM_COUNT) return;
    ItemRecord &bought = to->items[slot];
    memcpy(&bought, &from->items[item], sizeof bought);
    for (int i = 0; i < MEMBER_ITEM_COUNT; i++) {
        const ItemRecord &own = to->items[i];
        // If the winner already owns an identified item with the same leading ITEM_NAME_SIZE
        // bytes, the bought one counts as identified too. The new slot is left out, since it would
        // match itself.
        if (i != slot && own.present && (own.itemFlags & ITEM_IDENTIFIED) && !memcmp(&own, &bought, ITEM_NAME_SIZE)) {
            bought.itemFlags |= ITEM_IDENTIFIED;
        }
    }
    memset(&from->items[item], 0, sizeof from->items[item]);
    UploadPartyItemIcons();
    PlaySoundEffect(AUCTION_SOUND, AUCTION_SOUND_PITCH, AUCTION_SOUND_LEVEL, AUCTION_SOUND_LEVEL);
    // Both members now differ from their saved files. A nonzero value here sends the seller step
    // to the write-back screen when the player leaves.
    ItemMenu.changedBits |= 1 << seller | 1 << winner;
    LogGameEvent("auction sold item %d of %d to %d", item, seller, winner);
}

// --- The participant choice ---------------------------------------------------------------------

static int32_t ChoiceStarted;  // 0 not yet listed, 1 listed, 2 choosing

void StartParticipantChoice()
{
    PartySize = 0;
    ItemMenu.changedBits = 0;
    ChoiceStarted = 0;
    ShowItemMenuText(-1);
}

static void BackToMainMenu()
{
    ItemMenu.subScreen = ITEM_MAIN;
    ItemMenu.busy = -1;
}

// Takes the pad from every participant and clears the done marks. Until pads are assigned again,
// SellerPad falls back to the menu's pad.
static void ResetAuctionControls()
{
    for (int m = 0; m < AUCTION_MEMBERS; m++) {
        MemberControls[m].padNumber = PAD_NONE;
        MemberControls[m].memberNumber = (uint8_t)m;
        MemberControls[m].cameraPriority = DONE_UNSET;
        PartyRecords[m].flags = 0;
        *(uint16_t *)((uint8_t *)&PartyRecords[m] + 18) = 0;
    }
    for (int pad = 0; pad < PAD_NONE; pad++) PadEvents[pad].flags = 0;
}

// Loads the marked files in mark order; false (party empty again) when one
// fails its checks.
static bool LoadParticipants()
{
    PartySize = 0;
    // Mark j fills party place j - 1, so the file marked first becomes participant 0 wherever it
    // stands in the list. A mark that no file carries is refused like a damaged file.
    for (int j = 1; j <= ItemFileMarkCount; j++) {
        int file = 0;
        while (file < CARD_FILES && ItemFileMarks[file] != j) file++;
        if (file == CARD_FILES || !LoadSavedCharacter(file, j - 1)) {
            LogGameEvent("auction file %d refused", file);
            PartySize = 0;
            return false;
        }
        PartySize++;
    }
    return true;
}

uint8_t *ChooseAuctionParticipants(uint32_t *entry, uint8_t *packet, PadEventRecord *pad)
{
    // The first call just builds the list and draws nothing. Without any files the player goes
    // back to the main menu.
    if (!ChoiceStarted) {
        ChoiceStarted = 1;
        ResetPads(0);
        ItemMenu.busy = 0;
        memset(ItemFileMarks, 0, sizeof ItemFileMarks);
        ItemFileMarkCount = 0;
        ItemMenu.listCursor = ItemMenu.listScroll = 0;
        if (BuildItemFileList() == 0) {
            BackToMainMenu();
            return packet;
        }
        ShowItemMenuText(-1);
        return packet;
    }
    // The last argument is true on the first call after listing and false from then on.
    MoveItemListCursor(pad, CardDir.fileCount, ChoiceStarted == 1);
    ChoiceStarted = 2;
    bool load = false;
    if ((pad->pressed & MENU_START) && ItemFileMarkCount > 0) {
        PlayConfirmSound();
        load = true;
    } else if (pad->pressed & MENU_CONFIRM) {
        int marked = ToggleFileMark(ItemMenu.listCursor);
        LogGameEvent("item file %d mark %d", ItemMenu.listCursor, ItemFileMarks[ItemMenu.listCursor]);
        if (marked < 0) {
            PlayErrorSound();
        } else {
            PlayConfirmSound();
            // The last free place starts the auction by itself; with fewer participants the player
            // has to press start.
            load = ItemFileMarkCount == AUCTION_MEMBERS;
        }
    } else if (pad->pressed & MENU_CANCEL) {
        PlayCancelSound();
        BackToMainMenu();
    }
    // The presses handled here are removed from the shared pad record, so code that reads it later
    // does not act on them again.
    pad->pressed &= (uint16_t)~(MENU_START | MENU_CONFIRM | MENU_CANCEL);
    if (load) {
        // After a failed load the list stays up with its marks, and the player can change them and
        // try again.
        if (!LoadParticipants()) {
            ShowItemMenuText(ITEM_TEXT_DAMAGED);
        } else {
            Auction = {};
            Auction.step = AUCTION_SELLER;
            UploadPartyItemIcons();
            ResetAuctionControls();
            ItemMenu.subScreen = ITEM_AUCTION;
            LogGameEvent("auction with %d", (int)PartySize);
            return packet;
        }
    }
    return DrawItemFileList(entry, packet);
}

// --- The auction ---------------------------------------------------------------------------------

static bool HoldsPad(int m) { return MemberControls[m].padNumber != PAD_NONE; }
// Needs a participant who holds a pad; both callers make sure of that with HoldsPad.
static PadEventRecord *MemberPad(int m) { return &PadEvents[MemberControls[m].padNumber]; }

// Exchanges pad and member number but not the done mark or the bid, which stay with their
// participants. One pad can thus be passed along to bid for several of them.
static void SwapPads(int a, int b)
{
    MemberControlRecord &x = MemberControls[a], &y = MemberControls[b];
    uint8_t pad = x.padNumber, number = x.memberNumber;
    x.padNumber = y.padNumber, x.memberNumber = y.memberNumber;
    y.padNumber = pad, y.memberNumber = number;
    PlayCursorSound();
    LogGameEvent("auction pad from %d to %d", a, b);
}

// The next participant from m in direction d without a pad, never the seller; -1 none.
static int PadlessParticipant(int m, int d)
{
    for (int i = 1; i < PartySize; i++) {
        // Adding a multiple of PartySize keeps the left side from going negative without changing
        // the result: from 0 in direction -1 with three participants it gives 2. Since i stops
        // before PartySize, m itself is not tried.
        int n = (m + d * i + PartySize * AUCTION_MEMBERS) % PartySize;
        if (n != Auction.seller && !HoldsPad(n)) return n;
    }
    return -1;
}

bool AuctionBidderActive(int m)
{
    return m != Auction.seller && m < PartySize && HoldsPad(m) && MemberControls[m].cameraPriority == DONE_UNSET;
}

// Turns the grid cursor into an item slot through the seller's carried list, or -1 when the cursor
// is past its end. The list must be current, which RunAuction ensures by rebuilding it on every
// call.
int OfferedSlot()
{
    PartyMemberBlock *seller = MemberBlockRecord(Auction.seller);
    int c = Auction.itemCursor;
    return c < BlockByte(seller, BLOCK_CARRIED_COUNT) ? BlockByte(seller, BLOCK_CARRIED + c) % MEMBER_ITEM_COUNT : -1;
}

static void BidsSettled()
{
    // The marks are cleared before the outcome is known, because after a tie or with a full winner
    // the step stays at bidding. The bids are kept then, and everyone with a pad has to confirm
    // again.
    for (int m = 0; m < AUCTION_MEMBERS; m++) MemberControls[m].cameraPriority = DONE_UNSET;
    if (Auction.best == 0) {
        Auction.step = AUCTION_ITEM;
        PlayCancelSound();
        ResetAuctionControls();
    } else if (Auction.winner == Auction.seller) {
        ShowItemMenuText(-1);
        ShowItemMenuText(ITEM_TEXT_TIE);
        PlayErrorSound();
    } else if (CarriesFewerThanTen(MemberBlockRecord(Auction.winner))) {
        Auction.step = AUCTION_TRANSFER;
        PlayConfirmSound();
        uint32_t &winnerMoney = MemberBlockRecord(Auction.winner)->money;
        uint32_t &sellerMoney = MemberBlockRecord(Auction.seller)->money;
        // RaiseBid keeps a bid within the bidder's money, so this does not wrap below zero. The
        // seller's total is cut at the cap and any excess is lost.
        winnerMoney -= (uint32_t)Auction.bids[Auction.winner];
        sellerMoney = sellerMoney + (uint32_t)Auction.bids[Auction.winner] > AUCTION_MONEY_CAP
                          ? AUCTION_MONEY_CAP : sellerMoney + (uint32_t)Auction.bids[Auction.winner];
        // The item itself moves on the next call, in the transfer step, which still needs the
        // winner, the seller and the cursor as they are now.
        Auction.bids[Auction.winner] = 0;
        ResetAuctionControls();
    } else {
        ShowItemMenuText(-1);
        ShowItemMenuText(ITEM_TEXT_FULL);
        PlayErrorSound();
    }
}

static void RunBidder(int m)
{
    PadEventRecord *pad = MemberPad(m);
    MemberControlRecord &control = MemberControls[m];
    PartyMemberBlock *block = MemberBlockRecord(m);
    // A confirmed bidder can do nothing but take the confirmation back; the bid and the pad are
    // frozen until then.
    if (control.cameraPriority != DONE_UNSET) {
        if (pad->pressed & MENU_CANCEL) {
            control.cameraPriority = DONE_UNSET;
            PlayCancelSound();
        }
        return;
    }
    int32_t bid = Auction.bids[m];
    if (pad->repeat & MENU_UP) bid = RaiseBid(bid, Auction.minimumBid, block->money);
    if (pad->repeat & MENU_DOWN) bid = LowerBid(bid, Auction.minimumBid);
    if (pad->repeat & (MENU_UP | MENU_DOWN)) ShowItemMenuText(-1), ShowItemMenuText(ITEM_TEXT_BIDS);
    if (bid != Auction.bids[m]) {
        Auction.bids[m] = bid;
        PlayCursorSound();
        LogGameEvent("auction bid %d by %d", bid, m);
    }
    for (int d : {-1, 1}) {
        uint16_t bit = d < 0 ? MENU_LEFT : MENU_RIGHT;
        if (!(pad->repeat & bit)) continue;
        // The direction must be used up before the swap. The caller's loop may reach the new
        // holder in the same frame with this same pad record: after a move right from 1 to 2,
        // participant 2 would otherwise pass the pad straight on to 3.
        pad->repeat &= (uint16_t)~bit;
        int n = PadlessParticipant(m, d);
        if (n >= 0) {
            SwapPads(m, n);
            // After the swap, pad belongs to the other participant, so its confirm button must not
            // be applied to m.
            return;
        }
    }
    if (pad->pressed & MENU_CONFIRM) {
        control.cameraPriority = 1;
        PlayConfirmSound();
    }
}

static PadEventRecord *SellerPad(PadEventRecord *menuPad)
{
    return HoldsPad(Auction.seller) ? MemberPad(Auction.seller) : menuPad;
}

uint8_t *RunAuction(uint32_t *entry, uint8_t *packet, PadEventRecord *pad)
{
    // OfferedSlot and the carried counts used below read these lists, so they are rebuilt before
    // any step runs.
    for (int m = 0; m < AUCTION_MEMBERS; m++) RebuildCarriedItems(MemberBlockRecord(m));
    switch (Auction.step) {
    case AUCTION_SELLER:
        ShowItemMenuText(ITEM_TEXT_SELLER);
        if (pad->pressed & (MENU_LEFT | MENU_RIGHT)) {
            // Left adds PartySize - 1 instead of subtracting 1, which keeps the remainder
            // positive: with four participants, left from 0 gives 3.
            int step = pad->pressed & MENU_LEFT ? PartySize - 1 : 1;
            Auction.seller = (Auction.seller + step) % PartySize;
            PlayCursorSound();
        }
        if (pad->pressed & MENU_CANCEL) {
            PlayCancelSound();
            if (ItemMenu.changedBits) {
                ItemMenu.subScreen = ITEM_WRITE_BACK;
            } else {
                BackToMainMenu();
            }
        } else if (pad->pressed & MENU_CONFIRM) {
            if (BlockByte(MemberBlockRecord(Auction.seller), BLOCK_CARRIED_COUNT)) {
                Auction.step = AUCTION_ITEM;
                Auction.itemCursor = 0;
                for (int m = 0; m < AUCTION_MEMBERS; m++) MemberControls[m].cameraPriority = DONE_UNSET;
                PlayConfirmSound();
            } else {
                PlayErrorSound();
            }
        }
        pad->pressed &= (uint16_t)~(MENU_LEFT | MENU_RIGHT | MENU_CANCEL | MENU_CONFIRM);
        return DrawAuctionParty(entry, packet);
    case AUCTION_ITEM: {
        ShowItemMenuText(ITEM_TEXT_ITEM);
        PadEventRecord *choice = SellerPad(pad);
        int c = Auction.itemCursor;
        // Both directions wrap inside the row or column: right from place 9 goes to 5. With two
        // rows, up and down are the same move. The cursor may rest on an empty place, where slot
        // becomes -1 and the minimum bid 0.
        int row = c / GRID_COLUMNS, column = c % GRID_COLUMNS;
        if (choice->repeat & MENU_LEFT) column = (column + GRID_COLUMNS - 1) % GRID_COLUMNS;
        if (choice->repeat & MENU_RIGHT) column = (column + 1) % GRID_COLUMNS;
        if (choice->repeat & (MENU_UP | MENU_DOWN)) row = (row + 1) % GRID_ROWS;
        if (row * GRID_COLUMNS + column != c) {
            Auction.itemCursor = row * GRID_COLUMNS + column;
            PlayCursorSound();
        }
        PartyMemberBlock *seller = MemberBlockRecord(Auction.seller);
        int slot = OfferedSlot();
        const ItemRecord *item = slot >= 0 ? &seller->items[slot] : nullptr;
        Auction.minimumBid = item ? ItemPrice(item) : 0;
        memcpy(&TempBlock[BIDS_VARIABLE], &Auction.minimumBid, sizeof Auction.minimumBid);
        if (choice->pressed & MENU_CANCEL) {
            Auction.step = AUCTION_SELLER;
        } else if (choice->pressed & MENU_CONFIRM) {
            // Only an identified item of the permitted kinds that the seller is not wearing can be
            // offered.
            if (item && EquippedSlot(seller, slot) < 0 && (item->itemFlags & ITEM_IDENTIFIED) &&
                (item->itemFlags & EQUIPMENT_KINDS)) {
                Auction.step = AUCTION_BIDDING;
                memset(Auction.bids, 0, sizeof Auction.bids);
                // The gavel starts at the seller's place, for example x = 142 for seller 2, since
                // that is where it belongs while nobody leads.
                Auction.gavelX = 53 * Auction.seller + 36;
                ShowItemMenuText(ITEM_TEXT_BIDS);
                PlayConfirmSound();
            } else {
                PlayErrorSound();
            }
        }
        choice->pressed &= (uint16_t)~(MENU_CANCEL | MENU_CONFIRM);
        packet = MenuSprite(entry, packet, SystemSprites(), POINTER_SPRITE, 88 + 28 * (Auction.itemCursor % 5),
                            48 + 28 * (Auction.itemCursor / 5));
        packet = DrawItemMenuDecorations(entry, packet);
        packet = DrawAuctionInventory(entry, packet, Auction.seller);
        packet = DrawAuctionItemDetails(entry, packet, Auction.seller, slot);
        return DrawItemMenuCharacter(entry, packet, Auction.seller);
    }
    case AUCTION_BIDDING: {
        Auction.winner = AuctionWinner(Auction.bids, PartySize, Auction.seller, &Auction.best);
        // Each frame covers a quarter of the remaining distance, which slows the gavel as it
        // arrives: from 36 towards 142 it goes to 62, then to 82. Coming from the left it can stop
        // up to 3 short, because the shift rounds those differences to 0.
        Auction.gavelX += (53 * Auction.winner + 36 - Auction.gavelX) >> 2;
        for (int m = 0; m < PartySize; m++) {
            if (m == Auction.seller) {
                // The seller does not bid, so a pad held there goes to the next participant
                // without one. If all of them have pads, it stays unused.
                int n = HoldsPad(m) ? PadlessParticipant(m, 1) : -1;
                if (n >= 0) SwapPads(m, n);
            } else if (HoldsPad(m)) {
                RunBidder(m);
            }
        }
        // Counted once the pads have moved: a bidder handed a pad in this
        // frame has not confirmed yet.
        bool anyPad = false, allDone = true;
        for (int m = 0; m < PartySize; m++) {
            if (m == Auction.seller || !HoldsPad(m)) continue;
            anyPad = true;
            // Participants without a pad are not waited for, though bids made for them earlier
            // still count. anyPad keeps bidding open when no bidder holds a pad, as allDone would
            // then be true by default.
            allDone = allDone && MemberControls[m].cameraPriority != DONE_UNSET;
        }
        if (allDone && anyPad) BidsSettled();
        return DrawAuctionBids(entry, packet, OfferedSlot());
    }
    case AUCTION_TRANSFER:
        // Cursor and seller are unchanged since bidding, so OfferedSlot gives the item that was
        // offered. The seller may be reset only after this call. This frame draws nothing.
        TransferAuctionItem(Auction.seller, OfferedSlot(), Auction.winner);
        Auction.seller = 0;
        Auction.step = AUCTION_SELLER;
        break;
    }
    return packet;
}
