// The engine's fixed texts (UTF-8; the report file converts them).
#pragma once

#include <cstddef>
#include <string>

namespace tovali::texts {

inline constexpr const char* kNoData = "データがありません";
inline constexpr const char* kFileMissing = "ファイルが存在しません。";
inline constexpr const char* kResultWriteFailed = "結果ファイルの書込みに失敗しました。";
inline constexpr const char* kResultMissing = "結果ファイルが存在しません";
inline constexpr const char* kResultDamaged = "結果ファイルが破損しています。";
inline constexpr const char* kLines = "行";

// A count as the status bar shows it: the number followed by 行.
inline std::string LineCount(std::size_t count) { return std::to_string(count) + kLines; }

}  // namespace tovali::texts
