; Keeps controller 1's buttons of every frame in battery RAM: $6000+f holds the byte read in
; the NMI of frame f (bit 0 A ... bit 7 Right), so a run's input shows in its battery file.
        .include "nrom.inc"
        NROM_HEADER $02                 ; battery

frame   = $10

        .segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        lda #0
        sta frame
        lda #$80                        ; NMI at each vertical blank
        sta $2000
idle:   jmp idle

nmi:    lda #1                          ; strobe, then shift the eight buttons in, A first
        sta $4016
        lda #0
        sta $4016
        ldx #8
read:   lda $4016
        lsr a
        ror $11
        dex
        bne read
        lda $11
        ldx frame
        sta $6000,x
        inc frame
        rti

irq:    rti

        .segment "VECTORS"
        .word nmi, reset, irq
