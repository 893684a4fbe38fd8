; Work RAM a learning environment's rules can be checked against. At the start: the battery RAM's
; first byte, counted up, copied to $0F (so a run shows whether a battery file was read); fixed
; bytes at $20-$27 to decode ($12 $34 $56 $78, $FF, $99 $42, $80). At each vertical blank: the
; frame count at $30-$31 (low byte first), controller 1's buttons at $33 (bit 0 A ... bit 7
; Right), and the lives at $32, 3 at the start, one fewer every 60 frames down to 0.
        .include "nrom.inc"
        NROM_HEADER $02                 ; battery

starts  = $0F
frames  = $30
lives   = $32
pad     = $33
timer   = $34

        .segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        inc $6000
        lda $6000
        sta starts
        ldx #7
fixed:  lda values,x
        sta $20,x
        dex
        bpl fixed
        lda #3
        sta lives
        lda #60
        sta timer
        lda #$80                        ; NMI at each vertical blank
        sta $2000
idle:   jmp idle

nmi:    pha
        txa
        pha
        inc frames
        bne counted
        inc frames+1
counted:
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
        lda lives
        beq done
        dec timer
        bne done
        lda #60
        sta timer
        dec lives
done:   pla
        tax
        pla
irq:    rti

values: .byte $12, $34, $56, $78, $FF, $99, $42, $80

        .segment "VECTORS"
        .word nmi, reset, irq
