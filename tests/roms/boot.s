; The smallest cartridge: a reset vector, a loop that counts in zero page, and some data.
        .include "nrom.inc"
        NROM_HEADER 0

        .segment "CODE"
reset:  ldx #0
loop:   inx
        stx $10
        jmp loop
nmi:
irq:    rti

        .segment "RODATA"
data:   .byte "ZARVEX"

        .segment "VECTORS"
        .word nmi, reset, irq

        .segment "CHARS"
        .byte $FF, $81, $81, $81, $81, $81, $81, $FF
