// The cut-scenes after a boss battle: the controller that turns the camera
// to the member who struck the last blow, brightens and darkens the screen,
// poses the party and ends in a message, a script or new music; and the
// emblem that descends before that member amid sparks, its halo and every
// spark, one sprite routine whose mode word picks the part played.
#include "base/behaviour_tables.h"
#include "base/pools.h"
#include "base/random.h"
#include "drawing/drawing.h"
#include "field/camera.h"
#include "console/geometry.h"
#include "maps/effects/effects.h"
#include "maps/effects/particle_kit.h"
#include "objects/shared_helpers.h"

enum { U = 4096 };

uint8_t CutsceneMember[MAP_SETS];

// --- The controller ----------------------------------------------------------------------------

namespace {

enum : int16_t { SET_UP, WAIT_FREEZE, START_FRAME, SPAWN_EMBLEM, RUNNING };
enum { EMBLEM_MODE = 2, TEXT = 292, RESTORE_TYPE = 89, END_COUNT = 202 };

// The camera records a cut-scene points the view at, one set per map set.
struct CutsceneCamera {
    int16_t angles[3];
    int32_t focus[3];
    int32_t distance[3];
};
CutsceneCamera Cameras[MAP_SETS];

// The pose each living member strikes, by class byte: 8-15 the first row,
// 0-7 the second, indexed by the low three bits (anim, frame).
const int16_t CutscenePoseTable[2][8][2] = {
    {{6, 4}, {6, 9}, {3, 0}, {6, 18}, {5, 8}, {7, 5}, {6, 4}, {6, 9}},
    {{5, 1}, {6, 18}, {4, 5}, {3, 3}, {5, 8}, {6, 9}, {6, 11}, {6, 18}},
};

bool Standing(const ObjectRecord &m)
{
    return (m.flags & OBJ_ACTIVE) && !(m.flags & (OBJ_KNOCKED_OUT | OBJ_PINNED));
}

void ResetPartyLook()
{
    for (ObjectRecord &m : PartyRecords) {
        m.spawnParam2 = 0;
        m.red = m.green = m.blue = 255;
        m.renderBits &= ~RENDER_FLAT;
        m.hitTimer = 0;
    }
}

// The start frame: the controller stands where the member stands and the
// view turns to it.
void TakeCamera(ObjectRecord *r, CutsceneCamera &camera)
{
    const ObjectRecord &m = PartyRecords[r->busy & 3];
    r->x = m.x, r->y = m.y, r->z = m.z;
    r->rotX = m.rotX, r->rotY = m.rotY, r->rotZ = m.rotZ;
    r->state = SPAWN_EMBLEM;
    r->work22 = 0;
    camera.focus[0] = r->x, camera.focus[1] = r->y, camera.focus[2] = r->z;
    camera.angles[0] = (int16_t)(GameRandom() % 400 + r->rotX + 200);
    camera.angles[1] = (int16_t)(GameRandom() % 200 + r->rotY + 512);
    camera.angles[2] = r->rotZ;
    for (int i = 0; i < 3; i++) camera.distance[i] = EyePositionPointer[i];
    EyePositionPointer = camera.distance;
    ViewAnglePointer = camera.angles;
    ListenerPointer = camera.focus;
    camera.distance[2] = GameRandom() % 200 + 700;
}

void GiveCameraBack()
{
    EyePositionPointer = DefaultViewEye;
    ViewAnglePointer = DefaultViewAngles;
    ListenerPointer = ViewCentre;
}

// Steps shared by both controllers up to the emblem's spawn.
void StartSteps(ObjectRecord *r, int member, CutsceneCamera &camera)
{
    ResetPartyLook();
    if (r->state == SET_UP) {
        UnfreezeParty();
        r->state = WAIT_FREEZE;
        r->busy = (int16_t)member;
    }
    if (r->state == WAIT_FREEZE && FreezeIdlePartyForCutscene() == 1) {
        r->state = START_FRAME;
    }
    if (r->state == START_FRAME) {
        TakeCamera(r, camera);
    }
    if (r->state == SPAWN_EMBLEM) {
        r->state = RUNNING;
        r->work20 = EMBLEM_MODE;
        SpawnPool3Object(r, &r->x, nullptr, 192 + r->savedHeading, 0, -1);
    }
}

// Tint B's step (tint A's is StepScreenTint).
void StepTint(ScreenTint &tint, int delta)
{
    tint.r = (uint8_t)(tint.r + delta), tint.g = (uint8_t)(tint.g + delta), tint.b = (uint8_t)(tint.b + delta);
    tint.blend = 1;
}

// The counter after this frame's increment: the tint ramps, the poses, the
// tints cleared.  Answers whether the counter is at its end.
bool TimelineAfter(int16_t count)
{
    if (count >= 130 && count <= 154) {
        StepTint(ScreenTintB, 10);
        StepScreenTint(3);
    }
    if (count == 155) {
        for (ObjectRecord &m : PartyRecords) {
            if (!Standing(m)) continue;
            int classByte = MemberClassByte(&m);
            const int16_t *pose = CutscenePoseTable[classByte & 8 ? 0 : 1][classByte & 7];
            m.animation = pose[0], m.frame = pose[1];
        }
    }
    if (count >= 155 && count <= 179) {
        StepTint(ScreenTintB, -10);
        StepScreenTint(-3);
    }
    if (count == 200) {
        SetScreenTint(0, 0, 0);
        ScreenTintB = {0, 0, 0, 1};
    }
    return count == END_COUNT;
}

}  // namespace

void CutsceneController(ObjectRecord *r, int mapSet, int16_t script, int16_t member, int16_t music)
{
    StartSteps(r, member, Cameras[mapSet]);
    static const int16_t pitches[3] = {512, 256, 1024}, samples[3] = {15, 9, 47};
    if (r->work22 >= 0 && r->work22 <= 2) StartSound(samples[r->work22], pitches[r->work22], 4096, 4096);
    r->work22++;
    if (r->work22 == 130) StartSound(5, 256, 4096, 4096);
    if (r->work22 == 131) StartSound(5, 362, 4096, 4096);
    if (r->work22 == 200) StartStateText(TEXT, &PartyRecords[r->busy & 3]);
    if (!TimelineAfter(r->work22)) {
        return;
    }
    if (script != -1) {
        RunMapScript(nullptr, script);   // run on the null record
    }
    if (music != -1) {
        ChangeMapMusic(music);
    }
    GiveCameraBack();
    EndCameraScript();
    EndEffect(r);
}

struct CutsceneStarterMember {
    uint8_t set, type;
    uint8_t emblemOffset;
    int16_t script, music;
};
static const CutsceneStarterMember StarterMembers[] = {
    {3, 199, 0, -1, 8},    {3, 200, 1, 1, -1},    {6, 200, 57, 1, -1},   {7, 200, 57, 1, -1},
    {10, 210, 61, -1, 16}, {10, 211, 3, 1, -1},   {13, 202, 3, -1, 23},  {13, 203, 4, -1, 23},
    {16, 209, 10, -1, 14}, {16, 210, 11, -1, 14},
};

void CutsceneControllerStarter(ObjectRecord *r, int mapSet, int type)
{
    const CutsceneStarterMember *m = &StarterMembers[0];
    for (const CutsceneStarterMember &each : StarterMembers) {
        if (each.set == mapSet && each.type == type) m = &each;
    }
    r->savedHeading = m->emblemOffset;
    CutsceneController(r, mapSet, m->script, CutsceneMember[mapSet], m->music);
}

void PoseCutsceneController(ObjectRecord *r, int mapSet, bool variantB)
{
    r->savedHeading = variantB ? 61 : 56;
    StartSteps(r, CutsceneMember[mapSet], Cameras[mapSet]);
    r->work22++;
    if (!TimelineAfter(r->work22)) {
        return;
    }
    ObjectRecord *member = &PartyRecords[r->busy & 3];
    EndCameraScript();
    if (!variantB) {
        RunMapScript(member, 1);
    }
    GiveCameraBack();
    EndCameraScript();
    if (variantB) {
        EndCameraScript();
        RunMapScript(member, 0);
    }
    EndEffect(r);
}

// --- The emblem, its halo and its sparks -------------------------------------------------------
// Fields: work20 the mode, busy the step count (emblem, halo) or the wave
// phase (sparks), work22 the cut-scene's counter, savedHeading the own
// type's offset, hitTimer the emblem's texture page, gravity a spark's
// radius, work92 its step, work68 a burst spark's colour step, the
// velocity words a spark's centre.

namespace {

enum : int16_t { INWARD, TRAILING, EMBLEM, HALO, BURST };
enum { SPARKS = 31, BURST_COUNT = 155, SINK_STEPS = 75 };

SpriteDescriptor Sparks[MAP_SETS][1], Halos[MAP_SETS][1];
SpriteDescriptor EmblemsB[MAP_SETS][1];
SpriteDescriptor Set4Emblems[3];   // the set-4 pose emblem's frames

struct CutsceneSpriteTables {
    CutsceneSpriteTables()
    {
        const SpriteDescriptor spark = {0, 0, 8, 8, 1, 2, 16, 0}, halo = {192, 192, 63, 63, 1, 2, 9, 0},
                               emblemB = {144, 240, 15, 15, 0, 0, 9, 0};
        FillSetTables(Sparks[0], 1, &spark);
        FillSetTables(Halos[0], 1, &halo);
        FillSetTables(EmblemsB[0], 1, &emblemB);
        const SpriteDescriptor set4[3] = {{0, 192, 15, 15, 1, 2, 16, 0}, {16, 192, 15, 15}, {32, 192, 15, 15}};
        for (int i = 0; i < 3; i++) Set4Emblems[i] = set4[i];
    }
} CutsceneSpriteTablesMade;

// How the emblem of a cut-scene is played.
struct EmblemLook {
    uint8_t emblemPalette;
    bool halo;          // the halo, the emblem's page and its sounds
    bool pulses;        // the set-4 emblem's frames and swell
};

void SpawnChild(ObjectRecord *r, int16_t mode, int n)
{
    int16_t kept = r->work20;
    r->work20 = mode;
    for (int i = 0; i < n; i++) SpawnPool3Object(r, &r->x, nullptr, 192 + r->savedHeading, 0, -1);
    r->work20 = kept;
}

void CapColour(ObjectRecord *r, int step, int cap)
{
    AddObjectColour(r, step, step, step);
    if (r->red >= cap) SetColour(r, cap, cap, cap);
}

void InwardSpark(ObjectRecord *r, int mapSet)
{
    if (r->state == 0) {
        StartSprite(r, Sparks[mapSet]);
        r->rotY = (int16_t)(GameRandom() & 0xFFF);
        SaveCentre(r);
        r->gravity = (int16_t)(GameRandom() % 20 + 70);
        SetColour(r, 0, 0, 0);
        r->work92 = GameRandom() % 3 + 2;
        SetPalette(r, 9, 0);
        r->busy = (int16_t)(GameRandom() & 0xFFF);
        SetScale(r, (GameRandom() & 0x3FF) + 1024);
    }
    CapColour(r, 10, 128);
    OrbitStep(r, r->gravity, r->rotY);
    r->y = r->vy + rsin(r->busy + r->rotY) * 20;
    r->gravity = (int16_t)(r->gravity - r->work92);
    r->rotY = (int16_t)(r->rotY + r->work92 * 16);
    if (r->gravity < 0) EndEffect(r);
}

void TrailingSpark(ObjectRecord *r, int mapSet)
{
    if (r->state == 0) {
        StartSprite(r, Sparks[mapSet]);
        SetPalette(r, 9, 0);
        SetColour(r, 128, 128, 128);
        SetScale(r, (GameRandom() & 0x3FF) + 1024);
        r->x += (GameRandom() % 40 - 20) * U;
        r->y += (GameRandom() % 40 - 20) * U;
        r->z += (GameRandom() % 40 - 20) * U;
    }
    r->y += U;
    ClampedColourStep(r, -6);
    if (r->red == 0) EndEffect(r);
}

void BurstSpark(ObjectRecord *r, int mapSet)
{
    if (r->state == 0) {
        StartSprite(r, Sparks[mapSet]);
        r->rotY = (int16_t)(GameRandom() & 0xFFF);
        r->gravity = 0;
        SaveCentre(r);
        SetColour(r, 128, 128, 128);
        r->work92 = (GameRandom() & 3) + 5;
        SetPalette(r, 9, 0);
        r->busy = (int16_t)(GameRandom() & 0xFFF);
        SetScale(r, (GameRandom() & 0x3FF) + 1024);
        r->work68 = -2 - GameRandom() % 3;
    }
    OrbitStep(r, r->gravity, r->rotY);
    r->y = r->vy + rsin(r->busy + r->rotY) * 40;
    r->gravity = (int16_t)(r->gravity + r->work92);
    r->rotY = (int16_t)(r->rotY - r->work92 * 2);
    ClampedColourStep(r, r->work68);
    if (r->red == 0) EndEffect(r);
}

void Halo(ObjectRecord *r, int mapSet)
{
    if (r->state == 0) {
        r->sprite = Halos[mapSet];
        Halos[mapSet][0].textureWord = (uint8_t)r->hitTimer;   // the last halo set up decides every halo's page
        SetScale(r, 2048);
        r->spriteFrame = 0;
        SetPalette(r, 7, 0);
        r->state = 1;
        r->busy = 0;
        SetColour(r, 0, 0, 0);
    }
    if (r->state == 1) {
        CapColour(r, 3, 60);
        if (++r->busy == 43) r->state = 2, r->busy = 0;
        return;
    }
    if (r->busy < SINK_STEPS) r->y -= 3 * U;
    int glow = 60 + (rsin(r->busy * 256) >> 8);
    SetColour(r, glow, glow, glow);
    r->busy++;
    if (r->work22 >= BURST_COUNT) EndEffect(r);
}

void Emblem(ObjectRecord *r, const EmblemLook &look)
{
    if (r->state == 0) {
        if (look.halo && r->sprite) r->sprite[0].textureWord = (uint8_t)r->hitTimer;
        r->y += 300 * U;
        r->spriteFrame = 0;
        SetPalette(r, look.emblemPalette, 0);
        r->state = 1;
        r->busy = 0;
        r->x += rsin(r->rotY) * 40;
        r->z += rcos(r->rotY) * 40;
        SetScale(r, 2048);
        SetColour(r, 0, 0, 0);
        r->work92 = 0, r->gravity = 0;
        if (look.halo) SpawnChild(r, HALO, 1);
        SpawnChild(r, INWARD, SPARKS);
    }
    if (look.pulses) {
        if (++r->work92 == 2) {
            r->work92 = 0;
            WrapFrame(r, 3);   // frames 0-2: the one that would become 3 is 0
        }
        r->gravity = (int16_t)((r->gravity + 100) & 0xFFF);
        SetScale(r, rsin(r->gravity) >> 1);
    }
    if (r->state == 1) {
        CapColour(r, 3, 128);
        r->busy++;
        if (r->busy == 42 && look.halo) StartSound(44, 362, 4096, 4096);
        if (r->busy == 43) {
            r->state = 2, r->busy = 0;
            if (look.halo) StartSound(32, 512, 4096, 4096);
        }
    }
    if (r->state != 2) return;
    SpawnChild(r, TRAILING, 1);
    if (r->busy < SINK_STEPS) r->y -= 3 * U;
    r->busy++;
    if (r->work22 == BURST_COUNT && look.halo) StartSound(35, 809, 4096, 4096);
    if (r->work22 >= BURST_COUNT) {
        SpawnChild(r, BURST, SPARKS);
        EndEffect(r);
    }
}

void RunMode(ObjectRecord *r, int mapSet, const EmblemLook &look)
{
    switch (r->work20) {
    case INWARD: InwardSpark(r, mapSet); break;
    case TRAILING: TrailingSpark(r, mapSet); break;
    case EMBLEM: Emblem(r, look); break;
    case HALO:
        if (look.halo) Halo(r, mapSet);
        break;
    case BURST: BurstSpark(r, mapSet); break;
    default: break;
    }
    r->work22++;
}

struct EmblemStarterMember {
    uint8_t set, type;
    uint8_t offset, page, u;
};
const EmblemStarterMember EmblemStarters[] = {
    {3, 192, 0, 9, 0},    {3, 193, 1, 7, 16},    {6, 249, 57, 6, 32},  {7, 249, 57, 6, 32},   {10, 253, 61, 6, 48},
    {10, 195, 3, 8, 64},  {13, 195, 3, 11, 80},  {13, 196, 4, 8, 96},  {16, 202, 10, 11, 112}, {16, 203, 11, 10, 128},
};
enum { EMBLEM_STARTERS = sizeof EmblemStarters / sizeof EmblemStarters[0] };
SpriteDescriptor StarterEmblems[EMBLEM_STARTERS][1];

struct StarterEmblemTables {
    StarterEmblemTables()
    {
        for (int i = 0; i < EMBLEM_STARTERS; i++) StarterEmblems[i][0] = {EmblemStarters[i].u, 240, 15, 15, 1, 2, 9, 0};
    }
} StarterEmblemTablesMade;

}  // namespace

void CutsceneSpriteEffectStarter(ObjectRecord *r, int mapSet, int type)
{
    int n = 0;
    for (int i = 0; i < EMBLEM_STARTERS; i++) {
        if (EmblemStarters[i].set == mapSet && EmblemStarters[i].type == type) n = i;
    }
    r->savedHeading = EmblemStarters[n].offset;
    r->hitTimer = EmblemStarters[n].page;
    if (r->work20 == EMBLEM && r->state == 0) r->sprite = StarterEmblems[n];
    RunMode(r, mapSet, {7, true, false});
}

void CutsceneSpriteEffectB(ObjectRecord *r, int mapSet, bool variantB)
{
    r->savedHeading = variantB ? 61 : 56;
    if (r->work20 == EMBLEM && r->state == 0) r->sprite = variantB ? Set4Emblems : EmblemsB[mapSet];
    RunMode(r, mapSet, {(uint8_t)(variantB ? 6 : 14), false, variantB});
}

SpriteDescriptor *CutsceneHaloDescriptor(int mapSet) { return Halos[mapSet]; }
