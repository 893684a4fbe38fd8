; Keeps every change of controller 1's buttons in battery RAM, in order: $6000 counts the changes
; and $6001+n holds the button byte of the n-th (bit 0 A ... bit 7 Right), starting from all
; released. A run's presses and releases thus show in its battery file however long it ran.
; Changes after the 255th are dropped.
        .include "nrom.inc"
        NROM_HEADER $02                 ; battery

last    = $10                           ; the buttons of the last frame
pad     = $11
count   = $6000
changes = $6001

        .segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        lda #0
        sta last
        sta count
        lda #$80                        ; NMI at each vertical blank
        sta $2000
idle:   jmp idle

nmi:    pha
        txa
        pha
        lda #1                          ; strobe, then shift the eight buttons in, A first
        sta $4016
        lda #0
        sta $4016
        ldx #8
read:   lda $4016
        lsr a
        ror pad
        dex
        bne read
        lda pad
        cmp last
        beq done
        sta last
        ldx count
        cpx #$FF
        beq done
        sta changes,x
        inc count
done:   pla
        tax
        pla
irq:    rti

        .segment "VECTORS"
        .word nmi, reset, irq
