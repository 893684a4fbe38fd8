; An MMC1 cartridge with CHR RAM and battery RAM whose every frame depends on its mapper's state.
; The NMI shifts one bit a frame into the MMC1, so a sequence of five writes spans five frames:
; in turn the PRG bank at $8000 (0, 1, 2), the control register (4 KiB CHR banks, PRG at $8000
; switched, mirroring one way or the other) and the CHR bank at $0000 (either half of the CHR
; RAM). Each frame the switched bank's first byte goes into work RAM, battery RAM, a name-table
; entry and a pattern byte of CHR RAM, and every eighth frame into a pulse-1 note that is never
; released, so the held keys pile up. The main program waits in an idle loop.
        .segment "HEADER"
        .byte "NES", $1A
        .byte 4                 ; 64 KiB PRG
        .byte 0                 ; CHR RAM
        .byte $13               ; mapper 1, battery, the mirroring bit set
        .byte 0
        .res 8, 0

        .segment "BANK0"
        .byte $10
        .segment "BANK1"
        .byte $21
        .segment "BANK2"
        .byte $32

        .segment "ZEROPAGE"
frame:    .res 1
bits_done: .res 1               ; bits of the sequence already written, 0-4
target:   .res 1                ; 0 PRG bank, 1 control, 2 CHR bank
round:    .res 1                ; whole sequences of the three targets
shifter:  .res 1                ; the value being written, its next bit in bit 0
signature: .res 1

        .segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        lda #$80                ; restart the shift register: PRG mode 3
        sta $8000
        lda #$3F
        sta $2006
        lda #$00
        sta $2006
        ldx #0
@palette:
        lda palette,x
        sta $2007
        inx
        cpx #16
        bne @palette
        lda #0
        sta frame
        sta bits_done
        sta target
        sta round
        jsr next_value
        lda #$08                ; background on
        sta $2001
        lda #$80                ; NMI at every vertical blank
        sta $2000
idle:   jmp idle

nmi:    pha
        txa
        pha
        tya
        pha
        inc frame

        lda shifter
        ldx target
        jsr write_target
        lsr shifter
        inc bits_done
        lda bits_done
        cmp #5
        bne @switched
        lda #0
        sta bits_done
        inc target
        lda target
        cmp #3
        bne @next
        lda #0
        sta target
        inc round
@next:  jsr next_value
@switched:
        lda $8000
        sta signature
        ldx frame
        sta $0400,x
        sta $6000,x
        lda #$20                ; a name-table entry: one of tiles 0-3
        sta $2006
        lda frame
        and #$3F
        sta $2006
        lda signature
        and #$03
        sta $2007
        lda frame               ; a pattern byte in $0000-$0FFF
        and #$0F
        sta $2006
        lda frame
        sta $2006
        lda signature
        eor frame
        sta $2007
        lda #0
        sta $2005
        sta $2005

        lda frame
        and #$07
        bne @quiet
        lda signature
        asl a
        adc frame
        sta $4002
        lda #$09                ; period bit 8, length index 1: the note sounds
        sta $4003
@quiet: pla
        tay
        pla
        tax
        pla
irq:    rti

; Writes bit 0 of A to the MMC1 register X names.
write_target:
        cpx #0
        bne @control
        sta $E000
        rts
@control:
        cpx #1
        bne @chr
        sta $8000
        rts
@chr:   sta $A000
        rts

; The value of the next sequence, by target and round.
next_value:
        lda target
        bne @not_prg
        lda round
@mod3:  cmp #3
        bcc @prg
        sbc #3
        jmp @mod3
@prg:   sta shifter
        rts
@not_prg:
        cmp #1
        bne @chr_bank
        lda round
        and #1
        ora #$1E
        sta shifter
        rts
@chr_bank:
        lda round
        and #1
        sta shifter
        rts

        .segment "RODATA"
palette:
        .byte $0F, $16, $2A, $12, $0F, $16, $2A, $12, $0F, $16, $2A, $12, $0F, $16, $2A, $12

        .segment "VECTORS"
        .word nmi, reset, irq
