// Starting texts and running them: the scan pass that captures "$"
// letters, the draw pass that draws characters and acts on control codes.
#include "drawing/message_lines.h"
#include "base/combat_record.h"
#include "base/data_block.h"
#include "base/object_helpers.h"
#include "base/party_records.h"
#include <string.h>
#include "base/object_trace.h"


// Interprets a window's text bytes: printable characters go to the line layout, and bytes below
// 0x20 are control codes with a fixed number of operands. RunMessageText walks the text twice from
// the same place, first without drawing to collect the letters after "$", then, with the window
// put back, to draw and act. A walk goes on until a wait code or the end of the outermost text.
// Position, nesting stack and captured letters live in the window, so a later call resumes after
// the wait. Bit 0 of MessageOptions asks for even run widths.
uint32_t MessageOptions;
// The event scripts' TEMP block: 64 saved bytes and room for the codes that
// read four bytes from any byte operand.
uint8_t TempBlock[260];
// May be null; the script code then does nothing and the text goes on.
void (*MessageScriptRunner)(ObjectRecord *speaker, uint32_t script);

// The values are the bytes found in the texts and the indexes into OperandBytes, so the order is
// fixed. Zero is absent because it ends a text.
enum {
    TEXT_PICTURE = 1, TEXT_COUNTS, TEXT_LINE_WIDTH, TEXT_TEXT_OFFSET, TEXT_STRIP_ROW, TEXT_NUMBER, TEXT_JUMP,
    TEXT_FREEZE, TEXT_BUTTON_WAIT, TEXT_SCRIPT, TEXT_NESTED, TEXT_CLEAR, TEXT_NEW_LINE, TEXT_CHOICE, TEXT_PAGE_WAIT,
    TEXT_LAYER_SHOWN = 16,   // 16-19: byte 3 of four style words
    TEXT_LAYER_STYLE = 20,   // 20-23: byte 2
    TEXT_LAYER_COLOUR = 24,  // 24-27: colour words
    TEXT_SPEAKER_NESTED = 28, TEXT_SPEAKER_NAME, TEXT_POSITION, TEXT_SIZE,
};

// Operand bytes of codes 0-31.
static const uint8_t OperandBytes[32] = {
    0, 3, 2, 2, 2, 1, 2, 3, 1, 1, 2, 3, 0, 0, 1, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 4, 4, 4, 4, 3, 0, 2, 2,
};

// Byte offsets in the window of the style words codes 16-27 write.
static const uint8_t StyleWords[4] = {32, 40, 64, 24};  // text layer, third layer, frame, background
// Same order as StyleWords, each colour 4 bytes after its style word. Both tables must follow the
// layout of MessageWindow.
static const uint8_t ColourWords[4] = {36, 44, 68, 28};

enum { FREEZE, UNFREEZE, OPTION_CLEAR, OPTION_SET };
enum { SPEAKER_LOOK = 0x153 };  // member block byte that picks a speaker's text

const uint8_t *BlockText(int level, int n)
{
    // Null tells the callers to carry on after the code that asked for the text.
    if (level < 0 || level >= BLOCK_LEVELS || !BlockChain[level]) {
        return nullptr;
    }
    return ListAddress(LevelBlock(level), SLOT_TEXTS, n, 4);
}

MessageWindow *StartMessage(const uint8_t *text, ObjectRecord *speaker, MessageWindow *w,
                            MessageEndCallback endCallback)
{
    w->speaker = speaker;
    w->text = text;
    w->endCallback = endCallback;
    // Of the old flags only the input switch survives, so waits and columns of an earlier text are
    // dropped. Lines and packets already in the window stay until a clear code.
    w->flags = (uint8_t)((w->flags & MESSAGE_INPUT_OFF) | MESSAGE_RUNNING);
    w->depth = 0;
    w->delay = 0;
    // Clears the top byte, which hides the mark, and keeps its sprite number and style bits.
    w->pageMark &= 0xFFFFFF;
    w->choiceCursor &= 0xFFFFFF;
    w->area.captureCount = 0;
    TRACE_EVENT("text window %d by %s", w >= MessageWindowAt(0) && w < MessageWindowAt(MESSAGE_WINDOWS)
                                           ? (int)(w - MessageWindowAt(0)) : -1, NameOf(speaker).text);
    // Freezes at once instead of at the first run, which may come later. The text must not be null
    // here.
    if (text[0] == TEXT_FREEZE && text[1] == FREEZE) {
        FreezeAllObjects();
    }
    return w;
}

static uint8_t &WindowByte(MessageWindow *w, int offset) { return ((uint8_t *)w)[offset]; }
static uint32_t &WindowWord(MessageWindow *w, int offset) { return *(uint32_t *)((uint8_t *)w + offset); }
// Built from single bytes because operands can start at an odd address.
static uint16_t Operand16(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }

static bool IsPartySpeaker(const MessageWindow *w) { return w->speaker && (w->speaker->flags & OBJ_PARTY_SIDE); }

// One walk of a pass over the running text.
class TextWalk {
public:
    TextWalk(MessageWindow *window, bool drawing) : w(window), drawing(drawing), p(window->text) {}
    void Run();

private:
    void Enter(const uint8_t *text, const uint8_t *returnTo);
    bool ControlCode(uint8_t code);
    void Conditional();
    void Number(const uint8_t *operands);
    void Picture(const uint8_t *operands);
    bool Pad() const { return MessageOptions & 1; }
    // Zero stands for a letter not captured; Conditional refuses a zero letter, so it never
    // matches.
    uint8_t Captured(int n) const { return n < w->area.captureCount ? w->area.captures[n] : 0; }

    MessageWindow *w;
    bool drawing;
    const uint8_t *p;
    bool stopped = false;
};

// Continues with a nested text; a fifth level is not entered (the walk
// goes on after the code).
void TextWalk::Enter(const uint8_t *text, const uint8_t *returnTo)
{
    // A null text is treated like a full stack: the walk continues behind the code.
    if (!text || w->depth >= MESSAGE_STACK) {
        p = returnTo;
        return;
    }
    w->stack[w->depth++] = returnTo;
    p = text;
}

void TextWalk::Run()
{
    while (!stopped) {
        uint8_t c = *p;
        if (c == 0) {
            if (w->depth) {
                p = w->stack[--w->depth];
                continue;
            }
            if (drawing) {
                // Flags and text are cleared before the callback, so a new text that it starts in
                // this window is not wiped.
                w->flags &= (uint8_t)~MESSAGE_RUNNING;
                w->text = nullptr;
                if (w->endCallback) {
                    w->endCallback(w->speaker);
                }
            }
            return;
        }
        if (c < 0x20) {
            stopped = ControlCode(c);
        } else if (c == '$') {
            // Letters are stored in the scan pass alone, but both passes skip the pair, so it is
            // never drawn.
            if (!drawing && p[1] && w->area.captureCount < MESSAGE_CAPTURES) {
                w->area.captures[w->area.captureCount++] = p[1];  // more than six are ignored
            }
            p += p[1] ? 2 : 1;
        } else if (c == '&') {
            Conditional();
        } else if (c == ']') {
            // Reached at the end of a conditional part, shown or hidden; the bracket draws
            // nothing.
            p++;
        } else if (c >= 0x80 && c <= 0x9F) {
            uint32_t code = (uint32_t)c << 8 | p[1];
            // A lead byte right before the terminator moves on by one, so the zero is still seen.
            // Bytes 0x83 0x81 give the code 0x8381.
            p += p[1] ? 2 : 1;
            if (drawing) {
                DrawTwoByteCharacter(w, code);
            }
        } else {
            if (drawing) {
                DrawGlyph(w, c, Pad());
            }
            p++;
        }
    }
}

// "&", an optional digit 1-5, a letter and "[": the part up to "]" only
// when the letter is the captured one ("x" also stands for "m" and "s").
void TextWalk::Conditional()
{
    const uint8_t *q = p + 1;
    // "&2m[" compares "m" with the second captured letter; without a digit the first one counts.
    int n = *q >= '1' && *q <= '5' ? *q++ - '1' : 0;
    uint8_t letter = *q;
    // The scan pass steps over the "&" alone and walks what follows as plain text, so a "$" inside
    // a part that will be hidden is captured too.
    if (!drawing || !letter || q[1] != '[') {
        p++;  // the "&" alone draws nothing
        return;
    }
    uint8_t captured = Captured(n);
    bool shown = letter == captured || (letter == 'x' && (captured == 'm' || captured == 's'));
    p = q + 2;
    if (!shown) {
        // Stops at the first "]" or at the end of the text; brackets inside the part are not
        // counted.
        while (*p && *p != ']') {
            p++;
        }
    }
}

void TextWalk::Number(const uint8_t *operands)
{
    // The mask keeps the start within the 64 saved bytes; a 4-byte read from index 63 ends at 66,
    // in the block's spare room.
    const uint8_t *v = &TempBlock[operands[0] & 63];
    int bytes = operands[1] == 2 || operands[1] == 4 ? operands[1] : 1;
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; i--) {
        // The lowest byte comes first: 0x2C, 0x01 gives 300. A size other than 2 or 4 reads one
        // byte.
        value = value << 8 | v[i];
    }
    char digits[12];
    int n = 0;
    // Digits come out last first and are drawn in reverse. The loop runs at least once, so zero
    // shows as "0".
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    while (n) {
        DrawGlyph(w, (uint8_t)digits[--n], Pad());
    }
}

// A sprite of a block's sprite lists at the text offset.
void TextWalk::Picture(const uint8_t *operands)
{
    FinishLine(w);
    // The operands are indexes into TempBlock, not values: level, list entry and sprite number are
    // read from there.
    int level = TempBlock[operands[0] & 63];
    if (level < BLOCK_LEVELS && BlockChain[level]) {
        const SpriteDescriptor *table =
            (const SpriteDescriptor *)ListAddress(LevelBlock(level), SLOT_SPRITE_SHEETS, TempBlock[operands[1] & 63], 4);
        const SpriteDescriptor &d = table[TempBlock[operands[2] & 63]];
        Sprt *sprite = (Sprt *)AddWindowPacket(w, sizeof(Sprt));
        if (sprite) {
            *(uint32_t *)&sprite->c0 = CodeWord(CODE_SPRT | CODE_RAW_TEXTURE, 0xFFFFFF);
            sprite->p0 = {TextLayerByte(w, 0), TextLayerByte(w, 1)};
            sprite->t0 = {d.u, d.v};
            sprite->clut = (uint16_t)(TextureWordAt(d.textureWord).clut + d.paletteOffset);
            // A stored width of 0 means 256.
            sprite->w = (int16_t)(d.width ? d.width : 256);
            sprite->h = d.height;
        }
        DrawModeCommand *mode = (DrawModeCommand *)AddWindowPacket(w, sizeof(DrawModeCommand));
        if (mode) {
            uint16_t page = PageWithBlend(TextureWordAt(d.textureWord).page, TextLayerByte(w, 2) >> 5);
            mode->word = (uint32_t)CODE_DRAW_MODE << 24 | page;
        }
    }
    w->runStart = w->runWidth = 0;
}

// Acts on a control code and moves past it; true when the pass stops.
bool TextWalk::ControlCode(uint8_t code)
{
    const uint8_t *operands = p + 1, *next = operands + OperandBytes[code];
    // Set before the switch, so a code that does not choose another place continues behind its
    // operands.
    p = next;
    switch (code) {
    case TEXT_JUMP:
        // With operands 1, 5, 10 and TempBlock[5] = 3 this goes to text 13 of level 1. Nothing is
        // pushed, so a jump does not return.
        p = BlockText(operands[0], operands[2] + TempBlock[operands[1] & 63]);
        p = p ? p : next;
        return false;
    case TEXT_NESTED:
        Enter(BlockText(operands[0], Operand16(operands + 1)), next);
        return false;
    case TEXT_SPEAKER_NESTED: {
        int index = IsPartySpeaker(w) ? MemberBlock(w->speaker->slot & 3)[SPEAKER_LOOK] : 0;
        Enter(BlockText(operands[0], index + Operand16(operands + 1)), next);
        return false;
    }
    case TEXT_SPEAKER_NAME:
        if (IsPartySpeaker(w)) {
            Enter((const uint8_t *)MemberCombatRecord(w->speaker->slot & 3)->name, next);
        }
        return false;
    case TEXT_BUTTON_WAIT:
    case TEXT_CHOICE:
        if (drawing) {
            w->choiceCursor |= ATTRIBUTE_SHOWN;
            w->choice = 0;
            w->flags |= MESSAGE_BUTTON_WAIT;
            // A choice packs two values: 0x23 stores its answer in TempBlock[3] and uses three
            // columns. A plain button wait takes the whole byte as the index.
            w->variable = code == TEXT_CHOICE ? operands[0] & 15 : operands[0];
            if (code == TEXT_CHOICE) {
                int columns = operands[0] >> 4;
                w->flags |= columns == 1 ? MESSAGE_TWO_COLUMNS : columns == 2 ? MESSAGE_THREE_COLUMNS : 0;
            }
            w->text = next;
        }
        return true;
    case TEXT_PAGE_WAIT:
        // Written in the scan pass as well; RunMessageText undoes that when it restores the
        // window.
        w->pageMark |= ATTRIBUTE_SHOWN;
        w->flags |= MESSAGE_PAGE_WAIT;
        w->text = next;
        return true;
    case TEXT_LAYER_SHOWN: case TEXT_LAYER_SHOWN + 1: case TEXT_LAYER_SHOWN + 2: case TEXT_LAYER_SHOWN + 3:
        WindowByte(w, StyleWords[code - TEXT_LAYER_SHOWN] + 3) = operands[0];
        return false;
    case TEXT_LAYER_STYLE + 1: case TEXT_LAYER_STYLE + 2: case TEXT_LAYER_STYLE + 3:
        WindowByte(w, StyleWords[code - TEXT_LAYER_STYLE] + 2) = operands[0];
        return false;
    case TEXT_LAYER_COLOUR: case TEXT_LAYER_COLOUR + 1: case TEXT_LAYER_COLOUR + 2: case TEXT_LAYER_COLOUR + 3:
        memcpy(&WindowWord(w, ColourWords[code - TEXT_LAYER_COLOUR]), operands, 4);
        return false;
    case TEXT_POSITION:
        w->x = operands[0], w->y = operands[1];
        return false;
    case TEXT_SIZE:
        w->width = operands[0], w->height = operands[1];
        return false;
    }
    if (!drawing) {
        return false;  // the rest acts in the draw pass only
    }
    // These codes make packets or reach outside the window, with freezes, options and scripts,
    // which restoring the window could not undo.
    switch (code) {
    case TEXT_PICTURE:
        Picture(operands);
        break;
    case TEXT_COUNTS:
        w->glyphCount = operands[0], w->choiceCount = operands[1];
        break;
    case TEXT_LINE_WIDTH:
        w->lineWidth = operands[0], w->listFlag = operands[1];
        break;
    case TEXT_TEXT_OFFSET:
        w->textLayer = (w->textLayer & 0xFFFF0000u) | Operand16(operands);
        break;
    case TEXT_STRIP_ROW:
        w->firstStripRow = operands[0];
        break;
    case TEXT_NUMBER:
        Number(operands);
        break;
    case TEXT_FREEZE:
        if (operands[0] == FREEZE) {
            FreezeAllObjects();
        } else if (operands[0] == UNFREEZE) {
            UnfreezeAllObjects();
        } else if (operands[0] == OPTION_CLEAR || operands[0] == OPTION_SET) {
            MessageOptions = (MessageOptions & ~1u) | (operands[0] == OPTION_SET);
        }
        break;
    case TEXT_SCRIPT:
        // When the script starts another text in this window, that one goes on.
        w->text = next;
        if (MessageScriptRunner) {
            MessageScriptRunner(w->speaker, Operand16(operands));
        }
        // A changed pointer means the script started a text here, and this walk continues in it.
        // If the script cleared the pointer, the old text goes on.
        if (w->text != next) {
            p = w->text ? w->text : next;
        }
        break;
    case TEXT_CLEAR:
        ClearWindowText(w);
        break;
    case TEXT_NEW_LINE:
        NewLine(w, false);
        break;
    case TEXT_LAYER_STYLE:
        // The pending run must be emitted with the old style, because palette and blending are
        // read when the packets are made.
        EmitRun(w);
        w->textLayer = (w->textLayer & 0xFF00FFFFu) | (uint32_t)operands[0] << 16;
        break;
    }
    return false;
}

uint8_t *RunMessageText(uint8_t *packet, MessageWindow *w)
{
    // The answer to a wait clears these flags, and the next call then resumes at w->text.
    if (w->flags & (MESSAGE_PAGE_WAIT | MESSAGE_BUTTON_WAIT | MESSAGE_TWO_COLUMNS | MESSAGE_THREE_COLUMNS)) {
        return packet;
    }
    if (w->delay) {
        w->delay--;
        return packet;
    }
    if (!w->text) {
        return packet;
    }
    // The scan pass changes nothing but the captured letters.
    static MessageWindow saved;
    // One shared buffer is enough, since scripts and callbacks run in the draw pass, after it has
    // been copied back.
    memcpy(&saved, w, sizeof saved);
    TextWalk(w, false).Run();
    uint8_t captures[MESSAGE_CAPTURES], count = w->area.captureCount;
    memcpy(captures, w->area.captures, sizeof captures);
    // Takes back what the scan changed, including flags, depth and position. The window returns to
    // the same address, so links into its own packet area still hold.
    memcpy(w, &saved, sizeof saved);
    memcpy(w->area.captures, captures, sizeof captures);
    w->area.captureCount = count;

    TextWalk(w, true).Run();
    // Closes the line even at a wait, so text drawn so far becomes visible. The page wait flag is
    // set by then, which lets the height grow.
    FinishLine(w);
    return packet;
}
