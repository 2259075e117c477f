// The auction's write-back: every changed character's save rewritten as a
// whole, or none of them.  Each file must still hold what was loaded (its
// tail copy as the record's tail); every new image is written beside its
// save before any save is replaced, and every save is first opened for
// writing, so that a refusal anywhere leaves all files as they were.
#include "screens/auction.h"
#include <stdio.h>
#include <string.h>
#include "base/event_log.h"
#include "base/objects.h"
#include "party/save_file.h"
#include "screens/item_menu.h"

static uint8_t Images[AUCTION_MEMBERS][SAVE_FILE_SIZE];

static bool FileHoldsLoadedRecord(const char *name, uint8_t *image, const CharacterRecord *record)
{
    SetCardFileName(name);
    int handle = CardFileOpen(CardPath, CARD_OPEN_READ);
    if (handle < 0) return false;
    bool read = CardFileRead(handle, image, 0, SAVE_FILE_SIZE) >= 0;
    CardFileClose(handle);
    return read && !memcmp(image + SAVE_TAIL_COPY, (const uint8_t *)record + SAVE_TAIL, SAVE_TAIL_SIZE);
}

static bool SaveWritable(const char *name)
{
    SetCardFileName(name);
    int handle = CardFileOpen(CardPath, CARD_OPEN_WRITE);  // opens an existing file: nothing is cut or written
    if (handle < 0) return false;
    CardFileClose(handle);
    return true;
}

static void SavePaths(int member, char save[64], char aside[64], char fresh[64])
{
    const char *name = MemberSaveName(member);
    SaveBesidePath(name, "old", aside);
    SaveBesidePath(name, "new", fresh);
    SetCardFileName(name);
    snprintf(save, 64, "%s", CardPath);
}

static bool Refuse(int written)
{
    for (int m = 0; m < written; m++) {
        if (ItemMenu.changedBits & 1 << m) DropSaveBeside(MemberSaveName(m));
    }
    LogGameEvent("auction write-back refused");
    ShowItemMenuText(-1);
    ShowItemMenuText(ITEM_TEXT_NOT_WRITTEN);
    return false;
}

bool WriteBackAuctionCharacters()
{
    int count = PartySize < AUCTION_MEMBERS ? PartySize : AUCTION_MEMBERS;
    for (int m = 0; m < count; m++) {
        if (!(ItemMenu.changedBits & 1 << m)) continue;
        CharacterRecord *record = MemberCharacterRecord(m);
        uint8_t *image = Images[m];
        const char *name = MemberSaveName(m);
        if (!FileHoldsLoadedRecord(name, image, record) || !SaveWritable(name)) return Refuse(0);
        CharacterRecord *written = (CharacterRecord *)(image + SAVE_RECORD);
        memcpy(written, record, sizeof *written);
        written->checksum = RecordChecksum((const uint8_t *)written);
        memcpy(image + SAVE_TAIL_COPY, image + SAVE_TAIL, SAVE_TAIL_SIZE);
        CollectItemNames((ItemNameList *)(image + SAVE_NAME_LIST), written);
    }
    for (int m = 0; m < count; m++) {
        if ((ItemMenu.changedBits & 1 << m) && WriteSaveBeside(MemberSaveName(m), Images[m]) != DEPOT_OK) {
            return Refuse(m);
        }
    }
    // Each save steps aside ("~....old") before its new image takes its
    // place, so that a failure at any rename can put every save back.
    int placed = 0;
    for (; placed < count; placed++) {
        if (!(ItemMenu.changedBits & 1 << placed)) continue;
        char save[64], aside[64], fresh[64];
        SavePaths(placed, save, aside, fresh);
        if (!PS_rename(save, aside)) break;
        if (!PS_rename(fresh, save)) {
            PS_rename(aside, save);
            break;
        }
    }
    if (placed < count) {
        LogGameEvent("auction write-back failed at %d", placed);
        for (int m = 0; m < placed; m++) {
            if (!(ItemMenu.changedBits & 1 << m)) continue;
            char save[64], aside[64], fresh[64];
            SavePaths(m, save, aside, fresh);
            PS_rename(save, fresh);
            PS_rename(aside, save);
        }
        return Refuse(count);
    }
    for (int m = 0; m < count; m++) {
        if (!(ItemMenu.changedBits & 1 << m)) continue;
        char save[64], aside[64], fresh[64];
        SavePaths(m, save, aside, fresh);
        erase(aside);
        memcpy(MemberCharacterRecord(m), Images[m], SAVE_RECORD_SIZE);
    }
    LogGameEvent("auction written back %x", ItemMenu.changedBits);
    ItemMenu.changedBits = 0;
    return true;
}
