// The frame-animation player.  A ".FRA" file holds frames of changed 40 x 40
// tiles, each a run-length sprite: full frames ("FRAM") are drawn over a
// background that stays as it is, so the next full frame first restores
// what the last one covered; delta frames ("DELT") are drawn into the
// background and stay.  The file is not trusted: every count, size and
// offset is checked against the file and the frame before use.
#include "frame_ani.h"
#include <string.h>

// Opens a frame file, caches its frames as the load mode asks, and shows or plays them on a page,
// with one player kept for each task. FrameAniOpen must have filled the directory and a background
// must be loaded before a numbered frame can be shown. FrameAniShow builds each changed square in
// a one-tile work picture from the background and the frame's sprite, then copies it to the page.
// The frame last shown stays in memory, because its tile list tells the next one what to restore.
// FrameAniPlay steps through frames by the clock and dispatches messages between them, while a
// swapped-in user procedure records the events that can stop it.
static const char TagFile[4] = {'A', 'N', 'I', 'F'}, TagDirectory[4] = {'D', 'I', 'R', ' '};
static const char TagFull[4] = {'F', 'R', 'A', 'M'}, TagDelta[4] = {'D', 'E', 'L', 'T'};
// End-of-sprite operations behind every frame read, so that a sprite whose
// stream runs past its frame stops there.
enum { FRAME_GUARD = 16, SPRITE_END = 0x08, TILE_HEADER = 8 };

// When set, called after each shown step of a play with its position in the frame range or
// sequence; marker steps do not reach it.
void (*FramePlayObserver)(Task *task, int32_t position);

// --- Pictures ------------------------------------------------------------------------------------

static int DibWidth(const PackedDib &picture) { return picture.info ? picture.info->biWidth : 0; }

// Row y (counted from the top) of an 8-bit picture.
static uint8_t *DibRow(const PackedDib &picture, int y)
{
    // Rows of a DIB are padded to four bytes: a width of 41 gives a stride of 44.
    uint32_t stride = ((uint32_t)DibWidth(picture) + 3) & ~3u;
    // A positive biHeight means the rows are stored bottom-up, so in a picture 10 high the top row
    // is stored row 9.
    int row = picture.info->biHeight < 0 ? y : picture.height - 1 - y;
    return (uint8_t *)picture.pixels + (size_t)row * stride;
}

// Copies width x height pixels; the caller keeps both areas inside.
static void DibCopyArea(PackedDib &target, int tx, int ty, const PackedDib &source, int sx, int sy, int width,
                        int height)
{
    for (int y = 0; y < height; y++) {
        // Copying by rows lets the two pictures differ in stride and in row direction.
        memcpy(DibRow(target, ty + y) + tx, DibRow(source, sy + y) + sx, width);
    }
}

static LOGPALETTE *DibColours(const PackedDib &picture)
{
    // LOGPALETTE already contains one entry, so 255 more make 256. The caller frees the block.
    LOGPALETTE *palette = (LOGPALETTE *)Malloc(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    palette->palVersion = 0x300;
    palette->palNumEntries = 256;
    const RGBQUAD *colours = (const RGBQUAD *)(picture.info + 1);
    for (int i = 0; i < 256; i++) {
        palette->palPalEntry[i] = PALETTEENTRY{colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, 0};
    }
    return palette;
}

// --- The player's life -----------------------------------------------------------------------------

void FrameAniInit(FrameAniPlayer *player, Task *task)
{
    // Zeroed pointers let FrameAniClose run on a player that has not opened a file. The file
    // handle needs its own value below, since its "none" is INVALID_HANDLE_VALUE and not zero.
    memset(player, 0, sizeof *player);
    player->task = task;
    player->file = INVALID_HANDLE_VALUE;
    player->currentFrame = -1;
    // A clip whose left or top is negative means no clipping; the drawing code tests for that.
    SetRect(&player->clip, -1, -1, -1, -1);
    PackedDibCreate(&player->tile, FRA_TILE, FRA_TILE, nullptr);
    // A background one row high is below the four rows FrameAniShow demands, so nothing is shown
    // until a real one is loaded.
    PackedDibCreate(&player->background, 1, 1, nullptr);
    PackedDibCreate(&player->buffer, 1, 1, nullptr);
}

FrameAniPlayer *FrameAni(Task *task)
{
    // The player is made on first use and kept on the task until FrameAniDestroy.
    if (!task->frameAni) {
        task->frameAni = (FrameAniPlayer *)Malloc(sizeof(FrameAniPlayer));
        FrameAniInit(task->frameAni, task);
    }
    return task->frameAni;
}

void FrameAniDropCurrent(FrameAniPlayer *player)
{
    // The current frame's bytes are either owned here or borrowed from the cache; borrowed ones
    // are left for the cache to free.
    if (player->ownsCurrent) {
        Free(player->current.data);
    }
    player->current = FraFrame{};
    player->ownsCurrent = 0;
    player->currentFrame = -1;
}

void FrameAniClose(FrameAniPlayer *player)
{
    // The current frame may borrow cache bytes, so it is cleared before the cache is freed.
    FrameAniDropCurrent(player);
    if (player->file != INVALID_HANDLE_VALUE) {
        CloseHandle(player->file);
        player->file = INVALID_HANDLE_VALUE;
    }
    // The cache can still be null when opening stopped early. The loop needs frameCount, which is
    // therefore zeroed at the end.
    for (int32_t i = 0; player->cache && i < player->frameCount; i++) {
        Free(player->cache[i].data);
    }
    Free(player->cache);
    Free(player->directory);
    Free(player->fileName);
    player->cache = nullptr;
    player->directory = nullptr;
    player->fileName = nullptr;
    player->frameCount = 0;
}

void FrameAniReset(FrameAniPlayer *player)
{
    // The pictures go back to their one-pixel start, while the open file, its directory and the
    // cache stay.
    PackedDibCreate(&player->background, 1, 1, nullptr);
    PackedDibCreate(&player->buffer, 1, 1, nullptr);
}

void FrameAniDestroy(Task *task)
{
    if (FrameAniPlayer *player = task->frameAni) {
        FrameAniClose(player);
        DibFree(&player->background);
        DibFree(&player->tile);
        DibFree(&player->buffer);
        Free(player);
        task->frameAni = nullptr;
    }
}

// --- Reading ------------------------------------------------------------------------------------

static bool ReadAt(HANDLE file, uint32_t offset, void *buffer, uint32_t size)
{
    // The seek is absolute, so calls do not depend on one another's file position. A short read
    // counts as failure.
    DWORD read = 0;
    return SetFilePointer(file, (LONG)offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           ReadFile(file, buffer, size, &read, nullptr) && read == size;
}

// A frame's bytes from the open file, or an empty frame when it cannot be
// read (the directory's bounds were checked against the file at opening).
static FraFrame ReadFrame(FrameAniPlayer *player, int32_t frame)
{
    // The caller must pass a frame within the directory. The bytes returned belong to the caller,
    // who caches them or marks them as owned.
    const FraDirectoryEntry &entry = player->directory[frame];
    FraFrame out = {};
    if (entry.size == 0 || player->file == INVALID_HANDLE_VALUE) {
        return out;
    }
    out.data = (uint8_t *)Malloc(entry.size + FRAME_GUARD);
    memset(out.data + entry.size, SPRITE_END, FRAME_GUARD);
    if (!ReadAt(player->file, entry.offset, out.data, entry.size)) {
        Free(out.data);
        return FraFrame{};
    }
    // The size leaves out the guard bytes, so offsets tested against it must lie in the frame's
    // real data.
    out.size = entry.size;
    return out;
}

void FrameAniOpen(FrameAniPlayer *player, const char *fileName, int32_t loadMode)
{
    // The old file is released first, whatever becomes of the new one. This frees
    // player->fileName, so the name passed in must not be that pointer.
    FrameAniClose(player);
    player->fileName = Strdup(fileName);
    HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A missing file gives a warning and not an error. The player then has its name but no
        // frames.
        WarningMessage("%s: File not found", fileName);
        return;
    }
    player->file = file;
    DWORD fileSize = GetFileSize(file, nullptr);
    FraHeader header;
    if (!ReadAt(file, 0, &header, sizeof header) || memcmp(header.tag, TagFile, 4) != 0) {
        // The player is closed before the error is raised, so the handle and the name copy are not
        // left behind.
        FrameAniClose(player);
        RaiseScriptError(2, "%s: Not a frame-ani file", fileName);
    }
    char tag[4];
    int32_t count = 0;
    if (!ReadAt(file, header.directory, tag, 4) || memcmp(tag, TagDirectory, 4) != 0 ||
        !ReadAt(file, header.directory + 4, &count, 4)) {
        FrameAniClose(player);
        RaiseScriptError(2, "%s: Missing directory", fileName);
    }
    // Only as many entries as the file holds; entries reaching past its end
    // become empty frames.
    uint32_t room = (fileSize - header.directory - 8) / sizeof(FraDirectoryEntry);
    // The subtraction for room cannot wrap, because reading the tag and the count has shown that
    // eight bytes exist at the directory's offset. A negative count is treated as no frames.
    if (count < 0) {
        count = 0;
    }
    if ((uint32_t)count > room) {
        count = (int32_t)room;
    }
    player->columns = header.columns;
    player->rows = header.rows;
    player->frameCount = count;
    // One spare entry keeps the allocation from being zero bytes when the count is 0.
    player->directory = (FraDirectoryEntry *)Malloc((count + 1) * sizeof(FraDirectoryEntry));
    player->cache = (FraFrame *)Malloc((count + 1) * sizeof(FraFrame));
    if (count && !ReadAt(file, header.directory + 8, player->directory, count * sizeof(FraDirectoryEntry))) {
        count = player->frameCount = 0;
    }
    for (int32_t i = 0; i < count; i++) {
        FraDirectoryEntry &entry = player->directory[i];
        // The size is compared with what is left after the offset, since offset + size could
        // overflow. In a file of 1000 bytes, offset 900 with size 200 exceeds the 100 left and
        // becomes empty.
        if (entry.offset > fileSize || entry.size > fileSize - entry.offset) {
            entry.size = 0;
        }
    }
    // Mode 0 reads a frame when it is shown, mode 1 reads the whole file now, and modes 2 and 3
    // cache frames as they are needed. Other values count as 0.
    player->loadMode = loadMode == 1 || loadMode == 2 || loadMode == 3 ? loadMode : 0;
    if (player->loadMode == 1) {
        for (int32_t i = 0; i < count; i++) {
            player->cache[i] = ReadFrame(player, i);
        }
        // With the frames in memory the file is not needed; a frame that failed to load stays
        // empty from here on.
        CloseHandle(player->file);
        player->file = INVALID_HANDLE_VALUE;
    }
    player->currentFrame = -1;
}

static bool Caching(const FrameAniPlayer *player, bool keep)
{
    // Mode 2 gives true whatever keep is, mode 3 gives true just when keep is false, and modes 0
    // and 1 give false.
    return (player->loadMode == 2 || player->loadMode == 3) && !(player->loadMode == 3 && keep);
}

void FrameAniLoadRange(FrameAniPlayer *player, int32_t first, int32_t last, bool keep)
{
    if (!Caching(player, keep)) {
        return;
    }
    // The range is cut to existing frames, and one that ends before it starts loads nothing.
    first = first < 0 ? 0 : first;
    last = last > player->frameCount - 1 ? player->frameCount - 1 : last;
    for (int32_t i = first; i <= last; i++) {
        // Frames already cached are left alone, while one whose read failed is tried again.
        if (!player->cache[i].data) {
            player->cache[i] = ReadFrame(player, i);
        }
    }
}

void FrameAniDropFrames(FrameAniPlayer *player, bool keep)
{
    if (!Caching(player, keep)) {
        return;
    }
    for (int32_t i = 0; i < player->frameCount; i++) {
        FraFrame &frame = player->cache[i];
        // The current frame's bytes are spared, because the next FrameAniShow reads its tile list
        // to restore what it covered.
        if (frame.data && frame.data != player->current.data) {
            Free(frame.data);
            frame = FraFrame{};
        }
    }
}

// --- Pictures of the player ---------------------------------------------------------------------------

void FrameAniLoadBackground(FrameAniPlayer *player, const char *fileName, MemoryBlock *block)
{
    PackedDibLoad(&player->background, fileName, block);
    // The work tile takes over the background's colour table, so that a pixel value means the same
    // colour in both.
    memcpy(player->tile.info + 1, player->background.info + 1, 256 * sizeof(RGBQUAD));
}

void FrameAniPastePicture(FrameAniPlayer *player, int x, int y, const char *fileName, MemoryBlock *block)
{
    PackedDib picture = {};
    PackedDibLoad(&picture, fileName, block);
    if (picture.info && picture.info->biBitCount == 8 && picture.height >= 1) {
        // DibCopyArea moves raw palette indices, so the picture is first remapped to the
        // background's colours.
        LOGPALETTE *colours = DibColours(player->background);
        PackedDibMapToPalette(&picture, colours);
        Free(colours);
        // Only the part on the background: the block copy does not clip.
        RECT on = {x, y, x + DibWidth(picture), y + picture.height};
        RECT whole = {0, 0, DibWidth(player->background), player->background.height};
        RECT part;
        if (IntersectRect(&part, &on, &whole)) {
            // The source start shifts by what was cut off: a picture 50 wide at x = -10 covers
            // columns 0 to 39 and is read from its column 10.
            DibCopyArea(player->background, part.left, part.top, picture, part.left - x, part.top - y,
                        part.right - part.left, part.bottom - part.top);
        }
    }
    DibFree(&picture);
}

void FrameAniFill(FrameAniPlayer *player, int x, int y, int width, int height, COLORREF colour)
{
    LOGPALETTE *colours = DibColours(player->background);
    // The GDI palette exists just long enough to find the index nearest to the colour.
    HPALETTE palette = CreatePalette(colours);
    Free(colours);
    // The colour carries red in bits 16 to 23, while RGB puts red lowest, so the bytes are
    // swapped: 0xFF0000 is red.
    UINT index = GetNearestPaletteIndex(palette, RGB(colour >> 16 & 255, colour >> 8 & 255, colour & 255));
    DeleteObject(palette);
    RECT area = {x, y, x + width, y + height};
    RECT whole = {0, 0, DibWidth(player->background), player->background.height};
    RECT part;
    if (!IntersectRect(&part, &area, &whole)) {
        return;
    }
    for (int row = part.top; row < part.bottom; row++) {
        memset(DibRow(player->background, row) + part.left, (int)index, part.right - part.left);
    }
}

// --- Showing a frame ----------------------------------------------------------------------------------

// A frame's tiles, checked: none unless the frame holds its tag, count and
// entries.
struct TileList {
    const FraTile *tiles = nullptr;
    uint32_t count = 0;
    bool delta = false;
    bool valid = false;
};

static TileList TilesOf(const FraFrame &frame)
{
    TileList list;
    if (!frame.data || frame.size < TILE_HEADER) {
        return list;
    }
    bool full = memcmp(frame.data, TagFull, 4) == 0;
    list.delta = memcmp(frame.data, TagDelta, 4) == 0;
    // An unknown tag leaves valid false although count and tiles are still filled in, so valid
    // must be tested before they are used.
    list.valid = full || list.delta;
    uint32_t count;
    memcpy(&count, frame.data + 4, 4);
    uint32_t room = (frame.size - TILE_HEADER) / sizeof(FraTile);
    // The stored count is capped by the entries that fit behind the eight-byte header, which keeps
    // later indexing inside the frame.
    list.count = count < room ? count : room;
    list.tiles = (const FraTile *)(frame.data + TILE_HEADER);
    return list;
}

// The entry of a list at (tx, ty), stepping past the entries before it.
static const FraTile *TileAt(const TileList &list, uint32_t &index, int tx, int ty)
{
    // Entries must be sorted by row and then column, and squares asked for in the same order,
    // since the index moves only forward. With entries at x 0 and 80 in a row, asking for 40 stops
    // at 80 and returns null; that entry then matches the next square.
    while (index < list.count &&
           (list.tiles[index].y < ty || (list.tiles[index].y == ty && list.tiles[index].x < tx))) {
        index++;
    }
    if (index < list.count && list.tiles[index].x == tx && list.tiles[index].y == ty) {
        return &list.tiles[index++];
    }
    return nullptr;
}

static int32_t FrameOffset(const FrameAniPlayer *player, int32_t frame)
{
    // No frame and an empty frame both give -1, so FrameAniShow treats them as alike; so are two
    // frames that share one offset.
    return frame < 0 || player->directory[frame].size == 0 ? -1 : (int32_t)player->directory[frame].offset;
}

// Draws the tile's part inside the clip (or all of it) on the page and
// has the window repaint it.
static void TileToPage(FrameAniPlayer *player, PageWindow *record, int px, int py, int width, int height)
{
    RECT area = {px, py, px + width, py + height};
    // Without a clip the test stops early and area stays the whole tile.
    if (player->clip.left >= 0 && player->clip.top >= 0 && !IntersectRect(&area, &area, &player->clip)) {
        return;
    }
    {
        // The inner block ends the page's drawing context before the window is told to repaint.
        PageDC target(record->page);
        PackedDibDraw(&player->tile, target.dc, area.left, area.top, area.right - area.left, area.bottom - area.top,
                      area.left - px, area.top - py);
    }
    InvalidatePageRect(record, &area, false);
}

int FrameAniShow(FrameAniPlayer *player, PageWindow *record, int x, int y, int32_t frame, bool force, bool keep)
{
    PackedDib &background = player->background;
    // Frame -1 is accepted and means no frame: it can take a full frame off the page again.
    if (!background.info || background.height < 4 || frame < -1 || frame >= player->frameCount) {
        return 0;
    }
    // A frame at the same file offset as the current one is taken as already showing and is not
    // redrawn unless forced.
    if (!force && FrameOffset(player, frame) == FrameOffset(player, player->currentFrame)) {
        return 1;
    }
    FraFrame data = {};
    bool owned = false;
    if (frame >= 0 && player->directory[frame].size) {
        data = player->cache[frame];
        if (!data.data) {
            data = ReadFrame(player, frame);
            // Modes 2 and 3 hand the bytes to the cache. In the other modes they belong to the
            // player and are freed when the next frame replaces them.
            if (Caching(player, false) || player->loadMode == 3) {
                player->cache[frame] = data;
            } else {
                owned = true;
            }
        }
    }
    TileList next = TilesOf(data);
    bool empty = !data.data;
    // An unknown tag fails before anything is drawn, so the current frame stays and bytes read
    // just for this call are freed.
    if (!empty && !next.valid) {
        if (owned) {
            Free(data.data);
        }
        return 0;
    }
    TileList previous = TilesOf(player->current);
    // An empty frame can only undo a full one. After a delta frame, or with nothing shown, the
    // page and the current frame stay as they are.
    if (empty && (!previous.valid || previous.delta)) {
        return 1;
    }
    // Old squares are restored when a full or empty frame follows a full one. A delta frame is
    // drawn without restoring.
    bool restore = !next.delta && previous.valid && !previous.delta;
    uint32_t nextIndex = 0, previousIndex = 0;
    int width = DibWidth(background), height = background.height;
    for (int row = 0, ty = 0; row < player->rows && ty < height; row++, ty += FRA_TILE) {
        for (int column = 0, tx = 0; column < player->columns && tx < width; column++, tx += FRA_TILE) {
            // Squares at the right and bottom edges are cut to the background: a width of 100
            // gives squares of 40, 40 and 20.
            int tileWidth = width - tx < FRA_TILE ? width - tx : FRA_TILE;
            int tileHeight = height - ty < FRA_TILE ? height - ty : FRA_TILE;
            const FraTile *old = restore ? TileAt(previous, previousIndex, tx, ty) : nullptr;
            const FraTile *tile = empty ? nullptr : TileAt(next, nextIndex, tx, ty);
            if (player->clip.left >= 0 && player->clip.top >= 0) {
                RECT square = {x + tx, y + ty, x + tx + tileWidth, y + ty + tileWidth}, meet;
                if (!IntersectRect(&meet, &square, &player->clip)) {
                    continue;
                }
            }
            if (!old && !tile) {
                continue;
            }
            // The work tile starts as plain background. With just an old entry here that alone
            // restores the square; a new sprite is drawn over it.
            DibCopyArea(player->tile, 0, 0, background, tx, ty, tileWidth, tileHeight);
            // The sprite's start must lie inside the frame; an entry pointing past it shows just
            // the background.
            if (tile && tile->sprite < data.size) {
                DIBDisplaySprite((uint8_t *)player->tile.pixels, player->tile.info, 0, 0, 0, 0,
                                 data.data + tile->sprite, 0);
                // Writing the square back makes it part of the background, so later restores bring
                // it back too.
                if (keep || next.delta) {
                    DibCopyArea(background, tx, ty, player->tile, 0, 0, tileWidth, tileHeight);
                }
            }
            TileToPage(player, record, x + tx, y + ty, tileWidth, tileHeight);
        }
    }
    // The old bytes are freed only after the loop, because the previous tile list points into
    // them.
    if (player->ownsCurrent) {
        Free(player->current.data);
    }
    player->currentFrame = frame;
    player->current = data;
    player->ownsCurrent = owned;
    return 1;
}

// --- Playing ---------------------------------------------------------------------------------------------

static int32_t PlayRecorded = -1;

static int32_t TESSEL_API RecordPlayEvent(TesselEvent *event)
{
    // A later event overwrites an earlier one until PumpUntil collects it; event 64 leaves the
    // record untouched. The record is shared by the whole file, since the callback receives
    // nothing but the event.
    if (event->event != 64) {
        PlayRecorded = event->event;
    }
    return 0;
}

// The user procedure swapped for the play's recorder, put back on every way out.
struct PlayRecorder {
    Task *task;
    TesselUserProc saved;
    explicit PlayRecorder(Task *task) : task(task), saved(task->userProc)
    {
        task->userProc = RecordPlayEvent;
        PlayRecorded = -1;
    }
    ~PlayRecorder() { task->userProc = saved; }
};

static void SetMouseVariables(Task *task, PageWindow *record)
{
    TesselEvent event = {};
    FillMouseFields(task, record->window, record->number, &event);
    // The mouse position is converted to script units before the variables are set.
    ScaleToScript(task, &event.mouseX, &event.mouseY);
    VarSetInt(task, "WINDOW", event.window);
    VarSetInt(task, "HOT", event.hot);
    VarSetInt(task, "MOUSE_X", event.mouseX);
    VarSetInt(task, "MOUSE_Y", event.mouseY);
}

// Dispatches messages until `due`; the break event that arrived, or -1.
static int32_t PumpUntil(Task *task, DWORD due, const int32_t *events, int eventCount)
{
    for (;;) {
        MSG message;
        // Waiting messages are dispatched before the clock is checked, so a step that is already
        // late still handles its input.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                TesselErrorHandler();  // the application is ending
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
            if (task->ended) {
                // The throw passes through FrameAniPlay, which frees its sequence and puts the
                // user procedure back.
                throw TsEnd{task->endValue};
            }
            int32_t recorded = PlayRecorded;
            // The record is cleared after each message, so an event that is not in the list is
            // dropped and not matched later.
            PlayRecorded = -1;
            for (int i = 0; recorded >= 0 && i < eventCount; i++) {
                if (events[i] == recorded) {
                    return recorded;
                }
            }
        }
        DWORD now = GetTickCount();
        // The signed difference survives the tick counter's wrap: due 5 with now 0xFFFFFFFB still
        // leaves 10 milliseconds.
        if ((int32_t)(due - now) <= 0) {
            return -1;
        }
        // The wait ends at new input or when the time is up, and the loop then checks both again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, due - now, QS_ALLINPUT);
    }
}

// Up to ten sound names split at ",", ";" or "|".
static int SplitSounds(const char *text, char names[10][TEXT_ARGUMENT])
{
    int count = 0;
    while (text && *text && count < 10) {
        size_t length = strcspn(text, ",;|");
        // A name too long for its buffer is cut, yet the text advances by its full length, so the
        // next name starts in the right place. Empty names keep their number: "a,,b" gives three.
        size_t kept = length < TEXT_ARGUMENT - 1 ? length : TEXT_ARGUMENT - 1;
        memcpy(names[count], text, kept);
        names[count++][kept] = 0;
        text += length;
        if (*text) {
            text++;
        }
    }
    return count;
}

int32_t FrameAniPlay(FrameAniPlayer *player, PageWindow *record, int32_t start, int32_t end, int32_t loopStart,
                     int32_t frameTime, const int32_t *events, int eventCount, bool force, const char *sequence,
                     const char *sounds)
{
    Task *task = player->task;
    // The place is read once, so changing these variables during the play does not move the
    // animation.
    int x = VarGetInt(task, "FRAME_X"), y = VarGetInt(task, "FRAME_Y");
    char soundNames[10][TEXT_ARGUMENT];
    int soundCount = SplitSounds(sounds, soundNames);
    int32_t *values = nullptr;
    int32_t last = player->frameCount - 1;
    int32_t first = start;
    if (sequence) {
        int32_t count = ParseFrameSequence(sequence, start, &values);
        // With a sequence, positions index the parsed values; without one, a position is itself
        // the frame number.
        first = 0;
        end = count - 1;
        if (count == 0) {
            Free(values);
            VarSetInt(task, "FRAMEEVENT", -1);
            return -1;
        }
    } else {
        start = start < 0 ? 0 : start > last ? last : start;
        end = end < 0 ? 0 : end > last ? last : end;
        if (loopStart > last) {
            loopStart = last;
        }
        first = start;
        VarSetInt(task, "FRAME_START", start);
        VarSetInt(task, "FRAME_END", end);
        // The play may run backwards, so the lower bound is passed first. Frames are loaded ahead
        // to keep file reads out of the timed loop in the caching modes.
        FrameAniLoadRange(player, start < end ? start : end, start < end ? end : start, false);
    }
    // A negative loopStart means play once; this is noted before the value is replaced.
    bool looping = loopStart >= 0;
    if (!looping) {
        loopStart = first;
    }
    int32_t breaking = -1, position = first;
    bool firstFrame = true;
    int32_t unshown = 0;  // values passed since the last frame shown
    {
        // The recorder's block ends before the result variables are set, so the script's own user
        // procedure is back by then.
        PlayRecorder recorder(task);
        try {
            for (;;) {
                // The deadline is taken before drawing, so drawing time counts towards the frame's
                // time and does not add to it.
                DWORD due = GetTickCount() + (DWORD)frameTime;
                int32_t frame = position;
                bool sync = false, shown = true;
                if (values) {
                    int32_t value = values[position];
                    if (value < 0) {
                        // A negative value is a sound marker: -3 plays the third name. Numbers
                        // beyond the names given play nothing.
                        if (value >= -10 && -value <= soundCount) {
                            PlaySimpleSound(nullptr, 0);
                            PlaySimpleSound(soundNames[-value - 1], SND_ASYNC | SND_NODEFAULT);
                        }
                        shown = false;
                        unshown++;
                        if (loopStart < end) {
                            loopStart++;
                        }
                    } else {
                        sync = (value & SEQUENCE_SYNC) != 0;
                        // The mask drops the top two bits, so flags do not end up in the frame
                        // number.
                        frame = value & 0x3FFFFFFF;
                    }
                }
                if (shown) {
                    unshown = 0;
                    // Force applies to the first shown frame alone; later repeats of the current
                    // frame are not redrawn.
                    FrameAniShow(player, record, x, y, frame, force && firstFrame, false);
                    firstFrame = false;
                    VarSetInt(task, "FRAME_BREAK", position);
                    // FrameAniShow merely invalidates the window's squares, so the window is
                    // painted here and not at some later message.
                    if (sync) {
                        RedrawWindow(record->window, nullptr, nullptr, RDW_UPDATENOW);
                    } else {
                        UpdateWindow(record->window);
                    }
                    if (FramePlayObserver) {
                        FramePlayObserver(task, position);
                    }
                }
                bool finished = false;
                if (position != end) {
                    // Positions move by one towards the end in either direction: start 7 and end 3
                    // gives 7, 6, 5, 4, 3.
                    position += end > position ? 1 : -1;
                } else if (looping) {
                    position = loopStart;
                } else {
                    finished = true;
                }
                // The next position is chosen first, so the last frame still gets its full time
                // before the play ends. Marker steps take no time.
                if (shown) {
                    breaking = PumpUntil(task, due, events, eventCount);
                    if (breaking >= 0) {
                        break;
                    }
                }
                // A loop of nothing but markers would never wait.
                if (finished || unshown > end + 1) {
                    break;
                }
            }
        } catch (...) {
            Free(values);
            throw;
        }
    }
    Free(values);
    VarSetInt(task, "FRAMEEVENT", breaking);
    // Mode 2 drops its cached frames here except the current one; mode 3 keeps them for the next
    // play.
    FrameAniDropFrames(player, true);
    SetMouseVariables(task, record);
    // The caller gets the frame on which an event stopped the play, or -1 when it ran out; the
    // event number itself is in FRAMEEVENT.
    return breaking >= 0 ? player->currentFrame : -1;
}
