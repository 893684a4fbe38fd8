; The title picture as the program copies it into the picture unit: one name table with its
; attribute bytes, the eight palettes, and where the start counter is printed.
;
; The TITLE segment is the first thing in PRG ROM, so the picture can be read straight from the
; image file: name table at PRG offset 0 (960 tiles, then 64 attribute bytes), palettes at
; offset $400 (16 background bytes, then 16 sprite bytes), then the counter's cell: its name
; table address (2 bytes, low first), its number of digits and the tile of digit 0; then the
; first tile row of the lower band.
        .include "demo.inc"

        .export TitleNameTable, TitlePalettes

; A row of 32 tiles; the background table keeps each character's tile at its code.
.macro ROW text
        .assert .strlen(text) = 32, error, "a name-table row is 32 tiles wide"
        .byte text
.endmacro

; One attribute row covers four tile rows: the palette of the upper two and of the lower two,
; the same across the whole width.
.macro ATTRIBUTES upper, lower
        .res 8, (upper) * $05 | (lower) * $50
.endmacro

        .segment "TITLE"
TitleNameTable:
        ; Rows 0-19 stay put; rows 20-29 (from LOWER_BAND_ROW) are the lower band, which
        ; scrolls sideways. The name table wraps onto itself, so every row of the lower band
        ; has to read well at any offset.
        ROW "                                "      ;  0
        ROW "================================"      ;  1
        ROW "                                "      ;  2
        ROW "                                "      ;  3
        ROW "    ###  #  ##  # # ### # #     "      ;  4  title, palette 1
        ROW "      # # # # # # # #   # #     "      ;  5
        ROW "     #  ### ##  # # ##   #      "      ;  6
        ROW "    #   # # # # # # #   # #     "      ;  7
        ROW "    ### # # # #  #  ### # #     "      ;  8
        ROW "                                "      ;  9  the ship starts here
        ROW "                                "      ; 10
        ROW "         DEMO CARTRIDGE         "      ; 11
        ROW "                                "      ; 12
        ROW "      TIMES STARTED  00000      "      ; 13  the counter's cell (demo.inc)
        ROW "                                "      ; 14
        ROW "      D-PAD  MOVE THE SHIP      "      ; 15
        ROW "      A      PLAY A NOTE        "      ; 16
        ROW "      START  PLAY THE TUNE      "      ; 17
        ROW "                                "      ; 18
        ROW "================================"      ; 19
        ROW "                                "      ; 20  lower band from here
        ROW "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"      ; 21
        ROW "                                "      ; 22
        ROW "ZARVEX DEMO * WRITTEN IN 6502 * "      ; 23  marquee
        ROW "                                "      ; 24
        ROW "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"      ; 25
        ROW "                                "      ; 26
        ROW "^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^"      ; 27
        ROW "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%"      ; 28
        ROW "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%"      ; 29

        ; Palettes: 0 text, 1 title bricks, 2 bars and waves, 3 ground.
        ATTRIBUTES 2, 1                         ; rows  0-3
        ATTRIBUTES 1, 1                         ; rows  4-7
        ATTRIBUTES 1, 0                         ; rows  8-11
        ATTRIBUTES 0, 0                         ; rows 12-15
        ATTRIBUTES 0, 2                         ; rows 16-19
        ATTRIBUTES 2, 0                         ; rows 20-23
        ATTRIBUTES 2, 3                         ; rows 24-27
        ATTRIBUTES 3, 0                         ; rows 28-29
        .assert * - TitleNameTable = $400, error, "name table and attributes fill 1 KiB"

; Colour 0 is the same in all eight palettes: a write to $3F10 copies it into the others.
BACKDROP        = $01
TitlePalettes:
        .byte BACKDROP, $30, $21, $0F           ; text: white, light blue, black shadow
        .byte BACKDROP, $27, $38, $16           ; bricks: orange face, yellow edge, red shade
        .byte BACKDROP, $1C, $3C, $0C           ; bars and waves: teal, light cyan, dark teal
        .byte BACKDROP, $1A, $2A, $17           ; ground: green, light green, brown
        .byte BACKDROP, $30, $16, $21           ; ship: white hull, red fins, blue window
        .byte BACKDROP, $38, $28, $30           ; stars
        .byte BACKDROP, $30, $16, $21
        .byte BACKDROP, $30, $16, $21

CounterCellData:
        .word COUNTER_CELL
        .byte COUNTER_DIGITS, DIGIT_TILES
        .byte LOWER_BAND_ROW
