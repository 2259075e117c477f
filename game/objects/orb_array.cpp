// The orb array spell (see orb_array.h).  Opponents are enemies for a
// party-side caster and party members for an enemy caster; a listed
// opponent's owner word holds the spell record (taken).
#include "objects/orb_array.h"
#include "base/combat_record.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include "field/field.h"
#include "objects/shared_helpers.h"
#include "objects/attack_steps.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"

namespace {

// Runs a held spell: a core floats over the caster and six beams burn the opponents near it. The
// spell record spawns four core pieces, and only the one that reaches state 2 spawns beams and
// keeps the target list. That core rebuilds the list in every call and stores it as six slots,
// which each beam reads through its parent to find its opponent. Ending runs down the same chain:
// the spell goes to state 3, the cores see it and fade, and the beams fade when their core does.
// Marks on opponents are owner links to the spell record and have to be given back on every way
// out.
enum { UNIT = 4096 };
enum { ORB_CORE = 156, ORB_BEAM = 157, BEAM_SPARK = 149, SPARKLE = 169, BEAMS = 6, LIST = 6 };
enum { REACH = 800, STAND_FRAMES = 60, WIND_DOWN = 70, WIND_DOWN_DRY = 40, MP_COST = 2, MP_PERIOD = 10 };
enum : uint32_t { ORB_KINDS = 0x1000080u, CANNOT_CAST = 0x3E8u };


// Back, side and height (units) of the six beams' places about the core.
struct FormationPoint {
    int16_t back, side, height;
};
const FormationPoint Formation[BEAMS] = {
    {62, -96, -70}, {62, 96, -70}, {71, -150, 36}, {71, 150, 36}, {84, -105, 143}, {84, 105, 143},
};

void MoveToFormation(ObjectRecord *r, int i, int32_t h)
{
    const FormationPoint &f = Formation[i];
    // Turns the place by the heading. rsin and rcos have 4096 as full scale, the same as UNIT, so
    // the products are already positions: at heading 0 the first place lies 96 units to -x, 62 to
    // -z and 70 to -y.
    r->x += f.side * rcos(h) - f.back * rsin(h);
    r->z -= f.back * rcos(h) + f.side * rsin(h);
    r->y += f.height * UNIT;
}

// Which list entry each beam slot takes, by the number listed.
const int8_t SlotEntries[LIST + 1][BEAMS] = {
    {-1, -1, -1, -1, -1, -1}, {0, 0, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 1}, {1, 0, 0, 2, 2, 1},
    {1, 0, 3, 2, 1, 0},       {0, 0, 2, 1, 4, 3}, {1, 0, 3, 2, 5, 4},
};

// Two 16-bit slots share each word, the even slot in the low half and the odd in the high. Slot 3
// is the high half of work72.
int32_t *SlotWord(ObjectRecord *core, int i) { return i < 2 ? &core->work68 : i < 4 ? &core->work72 : &core->work76; }

void SetSlot(ObjectRecord *core, int i, int value)
{
    uint32_t word = (uint32_t)*SlotWord(core, i);
    // Only this slot's half is replaced. The value goes in unmasked, so it must fit 16 bits or it
    // would spill into its neighbour.
    word = i & 1 ? (word & 0xFFFFu) | ((uint32_t)value << 16) : (word & 0xFFFF0000u) | (uint32_t)value;
    *SlotWord(core, i) = (int32_t)word;
}

bool PartySide(const ObjectRecord *r) { return (Linked(r->owner)->flags & OBJ_PARTY_SIDE) != 0; }

// The opponent an index + 1 names for the core's side; null for 0 or one
// past the records.
ObjectRecord *Opponent(const ObjectRecord *r, int listed)
{
    if (PartySide(r)) {
        // Slots hold the index plus one, which leaves 0 free to mean no opponent.
        return listed >= 1 && listed <= ENEMY_CAPACITY ? &EnemyRecords[listed - 1] : nullptr;
    }
    return listed >= 1 && listed <= PARTY_CAPACITY ? &PartyRecords[listed - 1] : nullptr;
}

bool Qualifies(const ObjectRecord *r, const ObjectRecord *c)
{
    if (PartySide(r)) {
        return EnemyOfKind(c, ORB_KINDS);
    }
    return (c->flags & OBJ_ACTIVE) && !(c->flags & OPPONENT_GONE) && c->busy == 0;
}

// Lets the opponent go unless another spell has taken it since.
void Unmark(ObjectRecord *opponent, const ObjectRecord *spell)
{
    if (opponent && opponent->owner == spell) {
        ReleaseTarget(opponent);
    }
}

bool Listed(const int *entries, int n, int value)
{
    for (int i = 0; i < n; i++) {
        if (entries[i] == value) return true;
    }
    return false;
}

// A dark core piece of the given scale, going on to set-up mode next.
void SetUpPiece(ObjectRecord *r, int32_t scale, int16_t next)
{
    r->animationSet = 46;
    SetPalette(r, 1, 2);
    SetAllScales(r, scale);
    r->gravity = next;
    SetColour(r, 0, 0, 0);
}

// The fading core lets every opponent its slots still name go.
void ReleaseListed(ObjectRecord *core)
{
    for (int i = 0; i < BEAMS; i++) {
        Unmark(Opponent(core, OrbSlot(core, i)), core->parent);
        SetSlot(core, i, 0);
    }
}

}  // namespace

int OrbSlot(const ObjectRecord *core, int i)
{
    uint32_t word = (uint32_t)*SlotWord(const_cast<ObjectRecord *>(core), i);
    return (int)(i & 1 ? word >> 16 : word & 0xFFFFu);
}

// Every qualifying opponent is marked as it is met; a seventh or later
// takes the first entry whose opponent is farther, freeing that one.  The
// marks of opponents no longer listed (dropped out, or never placed) are
// taken back, so that none stays taken after the spell.
void RebuildOrbTargets(ObjectRecord *core)
{
    ObjectRecord *const spell = core->parent;
    int before[BEAMS], entries[LIST] = {}, distances[LIST] = {};
    for (int i = 0; i < BEAMS; i++) before[i] = OrbSlot(core, i);
    const bool party = PartySide(core);
    const int count = party ? ENEMY_CAPACITY : PARTY_CAPACITY;
    ObjectRecord *const candidates = party ? EnemyRecords : PartyRecords;
    int n = 0;
    for (int k = 0; k < count; k++) {
        ObjectRecord *c = &candidates[k];
        SavedPlace saved;
        // The core's place is put back after each sight test, so every candidate is measured from
        // the same point.
        SavePlace(core, &saved);
        const int32_t d = UnitDistance(c, core);
        const bool seen = d < REACH && WalkSightLine(core, c);
        RestorePlace(core, &saved);
        if (!seen || !Qualifies(core, c)) {
            continue;
        }
        c->owner = spell;
        // Marking comes before the list is known to have room, so the full case below has to take
        // back either this mark or that of the entry it replaces.
        if (++n <= LIST) {
            entries[n - 1] = k + 1, distances[n - 1] = d;
            continue;
        }
        int placed = -1;
        for (int e = 0; e < LIST && placed < 0; e++) {
            // Takes the first farther entry, not the farthest: with 300, 500 and 700 listed, a
            // newcomer at 400 replaces the 500.
            if (distances[e] > d) placed = e;
        }
        if (placed >= 0) {
            ReleaseTarget(Opponent(core, entries[placed]));
            entries[placed] = k + 1, distances[placed] = d;
        } else {
            Unmark(c, spell);
        }
        n = LIST;
    }
    for (int i = 0; i < BEAMS; i++) {
        // Compares with the slots as they stood on entry, to free those who have died, hidden or
        // walked out of reach since the last call.
        if (before[i] && !Listed(entries, n, before[i])) Unmark(Opponent(core, before[i]), spell);
        // With two listed, slots 0, 3 and 4 take the first and 1, 2 and 5 the second. With none
        // listed the table gives -1, stored as 0.
        const int entry = SlotEntries[n][i];
        SetSlot(core, i, entry < 0 ? 0 : entries[entry]);
    }
}

// --- Pool 1 ------------------------------------------------------------------------------------

void OrbArraySpell(ObjectRecord *r)
{
    ObjectRecord *owner = Linked(r->owner);
    if (OpenSpellRecord(r)) {
        r->savedHeading = 0;
        r->busy = 0;
    }
    if (++r->work22 > 30000) {
        // Wraps before the 16-bit counter can overflow, and to a value still past STAND_FRAMES so
        // that the opening stand does not come back.
        r->work22 = 3000;
    }
    // savedHeading is a sound timer here: the sound plays in calls 1, 11, 31, 51 and so on, every
    // 20 after the second.
    if (r->savedHeading == 0 || r->savedHeading == 10) {
        PlainSound(35, 2048);
    }
    if (++r->savedHeading > 29) {
        r->savedHeading = 10;
    }
    if (r->state == 1) {
        // gravity tells each core piece which set-up to run: 0 for the two growing ones, which
        // differ only in the rate in work92, 10 for the one that will carry the beams and 20 for
        // the shrinking one.
        r->gravity = 0;
        r->work92 = 3;
        SpawnPool2Object(r, ORB_CORE, 0, -1);
        r->work92 = 4;
        SpawnPool2Object(r, ORB_CORE, 0, -1);
        r->gravity = 10;
        SpawnPool2Object(r, ORB_CORE, 0, -1);
        r->gravity = 20;
        SpawnPool2Object(r, ORB_CORE, 0, -1);
        r->state = 2;
    } else if (r->state == 2) {
        if (r->work22 < STAND_FRAMES) {
            owner->flags |= OBJ_HELD;
            return;
        }
        if (r->flags & OBJ_PARTY_SIDE) {
            owner->flags |= OBJ_HELD;
            const int member = owner->slot & 3;
            CombatRecord &combat = MemberBlockRecord(member)->combat;
            if (!HoldsActionButtons(member)) {
                r->busy = WIND_DOWN, r->state = 3;
            }
            // Two MP go every tenth field frame, so 20 MP pay for ten charges and the eleventh
            // ends the spell. The tests run in order and the last to fire sets the wind-down: a
            // caster who runs dry and is also unable to cast gets 70, not 40.
            if (FieldFrameCounter % MP_PERIOD == 0) {
                if (combat.mp < MP_COST) {
                    combat.mp = 0;
                    r->busy = WIND_DOWN_DRY, r->state = 3;
                } else {
                    combat.mp = (int16_t)(combat.mp - MP_COST);
                }
            }
            if ((combat.status & CANNOT_CAST) || (PartyRecords[member].flags & OBJ_KNOCKED_OUT)) {
                r->busy = WIND_DOWN, r->state = 3;
            }
        } else if (r->work92-- < 2) {
            r->busy = WIND_DOWN, r->state = 3;
        }
    }
    // Not an else branch: a spell stopped above frees its owner in the same call, although the
    // hold was set again just before.
    if (r->state == 3) {
        owner->flags &= ~OBJ_HELD;
        if (--r->busy <= 0) {
            owner->flags &= ~OBJ_HELD;
            EndSpellEffect(r);
        }
    }
}

// --- Pool 2 ------------------------------------------------------------------------------------

void OrbArrayCore(ObjectRecord *r)
{
    const ObjectRecord *o = Linked(r->owner);
    // Closes a quarter of the gap to a point 330 units above the owner each call, so the core
    // trails behind its movement.
    r->x += (o->x - r->x) >> 2;
    r->z += (o->z - r->z) >> 2;
    r->y += (o->y - r->y + 330 * UNIT) >> 2;
    r->rotY = o->rotY;
    if (Linked(r->parent)->state == 3 && r->state != 3) {
        // Only a core in state 2 has a list. In the others the slot words were never set up and
        // must not be read as opponents.
        if (r->state == 2) {
            ReleaseListed(r);
        }
        r->state = 3;
    }
    if (r->state == 0) {
        // In state 0 gravity is the set-up mode. Each first step moves on to the next mode and
        // runs it in the same call.
        if (r->gravity == 0) {
            r->animationSet = 46;
            SetPalette(r, 1, 2);
            r->scaleX = 0, r->scaleY = 4000, r->scaleZ = 0;
            r->gravity = 1;
            SetColour(r, 250, 250, 250);
        }
        if (r->gravity == 1) {
            r->scaleX = (int16_t)Approach(r->scaleX, 3900, r->work92);
            r->scaleZ = (int16_t)Approach(r->scaleZ, 3900, r->work92);
            if (r->scaleX > 3799) {
                r->scaleX = r->scaleZ = 3800;
                r->state = 99;
            }
        }
        if (r->gravity == 10) {
            SetUpPiece(r, 4096, 11);
        }
        if (r->gravity == 11) {
            AddObjectColour(r, 30, 30, 60);
            // Blue gains 60 a call and is full in the fifth, while red and green stand at 150.
            if (r->blue == 255) {
                r->state = 1;
            }
        }
        if (r->gravity == 20) {
            SetUpPiece(r, 8000, 21);
        }
        if (r->gravity == 21) {
            SetAllScales(r, r->scaleX - 205);
            AddObjectColour(r, 30, 30, 60);
            // Nineteen steps of 205 bring 8000 down to 4105, which is then set to 4200; red is
            // full long before, in the ninth.
            if (r->scaleX <= 4200 && r->red == 255) {
                SetAllScales(r, 4200);
                r->state = 99;
            }
        }
    } else if (r->state == 1) {
        r->work68 = r->work72 = r->work76 = 0;
        for (int i = 0; i < BEAMS; i++) {
            // The core is the pattern for its beams: it moves to each place with the beam's number
            // in work20, then gets its own position and number back.
            const int32_t x = r->x, y = r->y, z = r->z;
            const int16_t index = r->work20;
            MoveToFormation(r, i, r->rotY);
            r->work20 = (int16_t)i;
            SpawnPool2Object(r, ORB_BEAM, 0, -1);
            r->x = x, r->y = y, r->z = z;
            r->work20 = index;
        }
        r->state = 2;
    }
    if (r->state == 2) {
        // The sparkle starts 160 units lower, but the target search below must measure from the
        // core's true height.
        const int32_t y = r->y;
        r->y -= 160 * UNIT;
        r->gravity = 9;
        r->work20 = 100;
        SpawnPool3Object(r, &r->x, nullptr, SPARKLE, 0, -1);
        r->y = y;
        RebuildOrbTargets(r);
    }
    if (r->state == 3) {
        DimAndEnd(r, 5);
    }
}

void OrbBeam(ObjectRecord *r)
{
    const int i = r->work20 >= 0 && r->work20 < BEAMS ? r->work20 : 0;
    const ObjectRecord *p = Linked(r->parent);
    r->x = p->x, r->y = p->y, r->z = p->z;
    MoveToFormation(r, i, p->rotY);
    // Tested before anything else, so a beam starts to fade in the same call in which it finds its
    // core fading or gone.
    if (!(p->flags & OBJ_ACTIVE) || p->state == 3) {
        r->state = 2;
    }
    ObjectRecord *t = Opponent(r, OrbSlot(p, i));
    r->stoodOn = t;
    // With no opponent the beam aims at itself, so its far end draws back and its length shrinks
    // towards 0.
    const ObjectRecord *aim = t ? t : r;
    if (r->state == 0) {
        r->animationSet = 0;
        SetPalette(r, 0, 9);
        r->scaleX = 300, r->scaleY = 8000, r->scaleZ = 300;
        r->rotZ = 1024;
        r->state = 1;
        SetColour(r, 0, 0, 0);
        r->work22 = 0;
        // vx, vy and vz hold the beam's far end, not a speed. It starts on the aim and later eases
        // after it, so a change of target sweeps the beam across.
        r->vx = aim->x, r->vy = aim->y, r->vz = aim->z;
        r->renderBits &= ~1;
        r->savedHeading = 0;
    } else if (r->state == 1) {
        AddGrey(r, 10);
        r->vx = Approach(r->vx, aim->x, 2);
        r->vy = Approach(r->vy, aim->y, 2);
        r->vz = Approach(r->vz, aim->z, 2);
        const int32_t dx = (r->x - r->vx) >> 12, dy = (r->y - r->vy) >> 12, dz = (r->z - r->vz) >> 12;
        const int32_t h = SquareRoot0((uint32_t)(dx * dx + dz * dz));
        int32_t pitch = ratan2(dy, h) + 1024;
        // Folds the pitch by half turns into 0 to 2047: a target straight below gives 2048, which
        // becomes 0.
        pitch += pitch < 0 ? 2048 : pitch > 2047 ? -2048 : 0;
        r->rotZ = (int16_t)pitch;
        r->rotY = (int16_t)(ratan2(dx, dz) + 1024);
        const int32_t length = SquareRoot0((uint32_t)(dx * dx + dy * dy + dz * dz));
        // 140 units of length correspond to a scale of 4096, so a 280-unit beam gets 8192.
        r->scaleY = (int16_t)(length * 4096 / 140);
        r->gravity = 9;
        if (t) {
            if (r->savedHeading == 0) {
                PlainSound(15, 2048);
            }
            if (++r->savedHeading > 4) {
                r->savedHeading = 0;
            }
            r->flags &= ~OBJ_HIDDEN;
            // Odd counts and a one in three chance: about one call in six throws a spark, at the
            // beam's far end.
            if ((r->work22 & 1) && GameRandom() % 3 == 0) {
                SpawnPool3Object(r, &r->vx, nullptr, BEAM_SPARK, 0, -1);
            }
            // The counter is 1 in the first call with an opponent after a gap, so the first hit
            // lands in the 21st and later ones every 20. Passing straight from one opponent to
            // another does not restart it.
            if (r->work22 > 20) {
                ApplySpellHit(r, t, 0, 0, 16, 0);
                r->work22 = (int16_t)(r->work22 - 20);
            }
        } else {
            r->savedHeading = 0;
            // Outweighs the 10 added above, so an idle beam loses 10 a call until it is dark and
            // hidden. It stays alive, ready for the next opponent.
            AddGrey(r, -20);
            r->work22 = 0;
            if (r->red == 0) {
                r->flags |= OBJ_HIDDEN;
            }
        }
    }
    if (r->state == 2) {
        AddGrey(r, -20);
        if (r->red == 0) {
            EndRecord(r);
            if (t) {
                ReleaseTarget(t);
            }
            return;
        }
    }
    if (++r->work22 > 2999) {
        // Returns to 20 rather than 0, so the wrap does not cost a full wait before the next hit.
        r->work22 = 20;
    }
}

// --- Pool 3 ------------------------------------------------------------------------------------

void BeamSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        r->sprite = SpriteSet(6);
        r->spriteFrame = 0;
        SetPalette(r, 0, 9);
        r->state = 1;
        r->scaleX = r->scaleY = (int16_t)(4096 + GameRandom() % 2048);
        SetColour(r, 128, 128, 128);
        // Calls per picture, 1 or 2. With four pictures the spark lasts 4 or 8 calls after this
        // one.
        r->work20 = r->work22 = (int16_t)(1 + GameRandom() % 2);
        r->x += (GameRandom() % 50 - 25) * UNIT;
        r->z += (GameRandom() % 50 - 25) * UNIT;
        r->otBias = -60;
        r->y += (40 + GameRandom() % 50) * UNIT;
        return;
    }
    AddGrey(r, -10);
    r->scaleX = (int16_t)(r->scaleX + 120);
    r->scaleY = (int16_t)(r->scaleY + 120);
    if (--r->work22 == 0) {
        r->work22 = r->work20;
        // The last picture ends the spark, not its colour: from 128 at 10 a call it is still at 48
        // after eight calls.
        if (r->spriteFrame == 3) {
            EndRecord(r);
            return;
        }
        r->spriteFrame++;
    }
}
