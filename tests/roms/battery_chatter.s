; Counts its starts in battery RAM ($6000-$6001, low byte first) as the very first thing it does,
; then sounds and releases a note on pulse 1 at alternate vertical blanks for as long as it runs,
; so that --midi-log prints lines all the time.
        .include "nrom.inc"
        NROM_HEADER $02                 ; battery

key     = $10

        .segment "CODE"
reset:  inc $6000
        bne start
        inc $6001
start:  sei
        cld
        ldx #$FF
        txs
        lda #0
        sta key
        lda #$BF                        ; duty and volume: latched only
        sta $4000
        lda #<253                       ; period 253
        sta $4002
        lda #$80                        ; NMI at every vertical blank
        sta $2000
idle:   jmp idle

nmi:    pha
        lda key
        eor #$08                        ; length index 1, then 0: sounds, then releases
        sta key
        sta $4003
        pla
        rti

irq:    rti

        .segment "VECTORS"
        .word nmi, reset, irq
