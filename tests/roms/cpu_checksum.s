; Checksums over a generated table, for the CPU tests and the CPU benchmark.
;
; Each pass fills a 256-byte table at $0300 with the successive states of an 8-bit Galois LFSR,
; then folds it seven ways into zero page. When the first pass is done, DONE holds $A5; the
; program then starts the next pass, which finds the same results, so it runs forever.
        .include "nrom.inc"
        NROM_HEADER 0

SEED    = $00
PTR     = $01           ; and $02
DONE    = $0F
SUM     = $10           ; 16-bit sum, low byte first
XOR8    = $12           ; XOR of all bytes
CRC     = $13           ; CRC-8, polynomial $07, MSB first, initial value 0
HASH    = $14           ; hash := (hash rotated left by 1) XOR byte
MAX     = $15           ; largest byte
DIFF    = $16           ; 0 minus all bytes, modulo 256
COUNT   = $17           ; bytes with bit 7 set, 4 decimal digits, low byte first

TABLE   = $0300

        .segment "CODE"
reset:  ldx #$FF
        txs
pass:   jsr fill_table
        jsr fold_table
        lda #$A5
        sta DONE
        jmp pass

fill_table:
        lda #$5A
        sta SEED
        lda #<TABLE
        sta PTR
        lda #>TABLE
        sta PTR+1
        ldy #0
@next:  jsr next_random
        sta (PTR),y
        iny
        bne @next
        rts

; A := SEED := the next state of the LFSR.
next_random:
        lda SEED
        lsr a
        bcc @keep
        eor #$B8
@keep:  sta SEED
        rts

fold_table:
        lda #0
        ldx #COUNT+2-SUM
@clear: sta SUM-1,x
        dex
        bne @clear
@next:  lda TABLE,x
        clc
        adc SUM
        sta SUM
        bcc @no_carry
        inc SUM+1
@no_carry:
        lda TABLE,x
        eor XOR8
        sta XOR8

        lda TABLE,x
        jsr crc_byte

        lda HASH
        cmp #$80        ; C := bit 7, so ROL rotates
        rol a
        eor TABLE,x
        sta HASH

        lda TABLE,x
        cmp MAX
        bcc @not_max
        sta MAX
@not_max:
        lda DIFF
        sec
        sbc TABLE,x
        sta DIFF

        lda TABLE,x
        bpl @positive
        jsr count_up
@positive:
        inx
        bne @next
        rts

; CRC := CRC-8 of CRC and A. Uses Y.
crc_byte:
        eor CRC
        ldy #8
@bit:   asl a
        bcc @no_poly
        eor #$07
@no_poly:
        dey
        bne @bit
        sta CRC
        rts

; COUNT := COUNT + 1 in decimal, keeping A.
count_up:
        pha
        sed
        clc
        lda COUNT
        adc #1
        sta COUNT
        lda COUNT+1
        adc #0
        sta COUNT+1
        cld
        pla
        rts

nmi:
irq:    rti

        .segment "VECTORS"
        .word nmi, reset, irq
