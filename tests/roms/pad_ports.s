; Reads both controllers in every vertical-blank NMI, as games do: strobe $4016 with 1 then 0,
; shift eight bits out of each port, then read each port once more.
;   $0300+f, $0400+f  button bytes of controller 1 and 2 in frame f (bit 0 A ... bit 7 Right)
;   $12, $13          the ninth read of $4016 and $4017 in the last frame
;   $14               number of NMIs taken
;   $15               every read ORed together: only bit 0 may ever be set
        .include "nrom.inc"
        NROM_HEADER 0

pad1    = $10
pad2    = $11
ninth1  = $12
ninth2  = $13
frame   = $14
seen    = $15

        .segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        lda #$80                ; NMI at each vertical blank
        sta $2000
idle:   jmp idle

nmi:    pha
        txa
        pha
        lda #1
        sta $4016
        lda #0
        sta $4016

        ldx #8
bits1:  lda $4016
        jsr note
        ror pad1                ; the first bit read ends in bit 0
        dex
        bne bits1
        lda $4016
        sta ninth1

        ldx #8
bits2:  lda $4017
        jsr note
        ror pad2
        dex
        bne bits2
        lda $4017
        sta ninth2

        ldx frame
        lda pad1
        sta $0300,x
        lda pad2
        sta $0400,x
        inc frame

        pla
        tax
        pla
irq:    rti

; Adds the read in A to seen and leaves its bit 0 in the carry.
note:   pha
        ora seen
        sta seen
        pla
        lsr a
        rts

        .segment "VECTORS"
        .word nmi, reset, irq
