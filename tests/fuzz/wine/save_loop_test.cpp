// Saves on the memory card: damaged copies of the generated CD's saves are
// listed (header and icon frames), shown as the roster's and the item
// menu's lines and loaded by the item viewer, or refused, without reading
// or writing outside the record, its lines or the staging store.
#include "mutation_loop.h"
#include "tessel_test.h"
#include "base/party_records.h"
#include "party/save_file.h"
#include "platform/card.h"
#include "screens/characters/new_game.h"
#include "screens/item_menu.h"
#include <stdio.h>
#include <string.h>

namespace {

// Every save the CD generator wrote, in the saves folder and its
// sub-folders of saves for the game runs.
std::vector<Bytes> GeneratedSaves()
{
    std::vector<Bytes> saves;
    std::string top = std::string("Z:") + FUZZ_GAME_CD + "/saves/";
    for (char &c : top) {
        c = c == '/' ? '\\' : c;
    }
    for (const char *folder : {"", "door\\", "items\\", "party\\", "spells\\"}) {
        WIN32_FIND_DATAA found;
        std::string pattern = top + folder + "Orvel-Saving*";
        HANDLE search = FindFirstFileA(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            ADD_FAILURE() << pattern;
            continue;
        }
        do {
            saves.push_back(ReadWholeFile(top + folder + found.cFileName));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return saves;
}

// Half the damaged copies get their checksum and its tail copy made right
// again, so that the damage reaches what the reader does after the check.
void MakeChecksumRight(Bytes &save)
{
    if (save.size() < SAVE_TAIL_COPY + SAVE_TAIL_SIZE) {
        return;
    }
    int32_t sum = RecordChecksum(save.data());
    memcpy(&save[SAVE_CHECKSUM_BYTES], &sum, sizeof sum);
    memcpy(&save[SAVE_TAIL_COPY + SAVE_CHECKSUM_BYTES - SAVE_TAIL], &sum, sizeof sum);
}

}  // namespace

TEST(SaveFileMutations, DamagedSavesListShowAndLoadOrAreRefused)
{
    std::vector<Bytes> seeds = GeneratedSaves();
    ASSERT_GE(seeds.size(), 10u);
    ScratchFolder folder;
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    SetCurrentDirectoryA(folder.Path().c_str());
    CreateDirectoryA("save", nullptr);
    int round = 0, listed = 0, loaded = 0;
    RunMutationLoop("wine_save", seeds, [&](const Bytes &damaged) {
        Bytes save = damaged;
        if (round++ % 2) {
            MakeChecksumRight(save);
        }
        folder.Write("save\\Orvel-Saving@TCKHV^", save.data(), save.size());
        ReadCardDirectory();
        ASSERT_LE(CardDir.fileCount, 1);
        listed += CardDir.fileCount;
        for (int file = 0; file < CardDir.fileCount; file++) {
            // The roster's row and the item menu's line, from the record as
            // it was read (a short file leaves the rest as it was).
            memset(MemberBlock(0), 0, MEMBER_BLOCK_SIZE);
            memcpy(MemberBlock(0), save.data(), save.size() < MEMBER_BLOCK_SIZE ? save.size() : MEMBER_BLOCK_SIZE);
            BuildRosterRow(RosterRows[file], MemberBlock(0) + MEMBER_COMBAT, true, MemberBlockRecord(0));
            EXPECT_LE(strlen(RosterRows[file]), (size_t)ROSTER_ROW);
            ItemFileLine(MemberCharacterRecord(0), ItemFileLines[file]);
            EXPECT_LE(strlen(ItemFileLines[file]), (size_t)ITEM_LINE_SIZE);
            bool whole = save.size() >= SAVE_FILE_SIZE && save.size() < SAVE_FILE_SIZE + CARD_BLOCK_SIZE;
            bool read = LoadSavedCharacter(file, 0);
            EXPECT_TRUE(!read || whole);
            if (read) {
                EXPECT_TRUE(RecordChecksumMatches(MemberCharacterRecord(0)));
                loaded++;
            }
        }
    });
    SetCurrentDirectoryA(previous);
    // The damage reached both the listing and the loading.
    EXPECT_GT(listed, 0);
    EXPECT_GT(loaded, 0);
    printf("%d listed, %d loaded\n", listed, loaded);
}
