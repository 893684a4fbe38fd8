; Plays C4 D4 F4 G4 A4 C5 on pulse 1, 30 frames a note, through its period registers only.
; Before each note the sounding key is released by rewriting $4003 with its old period bits and
; length index 0; then the new low and high period bytes are written. After the last note is
; released the program idles.
        .include "nrom.inc"
        NROM_HEADER 0

NOTE_FRAMES  = 30
LENGTH_INDEX = $08              ; length index 1 in bits 3-7: the note sounds

        .segment "ZEROPAGE"
frames_left: .res 1
high_bits:   .res 1             ; period bits 8-10 of the sounding note

        .segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        lda #0
        sta frames_left
        sta high_bits
        lda #$BF                ; duty and volume: latched only, sends nothing
        sta $4000
        lda #$80                ; NMI at every vertical blank
        sta $2000

        ldx #0
play:   lda high_bits           ; release the sounding key
        sta $4003
        lda period_low,x
        sta $4002
        lda period_high,x
        sta high_bits
        ora #LENGTH_INDEX
        sta $4003
        lda #NOTE_FRAMES
        jsr wait_frames
        inx
        cpx #NOTE_COUNT
        bne play

        lda high_bits           ; release the last note
        sta $4003
idle:   jmp idle

; Waits for A vertical blanks.
wait_frames:
        sta frames_left
@wait:  lda frames_left
        bne @wait
        rts

nmi:    pha
        lda frames_left
        beq @done
        dec frames_left
@done:  pla
        rti

irq:    rti

        .segment "RODATA"
; Periods 513, 512, 509, 351, 175, 125: MIDI keys 60, 62, 65, 67, 69, 72.
period_low:  .byte <513, <512, <509, <351, <175, <125
period_high: .byte >513, >512, >509, >351, >175, >125
NOTE_COUNT = * - period_high

        .segment "VECTORS"
        .word nmi, reset, irq
