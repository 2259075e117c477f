"""Message texts: the control codes, the two shapes most texts take (a
two-answer question and a notice), and the text tables of the base data, the
state block and the field block.  A screen's own texts are in its module."""

# Message text codes.
T_END, T_COUNTS, T_FREEZE, T_BUTTON_WAIT, T_SCRIPT, T_CLEAR, T_NEW_LINE = 0, 2, 8, 9, 10, 12, 13
T_PAGE_WAIT = 15
T_FRAME_SHOWN, T_BACKGROUND_SHOWN = 18, 19
ANSWER_VARIABLE = 63               # the TEMP byte a question's answer goes to


def two_answer_text(question, first, second):
    """A question with two answers, the answer going to ANSWER_VARIABLE."""
    return (bytes([T_CLEAR, T_COUNTS, 0, 2]) + question + bytes([T_NEW_LINE]) + first + bytes([T_NEW_LINE]) +
            second + bytes([T_BUTTON_WAIT, ANSWER_VARIABLE]))


def notice_text(text, wait=False):
    """A text on a cleared window, waiting for a button when `wait`."""
    return bytes([T_CLEAR]) + text + (bytes([T_PAGE_WAIT]) if wait else b'')


def saved_text_with_digits():
    """SYSTEM.INI's text 1: a line of 32 bytes, then the full-width digit
    codes 0-9 (two Shift-JIS bytes each) that save titles show levels in."""
    return b'Partie sauvegard\xe9e.'.ljust(32) + '０１２３４５６７８９'.encode('shift_jis')


SYSTEM_TEXTS = [b'Bienvenue \xe0 Orvel & Tamry !', saved_text_with_digits(), b'']
STATE_TEXTS = [b'\xc9tat de jeu', b'Choisissez un personnage.']

# Texts (state text 2 on).  2: the dialogue, up to a two-column choice into
# variable 2; 3: the choices, nested; 4 to 6: a jump by variable 6 to
# 5 + variable; 7: two-byte and kanji characters.
DRAWING_TEXTS = [
    b'\x0c\x03\x18\x00\x14\x0a\x10\x01\x12\x01\x13\x01$f Bienvenue !\x0d'
    b'\x1d, &m[mon fils]&f[ma fille], &x[??]choisis ton chemin parmi les voies.\x0d'
    b'Pieces : \x06\x05\x02\x0d\x0b\x01\x03\x00\x02\x01\x04\x0e\x12',
    b'Nord^^^^Sud\x0dEst^^^^Ouest',
    b'Le chemin \x07\x01\x06\x05',
    b'du nord.',
    b'du sud.',
    b'\x81\x40 et\x0d\x82\x60',
]
assert not any(b'Vorlak' in t for t in STATE_TEXTS + DRAWING_TEXTS), 'no text holds the hidden word'


# Field texts: 170 the offer's head (the choices, then the item's name
# follows), 171 whose first 8 bytes end the take-it question.
OFFER_HEAD, OFFER_QUESTION_END = 170, 171


def field_texts():
    texts = STATE_TEXTS + [b''] * (OFFER_HEAD - len(STATE_TEXTS))
    # The head is read up to its first zero byte: no zero operand in it (the
    # offer freezes the world itself).
    head = bytes([T_CLEAR, T_COUNTS, 1, 2]) + b'Oui' + bytes([T_NEW_LINE]) + b'Non' + \
        bytes([T_NEW_LINE]) + b'Prendre : '
    assert 0 not in head
    end = b'?' + bytes([T_BUTTON_WAIT, ANSWER_VARIABLE, T_FREEZE, 1, T_END, T_END, T_END])
    assert len(end) == 8
    return add_map_object_texts(add_member_page_texts(add_system_menu_texts(texts + [head, end])))


# The system menu's field texts: 188 the save tab's top choice, 190 and the
# two-answer question 240 (answer in TEMP 63, 0 "Oui") quitting, 223 the tab's
# list window, 241 the member choice, 243-245 the card, 253 and 254 around a
# character's name when its save is missing, 257 the save found, 258 a
# failed save, 259 a save that another game wrote.  Texts that report an
# end wait for the player.
SYSTEM_MENU_TEXTS = {
    188: b'Sauvegarder ou quitter ?',
    190: b'Retour au titre.',
    223: b'Sauvegarde',
    240: bytes([T_CLEAR, T_COUNTS, 0, 2]) + b'Quitter la partie ?' + bytes([T_NEW_LINE]) + b'Oui' +
         bytes([T_NEW_LINE]) + b'Non' + bytes([T_BUTTON_WAIT, ANSWER_VARIABLE]),
    241: b'Qui faut-il sauvegarder ?',
    243: b'Acc\xe8s \xe0 la carte...',
    244: b'Erreur de carte.' + bytes([T_PAGE_WAIT]),
    245: b'Pas de carte.' + bytes([T_PAGE_WAIT]),
    253: b'Pas de sauvegarde pour ',
    254: b'.' + bytes([T_PAGE_WAIT]),
    257: b'Sauvegarde trouv\xe9e.',
    258: b'La sauvegarde a \xe9chou\xe9.' + bytes([T_PAGE_WAIT]),
    259: b"Sauvegarde d'une autre partie." + bytes([T_PAGE_WAIT]),
}


# The map objects' and effects' field texts: 291 what an emptied chest
# says, 292 the words of the boss cut-scenes.
MAP_OBJECT_TEXTS = {291: b'Ce coffre est vide.', 292: b'Victoire !'}


def add_map_object_texts(texts):
    texts = texts + [b''] * (max(MAP_OBJECT_TEXTS) + 1 - len(texts))
    for n, text in MAP_OBJECT_TEXTS.items():
        texts[n] = text
    return texts


def add_system_menu_texts(texts):
    texts = texts + [b''] * (max(SYSTEM_MENU_TEXTS) + 1 - len(texts))
    for n, text in SYSTEM_MENU_TEXTS.items():
        texts[n] = text
    return texts


# The member and party pages' field texts: 175-187 the help lines, 197-199
# the bin, an unidentified item and an unknown spell, 200-207 the class
# names, 216 and 218 around the member panel's name and class, 220-222 the
# party tabs' titles, 230-236 the hunter's labels, 320 the first title.
MEMBER_PAGE_TEXTS = {
    175: b'Jeter quoi ?', 176: b'Objet \xe9quip\xe9.' + bytes([T_PAGE_WAIT]), 177: b'Jeter cet objet.',
    178: bytes([T_CLEAR, T_COUNTS, 0, 2]) + b'Le jeter ?' + bytes([T_NEW_LINE]) + b'Oui' + bytes([T_NEW_LINE]) +
         b'Non' + bytes([T_BUTTON_WAIT, ANSWER_VARIABLE]),
    179: b'Quel emplacement ?', 180: b'Etat. ', 181: b'Objets', 182: b'Equipement', 183: b'Sorts',
    184: b'R\xe9glages', 185: b'Objets cl\xe9s', 186: b'Embl\xe8mes', 187: b'Formation',
    197: b'Poubelle', 198: b'Objet inconnu', 199: b'Sort inconnu',
    216: b'', 218: b'',
    220: b'Objets cl\xe9s : ', 221: b'Embl\xe8mes', 222: b'Formation',
    320: b'Aventurier',
}
MEMBER_PAGE_TEXTS.update({200 + c: name for c, name in enumerate(
    [b' Guerrier', b' Pr\xeatre', b' Voleur', b' Mage', b' Chasseur', b' Sage', b' Chevalier', b' Moine'])})
MEMBER_PAGE_TEXTS.update({230 + i: b'Piste %d' % i for i in range(7)})


def add_member_page_texts(texts):
    texts = texts + [b''] * (max(MEMBER_PAGE_TEXTS) + 1 - len(texts))
    for n, text in MEMBER_PAGE_TEXTS.items():
        if not texts[n]:
            texts[n] = text
    return texts
