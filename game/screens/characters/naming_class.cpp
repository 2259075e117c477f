// The class choice: a carousel of the sixteen class bytes (class and
// gender), a confirmation question, and the way back to the title.
#include "screens/characters/naming.h"
#include <string.h>
#include "console/geometry.h"
#include "base/event_log.h"
#include "base/frame.h"
#include "base/globals.h"
#include "drawing/message.h"
#include "platform/sound.h"

// Runs the class choice one frame at a time, with the class byte of the new character's record as
// the selection itself. Entry work places the sixteen models on a circle; after that the shared
// naming step decides whether the pad turns the carousel or answers a question. Easing and the
// header text follow the class byte at the end of the frame, whatever the step. A confirmed class
// copies its model for the later sub-screens and moves on to the name, while a confirmed exit ends
// the naming state and returns to the title.
enum : uint16_t {
    PAD_SELECT = 0x0001, PAD_RIGHT = 0x0020, PAD_LEFT = 0x0080, PAD_L2 = 0x0100, PAD_R2 = 0x0200, PAD_L1 = 0x0400,
    PAD_R1 = 0x0800, PAD_TRIANGLE = 0x1000, PAD_CANCEL = 0x4000, PAD_CONFIRM = 0x8000,
};
enum { CAROUSEL_TILT = 350, CHOSEN_SIZE = 6144, CAROUSEL_RADIUS = 150 };

// Sixteen places of 256 make a full turn of 4096. Class 8 sits at 0, class 0 at 2048, and class 3
// at (-5 & 15) * 256 = 2816.
static int CarouselTurn(int classByte) { return ((classByte - 8) & 15) * 256; }

static void EnterClassChoice()
{
    Naming.light[0] = Naming.light[1] = Naming.light[2] = 96;
    Naming.viewAngles[0] = 512, Naming.viewAngles[1] = 896, Naming.viewAngles[2] = 0;
    Naming.carouselAngles[0] = CAROUSEL_TILT;
    // Set outright rather than eased, so the carousel opens already turned to the current class.
    Naming.carouselAngles[1] = (int16_t)CarouselTurn(NamingClassByte());
    Naming.carouselAngles[2] = 0;
    Naming.carouselDepth = 0;
    for (int i = 0; i < CAROUSEL_MODELS; i++) {
        ObjectRecord &model = CarouselModels[i];
        // The sine and cosine have 4096 as one, so positions are 20.12 numbers: model 0 lies at z
        // = 150 * 4096 and model 4 at x = -150 * 4096.
        model.x = -CAROUSEL_RADIUS * rsin(i * 256);
        model.y = 0;
        model.z = CAROUSEL_RADIUS * rcos(i * 256);
        model.animationSet = (uint8_t)(i & 3);
        model.red = model.green = model.blue = 128;  // the lit colour as it is
    }
    Naming.extraWindows = 1;
    Naming.entered = 0;
}

// Debug mode: with Select held the pairs of buttons raise and lower the
// light's red, green and blue; without it they turn the view's three angles.
static void DebugLightAndView(uint16_t held)
{
    static const uint16_t raise[3] = {PAD_TRIANGLE, PAD_R1, PAD_R2}, lower[3] = {PAD_CANCEL, PAD_L1, PAD_L2};
    bool light = held & PAD_SELECT;
    for (int i = 0; i < 3; i++) {
        // Holding both buttons of a pair gives 0. The masks below wrap the results: light 248 + 8
        // becomes 0, and angle 0 - 64 becomes 4032.
        int d = ((held & raise[i]) ? 1 : 0) - ((held & lower[i]) ? 1 : 0);
        if (light) {
            Naming.light[i] = (int16_t)((Naming.light[i] + 8 * d) & 255);
        } else {
            Naming.viewAngles[i] = (int16_t)((Naming.viewAngles[i] + 64 * d) & 4095);
        }
    }
}

// The carousel eases toward the chosen class: its turn by a quarter the
// shorter way, the chosen model up to full size and the others down to 0.
static void EaseCarousel()
{
    int chosen = NamingClassByte() & 15;
    Naming.carouselAngles[1] = EaseAngle(Naming.carouselAngles[1], CarouselTurn(chosen));
    for (int i = 0; i < CAROUSEL_MODELS; i++) {
        ObjectRecord &model = CarouselModels[i];
        int goal = i == chosen ? CHOSEN_SIZE : 0;
        // The division drops the fraction, so movement stops once the gap is under 4: a growing
        // model rests at 6141 and a shrinking one at 3.
        model.scaleX = model.scaleY = model.scaleZ = (int16_t)(model.scaleX + (goal - model.scaleX) / 4);
    }
}

static void ShowClassInHeader()
{
    const uint8_t *text = NamingText(TEXT_CLASS_NAMES + (NamingClassByte() & 15));
    static const uint8_t empty[] = "\x0c";
    MessageWindow *w = MessageWindowAt(NAMING_HEADER_WINDOW);
    // Comparing pointers starts the message only when the class text changes; starting it in every
    // frame would keep beginning it again.
    if (w->text != (text ? text : empty)) StartMessage(text ? text : empty, nullptr, w, nullptr);
}

void ClassChoice(PadEventRecord *pad)
{
    if (Naming.entered) EnterClassChoice();
    if (DebugMode == 0) DebugLightAndView(pad->held);
    // While fresh is set the pad is ignored for the steps, but the carousel and header below still
    // update.
    if (!Naming.fresh) {
        CharacterRecord *record = NamingRecord();
        switch (Naming.step) {
        case STEP_CLASS:
            if (pad->repeat & (PAD_LEFT | PAD_RIGHT)) {
                int c = record->classByte & 15;
                // Left wins if both directions are set, and the mask wraps the ends: 0 goes to 15
                // and 15 to 0.
                c = (pad->repeat & PAD_LEFT) ? (c + 15) & 15 : (c + 1) & 15;
                record->classByte = (uint8_t)c;
                PlayCursorSound();
                LogGameEvent("naming class %d", c);
            }
            if (pad->pressed & PAD_CONFIRM) {
                PlayConfirmSound();
                SetNamingStep(STEP_CLASS_TEXT);
            } else if (pad->pressed & PAD_CANCEL) {
                PlayCancelSound();
                SetNamingStep(STEP_LEAVE_TEXT);
            }
            break;
        case STEP_CLASS_TEXT:
        case STEP_CLASS_QUESTION:
            // Both steps share this call, which moves from text to question and, on refusal, back
            // to STEP_CLASS. The class byte cannot change meanwhile, since only STEP_CLASS reads
            // Left and Right.
            if (ConfirmChoice(pad, STEP_CLASS_QUESTION, STEP_CLASS)) {
                // A full copy, so the naming model keeps the size and place the carousel model had
                // at this moment.
                memcpy(&NamingModel, &CarouselModels[record->classByte & 15], sizeof NamingModel);
                Naming.state = NAMING_NAME;
                SetNamingStep(STEP_NAME);
                SetName(nullptr);
            }
            break;
        case STEP_LEAVE_TEXT:
        case STEP_LEAVE_QUESTION:
            if (ConfirmChoice(pad, STEP_LEAVE_QUESTION, STEP_CLASS)) {
                Naming.state = NAMING_END;
                GameState = STATE_TITLE;
            }
            break;
        }
    }
    EaseCarousel();
    ShowClassInHeader();
}
