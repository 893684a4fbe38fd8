; Floods the log with a cycle of 17 lines (see log_flood.inc).
        .include "nrom.inc"
        .include "log_flood.inc"
        LOG_FLOOD 17
