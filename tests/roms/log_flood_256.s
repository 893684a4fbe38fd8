; Floods the log with a cycle of 256 lines (see log_flood.inc).
        .include "nrom.inc"
        .include "log_flood.inc"
        LOG_FLOOD 256
