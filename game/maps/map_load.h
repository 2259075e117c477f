// The map load: the state's data, an area change's and a map's blocks and
// models, the party placed at the entry point, the map's descriptor taken
// over (music, lighting, reverb, scripts, zones), and area 0's wait for the
// pads between stage groups.
#ifndef GAME_MAPS_MAP_LOAD_H
#define GAME_MAPS_MAP_LOAD_H

#include "field/field.h"

void LoadStateData();
// ChangeArea's loading after the transition picture.
void LoadArea();
void LoadMap();
// Area 0's wait between stage groups: frames until no pad reports input
// (bounded).
void WaitForPadsReleased();
enum { PAD_RELEASE_FRAMES = 600 };
// The random placement's tries before it falls back to the entry point.
enum { PLACEMENT_TRIES = 256, PLACEMENT_SEARCH = 0xA800 };
// The leading member placed at the entry point (or randomly around it).
void PlaceLeader(ObjectRecord *leader, const EntryPoint *entry);
// Hands the map's reverb settings to the console sound entries.
void ApplyMapReverb(const MapDescriptor *descriptor);

#endif
