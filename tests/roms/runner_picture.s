; Fills the first name table with a repeating run of four tiles, sets a background palette and
; shows the background: a still picture for screen-shot tests.
        .include "nrom.inc"
        NROM_HEADER 0

        .segment "CODE"
reset:  sei
        ldx #$FF
        txs
vblank: bit $2002               ; wait for the first vertical blank
        bpl vblank

        lda #$3F                ; palettes
        sta $2006
        lda #$00
        sta $2006
        ldx #0
palette:
        lda colours,x
        sta $2007
        inx
        cpx #16
        bne palette

        lda #$20                ; name table $2000 and its attributes: tile n = n AND 3
        sta $2006
        lda #$00
        sta $2006
        ldy #4                  ; 4 x 256 bytes
        ldx #0
fill:   txa
        and #3
        sta $2007
        inx
        bne fill
        dey
        bne fill

        lda #0
        sta $2005
        sta $2005
        lda #$08                ; show the background
        sta $2001
forever:
        jmp forever

nmi:
irq:    rti

        .segment "RODATA"
colours:
        .byte $0F, $16, $2A, $12, $0F, $27, $38, $01
        .byte $0F, $05, $15, $25, $0F, $09, $19, $29

        .segment "VECTORS"
        .word nmi, reset, irq

        .segment "CHARS"
        .res 16, $00                    ; tile 0: colour 0
        .res 8, $FF                     ; tile 1: colour 1
        .res 8, $00
        .res 8, $00                     ; tile 2: colour 2
        .res 8, $FF
        .byte $AA, $55, $AA, $55, $AA, $55, $AA, $55   ; tile 3: colours 1 and 2 mixed with 3
        .byte $FF, $FF, $00, $00, $FF, $FF, $00, $00
