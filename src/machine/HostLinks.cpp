// Services that do nothing, so that a machine works before (or without) its owner's services.
#include "machine/Machine.h"

namespace zarvex {

namespace {

class QuietLog final : public ILogSink {
 public:
  void AppendLine(std::string_view) override {}
};

class BlankDisplay final : public IFramePresenter {
 public:
  void PresentFrame(const TFrameBuffer&) override {}
};

class IdlePump final : public IMessagePump {
 public:
  void ProcessMessages() override {}
};

QuietLog gQuietLog;
BlankDisplay gBlankDisplay;
IdlePump gIdlePump;

}  // namespace

THostLinks::THostLinks() : Log(&gQuietLog), Display(&gBlankDisplay), Pump(&gIdlePump) {}

}  // namespace zarvex
