// The 48 status effects: the pre-check they share, the timed status bits
// and boosts, the dispel, the cures, the heals, revive and instant kill.
#include "party/status.h"
#include "party/combat.h"
#include "field/field_services.h"
#include "party/item_scripts.h"
#include "base/objects.h"
#include "party/party_update.h"
#include "base/pools.h"
#include "base/object_trace.h"
#include "field/field_hud.h"

// Applies numbered status effects from a caster to a target by changing the target's CombatRecord.
// StatusEffectTable leads to a tracing wrapper, which calls the routine of the same number in
// StatusRoutines. Apart from the dispel, the routines start with StatusPreCheck, which brings both
// records up to date and may refuse; after a refusal they must return without using the records.
// Effects that run for a time are rows of TimedStatuses worked by one shared function, and cures
// are rows of bits and timers to clear. The timers set here are counted down by the status tick,
// which clears the same bits through StatusSlotMasks.
enum : uint32_t { STATUS_SHIELDED = 0x100000, PROTECTED_MAP_OBJECT = 0x600000 };

static bool IsParty(const ObjectRecord *o) { return (o->flags & OBJ_PARTY_SIDE) != 0; }

// Kind is cut to a byte, so the 255 that cures and heals pass arrives as 255. Keep matters for
// party members alone: an enemy record is refreshed whatever its value.
static CombatRecord *UpToDate(ObjectRecord *o, int32_t kind, int32_t keep)
{
    return IsParty(o) ? RecomputeMemberRecord(o, (uint8_t)kind, keep) : RefreshEnemyRecord(o, (uint8_t)kind);
}

// For an enemy this does nothing, as equipment triggers belong to the party side. With keep zero
// the guard is cleared before the trigger runs, so marks left by earlier triggers do not carry
// over into this one.
static void RaiseEvent(ObjectRecord *o, int32_t event, int32_t keep)
{
    if (IsParty(o)) {
        if (!keep) {
            TriggerGuard = 0;
        }
        RunEquipmentTrigger(o, event);
    }
}

// The record pointers are written after TargetCheck has passed, so they are unset when it refuses.
// A later refusal, by the map object flags or the shield, comes after the links, the refreshed
// records and both events, and none of these is undone.
int32_t StatusPreCheck(ObjectRecord *caster, ObjectRecord *target, CombatRecord **casterRecord,
                       CombatRecord **targetRecord, int32_t kind, int32_t keep)
{
    if (TargetCheck(caster, target)) {
        return 1;
    }
    // The two objects point at each other from here on. This overwrites what stoodOn held before,
    // even when the effect is refused further down.
    caster->stoodOn = target;
    target->stoodOn = caster;
    *casterRecord = UpToDate(caster, kind, keep);
    *targetRecord = UpToDate(target, kind, keep);
    RaiseEvent(caster, 7, keep);
    RaiseEvent(target, 17, keep);
    // Both bits must be set: an object with just 0x200000 or just 0x400000 gets through.
    if ((target->flags & PROTECTED_MAP_OBJECT) == PROTECTED_MAP_OBJECT) {
        return 1;
    }
    // Read after the events, so a status bit changed by a trigger counts. Bit 0x100000 is the one
    // effect 25 sets, so a running shield also refuses its own renewal, along with heals and
    // cures.
    if ((*targetRecord)->status & STATUS_SHIELDED) {
        SpawnVisual(target, VISUAL_REFUSED);
        return 1;
    }
    return 0;
}

// --- Timed statuses -----------------------------------------------------------------------------------

const uint32_t StatusSlotMasks[STATUS_TIMER_SLOTS] = {
    0x8000000, 0x2000000, 0x4000000, 0, 0, 0, 0, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200,
    0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x80000,
    0x100000, 0x200000, 0x10000000, 0x400000, 0, 0, 0, 0, 0x1000000,
};

// Picks the resist roll that ApplyTimedStatus makes. With NO_ROLL the effect can fail only in the
// pre-check or through the resistance mask.
enum Roll : uint8_t { NO_ROLL, PHYSICAL, MAGIC };
enum Source : uint8_t { P, M, E };   // physical effect power, magic attack, magic effect power
// BOOST and WEAKEN make ApplyTimedStatus return before it reaches the status bit. NO_VISUAL sets
// the bit without a spawn, and the others choose what SpawnExtras adds to the status visual.
enum Extra : uint8_t { NO_EXTRA, NO_VISUAL, BOOST, STUN, SECOND_VISUAL, TYPE_71, RING, POISON, WEAKEN };
enum { TIMER_WEAKENING = 32, WEAKENING_MAX = 3 };

// One row describes a whole timed effect. Kind is the number handed to the record refresh, not the
// effect number: the two agree up to 28, but effect 30 has kind 29, because the dispel at 29 has
// none. The timer can differ from both, as in effect 33 with kind 32 and timer 33.
struct TimedStatus {
    uint8_t kind;
    uint8_t timer;        // slot, or TIMER_BIT0 / TIMER_BIT1
    // 0 for the boosts and the weakening, which live in their own fields of the record.
    uint32_t bit;
    uint32_t resistance;  // 0: none
    Roll roll;
    Source source;
    uint8_t divisor, add;
    Extra extra;
};

// By effect number; effect 29 is the dispel.
static const TimedStatus TimedStatuses[34] = {
    {0, 0, 0x8000000, 0, NO_ROLL, M, 4, 25, NO_VISUAL},
    {1, 1, 0x2000000, 0, NO_ROLL, M, 4, 60, NO_VISUAL},
    {2, 2, 0x4000000, 0, NO_ROLL, M, 4, 60, NO_VISUAL},
    {3, 3, 0, 0, NO_ROLL, M, 8, 40, BOOST},
    {4, 4, 0, 0, NO_ROLL, M, 8, 40, BOOST},
    {5, 5, 0, 0, NO_ROLL, M, 8, 40, BOOST},
    {6, 6, 0, 0, NO_ROLL, M, 8, 40, BOOST},
    {7, 7, 0x4, 0xFB299500, PHYSICAL, P, 4, 36, STUN},
    {8, 8, 0x8, 0xF3299500, MAGIC, E, 8, 21, NO_EXTRA},
    {9, 9, 0x10, 0x80008000, MAGIC, E, 4, 66, SECOND_VISUAL},
    {10, 10, 0x20, 0xF3099500, MAGIC, E, 4, 66, NO_EXTRA},
    {11, 11, 0x40, 0xFBAF9500, MAGIC, E, 8, 26, TYPE_71},
    {12, 12, 0x80, 0xFB099500, PHYSICAL, P, 32, 5, RING},
    {13, 13, 0x100, 0xF3099500, PHYSICAL, P, 8, 6, NO_EXTRA},
    {14, 14, 0x200, 0xFB299500, MAGIC, E, 4, 66, NO_EXTRA},
    {15, 15, 0x400, 0, NO_ROLL, M, 8, 10, NO_EXTRA},
    {16, 16, 0x800, 0, PHYSICAL, M, 8, 10, NO_EXTRA},
    {17, 17, 0x1000, 0, NO_ROLL, M, 8, 10, NO_EXTRA},
    {18, 18, 0x2000, 0, PHYSICAL, M, 8, 10, NO_EXTRA},
    {19, 19, 0x4000, 0, NO_ROLL, M, 8, 40, NO_EXTRA},
    // Refused for a target whose resistance mask is negative.
    {20, 20, 0x8000, 0x80000000, PHYSICAL, M, 8, 40, NO_EXTRA},
    {21, 21, 0x10000, 0, NO_ROLL, M, 8, 10, NO_EXTRA},
    {22, 22, 0x20000, 0, MAGIC, M, 8, 10, NO_EXTRA},
    {23, 23, 0x40000, 0, NO_ROLL, M, 8, 10, NO_EXTRA},
    {24, 24, 0x80000, 0, MAGIC, M, 8, 10, NO_EXTRA},
    {25, 25, 0x100000, 0, NO_ROLL, M, 8, 25, NO_VISUAL},
    {26, 26, 0x200000, 0, NO_ROLL, M, 8, 10, NO_EXTRA},
    {27, 27, 0x10000000, 0, MAGIC, M, 8, 10, NO_EXTRA},
    {28, 28, 0x400000, 0, NO_ROLL, M, 8, 25, NO_EXTRA},
    {},
    {29, TIMER_BIT0, 0x1, 0xF3099500, PHYSICAL, P, 4, 6, POISON},
    {30, TIMER_BIT1, 0x2, 0xFB099500, MAGIC, E, 4, 6, NO_EXTRA},
    {31, TIMER_WEAKENING, 0, 0xF3099500, PHYSICAL, E, 4, 36, WEAKEN},
    {32, 33, 0x1000000, 0, NO_ROLL, M, 4, 30, NO_EXTRA},
};

// Power of effect 0 of the object's current item or spell (0 when the
// table has no such entry).
static int32_t CurrentItemPower(const ObjectRecord *o)
{
    const ItemSpellRecord *record = ItemSpellRecordAt(o->itemTable, o->itemEntry);
    return record ? record->power[0] : 0;
}

// A pool-1 spawn with the target's attack-kind word set for the spawn only.
static void SpawnStun(ObjectRecord *target, int32_t attackKind)
{
    // The word is put back straight after the call, so the spawn has to read it before
    // SpawnPool1Object returns.
    int32_t saved = target->work68;
    target->work68 = attackKind;
    SpawnPool1Object(target, 58, 0, -1);
    target->work68 = saved;
}

// The visual is chosen by effect number, not by kind. STUN and POISON spawn the same pool-1 object
// and differ only in the attack kind it sees.
static void SpawnExtras(ObjectRecord *target, int effect, Extra extra)
{
    SpawnVisual(target, VISUAL_STATUS + effect);
    switch (extra) {
    case STUN: SpawnStun(target, 1); break;
    case POISON: SpawnStun(target, 0); break;
    case SECOND_VISUAL: SpawnPool3Object(target, &target->x, nullptr, 187, 9, -1); break;
    case TYPE_71: SpawnPool1Object(target, 71, 0, -1); break;
    case RING: SpawnPool1Object(target, 70, 0, 2); break;
    default: break;
    }
}

// The order is pre-check, resistance mask, roll, timer, then status bit. A result of 0 also covers
// the cases where nothing changed because an equal or stronger effect was already running.
static uint32_t ApplyTimedStatus(int effect, ObjectRecord *caster, ObjectRecord *target, int keep)
{
    const TimedStatus &s = TimedStatuses[effect];
    CombatRecord *cr, *tr;
    if (StatusPreCheck(caster, target, &cr, &tr, s.kind, keep)) {
        return 1;
    }
    // One shared bit is enough to refuse. This kind of refusal spawns a visual here, while a lost
    // roll below returns without one.
    if (s.resistance && (tr->resistance & s.resistance)) {
        SpawnPool1Object(target, POOL1_RESISTED, 0, -1);
        return 1;
    }
    if ((s.roll == PHYSICAL && ResistRollPhysical(caster, target, cr, tr)) ||
        (s.roll == MAGIC && ResistRollMagic(caster, target, cr, tr))) {
        return 1;
    }
    int32_t value = s.source == P ? cr->derived[2] : s.source == M ? cr->derived[4] : cr->derived[6];
    // Counted in ticks, not frames. Effect 7 with derived[2] at 40 gives 40 / 4 + 36 = 46 ticks;
    // its slot loses one every 20 frames, so that is about 920 frames. The two bit timers lose one
    // every 30 frames instead.
    uint32_t duration = (uint32_t)(value / s.divisor + s.add);
    uint16_t *timer = StatusTimer(tr, s.timer);
    // A timer is raised but not shortened: with 50 ticks left, a new 46 changes nothing. A boost
    // amount is replaced only together with its timer, so a shorter boost does not overwrite a
    // longer one even if it is stronger.
    if (*timer < duration) {
        *timer = (uint16_t)duration;
        if (s.extra == BOOST) {
            // Kinds 3 to 6 fill boost[0] to boost[3]. Item power 10 and attribute 50 give 10 + 50
            // / 24 = 12.
            tr->boost[s.kind - 3] = (int16_t)(CurrentItemPower(caster) + cr->attributes[5] / 24);
        }
    }
    if (s.extra == BOOST) {
        return 0;
    }
    // The level rises by one per successful use up to 3, even when the timer was long enough to
    // stay as it was. It falls to 0 in one go when slot 32 runs out or effect 42 cures it.
    if (s.extra == WEAKEN) {
        if (tr->weakening < WEAKENING_MAX) {
            tr->weakening++;
            SpawnVisual(target, VISUAL_STATUS + effect);
        }
        return 0;
    }
    // The timer may have been lengthened above, but a status already present does not spawn its
    // visuals again.
    if (tr->status & s.bit) {
        return 0;
    }
    tr->status |= s.bit;
    if (s.extra != NO_VISUAL) {
        SpawnExtras(target, effect, s.extra);
    }
    return 0;
}

// StatusRoutine has no parameter for the effect number, so each number gets its own function that
// carries it.
template <int Effect>
static uint32_t TimedEffect(ObjectRecord *caster, ObjectRecord *target, int keep)
{
    return ApplyTimedStatus(Effect, caster, target, keep);
}

// --- Dispel and cures ---------------------------------------------------------------------------------

static uint32_t Dispel(ObjectRecord *caster, ObjectRecord *target, int keep)
{
    (void)keep;
    // The dispel makes its own checks: the caster's record is not refreshed, event 7 is not raised
    // and protected map objects are not refused. Keep is ignored, so the target's record is
    // recomputed and the guard cleared even inside a running attack.
    if (TargetCheck(caster, target)) {
        return 1;
    }
    caster->stoodOn = target;
    target->stoodOn = caster;
    CombatRecord *tr = UpToDate(target, 255, 0);
    // Tested before the event, the reverse of StatusPreCheck, so a shielded target does not raise
    // event 17.
    if (tr->status & STATUS_SHIELDED) {
        SpawnVisual(target, VISUAL_REFUSED);
        return 1;
    }
    RaiseEvent(target, 17, 0);
    // Clears bits 0x400 to 0x80000, the ten masks of slots 15 to 24 stopped below. The shield at
    // 0x100000 lies just above them and stays. Bits and timers must go together, as a leftover
    // timer would outlast a shorter effect applied next.
    tr->status &= 0xFFF003FFu;
    for (int slot = 15; slot <= 24; slot++) {
        tr->statusTimers[slot] = 0;
    }
    return 0;
}

// What one cure takes away: the status bits and the timers that go with them. As 0 ends the list,
// slot 0 cannot be cured this way, and at most nine timers leave room for the end mark.
struct Cure {
    uint32_t bits;
    uint8_t timers[10];  // ended by 0
};

// Indexed by effect number minus 34, so the order is fixed. Effect 41 joins the other bit cures
// and adds 0x40 with slot 11, which no single cure removes. It leaves out 0x80 with slot 12, the
// status that the tick sets when MP runs out.
static const Cure Cures[] = {
    {0x1, {TIMER_BIT0}},                                          // 34
    {0x4, {7}},                                                   // 35
    {0x2, {TIMER_BIT1}},                                          // 36
    {0x208, {8, 14}},                                             // 37
    {0x100, {13}},                                                // 38
    {0x10, {9}},                                                  // 39
    {0x20, {10}},                                                 // 40
    {0x37F, {TIMER_BIT0, TIMER_BIT1, 7, 8, 9, 10, 11, 13, 14}},   // 41
    {0, {TIMER_WEAKENING}},                                       // 42
};

// Succeeds even if the target had nothing to cure, since clearing an absent bit or a stopped timer
// changes nothing.
template <int Effect>
static uint32_t CureEffect(ObjectRecord *caster, ObjectRecord *target, int keep)
{
    CombatRecord *cr, *tr;
    if (StatusPreCheck(caster, target, &cr, &tr, 255, keep)) {
        return 1;
    }
    const Cure &cure = Cures[Effect - 34];
    tr->status &= ~cure.bits;
    for (uint8_t t : cure.timers) {
        if (t == 0) {
            break;
        }
        *StatusTimer(tr, t) = 0;
    }
    // The weakening has no status bit, so its level must be reset by hand, as the tick does when
    // the timer runs out.
    if (Effect == 42) {
        tr->weakening = 0;
    }
    return 0;
}

// --- Heals, revive and instant kill ---------------------------------------------------------------------

static void Heal(ObjectRecord *target, CombatRecord *tr, int32_t amount)
{
    // Added in 32 bits so the sum cannot wrap before it is capped. With 90 of 100 HP and an amount
    // of 25, HP becomes 100, but the record and the floating number still show 25.
    int32_t hp = tr->hp + amount;
    tr->hp = (int16_t)(hp > tr->maxHp ? tr->maxHp : hp);
    tr->lastAmount = (int16_t)amount;
    tr->lastAmountKind = 1;
    TRACE_EVENT("heal %s amount %d hp %d", NameOf(target).text, (int)amount, (int)tr->hp);
    AddFloatingNumber(&target->x, amount, 1);
}

static uint32_t HealEffect(ObjectRecord *caster, ObjectRecord *target, int keep)
{
    CombatRecord *cr, *tr;
    if (StatusPreCheck(caster, target, &cr, &tr, 255, keep)) {
        return 1;
    }
    // Power 30 and attribute 44 heal 30 + 44 / 8 = 35.
    Heal(target, tr, CurrentItemPower(caster) + cr->attributes[2] / 8);
    return 0;
}

// Active members of a side that are neither dead nor hidden (the one bit
// 0x40000000) and not shielded.  A pinned member (0x10000000: leaving, or
// an enemy appearing) counts.
static int32_t CountHealable(ObjectRecord *side, int count)
{
    int32_t n = 0;
    for (int i = 0; i < count; i++) {
        ObjectRecord *o = &side[i];
        if ((o->flags & OBJ_ACTIVE) && !(o->flags & OBJ_KNOCKED_OUT)) {
            n += !(GetCombatRecord(o)->status & STATUS_SHIELDED);
        }
    }
    return n;
}

static uint32_t SharedHealEffect(ObjectRecord *caster, ObjectRecord *target, int keep)
{
    CombatRecord *cr, *tr;
    if (StatusPreCheck(caster, target, &cr, &tr, 255, keep)) {
        return 1;
    }
    // The share depends on the caster's side, whichever side the target is on. Shielded members
    // are not counted, which fits the pre-check that refuses to heal them.
    int32_t members = IsParty(caster) ? CountHealable(PartyRecords, PARTY_CAPACITY)
                                      : CountHealable(EnemyRecords, ENEMY_CAPACITY);
    // Also keeps the division below from dividing by zero.
    if (members == 0) {
        return 0;   // nobody to share it: no healing
    }
    // Power 40, attribute 40 and three members give (40 + 10) / 3 = 16 for this target; the
    // remainder is lost.
    Heal(target, tr, (CurrentItemPower(caster) + cr->attributes[2] / 4) / members);
    return 0;
}

static uint32_t FullHealEffect(ObjectRecord *caster, ObjectRecord *target, int keep)
{
    CombatRecord *cr, *tr;
    if (StatusPreCheck(caster, target, &cr, &tr, 255, keep)) {
        return 1;
    }
    // Has to be taken before HP is raised, or it would come out as 0. Here the record holds what
    // was really restored, unlike in Heal.
    tr->lastAmount = (int16_t)(tr->maxHp - tr->hp);
    tr->lastAmountKind = 1;
    tr->hp = tr->maxHp;
    TRACE_EVENT("heal %s amount %d hp %d", NameOf(target).text, (int)tr->lastAmount, (int)tr->hp);
    return 0;
}

static uint32_t ReviveEffect(ObjectRecord *caster, ObjectRecord *target, int keep)
{
    CombatRecord *cr, *tr;
    if (StatusPreCheck(caster, target, &cr, &tr, 255, keep)) {
        return 1;
    }
    // HP must be above 0 when the marks of death go, or the next tick would set them again.
    tr->hp = tr->maxHp;
    target->animation = 0;
    tr->status &= ~STATUS_DEAD;
    // The cleared bits include OBJ_KNOCKED_OUT. While that flag is set the status tick skips the
    // object, so clearing STATUS_DEAD alone would leave it without updates.
    target->flags = (target->flags & ~0x40202086u) | OBJ_ANIMATION_LOOPS;
    return 0;
}

static uint32_t InstantKillEffect(ObjectRecord *caster, ObjectRecord *target, int keep)
{
    CombatRecord *cr, *tr;
    if (StatusPreCheck(caster, target, &cr, &tr, 255, keep)) {
        return 1;
    }
    // A living target must fail both rolls; the magic roll is made only if the physical one did
    // not resist. A target already at 0 HP is marked dead without a roll.
    if (tr->hp > 0 && (ResistRollPhysical(caster, target, cr, tr) || ResistRollMagic(caster, target, cr, tr))) {
        return 1;
    }
    // The same three changes the tick makes when HP runs out, so the object stops being updated
    // from here on.
    target->flags |= OBJ_KNOCKED_OUT;
    tr->status |= STATUS_DEAD;
    tr->hp = 0;
    return 0;
}

// Indexed by effect number: timed effects at 0 to 28 and 30 to 33, the dispel at 29, cures at 34
// to 42, then the heals, revive and kill. The template argument must equal the position, since it
// also picks the row in TimedStatuses or Cures.
static const StatusRoutine StatusRoutines[STATUS_ROUTINES] = {
    TimedEffect<0>,  TimedEffect<1>,  TimedEffect<2>,  TimedEffect<3>,  TimedEffect<4>,  TimedEffect<5>,
    TimedEffect<6>,  TimedEffect<7>,  TimedEffect<8>,  TimedEffect<9>,  TimedEffect<10>, TimedEffect<11>,
    TimedEffect<12>, TimedEffect<13>, TimedEffect<14>, TimedEffect<15>, TimedEffect<16>, TimedEffect<17>,
    TimedEffect<18>, TimedEffect<19>, TimedEffect<20>, TimedEffect<21>, TimedEffect<22>, TimedEffect<23>,
    TimedEffect<24>, TimedEffect<25>, TimedEffect<26>, TimedEffect<27>, TimedEffect<28>, Dispel,
    TimedEffect<30>, TimedEffect<31>, TimedEffect<32>, TimedEffect<33>, CureEffect<34>,  CureEffect<35>,
    CureEffect<36>,  CureEffect<37>,  CureEffect<38>,  CureEffect<39>,  CureEffect<40>,  CureEffect<41>,
    CureEffect<42>,  HealEffect,      SharedHealEffect, FullHealEffect, ReviveEffect,    InstantKillEffect,
};

// Every routine through the table leaves its result in the object trace.
template <int Effect>
static uint32_t Traced(ObjectRecord *caster, ObjectRecord *target, int keep)
{
    uint32_t result = StatusRoutines[Effect](caster, target, keep);
    TRACE_EVENT("status %d %s by %s result %u", Effect, NameOf(target).text, NameOf(caster).text, (unsigned)result);
    return result;
}

// Entry n has to be Traced<n>, as that number both selects the routine and is written to the
// trace.
StatusRoutine StatusEffectTable[STATUS_ROUTINES] = {
    Traced<0>, Traced<1>, Traced<2>, Traced<3>, Traced<4>, Traced<5>, Traced<6>, Traced<7>,
    Traced<8>, Traced<9>, Traced<10>, Traced<11>, Traced<12>, Traced<13>, Traced<14>, Traced<15>,
    Traced<16>, Traced<17>, Traced<18>, Traced<19>, Traced<20>, Traced<21>, Traced<22>, Traced<23>,
    Traced<24>, Traced<25>, Traced<26>, Traced<27>, Traced<28>, Traced<29>, Traced<30>, Traced<31>,
    Traced<32>, Traced<33>, Traced<34>, Traced<35>, Traced<36>, Traced<37>, Traced<38>, Traced<39>,
    Traced<40>, Traced<41>, Traced<42>, Traced<43>, Traced<44>, Traced<45>, Traced<46>, Traced<47>,
};
