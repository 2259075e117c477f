// The acting steps of a party member's update: death, MP regeneration,
// following, the controlled member's buttons, pick-ups, the attack's hit
// frame and the idle countdown.
#include "party/member_steps.h"
#include <stdlib.h>
#include "console/geometry.h"
#include "console/graphics.h"
#include "party/combat.h"
#include "field/field.h"
#include "field/field_services.h"
#include "field/grid_queries.h"
#include "scripts/item_offer.h"
#include "party/item_scripts.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "party/party_update.h"
#include "base/pools.h"
#include "base/frame.h"
#include "party/status.h"
#include "platform/sound.h"
#include "drawing/positional_sound.h"
#include "party/attack_hits.h"
#include "party/hit_tests.h"

// Decides what a member does in a frame and leaves the result in its object's flags, animation and
// work92, the walking speed. The pad, through HandleMemberButtons, and the follower's search,
// through FollowLeader, both end in StartMemberAttack; OBJ_ACTING then holds off further attacks
// and jumps, and StrikeAttackFrame later turns the blow into hits. MemberLeader names whom a
// member follows, with -1 for nobody. UpdateIdleCountdown feeds ControlledActiveCounter, which
// decides whether followers may strike.
int8_t MemberLeader[4] = {-1, -1, -1, -1};
// Frames left in which followers may still strike after the controlled member last did something;
// LookForOpponent attacks only while it is above 0.
int32_t ControlledActiveCounter;
uint8_t AirborneFrames[4];

enum : uint32_t { CANNOT_ACT = 0x400001C0u, IN_ACTION = 0x10002u, STATUS_NO_ATTACK = 0x10, STATUS_DRAINED = 0x2 };
enum { ITEM_MENU_PAGE = 24 };
enum { MONEY_MAX = 99999, IDLE_FRAMES = 100, ACTIVE_FRAMES = 300, MP_REGENERATION_FRAMES = 100 };

static void RaiseEvent(ObjectRecord *member, int32_t event)
{
    TriggerGuard = 0;
    RunEquipmentTrigger(member, event);
}

static bool HasWeapon(int index) { return MemberBlockRecord(index)->equipment[EQUIP_WEAPON] != EQUIPMENT_EMPTY; }

// --- Death and regeneration ------------------------------------------------------------------------

void MemberDies(ObjectRecord *m, int index)
{
    // The death animation doubles as the mark that this death has been handled, so later calls
    // stop here.
    if (!(m->flags & OBJ_KNOCKED_OUT) || m->animation == MEMBER_DEATH_ANIMATION) {
        return;
    }
    // Raised before anything is wiped, because the triggered equipment may clear OBJ_KNOCKED_OUT
    // and call the death off.
    RaiseEvent(m, 21);
    if (!(m->flags & OBJ_KNOCKED_OUT)) {
        return;   // an item brought the member back
    }
    m->animation = MEMBER_DEATH_ANIMATION;
    m->frame = 0;
    m->red = m->green = m->blue = 255;
    m->flags = (m->flags & ~(uint32_t)(OBJ_MENU_OR_HELD | OBJ_ANIMATION_LOOPS | OBJ_GUARD | OBJ_ACTING)) | 0x12000u;
    m->renderBits = 1;
    m->hitTimer = 0;
    if (index == ControlledMember) {
        SelectControlledMember(m, nullptr, OBJ_NOT_CONTROLLED | OBJ_KNOCKED_OUT);
    }
    CombatRecord &r = MemberBlockRecord(index)->combat;
    r.status = STATUS_DEAD;
    memset((uint8_t *)&r + offsetof(CombatRecord, statusTimers), 0, 128);
}

void RegenerateMemberMp(ObjectRecord *m, PartyMemberBlock *block, const PadEventRecord *pad)
{
    CombatRecord &r = block->combat;
    // Only every 100th field frame counts, so an action button held on just that frame loses the
    // whole gain until the next one.
    if ((pad->held & block->actionButtons) || r.mp >= r.maxMp || (r.status & STATUS_DRAINED) || (m->flags & OBJ_HELD) ||
        FieldFrameCounter % MP_REGENERATION_FRAMES != 0) {
        return;
    }
    int32_t mp = r.mp + r.mpRegeneration;
    r.mp = (int16_t)(mp > r.maxMp ? r.maxMp : mp);
}

// --- Attacks and jumps -----------------------------------------------------------------------------------

bool MemberCanAttack(const ObjectRecord *m, int index)
{
    (void)m;
    return HasWeapon(index) && !(FieldStateBits & FIELD_STATE_NO_ATTACKS) &&
           !(MemberBlockRecord(index)->combat.status & STATUS_NO_ATTACK);
}

void StartMemberAttack(ObjectRecord *m, int index)
{
    RaiseEvent(m, 1);
    bool charged = (MemberBlockRecord(index)->combat.classByte & 7) == 0 &&
                   ControlByte(index, CONTROL_CHARGE) > CHARGE_FOR_STRONG_BLOW;
    // The animation number carries the choice of blow on to StrikeAttackFrame, which picks the
    // attack shape by it. Only class 0 has a charged one.
    m->animation = charged ? CHARGED_ATTACK_ANIMATION : ATTACK_ANIMATION;
    m->frame = 0;
    m->flags = (m->flags | OBJ_ACTING) & ~(uint32_t)(OBJ_ANIMATION_LOOPS | OBJ_ANIMATION_DONE);
}

void StartMemberJump(ObjectRecord *m, int index, int32_t speed)
{
    m->vy = speed;
    m->gravity = JUMP_GRAVITY;
    m->flags |= OBJ_AIRBORNE;
    m->animation = JUMP_ANIMATION;
    m->frame = 0;
    ControlByte(index, CONTROL_JUMPED) = 1;
    ControlByte(index, CONTROL_JUMP_WINDOW) = 0;
    // A jump off a moving floor keeps the floor's push.
    m->vx += m->work68;
    // SetFloorPush zeroes work68 and work76 once OBJ_AIRBORNE is set, so the push has to go into
    // the velocity at take-off.
    m->vz += m->work76;
    PlaySoundAtPosition(0, 3328, 2048, &m->x);
}

void HandleMemberButtons(ObjectRecord *m, int index, PadEventRecord *pad)
{
    PartyMemberBlock *block = MemberBlockRecord(index);
    const uint8_t *b = (const uint8_t *)block;
    uint16_t attack = *(const uint16_t *)(b + 0x1FC0), jump = *(const uint16_t *)(b + 0x1FC2),
             menu = *(const uint16_t *)(b + 0x1FCA);
    // Attack comes before jump: it sets OBJ_ACTING, so when both are pressed together the attack
    // starts and the jump is left waiting in its window.
    if ((pad->pressed & attack) && !(m->flags & IN_ACTION) && MemberCanAttack(m, index)) {
        StartMemberAttack(m, index);
    }
    if (pad->pressed & jump) {
        ControlByte(index, CONTROL_JUMP_WINDOW) = JUMP_WINDOW;
    }
    // A press counts for a few frames; one jump until the landing, also
    // just after walking off a ledge.
    bool grounded = !(m->flags & OBJ_AIRBORNE) || AirborneFrames[index] < LEDGE_JUMP_FRAMES;
    if (ControlByte(index, CONTROL_JUMP_WINDOW) && !ControlByte(index, CONTROL_JUMPED) && grounded &&
        !(m->flags & OBJ_ACTING)) {
        bool cheat = DebugMode == 0 && (ControlByte(index, CONTROL_STATE) & CONTROL_CHEAT_JUMP);
        StartMemberJump(m, index, cheat ? CHEAT_JUMP_SPEED : JUMP_SPEED);
    }
    if ((pad->pressed & menu) && !(m->flags & OBJ_MENU_OR_HELD)) {
        // The command menu draws the item icons afresh from page 24.
        ReleaseTexture(ITEM_MENU_PAGE);
        m->flags |= OBJ_MENU_OR_HELD | OBJ_ANIMATION_LOOPS;
        m->animation = 0;
        ControlByte(index, CONTROL_MENU) = 255;
        PlayConfirmSound();
    }
}

// The party's attack shapes by class byte; 16 and 17 are the charged blows.
static const AttackShape PartyAttackShapes[18] = {
    {0, 40, 60, 150, -96, 110}, {0, 30, 30, 150, 256, 90}, {0, 0, 70, 150, -192, 100}, {0, 40, 60, 150, -128, 90},
    {0, 0, 0, 0, 0, 0},         {0, 50, 50, 150, 0, 100},  {0, 50, 80, 150, -192, 80}, {0, 0, 0, 0, 0, 0},
    {0, 30, 40, 150, 0, 100},   {0, 30, 40, 150, 256, 110}, {0, 0, 70, 150, -192, 90}, {0, 30, 70, 150, -256, 90},
    {0, 0, 0, 0, 0, 0},         {0, 50, 50, 150, 0, 100},  {0, 40, 80, 150, -256, 90}, {0, 0, 0, 0, 0, 0},
    {0, 50, 120, 100, -384, 130}, {0, 50, 110, 100, -384, 110},
};

void StrikeAttackFrame(ObjectRecord *m, uint8_t classByte, int16_t animation)
{
    int cls = classByte & 7;
    if (cls == 4 || cls == 7) {
        return;   // their class actions shoot instead
    }
    // An uncharged blow uses the low four bits of the class byte, so 11 takes row 11. A charged
    // one goes by bit 3: class byte 0 takes row 16 and 8 takes row 17.
    int shape = cls == 0 && animation == CHARGED_ATTACK_ANIMATION ? ((classByte / 8) & 1) + 16 : classByte & 15;
    PositionRecord at = {m->x, m->y, m->z, m->rotY, 0};
    HitTargetsInGrid(m, &at, &PartyAttackShapes[shape]);
}

// --- Following --------------------------------------------------------------------------------------------

static int32_t HeadingTo(const ObjectRecord *from, const ObjectRecord *to)
{
    // With x given first, heading 0 points along +z and 1024 along +x, 4096 making a full turn.
    // The shifts drop the fraction bits, and the mask brings negative angles into 0-4095.
    return ratan2((to->x - from->x) >> 12, (to->z - from->z) >> 12) & 4095;
}

// The signed difference of two headings, -2048 to 2047.
int32_t HeadingDifference(int32_t to, int32_t from) { return ((to - from + 2048) & 4095) - 2048; }

static void LookForOpponent(ObjectRecord *m, int index)
{
    ObjectRecord *opponent = NearestOpponent(m, 0xFFFFFFFFu, 1);
    if (!opponent) {
        return;
    }
    bool hunter = (MemberBlockRecord(index)->combat.classByte & 7) == 4;
    int32_t dx = (opponent->x - m->x) >> 12, dz = (opponent->z - m->z) >> 12;
    int32_t distance = SquareRoot0((uint32_t)(dx * dx + dz * dz));
    // The signed difference gives the shorter way round: a target heading of 10 seen from 4090 is
    // +16, not -4080.
    int32_t turn = HeadingDifference(HeadingTo(m, opponent), m->rotY);
    // Strikes within 150 units, or 400 for class 4, when the opponent lies no more than 128
    // heading units (11.25 degrees) to either side.
    if (distance < (hunter ? 400 : 150) && abs(turn) <= 128 && ControlledActiveCounter > 0) {
        if (MemberCanAttack(m, index) && !(m->flags & OBJ_ACTING)) {
            StartMemberAttack(m, index);
        }
    } else if (distance < (hunter ? 500 : 200) && abs(turn) > 128) {
        // Turns a fixed 128 a call: 300 off becomes 172, then 44, which is close enough to strike.
        m->rotY = (int16_t)((m->rotY + (turn > 0 ? 128 : -128)) & 4095);
    }
}

void FollowLeader(ObjectRecord *m, int index)
{
    int leaderIndex = MemberLeader[index];
    if (leaderIndex < 0 || leaderIndex == index) {
        m->work92 = 0;
        return;
    }
    ObjectRecord *leader = &PartyRecords[leaderIndex];
    if (leader->flags & OBJ_PINNED) {
        m->busy++;
        m->flags |= OBJ_PROTECTED;
        return;
    }
    // The base is the controlled member's class speed, whatever the follower's own class, so the
    // party keeps one pace; the status applied is the follower's own.
    int32_t speed = StatusSpeed(ClassSpeeds[MemberCombatRecord(ControlledMember & 3)->classByte & 7],
                                MemberCombatRecord(index)->status);
    // A leader standing on a map object is followed to that object, to
    // within 100 units of it.
    const ObjectRecord *goal = leader->stoodOn ? leader->stoodOn : leader;
    int32_t keep = leader->stoodOn ? ON_OBJECT_DISTANCE : speed;
    int32_t dx = (goal->x - m->x) >> 12, dz = (goal->z - m->z) >> 12;
    int32_t d = SquareRoot0((uint32_t)(dx * dx + dz * dz)) - keep;
    int32_t previous = m->rotY;
    m->work92 = 0;
    if ((d < 1 && !(m->flags & OBJ_AIRBORNE)) || (m->flags & OBJ_ACTING)) {
        if (m->animation == 1) {
            m->animation = 0;
        }
    } else {
        m->rotY = (int16_t)HeadingTo(m, goal);
        if (!(leader->collision & 0x8000)) {
            // The last step is cut short so that it does not overshoot: 5 units left at speed 8
            // gives 5 << 12.
            m->work92 = (d < speed ? d : speed) << 12;
            if (m->animation != 1 && !(m->flags & 0x8000047u)) {
                m->animation = 1;
                m->frame = 0;
            }
            ProbeFollowerWay(m, index, speed, d + keep, previous);
        }
    }
    // Opponents are looked for only near the goal, so a follower that lags behind catches up
    // before it fights.
    if (d <= speed) {
        LookForOpponent(m, index);
    }
}

// --- Pick-ups ---------------------------------------------------------------------------------------------------

static void EndDrop(ObjectRecord *drop)
{
    drop->flags &= ~OBJ_ACTIVE;
    PushFreeSlot(DropFreeSlots, drop->slot);
}

static void GiveReward(ObjectRecord *m, int index, ObjectRecord *drop)
{
    int32_t value = drop->work72;
    // OBJ_PINNED on a drop marks money, a tenth of the value rounded up, for the picker alone.
    // Otherwise the value becomes experience, given undivided to each member not knocked out.
    if (drop->flags & OBJ_PINNED) {
        uint32_t &money = MemberBlockRecord(index)->money;
        money += (uint32_t)((value + 9) / 10);
        money = money > MONEY_MAX ? MONEY_MAX : money;
    } else {
        for (int i = 0; i < PartySize && i < PARTY_CAPACITY; i++) {
            if (PartyRecords[i].flags & OBJ_KNOCKED_OUT) {
                continue;
            }
            CombatRecord &r = MemberBlockRecord(i)->combat;
            int32_t gain = (value - r.level) / 2 + value / 2;
            // Value 100 at level 10 gives 45 + 50 + 7 = 102. Value 4 at level 20 gives -8 + 2,
            // raised to 0, plus 1: the last term is added after the floor, so a positive value is
            // worth at least 1 at any level.
            gain = (gain < 0 ? 0 : gain) + (value + 15) / 16;
            r.experience += (uint32_t)gain;
            CheckLevelUp(&PartyRecords[i], MemberBlockRecord(i));
        }
    }
    EndDrop(drop);
    PlaySoundAtPosition(7, 2048, 4096, &m->x);
}

static void ShowStateText(int n, ObjectRecord *speaker)
{
    const uint8_t *text = BlockText(LEVEL_STATE, n);
    if (text && FieldMessageWindow) {
        StartMessage(text, speaker, FieldMessageWindow, nullptr);
    }
}

void PickUpDrops(ObjectRecord *m, int index)
{
    ObjectRecord *drop = FindTouchedObject(m);
    // The touched object need not be a drop, so the pointer must lie inside DropRecords, and both
    // flag bits must be set, before it is treated as one.
    if (!drop || drop < DropRecords || drop >= DropRecords + DROP_CAPACITY ||
        (drop->flags & 0x80080000u) != 0x80080000u) {
        return;
    }
    if (!(drop->flags & OBJ_MODEL)) {
        GiveReward(m, index, drop);
        return;
    }
    if (m->flags & OBJ_NOT_CONTROLLED) {
        return;   // followers leave chests alone
    }
    // The first touch only spends itemEntry, whatever the class, though class 2 is spared the
    // spawned object. A later touch finds it 0 and reaches the offer.
    if (drop->itemEntry) {
        bool rogue = (MemberCombatRecord(index)->classByte & 7) == 2;
        ShowStateText(rogue ? 360 : 340, m);
        if (!rogue) {
            SpawnPool1Object(m, drop->itemEntry, 0, -1);
        }
        drop->itemEntry = 0;
        return;
    }
    PlaySoundAtPosition(33, 2048, 6144, &m->x);
    OfferItem(m, drop->itemTable, nullptr);
}

// --- Idle countdown -------------------------------------------------------------------------------------------

void UpdateIdleCountdown(ObjectRecord *m, int index, const PadEventRecord *pad)
{
    CombatRecord &r = MemberBlockRecord(index)->combat;
    bool active = m->work92 != 0 || (m->flags & OBJ_ACTING) || m->hitTimer != 0 || pad->held != 0 || pad->pressed != 0;
    if (active) {
        r.idleCountdown = IDLE_FRAMES;
        if (index == ControlledMember) {
            ControlledActiveCounter = ACTIVE_FRAMES;
        }
        return;
    }
    if (r.idleCountdown) {
        r.idleCountdown--;
    }
    // Counted down only in the controlled member's own call, so the size of the party does not
    // make it run out faster.
    if (index == ControlledMember && ControlledActiveCounter > 0) {
        ControlledActiveCounter--;
    }
}
