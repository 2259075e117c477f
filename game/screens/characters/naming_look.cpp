// The look choice (one of eight looks in a 4 x 2 grid, the female bit
// kept) and the affinity choice (a ring of eight symbols), with the
// character presentation that follows the model through the later steps.
#include "screens/characters/naming.h"
#include "console/geometry.h"
#include "base/event_log.h"
#include "drawing/message.h"
#include "base/random.h"
#include "platform/sound.h"

// Two per-frame choices edit the character record, and a presentation step moves what the player
// sees meanwhile. LookChoice and AffinityChoice each do their set-up once while Naming.entered is
// set, then ease the carousel, light and model towards the record, and read the pad after
// Naming.fresh has cleared. An accepted choice moves on through SetNamingStep and
// ChangeNamingState. SetUpParticles seeds the particles when the affinity is accepted, and
// NamingPresentation moves them in the dice and value states.
enum : uint16_t {
    PAD_START = 0x0008, PAD_UP = 0x0010, PAD_RIGHT = 0x0020, PAD_DOWN = 0x0040, PAD_LEFT = 0x0080,
    PAD_CANCEL = 0x4000, PAD_CONFIRM = 0x8000,
};

// Indexed by the low four bits of the class byte. Entries 0 to 7 are even and 8 to 15 odd, so bit
// 0 of the look agrees with bit 3 of the class byte, and a later choice in the grid keeps that
// bit.
const uint8_t DefaultLooks[CAROUSEL_MODELS] = {8, 2, 0, 4, 10, 2, 4, 6, 9, 3, 15, 13, 1, 3, 5, 7};
const uint8_t AffinityColours[AFFINITIES][3] = {
    {192, 96, 0}, {0, 96, 192}, {128, 96, 64}, {64, 128, 96}, {192, 192, 192}, {0, 0, 0}, {128, 128, 96}, {64, 32, 128},
};

// Each call covers a quarter of the remaining distance. The division truncates, so a component
// comes to rest up to 3 short of its goal: 0 goes to 24, 42, 55 and on towards 96, but stops at
// 93.
static void EaseLightTo(const int goal[3])
{
    for (int i = 0; i < 3; i++) Naming.light[i] = (int16_t)(Naming.light[i] + (goal[i] - Naming.light[i]) / 4);
}

static void EaseLightToGrey()
{
    static const int grey[3] = {96, 96, 96};
    EaseLightTo(grey);
}

// --- Look ------------------------------------------------------------------------------------------

static bool MoveLookCursor(uint16_t repeat)
{
    // Directions are applied one after another to local copies, so opposite or diagonal presses
    // combine. Left and right run through the grid in reading order, from (3, 0) to (0, 1) and
    // back, and stop at the first and last cell. The result tells the caller whether to play the
    // cursor sound.
    int column = Naming.column, row = Naming.row;
    if ((repeat & PAD_UP) && row > 0) row--;
    if ((repeat & PAD_DOWN) && row < 1) row++;
    if (repeat & PAD_LEFT) {
        if (column > 0) {
            column--;
        } else if (row == 1) {
            column = 3, row = 0;
        }
    }
    if (repeat & PAD_RIGHT) {
        if (column < 3) {
            column++;
        } else if (row == 0) {
            column = 0, row = 1;
        }
    }
    bool moved = column != Naming.column || row != Naming.row;
    Naming.column = (int8_t)column, Naming.row = (int8_t)row;
    return moved;
}

void LookChoice(PadEventRecord *pad)
{
    CharacterRecord *record = NamingRecord();
    if (Naming.entered) {
        MessageWindow *grid = MessageWindowAt(NAMING_SUB_WINDOW);
        grid->x = 40, grid->y = 56, grid->width = 224, grid->height = 40;
        MessageWindow *word = MessageWindowAt(NAMING_SUB_WINDOW + 1);
        word->x = 104, word->y = 104, word->width = 96, word->height = 24;
        // The cursor starts at the top left cell whatever the default look is. It takes effect on
        // the record only when the player confirms.
        Naming.column = Naming.row = 0;
        Naming.extraWindows = 2;
        record->look = DefaultLooks[record->classByte & 15];
        Naming.entered = 0;
    }
    // Sixteen class models share a turn of 4096, so one place is 256. Class byte 10 gives (10 - 8)
    // & 15 = 2 and an angle of 512.
    Naming.carouselAngles[1] = EaseAngle(Naming.carouselAngles[1], ((record->classByte - 8) & 15) * 256);
    EaseLightToGrey();
    NamingModel.rotY = (int16_t)(NamingModel.rotY + (-256 * (record->classByte & 15) - NamingModel.rotY) / 4);
    // The easing above goes on while the state is fresh, but input waits.
    if (Naming.fresh) return;
    switch (Naming.step) {
    case STEP_LOOK:
        // Start goes on with the look already in the record, either the default or one confirmed
        // before, and ignores the grid cursor.
        if (pad->pressed & PAD_START) {
            PlayConfirmSound();
            SetNamingStep(STEP_LOOK_TEXT);
        } else if (pad->pressed & PAD_CANCEL) {
            PlayCancelSound();
            SetNamingStep(STEP_NAME);
            // Undoes the step of two states that FinishName takes on its way here.
            ChangeNamingState(-2);
        } else if (pad->pressed & PAD_CONFIRM) {
            // The press is used up here, so that code reading the same pad record later does not
            // act on it again.
            pad->pressed &= (uint16_t)~PAD_CONFIRM;
            PlayConfirmSound();
            SetNamingStep(STEP_LOOK_TEXT);
            // Cell number times two, with the old bit 0 kept. Column 2 of row 1 is cell 6, which
            // gives look 12, or 13 if the bit was set.
            record->look = (uint8_t)(((Naming.column + 4 * Naming.row) * 2) | (record->look & 1));
        } else if (MoveLookCursor(pad->repeat)) {
            PlayCursorSound();
        }
        break;
    case STEP_LOOK_TEXT:
    case STEP_LOOK_QUESTION:
        if (ConfirmChoice(pad, STEP_LOOK_QUESTION, STEP_LOOK)) {
            ChangeNamingState(1);
            SetNamingStep(STEP_AFFINITY);
            LogGameEvent("naming look %d", record->look);
        }
        break;
    }
}

// --- Affinity --------------------------------------------------------------------------------------

void SetUpParticles()
{
    // The particles share one starting point, 120 units out at the symbol's heading, in positions
    // with 12 fraction bits. Affinity 2 is heading 1024, so x is -120 * 4096 and z is 0.
    int affinity = NamingRecord()->affinity & 7;
    for (NamingParticle &p : Naming.particles) {
        p.position[0] = -120 * rsin(512 * affinity);
        p.position[1] = 0;
        p.position[2] = 120 * rcos(512 * affinity);
        // One random heading spreads the particles sideways at a fixed speed, and a second number
        // sets the vertical speed, which is zero when r is 16383.
        int a = GameRandom() & 0xFFFF;
        int r = GameRandom();
        p.velocity[0] = 30 * rsin(a);
        p.velocity[1] = 8 * r - 131064;
        p.velocity[2] = 30 * rcos(a);
    }
}

void AffinityChoice(PadEventRecord *pad)
{
    CharacterRecord *record = NamingRecord();
    if (Naming.entered) {
        Naming.carouselAngles[0] = 350;
        // Eight symbols share the turn, 512 apart. On entry the angle is set outright rather than
        // eased, since the previous state's angle belongs to the ring of sixteen models. Affinity
        // 1 gives -1536, which wraps to 2560.
        Naming.carouselAngles[1] = (int16_t)(((record->affinity - 4) * 512) & 4095);
        Naming.carouselAngles[2] = 0;
        NamingModel.rotY = (int16_t)(2048 - Naming.carouselAngles[1]);
        for (int16_t &scale : Naming.affinityScale) scale = 0;
        Naming.extraWindows = 3;
        Naming.entered = 0;
    }
    Naming.carouselAngles[1] = EaseAngle(Naming.carouselAngles[1], (record->affinity - 4) * 512);
    static const int view[3] = {512, 896, 0};
    for (int i = 0; i < 3; i++) Naming.viewAngles[i] = (int16_t)(Naming.viewAngles[i] + (view[i] - Naming.viewAngles[i]) / 4);
    int colour[3] = {AffinityColours[record->affinity & 7][0], AffinityColours[record->affinity & 7][1],
                     AffinityColours[record->affinity & 7][2]};
    EaseLightTo(colour);
    // The model turns in step with the ring instead of easing by itself, so it must be set after
    // the ring's angle has moved.
    NamingModel.rotY = (int16_t)(2048 - Naming.carouselAngles[1]);
    if (Naming.fresh) return;
    switch (Naming.step) {
    case STEP_AFFINITY:
        if (pad->pressed & PAD_CONFIRM) {
            pad->pressed &= (uint16_t)~PAD_CONFIRM;
            PlayConfirmSound();
            SetNamingStep(STEP_AFFINITY_TEXT);
        } else if (pad->pressed & PAD_CANCEL) {
            // This is the same angle LookChoice eases towards, so the carousel does not swing on
            // the way back: class byte 3 gives 11 * 256 = 2816 in both. The model's rotation is
            // put at its goal likewise.
            Naming.carouselAngles[1] = (int16_t)(((record->classByte + 8) * 256) & 4095);
            NamingModel.rotY = (int16_t)(-256 * (record->classByte & 15));
            SetNamingStep(STEP_LOOK);
            PlayCancelSound();
            ChangeNamingState(-1);
        } else if (pad->repeat & (PAD_LEFT | PAD_RIGHT)) {
            // Adding 7 and masking steps back by one without going below zero, so 0 becomes 7.
            // Left wins if both directions are held.
            int a = (pad->repeat & PAD_LEFT) ? record->affinity + 7 : record->affinity + 1;
            record->affinity = (uint8_t)(a & 7);
            PlayCursorSound();
        }
        break;
    case STEP_AFFINITY_TEXT:
    case STEP_AFFINITY_QUESTION:
        if (ConfirmChoice(pad, STEP_AFFINITY_QUESTION, STEP_AFFINITY)) {
            SetNamingStep(STEP_DICE);
            // Seeded after the affinity is accepted, because the starting point depends on it.
            SetUpParticles();
            ChangeNamingState(1);
            LogGameEvent("naming affinity %d", record->affinity);
        }
        break;
    }
}

// --- The presentation ------------------------------------------------------------------------------

static int32_t EaseTo(int32_t value, int32_t goal) { return value + (goal - value) / 4; }

// The plain easing would stall a little short of the goal, so anything left within 4096, one whole
// unit, snaps to it. A distance of 5000 eases to 3750 and is then taken as reached.
static int32_t EasePosition(int32_t value, int32_t goal)
{
    value = EaseTo(value, goal);
    int32_t d = value - goal;
    return d > -4096 && d < 4096 ? goal : value;
}

void NamingPresentation()
{
    Naming.carouselDepth = EaseTo(Naming.carouselDepth, 800);
    if (Naming.state < NAMING_NAME || Naming.state > NAMING_VALUES) return;
    ObjectRecord &model = NamingModel;
    // scaleX is the source for the three scales, which keeps them equal.
    model.scaleX = model.scaleY = model.scaleZ = (int16_t)EaseTo(model.scaleX, 7680);
    model.x = EasePosition(model.x, 0);
    model.y = EasePosition(model.y, -409600);
    model.z = EasePosition(model.z, 0);
    int frames = NamingMotionFrames(&model);
    // With no motion the count is 0, and the frame is held at 0 instead of dividing by it. The
    // wrap keeps the frame in the range that DrawNamingModel accepts.
    model.frame = (int16_t)(frames > 0 ? (model.frame + 1) % frames : 0);
    if (Naming.state != NAMING_DICE && Naming.state != NAMING_VALUES) return;
    int affinity = NamingRecord()->affinity & 7;
    int colour[3] = {AffinityColours[affinity][0], AffinityColours[affinity][1], AffinityColours[affinity][2]};
    EaseLightTo(colour);
    static const int32_t offsets[3] = {-16383, 557057, -16383};
    for (NamingParticle &p : Naming.particles) {
        for (int axis = 0; axis < 3; axis++) {
            // Indexing from x needs x, y and z to lie next to each other in the record in that
            // order. The random part is drawn anew for each axis on each call, so the target
            // trembles; the middle offset, 140 * 4096 - 16383, shifts it along y.
            int32_t target = (&model.x)[axis] + offsets[axis] + GameRandom();
            int32_t &v = p.velocity[axis];
            // The particle is pulled towards the target and overshoots, so it swarms around the
            // model rather than settling. The limit is tested before the pull: from rest, twelve
            // pulls give 98304, a thirteenth 106496, and then the speed stops growing.
            if (p.position[axis] < target) {
                if (v < 102400) v += 8192;
            } else if (v > -102400) {
                v -= 8192;
            }
            p.position[axis] += v;
        }
    }
    // The view's yaw (its second angle, as the field's view angles) faces
    // away from the model's offset from the carousel centre: its x and z
    // position, taken as a heading the way the behaviour code does.
    Naming.viewAngles[1] = (int16_t)(-ratan2(model.x, model.z) & 4095);
}
