// The core's texts, UTF-8 bytes, as Qt shows them.
#pragma once

#include <QString>
#include <string_view>

namespace zarvex {

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace zarvex
