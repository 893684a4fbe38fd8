; Floods the log with a cycle of 4096 lines, far longer than any the log folds (see
; log_flood.inc): every line reaches the console.
        .include "nrom.inc"
        .include "log_flood.inc"
        LOG_FLOOD 4096
