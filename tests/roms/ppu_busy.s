; Keeps the whole picture busy, for the benchmark: two full name tables, 64 sprites that move
; every frame and are copied by DMA from work RAM in the NMI handler, and a scroll write every
; frame. The main loop moves the sprites once per NMI; FRAMES counts the NMIs.
        .include "nrom.inc"
        .include "pattern_tiles.inc"
        NROM_HEADER 1                   ; vertical mirroring: $2800 shows $2000

FRAMES  = $00
SPRITES = $0200                         ; the DMA source page

        .segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        lda #0
        sta $2000
        sta $2001
        sta FRAMES
:       bit $2002                       ; let two frames pass
        bpl :-
:       bit $2002
        bpl :-

        lda #$3F
        sta $2006
        lda #$00
        sta $2006
        ldx #0
:       lda palettes,x
        sta $2007
        inx
        cpx #32
        bne :-

        lda #$20                        ; $2000 and $2400: tile n at byte n of each page
        sta $2006
        lda #$00
        sta $2006
        ldy #8
        ldx #0
:       stx $2007
        inx
        bne :-
        dey
        bne :-

        ldx #0                          ; starting sprites into work RAM
:       lda start_sprites,x
        sta SPRITES,x
        inx
        bne :-

        lda #$90                        ; NMI at vertical blank, background patterns at $1000
        sta $2000
        lda #$18                        ; background shown, sprite-0 hit enabled
        sta $2001

main:   lda FRAMES                      ; wait for the next NMI
:       cmp FRAMES
        beq :-
        ldx #0                          ; every sprite one pixel right and one line down
move:   inc SPRITES+3,x
        ldy SPRITES,x
        iny
        cpy #239
        bcc :+
        ldy #0
:       tya
        sta SPRITES,x
        inx
        inx
        inx
        inx
        bne move
        jmp main

nmi:    pha
        lda #>SPRITES
        sta $4014
        inc FRAMES
        lda FRAMES                      ; scroll X and Y by the frame count
        sta $2005
        and #$7F
        sta $2005
        pla
irq:    rti

        .segment "RODATA"
palettes:
        .byte $0F, $01, $11, $21, $0D, $06, $16, $26, $1D, $09, $19, $29, $2D, $03, $13, $23
        .byte $30, $14, $24, $34, $00, $17, $27, $37, $10, $1A, $2A, $3A, $20, $1C, $2C, $3C
start_sprites:
        .repeat 64, i
        .byte <(i * 29 + 3), i, <(i * 5) & $C3, <(i * 45)
        .endrepeat

        .segment "VECTORS"
        .word nmi, reset, irq

        .segment "CHARS"
        PATTERN_TILES 64, 256
