// The party status pass, each member's update and the map-object, enemy
// and debris passes of a world update.
#include "party/party_update.h"
#include <stdlib.h>
#include <string.h>
#include "console/geometry.h"
#include "field/camera.h"
#include "field/collision.h"
#include "party/combat.h"
#include "base/globals.h"
#include "scripts/event_script.h"
#include "field/field.h"
#include "party/member_commands.h"
#include "base/frame.h"
#include "field/grid_queries.h"
#include "party/member_actions.h"
#include "party/member_steps.h"
#include "base/objects.h"
#include "base/random.h"
#include "drawing/renderers.h"
#include "base/rotation.h"
#include "party/status.h"
#include "base/object_trace.h"
#include "platform/sound.h"
#include "drawing/positional_sound.h"
#include "party/map_object_contact.h"
#include "field/field_services.h"
#include "scripts/trigger_zones.h"

// Runs the party, map-object, enemy and debris parts of a world update. The status pass settles
// who is controlled, who follows whom and how many are down. Each member's update then turns pad
// input or following into a speed and heading, moves the member on the mesh, lands it and handles
// its blow, pick-ups and exits. Members share the last safe ground position, and members, enemies
// and debris all end their motion in the same ground collision call. Objects, enemies and debris
// that are still active afterwards are linked into grids. Positions and speeds have 12 fraction
// bits, and 4096 heading steps make a full turn.
int8_t FollowerLeaders[4];
int32_t FollowerCount;
uint32_t FieldStateBits;
// One return point for the whole party: each living member standing on suitable ground overwrites
// it, and a member that falls out of the map goes back to it, whoever stood there.
SafePosition LastSafePosition;

// Whole units a frame, indexed by the low three bits of the class byte. The movement handlers
// shift the result left by 12 before it goes into work92.
const int16_t ClassSpeeds[8] = {19, 19, 21, 18, 20, 20, 18, 21};
// Indexed by bits 4 to 7 of the held buttons. Entry 0 means no direction, so such a combination
// leaves the member standing. Held bits 0x30 give index 3 and direction 2, which DirectionHeading
// turns into heading 512 when the camera is at 0.
const uint8_t DirectionTable[16] = {0, 1, 3, 2, 5, 0, 4, 0, 7, 8, 0, 0, 6, 0, 0, 0};

// DOWN_FLAGS is the union of DEAD_FLAGS and GONE_FLAGS, and LEAVING is one of the GONE_FLAGS bits.
// The status pass counts the dead and the gone inside its test for the down, so a bit added to
// either must be added to DOWN_FLAGS too.
enum : uint32_t {
    DOWN_FLAGS = 0x50200000u,
    DEAD_FLAGS = 0x40000000u,
    GONE_FLAGS = 0x10200000u,
    CANNOT_ACT = 0x400001C0u,
    LEAVING = 0x10000000u,
    BUSY_FOR_WALK = 0x8000047u,
};
enum { MEMBER_CONTROL_MODE = 0x2B7, ATTACK_BUTTONS = 0x1FC0, JUMP_BUTTONS = 0x1FC2, MENU_BUTTONS = 0x1FCA };
enum { WALK_ANIMATION = 1, IDLE_ANIMATION = 0, FALL_ANIMATION = 4, DEATH_ANIMATION = 7 };
enum : int32_t { MEMBER_GRAVITY = 0x6000, HARD_LANDING = -0x18000, FALL_STOP = 10 << 12 };

static inline uint16_t BlockWord(const PartyMemberBlock *block, int offset)
{
    return *(const uint16_t *)((const uint8_t *)block + offset);
}

// A pad number outside the table falls back to the PAD_NONE record, so callers can read the result
// without a null or range test.
static PadEventRecord *MemberPad(int member)
{
    uint8_t pad = MemberControls[member].padNumber;
    return &PadEvents[pad < PAD_EVENT_RECORDS ? pad : PAD_NONE];
}

// --- The party status pass ----------------------------------------------------------------------

void UpdatePartyStatus()
{
    int32_t takingPart = 0, candidate = -1;
    PartyDown = PartyDead = PartyGone = 0;
    FollowerCount = 0;
    memset(MemberLeader, -1, sizeof MemberLeader);
    int32_t chainLeader = ControlledMember;
    int32_t size = PartySize < PARTY_CAPACITY ? PartySize : PARTY_CAPACITY;
    for (int i = 0; i < size; i++) {
        ObjectRecord *m = &PartyRecords[i];
        PartyMemberBlock *block = MemberBlockRecord(i);
        uint8_t padNumber = MemberControls[i].padNumber;
        PadEventRecord *pad = MemberPad(i);
        if (!(pad->flags & PAD_PRESENT)) {
            m->flags = (m->flags | OBJ_NOT_CONTROLLED) & ~OBJ_MENU_OR_HELD;
            block->follower = 1;
        } else if (candidate < 0) {
            candidate = i;
        }
        if (padNumber < PAD_NONE) {
            m->flags |= 0x20000;
            // A direction press on a member's own pad takes it back from following. This comes
            // before the count below, so the member already takes part in this pass.
            if ((m->flags & OBJ_NOT_CONTROLLED) && (pad->held & 0xF0)) {
                m->flags &= ~OBJ_NOT_CONTROLLED;
                block->follower = 0;
            }
            if (!(m->flags & OBJ_NOT_CONTROLLED)) {
                takingPart++;
            } else if (m->flags & OBJ_KNOCKED_OUT) {
                m->flags &= ~OBJ_MENU_OR_HELD;
            }
        } else if (i != ControlledMember) {
            m->flags |= OBJ_NOT_CONTROLLED;
            block->follower = 1;
        }
        // A busy member counts as down but not as gone. Its next update gives it the LEAVING flag,
        // and from then on the status pass counts it as gone as well.
        if ((m->flags & DOWN_FLAGS) || m->busy) {
            PartyDown++;
            PartyDead += (m->flags & DEAD_FLAGS) != 0;
            PartyGone += (m->flags & GONE_FLAGS) != 0;
        } else if ((m->flags & OBJ_NOT_CONTROLLED) && !(block->combat.status & 0x1C0)) {
            // Each follower takes the previous follower as its leader, which makes a single file.
            // With member 0 controlled and 1 and 2 following, MemberLeader becomes -1, 0, 1, -1.
            // FollowerLeaders holds the same leaders without gaps, so it is indexed by follower
            // order and not by member.
            FollowerLeaders[FollowerCount++] = (int8_t)chainLeader;
            MemberLeader[i] = (int8_t)chainLeader;
            chainLeader = i;
        }
    }
    // Nobody with a pad takes part, so one member has to be made controlled: the first whose pad
    // is present, or member 0 when there is none.
    if (takingPart == 0 && size > 0) {
        int chosen = candidate < 0 ? 0 : candidate;
        ControlledMember = chosen;
        PartyRecords[chosen].flags &= ~OBJ_NOT_CONTROLLED;
        MemberBlockRecord(chosen)->follower = 0;
        takingPart = 1;
    } else if (takingPart == 1) {
        for (int i = 0; i < size; i++) {
            if (!(PartyRecords[i].flags & OBJ_NOT_CONTROLLED) && MemberControls[i].padNumber < PAD_NONE) {
                ControlledMember = i;
            }
        }
    }
    PartyTakingPart = takingPart;
    // Everybody gone (left the map, or dead) leaves field play with the
    // exit code set by whoever sent them off.
    if (size > 0 && PartyGone == size) {
        FieldStateBits |= FIELD_STATE_ALL_GONE;
        FieldFlags |= FIELD_LEAVE;
        // Tested only once everybody is gone, so a party that is all dead but not yet all gone
        // stays in field play.
        if (PartyDead == size) {
            FieldExitCode = EXIT_GAME_OVER;
            GameState = STATE_GAME_OVER;
        }
    }
}

// Gives control to the first member in party order that has no flag of the mask and whose status
// lets it act. When nobody qualifies ControlledMember stays as it was, and the caller has to
// compare it to learn whether control moved.
void SelectControlledMember(ObjectRecord *party, uint8_t *pads, uint32_t mask)
{
    if (PartySize <= 1 || PartyTakingPart == 0) {
        return;
    }
    for (int i = 0; i < PartySize && i < PARTY_CAPACITY; i++) {
        ObjectRecord *m = &PartyRecords[i];
        if ((m->flags & mask) || (MemberCombatRecord(i)->status & CANNOT_ACT)) {
            continue;
        }
        ControlledMember = i;
        m->flags &= ~OBJ_MENU_OR_HELD;
        if (party) {
            party->flags &= ~OBJ_MENU_OR_HELD;
        }
        if (m->flags & OBJ_NOT_CONTROLLED) {
            m->flags &= ~OBJ_NOT_CONTROLLED;
            // The pad and member numbers are swapped with the caller's pair, not copied, so the
            // caller gets back the numbers the chosen member had and no two holders share a pad.
            if (pads) {
                uint8_t own = MemberControls[i].padNumber;
                MemberControls[i].padNumber = pads[0];
                pads[0] = own;
                uint8_t place = MemberControls[i].memberNumber;
                MemberControls[i].memberNumber = pads[1];
                pads[1] = place;
            }
        }
        return;
    }
}

// --- Movement -------------------------------------------------------------------------------------

int32_t DirectionHeading(int32_t direction, int32_t cameraHeading)
{
    return (512 * direction - 512 + ((128 - cameraHeading) & 0xF00)) & 4095;
}

// The factor is in 4096ths, and the first matching status bit wins, so 0x4 hides the other two.
// The division drops the fraction: a speed of 20 becomes 10 with 0x4, 15 with 0x8000 and 23 with
// 0x4000.
int32_t StatusSpeed(int32_t speed, uint32_t status)
{
    int32_t factor = status & 0x4 ? 2048 : status & 0x8000 ? 3276 : status & 0x4000 ? 4915 : 4096;
    return speed * factor / 4096;
}

static int32_t MemberSpeed(const ObjectRecord *m, const PartyMemberBlock *block, const PadEventRecord *pad)
{
    int32_t speed = ClassSpeeds[block->combat.classByte & 7];
    // The fast speed replaces the class speed before the status factor is applied, so status still
    // slows or quickens it.
    if (DebugMode == 0 && (pad->held & 0x2000)) {
        speed = 60;
    }
    (void)m;
    return StatusSpeed(speed, block->combat.status);
}

static int32_t PadDirection(const PadEventRecord *pad, int member)
{
    // With this control bit the pad is ignored and a direction from 0 to 8 is drawn on each call,
    // where 0 means standing still for the frame.
    if (MemberControls[member].partyUpdate3[0] & 0x8) {
        return GameRandom() % 9;
    }
    return DirectionTable[(pad->held >> 4) & 0x0F];
}

static void StartWalking(ObjectRecord *m, int32_t direction)
{
    if (direction) {
        // The frame is reset only when the walk begins; doing it on each call would hold the walk
        // on its first frame. The busy flags keep both walking and idling from replacing an
        // animation that has to play on.
        if (!(m->flags & BUSY_FOR_WALK) && m->animation != WALK_ANIMATION) {
            m->animation = WALK_ANIMATION;
            m->frame = 0;
        }
    } else if (!(m->flags & BUSY_FOR_WALK)) {
        m->animation = IDLE_ANIMATION;
    }
}

static int32_t CameraHeading() { return ViewAngles[1]; }

// Faces the pressed direction at once. The heading is worked out from the camera each frame, so a
// turning camera bends the walk while the direction is held.
void MoveDirect(ObjectRecord *m, PartyMemberBlock *block, PadEventRecord *pad)
{
    int32_t direction = PadDirection(pad, m->slot & 3);
    StartWalking(m, direction);
    m->work92 = 0;
    if (direction) {
        m->rotY = (int16_t)DirectionHeading(direction, CameraHeading());
        m->work92 = MemberSpeed(m, block, pad) << 12;
    }
}

void MoveTurning(ObjectRecord *m, PartyMemberBlock *block, PadEventRecord *pad)
{
    int32_t direction = PadDirection(pad, m->slot & 3);
    StartWalking(m, direction);
    m->work92 = 0;
    if (direction) {
        int32_t target = DirectionHeading(direction, CameraHeading());
        // The heading is cut to a multiple of 256 because the target is one too; otherwise steps
        // of 256 could pass the target without ever equalling it. The turn takes the shorter way
        // round: from 3840 to 256 the difference wraps to 512, so the heading goes to 0 and then
        // to 256.
        int32_t heading = m->rotY & ~255;
        if (heading != target) {
            heading += ((target - heading) & 4095) < 2048 ? 256 : -256;
        }
        m->rotY = (int16_t)(heading & 4095);
        m->work92 = MemberSpeed(m, block, pad) << 12;
    }
}

// Steers relative to the member and not to the camera: two buttons turn it by 256 a frame, the
// other two drive it forwards or backwards. It reads the pad itself, so random steering does not
// reach it, and the backward speeds are fixed, without class or status.
void MoveTank(ObjectRecord *m, PartyMemberBlock *block, PadEventRecord *pad)
{
    uint16_t held = pad->held;
    m->work92 = 0;
    if (held & 0x20) {
        m->rotY = (int16_t)((m->rotY + 256) & 4095);
    } else if (held & 0x80) {
        m->rotY = (int16_t)((m->rotY - 256) & 4095);
    }
    if (held & 0x10) {
        m->work92 = MemberSpeed(m, block, pad) << 12;
    } else if (held & 0x40) {
        m->work92 = (DebugMode == 0 && (held & 0x2000) ? -40 : -15) << 12;
    }
    // Passes whether there is any speed rather than a direction, so turning on the spot keeps the
    // idle animation.
    StartWalking(m, m->work92 != 0);
}

// Takes a new heading only when the pad reports a changed direction and keeps it while the button
// is held, so a camera turn does not bend the walk. The report is cleared only when there is a
// direction to use; until then it stays pending.
void MoveWhenSteered(ObjectRecord *m, PartyMemberBlock *block, PadEventRecord *pad)
{
    int32_t direction = PadDirection(pad, m->slot & 3);
    StartWalking(m, direction);
    m->work92 = 0;
    if (direction) {
        if (pad->flags & PAD_DIRECTION_CHANGED) {
            pad->flags &= ~PAD_DIRECTION_CHANGED;
            m->rotY = (int16_t)DirectionHeading(direction, CameraHeading());
        }
        m->work92 = MemberSpeed(m, block, pad) << 12;
    }
}

// Indexed by the low two bits of the block's control mode byte, so the order of the entries is
// part of that setting's meaning.
static const MovementHandler MovementHandlers[4] = {MoveTurning, MoveDirect, MoveTank, MoveWhenSteered};

// Horizontal motion of the frame in two halves, each settled on the mesh;
// a wall puts the member back where it stood.  The object ridden carries
// the member first; the floor's push adds to the walk.
static void MoveMember(ObjectRecord *m, int member)
{
    CarryOnMapObject(m, member);
    int32_t speed = BackFlipSpeed(m, member);
    int32_t dx = (int32_t)(((int64_t)speed * TableSin(m->rotY)) >> 12) + m->vx + m->work68;
    int32_t dz = (int32_t)(((int64_t)speed * TableCos(m->rotY)) >> 12) + m->vz + m->work76;
    int32_t saved[3] = {m->x, m->y, m->z};
    // The ground state before the move: a wall puts it back, or the slot that
    // kept the wall out would stay blocked and the member could never leave.
    int32_t floors[2] = {m->floorHeight, m->floor2Height};
    void *face = m->face;
    uint32_t slots[4];
    memcpy(slots, m->faceSlots, sizeof slots);
    m->y += m->vy;
    m->x += dx / 2;
    // The second half is taken as the remainder and not as another dx / 2, so an odd distance
    // loses nothing: 7 is walked as 3 and then 4.
    m->z += dz / 2;
    ResolveGroundCollision(m);
    uint32_t first = m->collision;
    m->x += dx - dx / 2;
    m->z += dz - dz / 2;
    ResolveGroundCollision(m);
    // The second collision call can replace the bits of the first, so the two are joined; a wall
    // met only in the first half must still block the whole move.
    m->collision |= first;
    PushRecord push = {};
    CollideWithMapObjects(m, &push);
    NoteRide(m, member);
    if (m->collision & FACE_BLOCKING) {
        m->x = saved[0];
        m->z = saved[2];
        // Height is put back only when the member has sunk, so a jump goes on rising along a wall
        // that stops it sideways.
        if (m->y < saved[1]) {
            m->y = saved[1];
        }
        m->floorHeight = floors[0];
        m->floor2Height = floors[1];
        m->face = face;
        memcpy(m->faceSlots, slots, sizeof slots);
        StartBackFlip(m, member);
    }
    // x and z pushes lose 1/256; y speed approaches the gravity word.
    m->vx -= m->vx >> 8;
    m->vz -= m->vz >> 8;
    int32_t g = m->gravity;
    // Starting from rest with MEMBER_GRAVITY, 24576, the speed becomes -24480 and then -48864. The
    // shifted speed term works as drag and grows with the speed, so each step adds a little less
    // than the one before.
    m->vy += (g >> 8) - (m->vy >> 8) - g;
    if (m->vy < 0) {
        m->gravity = MEMBER_GRAVITY;
    }
}

// Settles the member after MoveMember, whose floor height and collision bits it reads. Above the
// floor, or on a face with the 0xA0 bits, the member is airborne and gets the fall animation
// unless it is dead or acting; otherwise it is set on the floor.
static void Land(ObjectRecord *m, int member)
{
    bool airborne = m->floorHeight < m->y || (m->collision & 0xA0);
    if (airborne) {
        m->flags |= OBJ_AIRBORNE;
        SetFloorPush(m);
        // Runs on each airborne frame straight after the move, so another gravity word set earlier
        // in the update serves that one move only.
        m->gravity = MEMBER_GRAVITY;
        if (!(m->flags & (OBJ_KNOCKED_OUT | OBJ_ACTING)) && m->animation != FALL_ANIMATION) {
            m->animation = FALL_ANIMATION;
            m->frame = 0;
        }
        return;
    }
    bool wasAirborne = m->flags & OBJ_AIRBORNE;
    // An upward speed is left alone, so being set on the floor does not cancel a rise that has
    // just begun. The sound needs a real fall: with MEMBER_GRAVITY a drop from rest passes
    // HARD_LANDING on its fifth move.
    if (m->y - m->floorHeight > FALL_STOP || m->vy < 0) {
        if (wasAirborne && m->vy < HARD_LANDING) {
            PlaySoundAtPosition(1, 1024, 6144, &m->x);
        }
        m->vy = 0;
    }
    m->y = m->floorHeight;
    // The floor hook sees the landing frame as airborne (a footstep).
    MapHandlerTables.hooks[HOOK_FLOOR](nullptr, nullptr, m, nullptr);
    m->flags &= ~OBJ_AIRBORNE;
    SetFloorPush(m);
    PartyMemberBlock *block = MemberBlockRecord(member);
    // hitTimer limits the damage: it has to be back at 0 before the floor can hurt again. Class 7
    // and members with either of the tested status bits are exempt.
    if ((m->collision & FACE_HARMFUL) && m->hitTimer == 0 && (block->combat.classByte & 7) != 7 &&
        !(block->combat.status & 0x40400000)) {
        PlaySoundAtPosition(5, 2560, 6144, &m->x);
        DamageMemberByPercent(m, 2, 0);
        m->hitTimer = 16;
    }
    if (wasAirborne && m->animation == FALL_ANIMATION) {
        m->animation = IDLE_ANIMATION;
    }
}

// --- A member's update --------------------------------------------------------------------------

const uint8_t *MemberMotion(const ObjectRecord *m)
{
    return AnimationSetTable ? (const uint8_t *)(uintptr_t)AnimationSetTable[m->animationSet] : nullptr;
}

int32_t MotionFrameCount(const ObjectRecord *m)
{
    const uint8_t *motion = MemberMotion(m);
    return motion ? *(const uint16_t *)(motion + 0x16) : 0;
}

// Moves the animation on by one frame, or by one every second frame for a dead member. With 10
// frames a looping animation wraps after frame 9, while one that does not loop is done on reaching
// frame 9. Unless one of the tested flags holds it there, it then drops back to a looping idle and
// loses its acting and hit flags.
static void AdvanceAnimation(ObjectRecord *m)
{
    bool dead = m->flags & OBJ_KNOCKED_OUT;
    if (dead && !(FieldFrameCounter & 1)) {
        return;
    }
    int32_t frames = MotionFrameCount(m);
    m->frame++;
    // Without frames nothing is marked as done, so an attack that lacks motion data ends in no
    // blow.
    if (frames <= 0) {
        m->frame = 0;
        return;
    }
    if (m->flags & OBJ_ANIMATION_LOOPS) {
        if (m->frame >= frames) {
            m->frame = 0;
        }
    } else if (m->frame >= frames - 1) {
        m->frame = (int16_t)(frames - 1);
        m->flags |= OBJ_ANIMATION_DONE;
        if (!(m->flags & 0x40000005u)) {
            m->animation = IDLE_ANIMATION;
            m->frame = 0;
            m->flags = (m->flags | OBJ_ANIMATION_LOOPS) & ~(uint32_t)(OBJ_ACTING | OBJ_HIT);
        }
    }
}

static void LeaveByFloorExit(ObjectRecord *m, int member)
{
    const CollisionFace *face = (const CollisionFace *)m->face;
    if (!face || (m->flags & OBJ_PROTECTED)) {
        return;
    }
    int e = face->variant;
    // The face's variant is an entry point number plus one, and 0 means no exit. The exit that
    // leads to the current entry point is ignored, or a party that has just arrived on it would
    // leave again. From entry point 2, variant 3 does nothing and variant 5 leads to entry point
    // 4.
    if (e == 0 || e == CurrentEntryPoint + 1) {
        return;
    }
    // The raised busy count makes the member's next update hold it and mark it as leaving, and
    // OBJ_PROTECTED keeps this exit from firing twice.
    m->busy++;
    m->flags |= OBJ_PROTECTED;
    CurrentArea = LoadedArea;
    CurrentMap = LoadedMap;
    CurrentEntryPoint = e - 1;
    ExitMember = member;
    FieldExitCode = EXIT_REENTER;
    FieldFlags |= FIELD_LEAVE;
}

static void ReturnFallenMember(ObjectRecord *m)
{
    if (!(m->flags & OBJ_FALLEN)) {
        return;
    }
    m->flags &= ~OBJ_FALLEN;
    // The face, its slots and the floor height go back together with the position, because the
    // move that follows saves them as the ground state it returns to when a wall blocks it.
    m->x = LastSafePosition.x;
    m->y = m->floorHeight = LastSafePosition.y;
    m->z = LastSafePosition.z;
    m->face = LastSafePosition.face;
    m->collision = LastSafePosition.collision;
    memcpy(m->faceSlots, LastSafePosition.faceSlots, sizeof m->faceSlots);
    m->offMeshCounter = 32;   // on the mesh again
}

// Runs one member through its frame in a fixed order: animation, death and regeneration, control,
// movement, landing, then whatever depends on where it ended up. Control only sets speed, heading
// and animation; MoveMember does the moving. Frozen, leaving and dead members drop out early, so
// the later steps may count on a living member with a settled position.
void UpdatePartyMember(int32_t member)
{
    ObjectRecord *m = &PartyRecords[member];
    PartyMemberBlock *block = MemberBlockRecord(member);
    CombatRecord *combat = &block->combat;
    PadEventRecord *pad = MemberPad(member);
    // 1. Skipped records; countdown; stale targets.
    if (m->flags & (OBJ_FROZEN | OBJ_SKIP)) {
        return;
    }
    if (combat->memberCountdown) {
        combat->memberCountdown--;
    }
    if (m->owner && !(m->owner->flags & OBJ_ACTIVE)) {
        m->owner = nullptr;
    }
    // 2. A member on its way out holds.
    if (m->busy) {
        // Set again each update, so the count does not run down here and the member stays held.
        m->busy = 20;
        m->flags |= LEAVING;
        m->savedHeading = m->rotY;
        return;
    }
    // 3. Animation; an attack whose animation ends strikes (step 16).
    int16_t animation = m->animation;
    // Decided before the animation moves on, because AdvanceAnimation may clear the acting flag
    // and switch to idle in the very frame the attack ends. The saved animation number tells
    // StrikeAttackFrame later which attack it was.
    bool striking = (m->flags & OBJ_ACTING) && !(m->flags & OBJ_ANIMATION_DONE) &&
                    (animation == ATTACK_ANIMATION || animation == CHARGED_ATTACK_ANIMATION);
    AdvanceAnimation(m);
    bool strikes = striking && (m->flags & OBJ_ANIMATION_DONE);
    // 4. Death; 5. MP regeneration.
    MemberDies(m, member);
    RegenerateMemberMp(m, block, pad);
    // 6. A member that cannot act hands control on.
    bool canAct = !(combat->status & CANNOT_ACT);
    if (!canAct) {
        if (member == ControlledMember) {
            // The mask admits only members that are already controlled and alive, so no follower
            // is woken and no pads need swapping. This member is passed over because of its own
            // status. If nobody else qualifies it keeps control and does not become a follower.
            SelectControlledMember(m, nullptr, OBJ_NOT_CONTROLLED | OBJ_KNOCKED_OUT);
            if (ControlledMember != member) {
                m->flags |= OBJ_NOT_CONTROLLED;
            }
        }
        m->work92 = 0;
    }
    // 7. Control: the ring menu, or movement.
    if (canAct && !(m->flags & OBJ_HELD)) {
        if (m->flags & OBJ_MENU_OR_HELD) {
            UpdateMemberMenu(m, &MemberControls[member], block, pad);
        } else {
            if (ControlByte(member, CONTROL_JUMP_WINDOW)) {
                ControlByte(member, CONTROL_JUMP_WINDOW)--;
            }
            if (!(m->flags & (OBJ_NOT_CONTROLLED | OBJ_ACTING))) {
                if (!(m->flags & OBJ_HIT)) {
                    MovementHandlers[((const uint8_t *)block)[MEMBER_CONTROL_MODE] & 3](m, block, pad);
                } else {
                    m->work92 = 0;
                }
                if (!(m->flags & OBJ_AIRBORNE)) {
                    RunGroundAction(m, &MemberControls[member], block, pad, MemberMotion(m));
                }
            } else {
                // Clears the speed of followers and acting members, so last frame's speed does not
                // carry on. This has to come before FollowLeader, which runs for the followers
                // below.
                m->work92 = 0;
            }
            ClassActions[block->combat.classByte & 7](m);
            // 8. Followers; 9. the controlled member's buttons.
            if (m->flags & OBJ_NOT_CONTROLLED) {
                FollowLeader(m, member);
            } else if (member == ControlledMember) {
                HandleMemberButtons(m, member, pad);
            }
        }
    }
    // A member that fell out of the map (or was squeezed by a door) is put
    // back where the party last stood on plain ground.
    ReturnFallenMember(m);
    // 10. Movement.
    uint32_t before = m->collision;
    MoveMember(m, member);
    // 11. Stepping onto a trigger surface.
    if ((m->collision & FACE_NONE) && !(before & FACE_NONE) && CurrentDescriptor &&
        CurrentDescriptor->surfaceScript != 255) {
        RunEventScript(MapBlock(), m, CurrentDescriptor->surfaceScript);
    }
    // 12. Landing.
    Land(m, member);
    if (m->flags & OBJ_AIRBORNE) {
        // Stops at 255, as wrapping to 0 would make a long fall look like a fresh step off a
        // ledge.
        AirborneFrames[member] = (uint8_t)(AirborneFrames[member] < 255 ? AirborneFrames[member] + 1 : 255);
    } else {
        AirborneFrames[member] = 0;
        ControlByte(member, CONTROL_JUMPED) = 0;
    }
    // 13. A dead member ends here.
    if (m->flags & OBJ_KNOCKED_OUT) {
        m->hitTimer = 0;
        return;
    }
    // 14. The party's return point for falls.
    if (!(m->flags & OBJ_AIRBORNE) && (!(m->collision & 0xAD40) || (m->collision & 0x2))) {
        LastSafePosition.x = m->x;
        LastSafePosition.y = m->y;
        LastSafePosition.z = m->z;
        LastSafePosition.face = m->face;
        LastSafePosition.collision = (uint16_t)m->collision;
        memcpy(LastSafePosition.faceSlots, m->faceSlots, sizeof m->faceSlots);
    }
    // 15. Pick-ups; 16. the attack's blow.
    PickUpDrops(m, member);
    if (strikes) {
        StrikeAttackFrame(m, combat->classByte, animation);
    }
    // 17. Trigger zones and floor exits.
    if (!(m->collision & FACE_NONE)) {
        CheckTriggerZones(m);
    }
    LeaveByFloorExit(m, member);
    // 18. Idle countdown; 19. status tick; the member is drawn and linked.
    UpdateIdleCountdown(m, member, pad);
    if (!(FieldFlags & FIELD_WORLD_FROZEN) && !(m->flags & OBJ_HELD)) {
        UpdateCombatStatus(m);
    }
    m->flags |= 0xE00;
}

// --- Map objects, enemies and debris ----------------------------------------------------------------

void UpdateMapObjects()
{
    for (ObjectRecord &record : MapObjectRecords) {
        if (!(record.flags & OBJ_ACTIVE)) {
            continue;
        }
        if (!(record.flags & (OBJ_FROZEN | OBJ_SKIP)) && record.type) {
            DrawingRecord = &record;
            MapHandlerTables.mapObjects[record.type & 63](&record);
            DrawingRecord = nullptr;
            // Cleared after the handler has run, so it sees hits and the 0x70 flags once. A frozen
            // or skipped object keeps them until its handler runs again.
            record.hitTimer = 0;
            record.flags &= 0xFFFFFF8Fu;
        }
        // Tested again because the handler may have ended the object, and an ended record must not
        // enter the grid.
        if (record.flags & OBJ_ACTIVE) {
            LinkIntoGrid(MapObjectGrid(), &record);
        }
    }
}

// The next living party member after the slot, cyclic; the member itself
// when none other lives.
static ObjectRecord *NextLivingMember(int slot)
{
    // The last step of the count comes back to the slot itself: with three members and slot 1 the
    // order is 2, 0, 1. An empty party skips the loop, so the modulo by PartySize is not reached
    // with 0.
    for (int k = 1; k <= PartySize && k <= PARTY_CAPACITY; k++) {
        ObjectRecord *m = &PartyRecords[(slot + k) % PartySize];
        if (!(m->flags & 0x50000000u)) {
            return m;
        }
    }
    return &PartyRecords[slot % (PartySize ? PartySize : 1)];
}

enum : uint32_t {
    UNDO_MOVE = 0x2000A88Au,
    ENEMY_VANISHING = 0x08000000u,   // with ENEMY_APPEARING: vanishing rather than appearing
    ENEMY_APPEARING = 0x10000000u,
    ENEMY_LEAVES_NOTHING = 0x00200000u,
};
enum { DESPAWN_FRAMES = 200 };

// Each colour byte steps on its own and wraps, as bytes do.
static void StepEnemyColour(ObjectRecord *enemy, int step)
{
    enemy->red = (uint8_t)(enemy->red + step);
    enemy->green = (uint8_t)(enemy->green + step);
    enemy->blue = (uint8_t)(enemy->blue + step);
}

// Frees the slot for reuse, so the callers leave the loop pass at once and the record is not
// linked into the grid.
static void EndEnemy(ObjectRecord *enemy)
{
    enemy->flags &= ~OBJ_ACTIVE;
    PushFreeSlot(EnemyFreeSlots, enemy->slot);
    TRACE_EVENT("free %s", NameOf(enemy).text);
}

static void PartyCentre(int32_t centre[3])
{
    centre[0] = ViewCentre[0];
    centre[1] = ViewCentre[1];
    centre[2] = ViewCentre[2];
}

// Updates each active enemy: hit flash and death, targets, then appearing, vanishing or its own
// behaviour, and last its distance from the party. The vanishing flags set by the distance check
// take effect at the enemy's next update.
void UpdateEnemies()
{
    for (ObjectRecord &enemy : EnemyRecords) {
        if (!(enemy.flags & OBJ_ACTIVE)) {
            continue;
        }
        if (enemy.flags & (OBJ_FROZEN | OBJ_SKIP)) {
            LinkIntoGrid(EnemyGrid(), &enemy);  // frozen and skipped enemies stay in the grid
            continue;
        }
        DrawingRecord = &enemy;
        if (EncounterCountdown == 0) {
            // Gives 200 to 300 in steps of 20. Because it is refilled for any enemy updated while
            // it is 0, the countdown does not stay at 0 while such enemies are about.
            EncounterCountdown = (GameRandom() % 6 + 10) * 20;
        }
        bool dead = enemy.flags & OBJ_KNOCKED_OUT;
        // 2. Hit flash.
        if (enemy.hitTimer) {
            // Also serves as the death countdown: a dead enemy shrinks while it runs, and its
            // drops and the freeing of its slot wait for 0. The last value, 0, is even, so a
            // surviving enemy ends the flash in white.
            enemy.hitTimer--;
            if (enemy.hitTimer & 1) {
                enemy.renderBits = 5;
                enemy.red = 255;
                enemy.green = enemy.blue = 0;
            } else {
                enemy.renderBits = 1;
                enemy.red = enemy.green = enemy.blue = 255;
            }
            if (dead) {
                enemy.scaleX -= enemy.scaleX >> 3;
                enemy.scaleZ -= enemy.scaleZ >> 3;
                if (((enemy.kind >> 8) & 0x0F) == 0x0B) {
                    RunEventScript(MapBlock(), &enemy, enemy.kind >> 16);
                    // Turns the tested 0x0B into 0x0F, so the script runs once and not on each
                    // remaining frame of the countdown.
                    enemy.kind |= 0xFF00;
                }
            }
            if (enemy.hitTimer == 0) {
                enemy.flags &= ~OBJ_HIT;
                if (dead) {
                    // 0x200000: the enemy leaves neither sound nor drops.
                    if (!(enemy.flags & ENEMY_LEAVES_NOTHING)) {
                        TRACE_EVENT("enemy %s dies sound 4", NameOf(&enemy).text);
                        PlaySoundAtPosition(4, 1024, 6144, &enemy.x);
                        SpawnEnemyDrops(&enemy);
                    }
                    EndEnemy(&enemy);
                    continue;
                }
            }
        }
        // 3. Stale targets; a quarry that died passes on.
        if (enemy.owner && !(enemy.owner->flags & OBJ_ACTIVE)) {
            enemy.owner = nullptr;   // the record holding the enemy has ended
        }
        if (enemy.parent >= &PartyRecords[0] && enemy.parent < &PartyRecords[PARTY_CAPACITY] &&
            (enemy.parent->flags & 0x50000000u)) {
            enemy.parent = NextLivingMember((int)(enemy.parent - PartyRecords));
        }
        // 4. Appearing and vanishing (0x8000000 alone is a family's own
        // bit: the gates' and the town character's); 5. normal behaviour.
        uint32_t transition = enemy.flags & (ENEMY_APPEARING | ENEMY_VANISHING);
        if (transition == ENEMY_APPEARING) {
            enemy.scaleX += (4096 - enemy.scaleX) / 2;
            enemy.scaleZ += (4096 - enemy.scaleZ) / 2;
            enemy.scaleY += (4096 - enemy.scaleY) / 2;
            // The halved difference rounds towards zero, so the scale could stick at 4097 and
            // exact equality cannot be waited for. From 0x4000 the height goes to 10240, 7168 and
            // so on, reaching 4098 on the 13th frame.
            if (enemy.scaleY <= 4098) {
                enemy.red = enemy.green = enemy.blue = 255;
                enemy.flags &= ~ENEMY_APPEARING;
            } else {
                StepEnemyColour(&enemy, 8);
            }
        } else if (transition == (ENEMY_APPEARING | ENEMY_VANISHING)) {
            enemy.scaleX -= enemy.scaleX / 2;
            enemy.scaleZ -= enemy.scaleZ / 2;
            enemy.scaleY += (0x4000 - enemy.scaleY) / 2;
            // Stops two short of 0x4000 because the halving gets stuck one below it. An enemy of
            // normal height, 4096, gets here on its 13th frame.
            if (enemy.scaleY >= 0x3FFE) {
                TRACE_EVENT("enemy %s vanished", NameOf(&enemy).text);
                EndEnemy(&enemy);
                continue;
            }
            StepEnemyColour(&enemy, -8);
        } else if (!dead) {
            int32_t saved[3] = {enemy.x, enemy.y, enemy.z};
            int32_t floors[2] = {enemy.floorHeight, enemy.floor2Height};
            void *face = enemy.face;
            uint32_t slots[4];
            memcpy(slots, enemy.faceSlots, sizeof slots);
            uint16_t lowHalf = (uint16_t)enemy.collision;
            MapHandlerTables.enemies[enemy.type & 31](&enemy);
            enemy.flags |= 0x600;
            CombatRecord *record = GetCombatRecord(&enemy);
            if (FieldFrameCounter % 100 == 0 && !(record->status & 0x2)) {
                // A sixteenth of the maximum, rounded up, every 100 frames: a maximum of 40 gives
                // 3. The sum is kept in 32 bits and capped before it is narrowed to 16.
                int32_t mp = record->mp + ((record->maxMp + 15) >> 4);
                record->mp = (int16_t)(mp > record->maxMp ? record->maxMp : mp);
            }
            UpdateCombatStatus(&enemy);
            // Undoes the whole move, height and ground state included, and turns the sideways
            // speed round so that the enemy heads back. Only the low half of the earlier collision
            // word returns, which clears the upper bits that may have caused the undo.
            if (enemy.collision & UNDO_MOVE) {
                enemy.x = saved[0];
                enemy.y = saved[1];
                enemy.z = saved[2];
                enemy.floorHeight = floors[0];
                enemy.floor2Height = floors[1];
                enemy.face = face;
                memcpy(enemy.faceSlots, slots, sizeof slots);
                enemy.collision = lowHalf;
                enemy.vx = -enemy.vx;
                enemy.vz = -enemy.vz;
            }
        }
        if (!(enemy.flags & OBJ_ACTIVE)) {
            continue;
        }
        // 6. The leash.
        int32_t centre[3];
        PartyCentre(centre);
        int32_t dx = (enemy.x - centre[0]) >> 12, dz = (enemy.z - centre[2]) >> 12;
        int32_t distance = SquareRoot0((uint32_t)(dx * dx + dz * dz));
        if (distance < 600) {
            enemy.flags |= 0x100;
            // For enemies this field is a countdown, not a heading, and 0 means that the enemy
            // does not despawn. Nearer than 600 units it is refilled to 200, so the enemy has to
            // stay away for 200 updates in a row before it starts to vanish.
            if (enemy.savedHeading) {
                enemy.savedHeading = DESPAWN_FRAMES;   // the despawn countdown
            }
        } else {
            enemy.flags &= ~0x100u;
            if (enemy.savedHeading && --enemy.savedHeading == 0) {
                enemy.flags |= 0x18000000u;
                TRACE_EVENT("enemy %s vanishes sound 31", NameOf(&enemy).text);
                PlaySoundAtPosition(31, 2048, 8192, centre);
            }
        }
        LinkIntoGrid(EnemyGrid(), &enemy);
    }
    DrawingRecord = nullptr;
}

// Moves drops and debris with drag, gravity and bounces, and ends them by age or by depth. While
// the game is paused they stand still and do not age, but are still linked into the grid they
// share with the enemies.
void UpdateDebrisList()
{
    for (ObjectRecord &record : DropRecords) {
        if (!(record.flags & OBJ_ACTIVE)) {
            continue;
        }
        if (!(FieldFlags & FIELD_PAUSED)) {
            if (!(record.flags & 0x10008000u)) {
                uint8_t v = (uint8_t)((SquareRoot0((uint32_t)record.state * 256) / 64 - 128) & 0xFF);
                record.red = record.green = record.blue = v;
            }
            int32_t saved[3] = {record.x, record.y, record.z};
            record.x += record.vx;
            record.y += record.vy;
            record.z += record.vz;
            record.vx -= record.vx / 8;
            record.vz -= record.vz / 8;
            record.vy += (record.gravity >> 8) - (record.vy >> 8) - record.gravity;
            ResolveGroundCollision(&record);
            if (record.collision & 0x802) {
                record.vx = -record.vx;
                record.vz = -record.vz;
                record.x = saved[0];
                record.y = saved[1];
                record.z = saved[2];
            }
            // 20000 units below zero: a record that has found no floor by then is ended.
            if (record.y < -0x4E1FFFF) {
                record.flags &= ~OBJ_ACTIVE;
            } else if (!(record.collision & 0xA000) && record.y <= record.floorHeight) {
                record.y = record.floorHeight;
                int32_t vy = abs(record.vy);
                // A bounce keeps three quarters of the speed less one gravity step, and stops once
                // less than two steps remain. With gravity 16384, landing at 80000 bounces up at
                // 43616, while landing at 60000 leaves 28616, under 32768, so the record comes to
                // rest.
                vy = vy - vy / 4 - record.gravity;
                record.vy = vy < 2 * record.gravity ? 0 : vy;
            }
            int16_t countdown = record.state;
            // The last 12 frames shrink the record evenly. 12 times 256 is 0xC00, the full scale,
            // so there is no jump when the shrinking starts.
            record.scaleX = record.scaleY = record.scaleZ = countdown < 12 ? (int16_t)(countdown * 256) : 0xC00;
            if (countdown > 0 && --record.state == 0) {
                record.flags &= ~OBJ_ACTIVE;
            }
        }
        // Both endings above only clear the active flag, so the slot is handed back in this one
        // place and just once.
        if (!(record.flags & OBJ_ACTIVE)) {
            PushFreeSlot(DropFreeSlots, record.slot);
            continue;
        }
        LinkIntoGrid(EnemyGrid(), &record);
    }
}
