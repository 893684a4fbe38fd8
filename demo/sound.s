; The tune and the A-button note. A note is a period written into a tone channel's two period
; registers with a non-zero length index; it ends when the same period is written again with a
; zero length index. Pulse 1 carries the melody, the triangle the bass, pulse 2 the note of the
; A button.
        .include "demo.inc"

        .export SoundInit, SoundStartTune, SoundTick, SoundPlayKey, SoundReleaseKey

CPU_CLOCK       = 1789773
LENGTH_INDEX    = $08           ; any non-zero length index keeps a note sounding
STEP_FRAMES     = 8             ; length of one step of the tune

REST            = 0             ; in the tune: end the channel's note
HOLD            = $FF           ; in the tune: keep the channel's note sounding
END_OF_TUNE     = $FE           ; in the melody column: the tune is over

; The period register value for a pitch given in hundredths of a hertz, rounded. A pulse
; channel sounds at clock / (16 x (period + 1)); the triangle sounds an octave lower for the
; same period, which puts the bass line written in the middle octaves where a bass belongs.
.define PERIOD(centihertz) ((CPU_CLOCK * 25 / (2 * (centihertz)) + 1) / 2 - 1)

        .segment "ZEROPAGE"
tune_playing:   .res 1
tune_step:      .res 1          ; offset of the next step in Tune
tune_timer:     .res 1          ; frames until the next step
; Period high bits of the note each channel sounds, indexed by the channel's register offset
; (PULSE1, PULSE2, TRIANGLE): ending the note rewrites them with a zero length index.
channel_high:   .res 9

        .segment "RODATA"

; Defines the note name as the next index of the period table and adds its period.
.macro NOTE name, centihertz
        name = (* - Periods) / 2
        .word PERIOD(centihertz)
.endmacro

Periods:
        .word 0                         ; REST
        NOTE F3, 17461
        NOTE G3, 19600
        NOTE A3, 22000
        NOTE B3, 24694
        NOTE C4, 26163
        NOTE D4, 29366
        NOTE E4, 32963
        NOTE F4, 34923
        NOTE G4, 39200
        NOTE A4, 44000
        NOTE B4, 49388
        NOTE C5, 52325
        NOTE D5, 58733
        NOTE E5, 65926
        NOTE F5, 69846
        NOTE G5, 78399
        NOTE A5, 88000
        NOTE B5, 98777
        NOTE C6, 104650
        NOTE D6, 117466
        NOTE E6, 131851

; Four bars of eight steps: melody (pulse 1), bass (triangle).
Tune:
        .byte C5, C4,   HOLD, HOLD, E5, G4,   G5, HOLD
        .byte A5, A3,   G5, HOLD,   E5, E4,   HOLD, HOLD
        .byte F5, F3,   HOLD, HOLD, A5, C4,   C6, HOLD
        .byte B5, G3,   G5, HOLD,   HOLD, D4, HOLD, HOLD
        .byte E5, C4,   HOLD, HOLD, G5, G4,   E5, HOLD
        .byte D5, G3,   E5, HOLD,   C5, B3,   D5, HOLD
        .byte E5, C4,   G5, HOLD,   D5, G3,   B4, HOLD
        .byte C5, C4,   HOLD, HOLD, HOLD, HOLD, REST, REST
        .byte END_OF_TUNE

; The A button's notes, one for each eighth of the screen width.
KeyScale:
        .byte C5, D5, E5, G5, A5, C6, D6, E6

; Channel control bytes, indexed by register offset. Sounding: pulse 1 at half duty, pulse 2 at
; a quarter, both at a constant volume with the length counter halted; the triangle with its
; linear counter held. Silent: volume 0, linear counter 0.
VoiceOn:        .byte $BA, 0, 0, 0, $7A, 0, 0, 0, $FF
VoiceOff:       .byte $30, 0, 0, 0, $30, 0, 0, 0, $80

        .segment "CODE"

SoundInit:
        lda #$07                        ; pulse 1, pulse 2 and the triangle on
        sta APU_STATUS
        lda #$40                        ; no frame interrupt
        sta APU_FRAME
        lda #$08                        ; sweep units off
        sta APU_SWEEP + PULSE1
        sta APU_SWEEP + PULSE2
        lda #0
        sta tune_playing
        sta channel_high + PULSE1
        sta channel_high + PULSE2
        sta channel_high + TRIANGLE
        rts

; Starts the tune from its first step, also while it is playing.
SoundStartTune:
        lda #0
        sta tune_step
        lda #1                          ; the first step on the next tick
        sta tune_timer
        sta tune_playing
        rts

; Once per frame: plays the next step of the tune when its time has come.
SoundTick:
        lda tune_playing
        beq @done
        dec tune_timer
        bne @done
        lda #STEP_FRAMES
        sta tune_timer

        ldy tune_step
        lda Tune,y
        cmp #END_OF_TUNE
        beq @finish
        ldx #PULSE1
        jsr PlayStep
        ldy tune_step
        lda Tune + 1,y
        ldx #TRIANGLE
        jsr PlayStep
        inc tune_step
        inc tune_step
@done:  rts

@finish:
        lda #0
        sta tune_playing
        ldx #PULSE1
        jsr PlayNote                    ; A = REST
        lda #REST
        ldx #TRIANGLE
        jmp PlayNote

PlayStep:
        cmp #HOLD
        beq @keep
        jmp PlayNote
@keep:  rts

; Plays the A button's note for scale step A (0-7) on pulse 2.
SoundPlayKey:
        tay
        lda KeyScale,y
        ldx #PULSE2
        jmp PlayNote

; Ends the A button's note.
SoundReleaseKey:
        lda #REST
        ldx #PULSE2
        jmp PlayNote

; Ends the note of the channel at register offset X, then starts note A unless it is REST.
; The order of the writes keeps every stray message silent: the high register goes first with
; a zero length index and the old period, which ends the old note; the low byte of the new
; period then still meets a zero length index; only the last write, the high register with
; the length index, starts the new note.
PlayNote:
        tay
        lda VoiceOff,x
        sta APU_CONTROL,x
        lda channel_high,x
        sta APU_PERIOD_HI,x
        tya
        beq @done
        lda VoiceOn,x
        sta APU_CONTROL,x
        tya
        asl a
        tay
        lda Periods,y
        sta APU_PERIOD_LO,x
        lda Periods + 1,y
        sta channel_high,x
        ora #LENGTH_INDEX
        sta APU_PERIOD_HI,x
@done:  rts
