; Draws a known picture: palettes, a name table with its attributes, 64 sprites copied by DMA
; from ROM, and a scroll change after waiting for the sprite-0 hit, every frame.
; The data sits at fixed addresses (see ppu_picture.cfg) for the tests to read:
;   $E000 name table and attributes (1024 bytes), $E400 palettes (32 bytes),
;   $E420 control, mask, X scroll and Y scroll below the split, $E500 sprites (256 bytes).
        .include "nrom.inc"
        .include "pattern_tiles.inc"
        NROM_HEADER 0                   ; horizontal mirroring: $2400 shows $2000

        .segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        lda #0
        sta $2000
        sta $2001
:       bit $2002                       ; let two frames pass
        bpl :-
:       bit $2002
        bpl :-

        lda #$3F                        ; all 32 palette entries, in order
        sta $2006
        lda #$00
        sta $2006
        ldx #0
:       lda palettes,x
        sta $2007
        inx
        cpx #32
        bne :-

        lda #$20                        ; name table $2000 with its attributes
        sta $2006
        lda #$00
        sta $2006
        ldx #0
:       lda screen,x
        sta $2007
        inx
        bne :-
:       lda screen+$100,x
        sta $2007
        inx
        bne :-
:       lda screen+$200,x
        sta $2007
        inx
        bne :-
:       lda screen+$300,x
        sta $2007
        inx
        bne :-

        lda #>sprites                   ; sprite memory straight from ROM
        sta $4014
        lda split+0
        sta $2000

frame:  bit $2002                       ; vertical blank: the top band is not scrolled
        bpl frame
        lda #0
        sta $2005
        sta $2005
        lda split+1
        sta $2001
:       bit $2002                       ; sprite-0 hit: scroll the rest of the picture
        bvc :-
        lda split+2
        sta $2005
        lda split+3
        sta $2005
        jmp frame

nmi:
irq:    rti

        .segment "SCREEN"
screen:
        .repeat 960, i
        .byte <(i * 7 + i / 32 * 3) & $3F
        .endrepeat
        .repeat 64, i
        .byte <(i * 37 + 11)
        .endrepeat

        .segment "PALETTES"
palettes:
        .byte $0F, $01, $11, $21, $0D, $06, $16, $26, $1D, $09, $19, $29, $2D, $03, $13, $23
        .byte $30, $14, $24, $34, $00, $17, $27, $37, $10, $1A, $2A, $3A, $20, $1C, $2C, $3C

        .segment "SPLIT"
split:
        .byte $10                       ; background patterns at $1000, 8x8 sprites at $0000
        .byte $18                       ; background shown, sprite-0 hit enabled
        .byte 27                        ; X scroll: its low three bits are not used
        .byte 100                       ; Y scroll: runs into the name table below

        .segment "SPRITES"
sprites:
        .byte 80, 1, $00, 40            ; sprite 0: hit on line 88
        .repeat 63, i
        .byte <((i + 1) * 37), (i + 1) & 15, <((i + 1) * 5) & $C3, <((i + 1) * 53)
        .endrepeat

        .segment "VECTORS"
        .word nmi, reset, irq

        .segment "CHARS"
        PATTERN_TILES 16, 64
