// Combat resolution: the target check, element values, physical blows,
// spell hits, the two resistance rolls, the shared damage step with its
// death effects and the member effects of the global effect objects.
#include "party/combat.h"
#include <string.h>
#include "scripts/event_script.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_services.h"
#include "base/frame.h"
#include "party/item_scripts.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "party/party_update.h"
#include "base/pools.h"
#include "base/random.h"
#include "party/status.h"
#include "platform/sound.h"
#include "base/object_trace.h"
#include "drawing/positional_sound.h"
#include "field/field_hud.h"

// Turns a blow or spell into damage and carries out its consequences. ResolveAttack and
// ResolveSpellAttack follow the same path: check both sides, link them, bring their combat records
// up to date, raise the equipment triggers, work out an amount and hand it to ApplyDamage. The
// order matters, because the element steps rewrite the combat records in place and later steps
// read the result. The resistance rolls and the table of member effects share the same target
// check, in which 0 means allowed.
TargetDisplayRecord TargetDisplay;
int32_t DebugHitPrint;

// Four frames a visual, each list on its own row of the effect sheet.
static constexpr SpriteDescriptor Frame(int row, int frame)
{
    // Eight rows fill one sheet. Row 13, frame 2 gives x 64, y 160 (13 % 8 = 5) and sheet 1.
    return {(uint8_t)(frame * 32), (uint8_t)((row % 8) * 32), 32, 32, 1, SPRITE_SEMI, (uint8_t)(row / 8), 0};
}
#define VISUAL_ROW(r) {Frame(r, 0), Frame(r, 1), Frame(r, 2), Frame(r, 3)}
SpriteDescriptor EffectVisualSprites[EFFECT_VISUALS][VISUAL_FRAMES] = {
    VISUAL_ROW(0),  VISUAL_ROW(1),  VISUAL_ROW(2),  VISUAL_ROW(3),  VISUAL_ROW(4),  VISUAL_ROW(5),  VISUAL_ROW(6),
    VISUAL_ROW(7),  VISUAL_ROW(8),  VISUAL_ROW(9),  VISUAL_ROW(10), VISUAL_ROW(11), VISUAL_ROW(12), VISUAL_ROW(13),
    VISUAL_ROW(14), VISUAL_ROW(15), VISUAL_ROW(16), VISUAL_ROW(17), VISUAL_ROW(18), VISUAL_ROW(19), VISUAL_ROW(20),
    VISUAL_ROW(21), VISUAL_ROW(22), VISUAL_ROW(23), VISUAL_ROW(24), VISUAL_ROW(25), VISUAL_ROW(26), VISUAL_ROW(27),
    VISUAL_ROW(28), VISUAL_ROW(29), VISUAL_ROW(30), VISUAL_ROW(31), VISUAL_ROW(32), VISUAL_ROW(33), VISUAL_ROW(34),
    VISUAL_ROW(35), VISUAL_ROW(36), VISUAL_ROW(37), VISUAL_ROW(38), VISUAL_ROW(39), VISUAL_ROW(40), VISUAL_ROW(41),
    VISUAL_ROW(42), VISUAL_ROW(43), VISUAL_ROW(44), VISUAL_ROW(45), VISUAL_ROW(46), VISUAL_ROW(47),
};
#undef VISUAL_ROW

void SpawnVisual(ObjectRecord *at, int visual)
{
    SpawnPool3Object(at, &at->x, EffectVisualSprites[visual], POOL3_VISUAL, -1, -1);
}

DebugHitRecord *DebugHitBlock() { return (DebugHitRecord *)(TempBlock + DEBUG_HIT_OFFSET); }
static_assert(DEBUG_HIT_OFFSET + sizeof(DebugHitRecord) <= TEMP_BLOCK_AREA, "the debug block lies inside TempBlock");

// --- The target check ---------------------------------------------------------------------------

static bool IsParty(const ObjectRecord *o) { return (o->flags & OBJ_PARTY_SIDE) != 0; }

// Flags alone are not enough: a record marked as party or enemy also has to be one of that side's
// records, and a record of neither side is refused.
static int32_t RefusalBits(const ObjectRecord *o)
{
    int32_t bits = 0;
    if (!(o->flags & OBJ_ACTIVE)) {
        bits |= 0x01;
    }
    if (IsParty(o) && !IsPartyRecord(o)) {
        bits |= 0x02;
    }
    if ((o->flags & OBJ_HITTABLE) && !IsEnemyRecord(o)) {
        bits |= 0x04;
    }
    if (!(o->flags & (OBJ_PARTY_SIDE | OBJ_HITTABLE))) {
        bits |= 0x08;
    }
    return bits;
}

int32_t TargetCheck(ObjectRecord *attacker, ObjectRecord *target)
{
    // The attacker's reasons take the low four bits and the target's the next four: an inactive
    // attacker gives 0x01, an inactive target 0x10. The visual appears only when the target itself
    // is valid.
    int32_t bits = RefusalBits(attacker) | RefusalBits(target) << 4;
    if (bits != 0 && (bits & 0xF0) == 0) {
        SpawnVisual(target, VISUAL_REFUSED);
    }
    return bits;
}

static void LinkTargets(ObjectRecord *a, ObjectRecord *b)
{
    a->stoodOn = b;
    b->stoodOn = a;
}

// An equipment trigger of a party object, with the guard cleared first.
static void RaiseEvent(ObjectRecord *o, int32_t event)
{
    if (IsParty(o)) {
        TriggerGuard = 0;
        RunEquipmentTrigger(o, event);
    }
}

// --- Element values -------------------------------------------------------------------------------

static void NormaliseElements(CombatRecord *r)
{
    // Elements 0 and 1, 2 and 3 and so on are opposites that cancel out: 30 against 10 becomes 20
    // and 0. Afterwards at most one of a pair is nonzero, which ElementBonus relies on.
    for (int i = 0; i < 8; i += 2) {
        int16_t &a = r->elements[i], &b = r->elements[i + 1];
        if (a >= b) {
            a = (int16_t)(a - b);
            b = 0;
        } else {
            b = (int16_t)(b - a);
            a = 0;
        }
    }
}

int32_t ElementBonus(CombatRecord *attacker, CombatRecord *target)
{
    NormaliseElements(attacker);
    NormaliseElements(target);
    int32_t sum = 0;
    for (int i = 0; i < 8; i++) {
        int32_t a = attacker->elements[i];
        if (a == 0) {
            continue;
        }
        // With 20 in an element, the attacker loses 15 against a target holding 15 of the same
        // element, gains the full 20 if the target holds the opposite, and gains 5 if it holds
        // neither. i ^ 1 is the other half of the pair.
        if (target->elements[i] != 0) {
            sum -= target->elements[i];
        } else if (target->elements[i ^ 1] != 0) {
            sum += a;
        } else {
            sum += a / 4;
        }
    }
    return sum;
}

int32_t DominantElement(const CombatRecord *record)
{
    int best = 0;
    for (int i = 1; i < 8; i++) {
        if (record->elements[i] > record->elements[best]) {
            best = i;
        }
    }
    // The result is the index plus 2, the numbering spells use for their element codes, and 0
    // means no element. Equal values go to the lower index.
    return record->elements[best] > 0 ? best + 2 : 0;
}

void ApplySpecialtyElement(CombatRecord *record)
{
    int s = record->specialty;
    if (s >= 8) {
        return;   // no element pair of its own
    }
    uint16_t up = (uint16_t)record->elements[s], down = (uint16_t)record->elements[s ^ 1];
    // The favoured element gains half and its opposite loses half, rounded: 20 becomes 30, and 15
    // becomes 8.
    record->elements[s] = (int16_t)(uint16_t)(up + up / 2);
    record->elements[s ^ 1] = (int16_t)(uint16_t)(down - down / 2);
}

static int32_t SpreadTerm(const CombatRecord *record)
{
    int32_t luck = record->attributes[6] < 0 ? 0 : record->attributes[6];
    // The roll is centred on 0: luck 20 gives -10 to 10, which the shift turns into -3 to 2.
    // Negative luck counts as 0, which also keeps the divisor at 1 or more.
    return (GameRandom() % (luck + 1) - luck / 2) >> 2;
}

int32_t SpreadValue(int32_t value, const CombatRecord *record)
{
    int32_t v = value + SpreadTerm(record);
    return v < 0 ? 0 : v;
}

// --- Bringing records up to date -----------------------------------------------------------------

static ItemRecord *EquippedItem(int member, int slot)
{
    PartyMemberBlock *block = MemberBlockRecord(member);
    int index = block->equipment[slot];
    // An index outside the item list means an empty slot, and callers have to expect null.
    return index < MEMBER_ITEM_COUNT ? &block->items[index] : nullptr;
}

static void AddItemElements(CombatRecord *record, const ItemRecord *item)
{
    if (item) {
        for (int i = 0; i < 8; i++) {
            record->elements[i] = (int16_t)(record->elements[i] + item->elementBonus[i]);
        }
    }
}

// A blow's records: a member recomputed with the element bonuses of the
// slots it fights with, its specialty applied; an enemy refreshed.
static CombatRecord *FightingRecord(ObjectRecord *o, bool attacking)
{
    if (!IsParty(o)) {
        return RefreshEnemyRecord(o, GetCombatRecord(o)->statusKind);
    }
    int member = o->slot & 3;
    CombatRecord *r = RecomputeMemberRecord(o, MemberCombatRecord(member)->statusKind, 0);
    if (attacking) {
        AddItemElements(r, EquippedItem(member, EQUIP_WEAPON));
    } else {
        AddItemElements(r, EquippedItem(member, 1));
        int cls = r->classByte & 7;
        // Classes 0 and 6 also count slot 2 when defending.
        if (cls == 0 || cls == 6) {
            AddItemElements(r, EquippedItem(member, 2));
        }
    }
    ApplySpecialtyElement(r);
    return r;
}

static CombatRecord *SpellRecord(ObjectRecord *o)
{
    if (!IsParty(o)) {
        return RefreshEnemyRecord(o, 255);
    }
    CombatRecord *r = RecomputeMemberRecord(o, 255, 0);
    ApplySpecialtyElement(r);
    return r;
}

// --- Shared steps of a hit -------------------------------------------------------------------------

static void ShowDebugHit(ObjectRecord *a, ObjectRecord *t, const CombatRecord *ar, const CombatRecord *tr,
                         int32_t dominant, int32_t critical, int32_t spread0, int32_t spread1, int32_t damage)
{
    // DebugMode 0 is the setting that allows the printout; the same value opens the target display
    // in ResolveAttack.
    if (DebugMode != 0 || !DebugHitPrint) {
        return;
    }
    DebugHitRecord *d = DebugHitBlock();
    memcpy(d->attackerElements, ar->elements, sizeof d->attackerElements);
    memcpy(d->targetElements, tr->elements, sizeof d->targetElements);
    d->attackerSlot = a->slot;
    d->targetSlot = t->slot;
    d->dominant = (uint16_t)dominant;
    d->critical = (uint16_t)critical;
    d->spread[0] = (int16_t)spread0;
    d->spread[1] = (int16_t)spread1;
    d->damage = (int16_t)damage;
    const uint8_t *text = BlockText(LEVEL_STATE, 380);
    if (text && FieldMessageWindow) {
        StartMessage(text, a, FieldMessageWindow, nullptr);
    }
}

static void CountKill(ObjectRecord *a, CombatRecord *ar)
{
    // The count stops at its highest value and does not wrap to 0.
    if (IsParty(a) && ar->kills != 0xFFFFFFFFu) {
        ar->kills++;
    }
}

// An enemy remembers who hit it and may run its hit script.
static void RememberAttacker(ObjectRecord *t, const ObjectRecord *a)
{
    if (!(t->flags & OBJ_HITTABLE)) {
        return;
    }
    t->contactBits = a->slot;
    // Bits 8 to 11 of kind select the enemies with a hit script, and the upper 16 bits hold the
    // script's number.
    if (((t->kind >> 8) & 0x0F) == 0x0A) {
        RunEventScript(MapBlock(), t, (int32_t)(t->kind >> 16));
    }
}

void ShowTargetDisplay(const CombatRecord *record)
{
    memcpy(TargetDisplay.name, record->name, sizeof TargetDisplay.name);
    for (int i = 0; i < 15; i++) {
        if (TargetDisplay.name[i] != 0) {
            continue;
        }
        // A zero byte with text after it would cut the name short, so it becomes a space; the
        // trailing zeros stay.
        bool later = false;
        for (int j = i + 1; j < 15; j++) {
            later = later || TargetDisplay.name[j] != 0;
        }
        if (later) {
            TargetDisplay.name[i] = ' ';
        }
    }
    TargetDisplay.name[15] = 0;
    TargetDisplay.hp = record->hp;
    TargetDisplay.mp = record->mp;
    TargetDisplay.countdown = 255;
}

// --- Damage ------------------------------------------------------------------------------------------

enum { TIMER_HELD = 11, STATUS_HELD = 0x40 };

int32_t ApplyDamage(ObjectRecord *a, ObjectRecord *t, CombatRecord *ar, CombatRecord *tr, int32_t amount,
                    int32_t kind)
{
    (void)ar;
    // Any damage releases the target from this status, whatever the amount.
    tr->statusTimers[TIMER_HELD] = 0;
    tr->status &= ~(uint32_t)STATUS_HELD;
    // The amount and kind are stored before the triggers run, so that a trigger can read them.
    tr->lastAmount = (int16_t)amount;
    tr->lastAmountKind = (uint8_t)kind;
    if (IsParty(t)) {
        RaiseEvent(t, 10);
    } else {
        RaiseEvent(a, 20);
    }
    AddFloatingNumber(&t->x, amount, kind);
    // hp is read after the triggers, so a change they make to it counts here.
    int32_t hp = tr->hp - amount;
    TRACE_EVENT("damage %s amount %d hp %d", NameOf(t).text, (int)amount, (int)(hp > 0 ? hp : 0));
    if (hp > 0) {
        tr->hp = (int16_t)hp;
        SpawnWithWords(t, POOL1_HIT_REACTION, (int16_t)amount, (int16_t)kind);
        return 0;
    }
    tr->hp = 0;
    // The flags and the death object come only with the first knockout, yet the result is 1
    // whenever no hp are left.
    if (!(t->flags & OBJ_KNOCKED_OUT)) {
        t->flags |= OBJ_KNOCKED_OUT;
        tr->status |= STATUS_DEAD;
        TRACE_EVENT("dead %s flags %08x", NameOf(t).text, (unsigned)t->flags);
        if (!IsParty(t) && !(tr->resistance & 0x80000000u)) {
            static const struct {
                uint32_t mask;
                int32_t type;
            } deaths[] = {{0x4966800, 84}, {0x80000, 83}, {0xB600000, 82}, {0x19000, 81}};
            // The masks are tried in order and the first match wins, so one object is spawned even
            // if several bits are set.
            for (const auto &d : deaths) {
                if (tr->resistance & d.mask) {
                    SpawnPool1Object(t, d.type, 0, -1);
                    break;
                }
            }
        }
    }
    return 1;
}

// --- A physical blow ---------------------------------------------------------------------------------

enum : uint32_t { WEAKENS_BLOWS = 0x6099500, STATUS_FULL_FORCE = 0x8000000 };

static bool MagicClass(int cls) { return cls == 1 || cls == 3 || cls == 7; }

// Returns 1 if the target check refused the blow and 0 once it was resolved, whether or not the
// target survived.
int32_t ResolveAttack(ObjectRecord *a, ObjectRecord *t)
{
    if (TargetCheck(a, t)) {
        return 1;
    }
    LinkTargets(a, t);
    CombatRecord *ar = FightingRecord(a, true);
    CombatRecord *tr = FightingRecord(t, false);
    RaiseEvent(a, 2);
    RaiseEvent(t, 12);
    int32_t e = SpreadValue(ar->derived[0], ar);
    int32_t l = SpreadValue(tr->derived[1], tr);
    int32_t m = ar->attributes[7];
    // At a twentieth of the maximum hp or less, a member's critical chance rises by 5 points: with
    // 200 maximum, from 10 hp down.
    if (IsParty(a) && ar->maxHp / 20 >= ar->hp) {
        m += 5;
    }
    int32_t v = 0;
    if (GameRandom() % 100 < m) {
        SpawnPool1Object(t, POOL1_CRITICAL, -1, -1);
        // A critical blow halves the defence and leaves the attack as it is.
        l /= 2;
        v = 1;
    }
    int32_t total = ElementBonus(ar, tr) + e - l;
    int32_t u = DominantElement(ar);
    if (IsParty(a) && (t->flags & OBJ_HITTABLE)) {
        uint32_t w = tr->resistance & WEAKENS_BLOWS;
        const ItemRecord *weapon = EquippedItem(a->slot & 3, EQUIP_WEAPON);
        // A target with one of these resistance bits takes a quarter, unless the weapon shares a
        // bit or the status lifts the rule. Without a weapon nothing is reduced. The value 2
        // replaces that of a critical, so the weakened sound wins.
        if (w && weapon && !(weapon->effectiveMask & w) && !(ar->status & STATUS_FULL_FORCE)) {
            total >>= 2;
            v = 2;
        }
    }
    // The total is cut off at 0 before the last two terms, so a strong defence still lets some
    // attack through. Attack 60 against defence 100, with no elements or spread, gives 0 + 10 - 3
    // = 7. The least damage is 1.
    total = (total < 0 ? 0 : total) + ar->derived[0] / 6 - tr->derived[1] / 32;
    int32_t damage = total > 0 ? total : 1;
    ShowDebugHit(a, t, ar, tr, u, m, e, l, damage);
    if (ApplyDamage(a, t, ar, tr, damage, u)) {
        CountKill(a, ar);
    }
    if (IsParty(a)) {
        RaiseEvent(a, 3);
        // v selects the sound: 50 plain, 51 critical, 52 weakened, or 53 to 55 for the magic
        // classes.
        int sound = (MagicClass(ar->classByte & 7) ? 53 : 50) + v;
        PlaySoundAtRecord(a, sound, 1024, 4608);
        // Each blow earns 1 point plus one for every 32 levels the target's value is ahead: 64
        // ahead earns 3. A weaker target still earns 1.
        int32_t gain = ((int32_t)tr->level - (int32_t)ar->experienceLevel) >> 5;
        ar->experience += (uint32_t)((gain < 0 ? 0 : gain) + 1);
        CheckLevelUp(a, MemberBlockRecord(a->slot & 3));
        int32_t dominant = DominantElement(tr);
        if (ar->statusTimers[1] && dominant) {
            // DominantElement counts from 2, so 2 is taken off to reach the first element visual.
            SpawnVisual(t, VISUAL_ELEMENTS + dominant - 2);
        }
        if (ar->statusTimers[2] || DebugMode == 0) {
            ShowTargetDisplay(tr);
        }
    }
    if (IsParty(t)) {
        RaiseEvent(t, 13);
    } else {
        RememberAttacker(t, a);
    }
    return 0;
}

// --- Resistance rolls ---------------------------------------------------------------------------------

static int32_t ResistRoll(ObjectRecord *a, ObjectRecord *t, CombatRecord *ar, CombatRecord *tr, int power,
                          int resistance, int32_t event)
{
    // The result is 1 if the effect fails, by refusal or by resistance, and 0 if it gets through.
    if (TargetCheck(a, t)) {
        return 1;
    }
    RaiseEvent(a, event);
    // The target's event is the attacker's plus 10: 8 and 18 for the physical roll, 9 and 19 for
    // the magic one.
    RaiseEvent(t, event + 10);
    int32_t P = ar->derived[power], Q = tr->derived[resistance];
    int32_t attackerLuck = ar->attributes[6] < 0 ? 0 : ar->attributes[6];
    int32_t targetLuck = tr->attributes[6] < 0 ? 0 : tr->attributes[6];
    // Negative values would make the divisors below 0 or less, so they are raised to 0.
    P = P < 0 ? 0 : P;
    Q = Q < 0 ? 0 : Q;
    int32_t ra = GameRandom() % (attackerLuck / 2 + 1);
    int32_t rb = GameRandom() % (P / 2 + 1);
    int32_t rc = GameRandom() % (targetLuck / 2 + 1);
    int32_t rd = GameRandom() % (Q / 2 + 1);
    // Each side has half its value plus a roll of up to the same again, plus luck. Without luck,
    // 40 against 30 means 20 to 40 against 15 to 30. A tie is resisted.
    if (Q / 2 + rd + rc >= P / 2 + ra + rb) {
        SpawnPool1Object(t, POOL1_RESISTED, 0, -1);
        return 1;
    }
    return 0;
}

int32_t ResistRollPhysical(ObjectRecord *a, ObjectRecord *t, CombatRecord *ar, CombatRecord *tr)
{
    return ResistRoll(a, t, ar, tr, 2, 3, 8);
}

int32_t ResistRollMagic(ObjectRecord *a, ObjectRecord *t, CombatRecord *ar, CombatRecord *tr)
{
    return ResistRoll(a, t, ar, tr, 6, 7, 9);
}

// --- A spell hit -------------------------------------------------------------------------------------------

int32_t ResolveSpellAttack(ObjectRecord *c, ObjectRecord *t, int32_t row, int32_t entry, int32_t effect)
{
    // As with a blow, 1 means the spell had no effect on the target and 0 that it was resolved.
    if (TargetCheck(c, t)) {
        return 1;
    }
    LinkTargets(c, t);
    if (IsParty(c)) {
        // The spell's place in the tables is stored before event 7, so that a trigger can tell
        // which spell was cast.
        c->itemTable = (uint8_t)row;
        c->itemEntry = (uint8_t)entry;
    }
    CombatRecord *cr = SpellRecord(c);
    CombatRecord *tr = SpellRecord(t);
    RaiseEvent(c, 7);
    RaiseEvent(t, 17);
    if (tr->status & 0x100000) {
        SpawnVisual(t, VISUAL_REFUSED);
        return 1;
    }
    const ItemSpellRecord *spell = ItemSpellRecordAt(row, entry);
    // A spell has two element codes and two powers; the lowest bit of effect picks the pair.
    int k = effect & 1;
    int32_t b = spell ? spell->elementCode[k] : 0;
    int32_t power = spell ? spell->power[k] : 0;
    if (b >= 2 && b <= 9) {
        int keep = b - 2;
        cr->elements[keep] = (int16_t)(cr->elements[keep] + power);
        for (int i = 0; i < 8; i++) {
            // Codes 2 to 9 stand for elements 0 to 7. The other pairs are cleared on both sides,
            // so ElementBonus weighs only the spell's element and its opposite, and a weapon's or
            // armour's other elements do not count.
            if (i != keep && i != (keep ^ 1)) {
                cr->elements[i] = 0;
                tr->elements[i] = 0;
            }
        }
    }
    // A missing spell or a divisor of 0 counts as 1, which avoids a division by zero.
    int32_t divisor = spell && spell->magicDivisor ? spell->magicDivisor : 1;
    int32_t cast = cr->derived[4] / divisor + SpreadTerm(cr);
    cast = cast < 0 ? 0 : cast;
    int32_t l = SpreadValue(tr->derived[5], tr);
    // 0 means the target failed to resist, and its defence is then halved. The roll raises events
    // 9 and 19 of its own.
    if (!ResistRollMagic(c, t, cr, tr)) {
        l /= 2;
    }
    int32_t s = ElementBonus(cr, tr);
    // A defence above the cast value cannot turn the element bonus into a loss; only the bonus
    // remains.
    int32_t o = cast - l < 0 ? s : s + cast - l;
    // The spell's own power is left out only if its element is also the target's strongest.
    if (b == 0 || b != DominantElement(tr)) {
        o += power;
    }
    o -= tr->derived[5] / 32;
    int32_t damage = o > 0 ? o : 1;
    ShowDebugHit(c, t, cr, tr, b, 0, cast, l, damage);
    if (ApplyDamage(c, t, cr, tr, damage, b)) {
        CountKill(c, cr);
    }
    RememberAttacker(t, c);
    return 0;
}

// --- Member effects -------------------------------------------------------------------------------------------

static int32_t RestoreAmount(ObjectRecord *caster)
{
    // This gives 4 to 30 plus a quarter of the attribute: with 40, 14 to 40.
    return GameRandom() % 27 + GetCombatRecord(caster)->attributes[3] / 4 + 4;
}

// Entries 0 and 1 restore HP or MP up to its maximum.
template <int16_t CombatRecord::*Value, int16_t CombatRecord::*Maximum>
static int32_t RestoreMember(ObjectRecord *caster, ObjectRecord *target)
{
    if (TargetCheck(caster, target) == 0) {
        CombatRecord *r = GetCombatRecord(target);
        int32_t amount = RestoreAmount(caster);
        // The sum is held in 32 bits and capped before it goes back into the 16-bit field. The
        // floating number shows the full amount even if the cap swallowed part of it.
        int32_t value = r->*Value + amount;
        r->*Value = (int16_t)(value > r->*Maximum ? r->*Maximum : value);
        AddFloatingNumber(&target->x, amount, 1);
    }
    return 0;
}

// The cures clear a status bit and, when it has one, its timer.
template <uint32_t Bit, int Timer>
static int32_t CureMember(ObjectRecord *caster, ObjectRecord *target)
{
    if (TargetCheck(caster, target) == 0) {
        CombatRecord *r = GetCombatRecord(target);
        r->status &= ~Bit;
        // TIMER_NONE is negative, so a status without a timer touches no timer field.
        if (Timer >= 0) {
            *StatusTimer(r, Timer) = 0;
        }
    }
    return 0;
}

enum { TIMER_NONE = -1 };

// Effects are picked by position, so the order of the entries is fixed.
const MemberEffect MemberEffectTable[MEMBER_EFFECTS] = {
    RestoreMember<&CombatRecord::hp, &CombatRecord::maxHp>,
    RestoreMember<&CombatRecord::mp, &CombatRecord::maxMp>,
    CureMember<0x1, TIMER_BIT0>,
    CureMember<0x4, 7>,
    CureMember<0x100, 13>,
    CureMember<0x2, TIMER_NONE>,
    CureMember<0x10, TIMER_NONE>,
};
