// The per-frame status tick of every party member and enemy: display
// byte, idle regeneration, damage over time, the timer slots, caps, death
// and MP exhaustion.
#include "party/status.h"
#include "party/combat.h"
#include "field/field.h"
#include "party/item_scripts.h"
#include "base/pools.h"
#include "platform/sound.h"
#include "drawing/positional_sound.h"

// Moves each combat record on by one frame. UpdateCombatStatus sets the display byte and idle
// regeneration, then runs the damage every 30 frames and the timer slots every 20. HP and MP may
// leave their range in those steps, so the caps and the tests for death and exhaustion have to
// come last. The timers and bits are the ones the status effects set.
enum : uint32_t { STATUS_POISON = 0x1, STATUS_DRAIN = 0x2, STATUS_EXHAUSTED = 0x80, STATUS_BURN = 0x100 };
enum { TIMER_EXHAUSTED = 12, EXHAUSTED_TICKS = 12, TIMER_HP_GAIN = 30, TIMER_MP_GAIN = 31, TIMER_WEAKENING = 32,
       TIMER_REGENERATION = 33, IDLE_REGENERATION = 40 };

// Rounded down but at least 1: 3 percent of 250 is 7, and 3 percent of 20 would be 0 and becomes
// 1.
static int32_t Share(int32_t maximum, int32_t percent)
{
    int32_t v = maximum * percent / 100;
    return v < 1 ? 1 : v;
}

// Counts a bit timer down; the bit goes when it reaches 0.
static void CountDownBit(CombatRecord *r, int timer, uint32_t bit)
{
    uint16_t *t = StatusTimer(r, timer);
    // Tested first so that 0 does not wrap to 65535; a bit whose timer is already 0 is cleared at
    // once.
    if (*t) {
        --*t;
    }
    if (*t == 0) {
        r->status &= ~bit;
    }
}

static void DamageOverTime(ObjectRecord *o, CombatRecord *r)
{
    // A copy, so the sound and hit timer still follow on the tick that clears the last bit.
    uint32_t status = r->status;
    if (status & STATUS_POISON) {
        r->hp = (int16_t)(r->hp - Share(r->maxHp, 3));
        CountDownBit(r, TIMER_BIT0, STATUS_POISON);
    }
    if (status & STATUS_DRAIN) {
        r->mp = (int16_t)(r->mp - Share(r->maxMp, 3));
        CountDownBit(r, TIMER_BIT1, STATUS_DRAIN);
    }
    // No countdown here: this bit's timer is slot 13, which RunTimerSlots handles.
    if (status & STATUS_BURN) {
        r->hp = (int16_t)(r->hp - Share(r->maxHp, 5));
    }
    if (status & (STATUS_POISON | STATUS_DRAIN | STATUS_BURN)) {
        PlaySoundAtPosition(5, 2560, 6144, &o->x);
        o->hitTimer = 8;
    }
}

static void RunTimerSlots(ObjectRecord *o, CombatRecord *r)
{
    for (int slot = 0; slot < STATUS_TIMER_SLOTS; slot++) {
        uint16_t &t = r->statusTimers[slot];
        if (t == 0) {
            continue;
        }
        // The tick that reaches 0 ends the effect without a gain, so a regeneration timer of 3
        // heals twice.
        if (--t == 0) {
            r->status &= ~StatusSlotMasks[slot];
            if (slot == TIMER_WEAKENING) {
                r->weakening = 0;
            }
            continue;
        }
        if (slot == TIMER_HP_GAIN) {
            r->hp = (int16_t)(r->hp + r->hpPerTick);
        } else if (slot == TIMER_MP_GAIN) {
            r->mp = (int16_t)(r->mp + r->mpPerTick);
        } else if (slot == TIMER_REGENERATION) {
            r->hp = (int16_t)(r->hp + 20);
        }
    }
    if (o->flags & OBJ_PARTY_SIDE) {
        TriggerGuard = 0;
        RunEquipmentTrigger(o, 0);
    }
}

void UpdateCombatStatus(ObjectRecord *o)
{
    // Timers stand still too while either flag is set.
    if (o->flags & (OBJ_KNOCKED_OUT | OBJ_PINNED)) {
        return;
    }
    CombatRecord *r = GetCombatRecord(o);
    if (o->flags & OBJ_PARTY_SIDE) {
        o->spawnParam2 = MemberBlockRecord(o->slot & 3)->displayByte;
        if (r->idleCountdown == 0) {
            // Rounded up: attribute 64 gives 1 HP, 65 gives 2.
            r->hp = (int16_t)(r->hp + (r->attributes[4] + 63) / 64);
            r->idleCountdown = IDLE_REGENERATION;
        }
    } else if (MapBlock() && BlockSlot(MapBlock(), SLOT_ENEMY_ENTRIES)) {
        CombatRecord *record;
        uint8_t *entry;
        EnemyKindRecord *kind;
        GetActorRecords(o, &record, &entry, &kind);
        o->spawnParam2 = entry[ENEMY_ENTRY_DISPLAY];
    }
    // Comes after both display bytes above so that it overrides them.
    if (r->status & STATUS_BURN) {
        o->spawnParam2 = 255;
    }
    if (FieldFrameCounter % 30 == 0) {
        DamageOverTime(o, r);
    }
    if (FieldFrameCounter % 20 == 0) {
        RunTimerSlots(o, r);
    }
    if (r->hp > r->maxHp) {
        r->hp = r->maxHp;
    }
    if (r->mp > r->maxMp) {
        r->mp = r->maxMp;
    }
    if (r->hp <= 0) {
        r->hp = 0;
        r->status |= STATUS_DEAD;
        o->flags |= OBJ_KNOCKED_OUT;
    }
    if (r->mp <= 0) {
        r->mp = 0;
        // The visuals appear on entering the state. Slot 12 clears the bit after 12 ticks, about
        // 240 frames; if MP is still 0, the state starts again in that same frame.
        if (!(r->status & STATUS_EXHAUSTED)) {
            r->status |= STATUS_EXHAUSTED;
            if (r->statusTimers[TIMER_EXHAUSTED] < EXHAUSTED_TICKS) {
                r->statusTimers[TIMER_EXHAUSTED] = EXHAUSTED_TICKS;
            }
            SpawnVisual(o, VISUAL_MP_EXHAUSTED);
            SpawnPool1Object(o, 70, 0, 2);
        }
    }
}
