#include "app/core/reason_summary.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vlx {

QString summarizeReasons(const QStringList& reasons, const QString& fallback) {
    std::vector<std::pair<QString, int>> counted;
    for (const QString& reason : reasons) {
        QString key = reason.trimmed();
        if (key.isEmpty()) key = fallback;
        auto found =
            std::find_if(counted.begin(), counted.end(), [&](const auto& entry) { return entry.first == key; });
        if (found == counted.end())
            counted.emplace_back(key, 1);
        else
            ++found->second;
    }
    std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList words;
    for (const auto& [key, times] : counted) {
        if (words.size() == 3) break;
        words.append(times == 1 ? key : QStringLiteral("%1 \u00d7 %2").arg(times).arg(key));
    }
    return words.join(QStringLiteral(" \u00b7 "));
}

}  // namespace vlx
