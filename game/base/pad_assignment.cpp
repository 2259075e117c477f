// Which pad drives which party member.
#include "base/pads.h"
#include "base/objects.h"
#include "base/party_records.h"

// Member number to pad record, by which ports report a four-pad adapter:
// neither, port 0, port 1, both.
const uint8_t PadMaps[4][4] = {
    {0, 4, PAD_NONE, PAD_NONE},
    {0, 1, 2, 3},
    {0, 4, 5, 6},
    {0, 1, 2, 3},
};

static bool HasAdapter(const PadPort &port) { return port.status == 0 && port.type == PAD_PORT_ADAPTER; }

void AssignPadsToMembers()
{
    // The two adapter tests add up to a row: an adapter on port 1 alone gives 0 + 2 = row 2, where
    // place 1 maps to record 4, the first pad of that port.
    const uint8_t *map = PadMaps[HasAdapter(RawPadBuffer.ports[0]) + 2 * HasAdapter(RawPadBuffer.ports[1])];
    for (int i = 0; i < PARTY_CAPACITY; i++) {
        MemberControlRecord &control = MemberControls[i];
        int d = map[control.memberNumber & 3], c = control.padNumber < PAD_EVENT_RECORDS ? control.padNumber : PAD_NONE;
        PadEventRecord &own = PadEvents[c], &mapped = PadEvents[d];
        // A pad number out of range was turned into PAD_NONE above, and that record is never
        // present, so such a member lands in this search for a pad.
        if (!(own.flags & PAD_PRESENT)) {
            if (!(mapped.flags & PAD_PRESENT)) {
                own.flags &= ~PAD_ASSIGNED;
                mapped.flags &= ~PAD_ASSIGNED;
                control.padNumber = PAD_NONE;
            } else if (!(mapped.flags & PAD_ASSIGNED)) {
                // Marking the pad now stops a later member in the same pass from taking it too.
                mapped.flags |= PAD_ASSIGNED;
                control.padNumber = (uint8_t)d;
            }
        } else if ((PartyRecords[i].flags & OBJ_NOT_CONTROLLED) && c != d) {
            // With PAD_PRESENT cleared as well, a later member in this pass cannot claim the pad
            // either.
            own.flags &= ~(PAD_ASSIGNED | PAD_PRESENT);
            control.padNumber = PAD_NONE;
        }
    }
}

PadEventRecord *LeadingPad()
{
    uint8_t pad = MemberControls[ControlledMember & 3].padNumber;
    return &PadEvents[pad < PAD_EVENT_RECORDS ? pad : PAD_NONE];
}

const PadEventRecord *StrugglePad(const ObjectRecord *member)
{
    if (member < PartyRecords || member >= PartyRecords + PartySize) {
        return nullptr;
    }
    int steering = (member->flags & OBJ_NOT_CONTROLLED) ? ControlledMember : member->slot;
    if (steering < 0 || steering >= 4) {
        return nullptr;
    }
    int pad = MemberControls[steering].padNumber;
    // PAD_NONE is 8 and passes this test, so a member without a pad gets the unconnected record,
    // not null.
    return pad < PAD_EVENT_RECORDS ? &PadEvents[pad] : nullptr;
}
