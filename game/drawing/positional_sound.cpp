// Sounds placed in the world: panned and faded by where the point falls on
// the screen.  The projection is the model renderers' (the game core's).
#include "drawing/positional_sound.h"
#include "platform/sound.h"
#include "base/object_trace.h"
#include "console/geometry.h"

// x is the screen x less the centre (160).  Panning follows a cosine of x,
// falling off twice as fast on the far side; depth fades the sound out
// linearly (gone at 6 x depth = 4096).
int GainsAtScreenPoint(int screenX, int depth, int volume, int32_t *left, int32_t *right)
{
    *left = *right = 0;
    int x = screenX - 160;
    if (x <= -1024 || x >= 1024) {
        return 0;
    }
    int fade = 4096 - 6 * depth;
    if (fade < 0) {
        return 0;
    }
    int fast = rcos(x * 8), slow = rcos(x * 4);
    int gainLeft = x >= 0 ? fast : slow, gainRight = x >= 0 ? slow : fast;
    gainLeft = gainLeft < 0 ? 0 : gainLeft;
    gainRight = gainRight < 0 ? 0 : gainRight;
    *left = (int16_t)((int16_t)((gainLeft * fade) >> 12) * volume >> 12);
    *right = (int16_t)((int16_t)((gainRight * fade) >> 12) * volume >> 12);
    return *left != 0 || *right != 0;
}

int (*WorldProjection)(const int32_t *position, int32_t *screen) = ProjectWorldPoint;

int ComputePositionalGains(const int32_t *position, int volume, int32_t *left, int32_t *right)
{
    int32_t screen[2];
    WorldProjection(position, screen);
    return GainsAtScreenPoint((int16_t)screen[0], screen[1], volume, left, right);
}

void PlaySoundAtPosition(int sample, int pitch, int volume, const int32_t *position)
{
    int32_t left, right;
    if (ComputePositionalGains(position, volume, &left, &right)) {
        PlaySoundEffect(sample, pitch, left, right);
    }
}

void PlaySoundAtRecord(ObjectRecord *record, int sample, int pitch, int volume)
{
    TRACE_EVENT("sound %s sample %d pitch %d volume %d", NameOf(record).text, sample, pitch, volume);
    PlaySoundAtPosition(sample, pitch, volume, &record->x);
}
