// The summoned chains: held-button effects whose body is a chain of pool-2
// records, each following the one in the slot its caster reserved for it.
// Three twin chains (pool-1 type 22; a head, pool-2 type 60, and a tail,
// 61, each) hunt opponents round their owner; the summoning (pool-1 type
// 26) raises four columns of light (62), then an aura (65) and a chain of
// a head (63) and seven segments (64) that hunts and dives away at the end.
#ifndef GAME_OBJECTS_SUMMONED_CHAINS_H
#define GAME_OBJECTS_SUMMONED_CHAINS_H

#include "base/object_record.h"

// Pool 1: 22, 26.
void TwinChainCaster(ObjectRecord *record);
void SegmentedSummonCaster(ObjectRecord *record);
// Pool 2: 60-65.
void TwinChainHead(ObjectRecord *record);
void TwinChainTail(ObjectRecord *record);
void SummonColumn(ObjectRecord *record);
void ChainHead(ObjectRecord *record);
void ChainSegment(ObjectRecord *record);
void SummonAura(ObjectRecord *record);

#endif
