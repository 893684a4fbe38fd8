; Counts its starts in battery RAM ($6000-$6001, low byte first) as the very first thing it does,
; so a run that fails at any frame still leaves the count of a complete start to be saved.
        .include "nrom.inc"
        NROM_HEADER $02                 ; battery

        .segment "CODE"
reset:  inc $6000
        bne idle
        inc $6001
idle:   jmp idle

nmi:
irq:    rti

        .segment "VECTORS"
        .word nmi, reset, irq
