// Event scripts: the byte-coded map and story logic every map block carries
// (slot 0x8C, a table of script addresses ended by a zero entry), the
// variable operation they share with the item scripts, the variable blocks
// they work on and the two per-frame script lists.
//
// Scripts come from the CD: the interpreter never reads, writes or jumps
// outside the block, record or table an instruction names.  An unknown
// opcode, a script number past its table or an instruction running past the
// block's end stops the script; an operand out of range skips the
// instruction.  Each such fault is reported once (ScriptFaults) and play
// goes on.
#ifndef GAME_SCRIPTS_EVENT_SCRIPTS_H
#define GAME_SCRIPTS_EVENT_SCRIPTS_H

#include <stdint.h>
#include "base/data_block.h"
#include "base/globals.h"
#include "scripts/event_script.h"
#include "base/object_record.h"

// --- Variable blocks ---------------------------------------------------------------------
// FLAG, WORK, TEMP and ITEM of the debug menu, each with a second copy that
// operation 37 exchanges it with.  TempBlock has room past its 64 saved bytes
// for the message codes that read four bytes from any byte operand; bytes
// 64 on are neither saved nor exchanged.
enum {
    TEMP_BLOCK_AREA = 260,
    ANSWER_VARIABLE = 63,        // TempBlock byte a question's answer goes to
};
extern uint8_t TempBlock[TEMP_BLOCK_AREA];   // with the message texts
extern uint8_t FlagBlockCopy[VARIABLE_BLOCK_BYTES], WorkBlockCopy[VARIABLE_BLOCK_BYTES];
extern uint8_t TempBlockCopy[VARIABLE_BLOCK_BYTES], ItemBlockCopy[VARIABLE_BLOCK_BYTES];
void ExchangeVariableBlocks();

// --- Variable operation ------------------------------------------------------------------
// Operation 0-63 on the byte at address, 64-127 on the 16-bit word, 128-191
// on the 32-bit word (unaligned, little-endian); 192 and up do nothing.
// Answers 0 or 1 for the tests, 0 for everything else.  The S forms read and
// write the variable of the same width at TempBlock byte operand.
enum {
    VAR_ASSIGN = 0, VAR_ADD, VAR_SUBTRACT, VAR_OR, VAR_AND, VAR_XOR, VAR_MULTIPLY, VAR_DIVIDE,
    VAR_MODULO, VAR_SHIFT_LEFT, VAR_SHIFT_RIGHT, VAR_RANDOM,
    VAR_S_TARGET = 12,           // 12-23: S is the target, T the operand
    VAR_S_OPERAND = 24,          // 24-35: T the target, S the operand
    VAR_NOT_EQUAL = 36, VAR_EQUAL, VAR_GREATER, VAR_LESS, VAR_AT_LEAST, VAR_AT_MOST,
    VAR_BITS_NOT_ALL, VAR_BITS_ALL, VAR_BITS_NONE, VAR_BITS_ANY, VAR_DIVISIBLE, VAR_NOT_DIVISIBLE,
    VAR_TEST_S = 48,             // 48-59: the tests against S
    VAR_WIDTH_16 = 64,
    VAR_WIDTH_32 = 128,
};
uint32_t VariableOp(uint8_t *address, int operation, uint32_t operand);
// Bytes the operation touches at its target: 1, 2, 4, or 0 for 192 and up.
int VariableWidth(int operation);
// VariableOp on base[offset] when the operation's width fits inside size
// bytes; false (nothing done) when it does not.
bool VariableOpInside(uint8_t *base, uint32_t size, uint32_t offset, int operation, uint32_t operand,
                      uint32_t *result);

// --- Script lists (PendingScriptList, FrameScriptList: a count byte and up
// to SCRIPT_LIST_ENTRIES numbers) ----------------------------------------------------------
extern uint16_t RunningScriptNumber;  // kept beside the pending list
// Empty, or one entry: the map load's list number (255 leaves it empty).
void ResetScriptList(uint8_t *list, uint8_t number);
// 1 when the number was there already (or the list is full).
int AddToScriptList(uint8_t *list, uint8_t number);
// 1 when the number was not there.
int RemoveFromScriptList(uint8_t *list, uint8_t number);

// --- Running -------------------------------------------------------------------------------
// The current map's block: where the map load put it in the block chain.
inline DataBlock *CurrentMapBlock() { return LevelBlock(LEVEL_MAP); }

// Scripts RunEventScript was asked to run (numbers below 0xFFFF) and the
// number of the last: what traces and tests read.
extern int32_t EventScriptRuns, LastEventScript;

// Message code 10: event script n of the current map for the speaker.
void RunTextScript(ObjectRecord *speaker, uint32_t number);
// The address of script n of the block, or null when the block has no such
// script (past the table's zero entry, or outside the block).
const uint8_t *EventScriptAddress(const DataBlock *mapBlock, uint32_t number);

// Single instructions for code outside scripts, on the current map block
// without an object: the instruction's bytes, opcode first (not read).
void RunModelFaceOp(const uint8_t *instruction, uint32_t *result);   // operation 10
void RunPartyFlagOp(const uint8_t *instruction, uint32_t *result);   // operation 28
void RunMapRecordOp(const uint8_t *instruction, uint32_t *result);   // operation 8

// The track becomes the map's (its descriptor's) and the current music and
// starts.
void SetMapMusic(int track);
// Music (restarted when it differs), lighting record and lighting animation
// taken over from a map descriptor of the current variant.
void TakeOverMapDescriptor(DataBlock *mapBlock, const uint8_t *descriptor);

// Party members that walk out of the map (operations 17, 30, 36): only a
// party member (type bits 0x20) does; answers false otherwise.
bool StartMemberExit(ObjectRecord *member);

// --- Faults ------------------------------------------------------------------------------
enum ScriptFaultKind : uint8_t {
    FAULT_UNKNOWN_OPCODE = 1,
    FAULT_NO_SCRIPT,             // a script number past its table
    FAULT_PAST_END,              // an instruction past the block's end
    FAULT_OPERAND,               // an operand out of range: the instruction was skipped
};
enum ScriptKind : uint8_t { SCRIPT_EVENT, SCRIPT_ITEM, SCRIPT_CAMERA };
struct ScriptFault {
    uint8_t kind;                // ScriptFaultKind
    uint8_t script;              // ScriptKind
    uint8_t opcode;
    uint8_t unused;
    int32_t map;                 // CurrentMap when it happened
    uint32_t number;             // script number (item scripts: member x 16 + item slot)
    uint32_t offset;             // of the instruction from the script's start (item scripts: from the record)
};
enum { SCRIPT_FAULTS_KEPT = 32 };
extern ScriptFault ScriptFaults[SCRIPT_FAULTS_KEPT];
extern int32_t ScriptFaultCount;     // distinct faults reported (those past the table are not kept)
void ReportScriptFault(ScriptFaultKind kind, ScriptKind script, uint32_t number, uint32_t offset, uint8_t opcode);
void ClearScriptFaults();

#endif
