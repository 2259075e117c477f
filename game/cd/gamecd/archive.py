"""The archive writer: FRENCH/ORVEL.ALL, items in 2048-byte sectors, sector 0
zero; an item is named only by the {sector, size} entries inside the blocks."""

SECTOR = 2048


def lay_out(items, strict):
    """Sector numbers for the items (sector 0 stays zero): ascending, or
    descending when strict.  Returns {name: (sector, size)} and the file."""
    order = list(reversed(items)) if strict else items
    layout, sector, archive = {'sector-zero': (0, 0)}, 1, bytearray(SECTOR)
    for name, payload in order:
        layout[name] = (sector, len(payload))
        archive += payload + bytes(-len(payload) % SECTOR)
        sector = len(archive) // SECTOR
    for name, payload in items:
        first, size = layout[name]
        assert archive[first * SECTOR:first * SECTOR + size] == payload
    assert archive[:SECTOR] == bytes(SECTOR)
    sectors = [layout[name][0] for name, _ in items]
    assert sectors == sorted(sectors, reverse=strict)
    return layout, bytes(archive)
