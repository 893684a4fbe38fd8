; Waits for the next NMI in every way a cartridge does, four frames each, one kind after the
; other: a jump to itself that the NMI handler leaves, a compare with the frame counter, a flag
; in work RAM, in zero page and in battery RAM, a flag read through a subroutine, a copy of the
; wait in work RAM, a loop that reads the controller out, the vertical-blank bit and the
; sprite-0 hit of $2002, and two waits whose reads have effects: of $2007, and of an address
; nothing answers (each read is logged). After each wait it counts the kind in battery RAM,
; moves sprites, scrolls and plays a note every eight frames, so that the picture, the log, the
; notes and the battery all show what ran, and when.
        .include "nrom.inc"
        .include "pattern_tiles.inc"
        NROM_HEADER $03                 ; vertical mirroring, battery

FRAMES  = $00                           ; NMIs so far
FLAG    = $01                           ; $80 from the NMI handler on
KIND    = $02                           ; the wait in use
PADS    = $03                           ; controller 1 as the last read-out found it
SCROLL  = $04
SPRITES = $0200                         ; the DMA source page
RAMFLAG = $0300                         ; $80 from the NMI handler on
RAMWAIT = $0400                         ; where the copy of ram_wait runs
BATFLAG = $6010                         ; $80 from the NMI handler on
COUNTS  = $6020                         ; waits done, one byte per kind
LASTPAD = $6030
LASTVRAM = $6031
KINDS   = 12

        .segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        lda #0
        sta $2000
        sta $2001
        tax
@clear: sta $00,x
        inx
        bne @clear
@frame1:
        bit $2002                       ; let two frames pass
        bpl @frame1
@frame2:
        bit $2002
        bpl @frame2

        lda #$3F
        sta $2006
        lda #$00
        sta $2006
        ldx #0
@palette:
        lda palettes,x
        sta $2007
        inx
        cpx #32
        bne @palette

        lda #$20                        ; $2000 and $2400: tile n at byte n of each page
        sta $2006
        lda #$00
        sta $2006
        ldy #8
        ldx #0
@tiles: stx $2007
        inx
        bne @tiles
        dey
        bne @tiles

        ldx #0
@sprites:
        lda start_sprites,x
        sta SPRITES,x
        inx
        bne @sprites

        ldx #ram_wait_end - ram_wait - 1
@copy:  lda ram_wait,x
        sta RAMWAIT,x
        dex
        bpl @copy

        lda #$BF                        ; pulse 1 duty and volume
        sta $4000
        lda #$90                        ; NMI at vertical blank, background patterns at $1000
        sta $2000
        lda #$18                        ; background and sprites shown: sprite-0 hits
        sta $2001

main:   lda #0
        sta FLAG
        sta RAMFLAG
        sta BATFLAG
        lda FRAMES                      ; KIND := FRAMES / 4 mod KINDS
        lsr a
        lsr a
@mod:   cmp #KINDS
        bcc @kind
        sbc #KINDS
        bcs @mod
@kind:  sta KIND
        asl a
        tax
        lda waits+1,x
        pha
        lda waits,x
        pha
        rts

wait_jump:                              ; the NMI handler returns to done instead
        jmp wait_jump

wait_compare:
        lda FRAMES
@wait:  cmp FRAMES
        beq @wait
        jmp done

wait_ram:
@wait:  lda RAMFLAG
        beq @wait
        jmp done

wait_zero_page:
@wait:  ldx FLAG
        bpl @wait
        jmp done

wait_battery:
@wait:  ldy BATFLAG
        beq @wait
        jmp done

wait_call:
@wait:  jsr read_flag
        beq @wait
        jmp done

wait_copy:
        jmp RAMWAIT

wait_pads:
@wait:  jsr read_pads
        lda FLAG
        beq @wait
        jmp done

wait_status:
@wait:  bit $2002
        bpl @wait
        jmp done

wait_sprite0:                           ; sprite 0 stays on line 100: the hit comes on 108
@clear: bit $2002
        bvs @clear
@hit:   bit $2002
        bvc @hit
        lda SCROLL                      ; the rows below scroll the other way
        eor #$FF
        sta $2005
        lda #0
        sta $2005
@wait:  lda FLAG
        beq @wait
        jmp done

wait_vram:
@wait:  lda $2007
        lda FLAG
        beq @wait
        jmp done

wait_unanswered:
@wait:  lda $5000
        lda FLAG
        beq @wait
        jmp done

done:   ldx KIND
        inc COUNTS,x
        ldx #4                          ; sprites 1 to 15 one pixel right and one line down
@move:  inc SPRITES+3,x
        inc SPRITES,x
        inx
        inx
        inx
        inx
        cpx #64
        bne @move
        inc SCROLL
        lda FRAMES                      ; a note every eight frames
        and #7
        bne @quiet
        lda FRAMES
        sta $4002
        lda #$08
        sta $4003
@quiet: lda PADS
        sta LASTPAD
        lda $2007                       ; shows where the reads of $2007 have left its address
        sta LASTVRAM
        jmp main

read_flag:
        lda RAMFLAG
        rts

; PADS := the eight buttons of controller 1, A first; leaves X at 0.
read_pads:
        lda #1
        sta $4016
        lda #0
        sta $4016
        ldx #8
@bit:   lda $4016
        lsr a
        rol PADS
        dex
        bne @bit
        rts

; Copied to RAMWAIT; the branch is relative, so the copy runs as well as the original.
ram_wait:
        lda FLAG
        beq ram_wait
        jmp done
ram_wait_end:

nmi:    pha
        txa
        pha
        tsx                             ; $0104,X and $0105,X: the return address
        lda $0105,x
        cmp #>wait_jump
        bne @frame
        lda $0104,x
        cmp #<wait_jump
        bne @frame
        lda #<done
        sta $0104,x
        lda #>done
        sta $0105,x
@frame: lda #>SPRITES
        sta $4014
        inc FRAMES
        lda #$80
        sta FLAG
        sta RAMFLAG
        sta BATFLAG
        lda SCROLL
        sta $2005
        lda #0
        sta $2005
        pla
        tax
        pla
irq:    rti

        .segment "RODATA"
waits:  .word wait_jump - 1, wait_compare - 1, wait_ram - 1, wait_zero_page - 1
        .word wait_battery - 1, wait_call - 1, wait_copy - 1, wait_pads - 1
        .word wait_status - 1, wait_sprite0 - 1, wait_vram - 1, wait_unanswered - 1
palettes:
        .byte $0F, $01, $11, $21, $0D, $06, $16, $26, $1D, $09, $19, $29, $2D, $03, $13, $23
        .byte $30, $14, $24, $34, $00, $17, $27, $37, $10, $1A, $2A, $3A, $20, $1C, $2C, $3C
start_sprites:
        .byte 100, 0, 0, 80                     ; sprite 0, which never moves
        .repeat 63, i
        .byte <((i + 1) * 29 + 3), i + 1, <((i + 1) * 5) & $C3, <((i + 1) * 45)
        .endrepeat

        .segment "VECTORS"
        .word nmi, reset, irq

        .segment "CHARS"
        PATTERN_TILES 64, 256
