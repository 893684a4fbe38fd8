; Zarvex's demo cartridge: a title picture, a split screen whose lower band scrolls while the
; upper band stays, a ship flown with the direction pad, twinkling stars, a short tune, a note on
; the A button, and a count of how often the cartridge has been started, kept in battery RAM.
;
; A frame: the vertical-blank NMI copies the sprites and sets the upper band's scroll; the main
; loop then waits for the sprite-0 hit at the bottom of the upper band, gives the lower band its
; scroll, and does the frame's work while the lower band goes by.
        .include "demo.inc"

        .import SoundInit, SoundStartTune, SoundTick, SoundPlayKey, SoundReleaseKey
        .import TitleNameTable, TitlePalettes

; --- iNES header --------------------------------------------------------------------------
        .segment "HEADER"
        .byte "NES", $1A
        .byte 1                         ; 16 KiB PRG
        .byte 1                         ; 8 KiB CHR
        ; Mapper 0, battery-backed RAM, horizontal mirroring: the name table at $2400 repeats
        ; the one at $2000, so the lower band wraps around as it scrolls.
        .byte $02
        .byte 0
        .res 8, 0

; --- Battery RAM --------------------------------------------------------------------------
; A signature and the number of starts. Battery RAM without the signature (a new battery file
; holds zeros) starts the count afresh.
        .segment "SAVE"
SaveSignature:  .res 4
SaveStarts:     .res 2                  ; low byte first; stops at 65535

; --- Sprites --------------------------------------------------------------------------------
; The copy of sprite memory that the NMI hands to the DMA. Sprite 0 marks the split, 1-4 are the
; ship, 5-7 the stars; the rest stay below the picture.
        .segment "OAM"
OamShadow:      .res 256

SPRITE_SPLIT    = 0 * 4
SPRITE_SHIP     = 1 * 4
SPRITE_STARS    = 5 * 4
STAR_COUNT      = 3

; The sprite-0 hit comes on line Y + 8 and the scroll written then holds from the next line,
; the first of the lower band.
SPLIT_MARKER_Y  = LOWER_BAND_ROW * 8 - 9

SHIP_START_X    = 120
SHIP_START_Y    = 72
SHIP_SPEED      = 2
; The ship moves in steps of 2 from even coordinates, so the limits are even as well.
SHIP_MIN_X      = 0
SHIP_MAX_X      = 240
SHIP_MIN_Y      = 8
SHIP_MAX_Y      = 222

MARQUEE_FRAMES  = 6                     ; frames per 8-pixel step of the lower band

HIDDEN_Y        = $F0                   ; a sprite this low never shows

        .segment "ZEROPAGE"
nmi_count:      .res 1
frame:          .res 1
pad:            .res 1                  ; buttons held, PAD_* bits
pad_previous:   .res 1
pad_pressed:    .res 1                  ; buttons that went down this frame
ship_x:         .res 1
ship_y:         .res 1
marquee_x:      .res 1                  ; scroll of the lower band
marquee_timer:  .res 1
pointer:        .res 2
number:         .res 2                  ; scratch of PrintCounter
scratch:        .res 1

; --- Start-up -------------------------------------------------------------------------------
        .segment "CODE"
Reset:
        sei
        cld
        ldx #$FF
        txs
        inx
        stx PPU_CTRL                    ; no NMI and nothing drawn while setting up
        stx PPU_MASK

        bit PPU_STATUS                  ; drop a vertical blank flag from before the reset
@vblank1:
        bit PPU_STATUS
        bpl @vblank1

        txa                             ; clear the work RAM; sprites off screen
@clear: sta $00,x
        sta $0100,x
        sta $0300,x
        sta $0400,x
        sta $0500,x
        sta $0600,x
        sta $0700,x
        inx
        bne @clear
        lda #HIDDEN_Y
@hide:  sta OamShadow,x
        inx
        bne @hide

@vblank2:
        bit PPU_STATUS
        bpl @vblank2

        jsr CountStart
        jsr LoadTitle
        jsr PrintCounter
        jsr SoundInit
        jsr SoundStartTune

        lda #SHIP_START_X
        sta ship_x
        lda #SHIP_START_Y
        sta ship_y
        lda #MARQUEE_FRAMES
        sta marquee_timer
        jsr BuildSprites

        lda #0
        sta PPU_SCROLL
        sta PPU_SCROLL
        lda #CTRL_NMI | CTRL_SPRITES_HI
        sta PPU_CTRL
        lda #MASK_SHOW
        sta PPU_MASK

MainLoop:
        jsr WaitForFrame
        jsr SplitScreen
        jsr ReadPad
        jsr MoveShip
        jsr PlayButtons
        jsr SoundTick
        jsr ScrollMarquee
        jsr BuildSprites
        inc frame
        jmp MainLoop

; --- Interrupts -----------------------------------------------------------------------------
Nmi:
        pha
        lda #>OamShadow
        sta OAM_DMA
        ; The upper band is never scrolled. Scroll writes always come in pairs, X then Y: the
        ; write toggle flips with each one and nothing here resets it.
        lda #0
        sta PPU_SCROLL
        sta PPU_SCROLL
        inc nmi_count
        pla
Irq:
        rti

WaitForFrame:
        lda nmi_count
@wait:  cmp nmi_count
        beq @wait
        rts

; Waits for the sprite-0 hit and gives the lower band its scroll. Sprite 0 is transparent; the
; hit only marks a line. Should no hit come, the next vertical blank ends the wait, so the
; program goes on with an unsplit picture instead of stalling.
SplitScreen:
        lda nmi_count
@wait:  bit PPU_STATUS
        bvs @hit
        cmp nmi_count
        beq @wait
        rts
@hit:   lda marquee_x
        sta PPU_SCROLL
        lda #0
        sta PPU_SCROLL
        rts

; --- Battery RAM ------------------------------------------------------------------------------
; Adds this start to the count, first writing a fresh signature and a zero count when the
; battery RAM does not hold them yet.
CountStart:
        ldx #3
@check: lda SaveSignature,x
        cmp Signature,x
        bne @fresh
        dex
        bpl @check
        bmi @count

@fresh: ldx #3
@sign:  lda Signature,x
        sta SaveSignature,x
        dex
        bpl @sign
        lda #0
        sta SaveStarts
        sta SaveStarts + 1

@count: inc SaveStarts
        bne @done
        inc SaveStarts + 1
        bne @done
        lda #$FF                        ; went past 65535: stay there
        sta SaveStarts
        sta SaveStarts + 1
@done:  rts

Signature:
        .byte "ZVX", 1                  ; the last byte is the layout's version

; --- Title picture --------------------------------------------------------------------------
; Copies the palettes and the name table with its attributes. Rendering is off meanwhile.
LoadTitle:
        lda #>PALETTES
        sta PPU_ADDR
        lda #<PALETTES
        sta PPU_ADDR
        ldx #0
@palette:
        lda TitlePalettes,x
        sta PPU_DATA
        inx
        cpx #32
        bne @palette

        lda #>NAME_TABLE
        sta PPU_ADDR
        lda #<NAME_TABLE
        sta PPU_ADDR
        lda #<TitleNameTable
        sta pointer
        lda #>TitleNameTable
        sta pointer + 1
        ldx #4                          ; 1 KiB: 960 tiles and 64 attribute bytes
        ldy #0
@tiles: lda (pointer),y
        sta PPU_DATA
        iny
        bne @tiles
        inc pointer + 1
        dex
        bne @tiles
        rts

; Prints the start count in decimal over the zeros of the title's counter.
PrintCounter:
        lda SaveStarts
        sta number
        lda SaveStarts + 1
        sta number + 1
        lda #>COUNTER_CELL
        sta PPU_ADDR
        lda #<COUNTER_CELL
        sta PPU_ADDR
        ldx #0                          ; power of ten, largest first
@digit: ldy #DIGIT_TILES
@subtract:                              ; Y counts up while the power still fits
        lda number
        sec
        sbc TenPowersLow,x
        sta scratch
        lda number + 1
        sbc TenPowersHigh,x
        bcc @print
        sta number + 1
        lda scratch
        sta number
        iny
        bne @subtract
@print: sty PPU_DATA
        inx
        cpx #COUNTER_DIGITS
        bne @digit
        rts

TenPowersLow:   .lobytes 10000, 1000, 100, 10, 1
TenPowersHigh:  .hibytes 10000, 1000, 100, 10, 1

; --- Input ----------------------------------------------------------------------------------
ReadPad:
        lda pad
        sta pad_previous
        lda #1                          ; strobe: the falling edge restarts the read-out at A
        sta JOYPAD1
        lda #0
        sta JOYPAD1
        ldx #8
@button:
        lda JOYPAD1
        lsr a
        rol pad
        dex
        bne @button
        lda pad_previous
        eor #$FF
        and pad
        sta pad_pressed
        rts

MoveShip:
        lda pad
        and #PAD_RIGHT
        beq @left
        lda ship_x
        cmp #SHIP_MAX_X
        bcs @left
        adc #SHIP_SPEED                 ; carry is clear
        sta ship_x
@left:  lda pad
        and #PAD_LEFT
        beq @down
        lda ship_x
        cmp #SHIP_MIN_X + 1
        bcc @down
        sbc #SHIP_SPEED                 ; carry is set
        sta ship_x
@down:  lda pad
        and #PAD_DOWN
        beq @up
        lda ship_y
        cmp #SHIP_MAX_Y
        bcs @up
        adc #SHIP_SPEED
        sta ship_y
@up:    lda pad
        and #PAD_UP
        beq @done
        lda ship_y
        cmp #SHIP_MIN_Y + 1
        bcc @done
        sbc #SHIP_SPEED
        sta ship_y
@done:  rts

; Start plays the tune again; A plays a note while it is held, higher the further right the
; ship is.
PlayButtons:
        lda pad_pressed
        and #PAD_START
        beq @a
        jsr SoundStartTune
@a:     lda pad_pressed
        and #PAD_A
        beq @release
        lda ship_x
        clc
        adc #8                          ; the ship's middle, 8-248: one note per 32 pixels
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        jmp SoundPlayKey
@release:
        lda pad
        eor #PAD_A
        and pad_previous
        and #PAD_A                      ; held last frame, let go now
        beq @done
        jmp SoundReleaseKey
@done:  rts

; --- Picture ------------------------------------------------------------------------------
ScrollMarquee:
        dec marquee_timer
        bne @done
        lda #MARQUEE_FRAMES
        sta marquee_timer
        lda marquee_x                   ; whole tiles: only they move the picture
        clc
        adc #8
        sta marquee_x
@done:  rts

; Fills the sprite copy for the next frame.
BuildSprites:
        lda #SPLIT_MARKER_Y
        sta OamShadow + SPRITE_SPLIT
        lda #SPR_NONE
        sta OamShadow + SPRITE_SPLIT + 1
        lda #0
        sta OamShadow + SPRITE_SPLIT + 2
        sta OamShadow + SPRITE_SPLIT + 3

        ; The ship: its left half, then the same tiles flipped on the right.
        lda ship_y
        sta OamShadow + SPRITE_SHIP + 0
        sta OamShadow + SPRITE_SHIP + 4
        clc
        adc #8
        sta OamShadow + SPRITE_SHIP + 8
        sta OamShadow + SPRITE_SHIP + 12
        lda ship_x
        sta OamShadow + SPRITE_SHIP + 3
        sta OamShadow + SPRITE_SHIP + 11
        adc #8                          ; carry is still clear from the addition above
        sta OamShadow + SPRITE_SHIP + 7
        sta OamShadow + SPRITE_SHIP + 15
        lda #SPR_SHIP_NOSE
        sta OamShadow + SPRITE_SHIP + 1
        sta OamShadow + SPRITE_SHIP + 5
        lda frame                       ; the engine flickers
        and #4
        beq @tail
        lda #SPR_SHIP_FLAME
        bne @setTail
@tail:  lda #SPR_SHIP_TAIL
@setTail:
        sta OamShadow + SPRITE_SHIP + 9
        sta OamShadow + SPRITE_SHIP + 13
        lda #0
        sta OamShadow + SPRITE_SHIP + 2
        sta OamShadow + SPRITE_SHIP + 10
        lda #SPRITE_FLIP_H
        sta OamShadow + SPRITE_SHIP + 6
        sta OamShadow + SPRITE_SHIP + 14

        ; The stars drift left a pixel a frame, bob up and down and twinkle, each in its own
        ; phase.
        ldx #0
        ldy #SPRITE_STARS
@star:  lda frame
        lsr a
        clc
        adc StarPhase,x
        and #15
        sta scratch
        txa
        pha
        ldx scratch
        lda StarBob,x
        sta scratch
        pla
        tax
        lda StarY,x
        clc
        adc scratch
        sta OamShadow,y
        lda frame
        clc
        adc StarPhase,x
        and #16
        beq @small
        lda #SPR_STAR_BIG
        bne @setTile
@small: lda #SPR_STAR_SMALL
@setTile:
        sta OamShadow + 1,y
        lda #1                          ; star palette
        sta OamShadow + 2,y
        lda StarX,x
        sec
        sbc frame
        sta OamShadow + 3,y
        iny
        iny
        iny
        iny
        inx
        cpx #STAR_COUNT
        bne @star
        rts

StarX:          .byte 40, 200, 120
StarY:          .byte 18, 176, 192
StarPhase:      .byte 0, 5, 11
StarBob:        .byte 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 2, 2, 1, 1

; --- Vectors --------------------------------------------------------------------------------
        .segment "VECTORS"
        .word Nmi, Reset, Irq
