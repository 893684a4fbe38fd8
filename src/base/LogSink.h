// The log console as every layer sees it: whole lines, appended in order.
#pragma once

#include <string_view>

namespace zarvex {

class ILogSink {
 public:
  virtual ~ILogSink() = default;
  virtual void AppendLine(std::string_view line) = 0;
};

}  // namespace zarvex
